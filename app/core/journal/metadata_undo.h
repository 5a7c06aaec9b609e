// Undoing the subjects a run wrote into XMP: a sidecar it made is removed, one it updated gets its
// earlier bytes back, a photograph it rewrote its earlier bytes; each only while the file there
// is still what the run wrote, never anything changed since.
#pragma once

#include "core/journal/journal_format.h"

#include <QString>

namespace brindle {

struct MetadataRestore {
    enum class Kind {
        Restored, // given back, or a sidecar made removed
        InPlace,  // as it was before: never written, or undone before
        Refused,  // left as it is; `reason` says why
    };
    QString path;
    Kind kind = Kind::Refused;
    QString reason;
};

// Brings one journaled write back. Also removes its temporary file, if one was left.
MetadataRestore restoreMetadata(const JournalMetadata& metadata);

// Whether the file at `path` holds exactly the bytes that stood there before the write
// `metadata`: a rename back may take it, though it is a new file with a new identity.
bool holdsBytesBefore(const JournalMetadata& metadata, const QString& path);

} // namespace brindle
