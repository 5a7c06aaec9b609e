// The subject written into a renamed set's XMP, each write journaled write-ahead like a rename:
// what stood before is kept and the intent made durable before anything is written, the new file
// verified and on the disk before it takes its place. Blocking: for a worker thread.
#pragma once

#include "core/meta/subject_metadata.h"

#include <QString>
#include <QStringList>

namespace brindle {

class RunJournal;

struct MetadataAnswer {
    QStringList written;         // the files that hold the subject now
    QString note;                // what was done otherwise than asked, such as a sidecar for a raw
    QString error;               // empty when every write asked for was made
    bool journalRefused = false; // nothing more written, because an intent could not be
};

// Writes `subject` for a renamed set: `images` are its photographs at their new paths (the first
// names the set), `sidecars` its XMP sidecars at theirs. Embed writes into each JPEG, TIFF and
// DNG, and into a sidecar for the others; Sidecar updates each sidecar of the set, or makes one
// named after the first photograph's new base.
MetadataAnswer writeSubjectJournaled(RunJournal& journal, MetadataMode mode,
                                     const SubjectMetadata& subject, const QStringList& images,
                                     const QStringList& sidecars);

} // namespace brindle
