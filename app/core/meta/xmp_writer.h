// Writing a subject into XMP through exiv2, and the checks that a file written so still holds the
// very image it held: for JPEG everything from the start of its scan on, for TIFF and DNG the
// strips and tiles of every image in it. Blocking: for a worker thread.
#pragma once

#include "core/meta/subject_metadata.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace brindle {

// Whether exiv2 writes into files of this name's kind here: JPEG, TIFF and DNG.
bool embeddable(const QString& path);
bool isJpegName(const QString& path);

// Adds `subject` to the XMP of the file at `path`, in place: a photograph exiv2 can write, or an
// XMP sidecar; with `newSidecar`, `path` is made as a new sidecar holding only the subject.
// Returns the reason it cannot; empty on success.
QString addSubject(const QString& path, const SubjectMetadata& subject, bool newSidecar);

// Whether the file at `path` opens in exiv2 and its XMP holds `subject`.
bool holdsSubject(const QString& path, const SubjectMetadata& subject);

// Where the image data of the JPEG `bytes` starts: the offset of its first start-of-scan marker;
// no value for bytes that are not a JPEG with one.
std::optional<qint64> jpegScanStart(const QByteArray& bytes);

// A digest of the image data of the photograph at `path` alone: for a JPEG (`jpeg`) the bytes from
// its scan on; for TIFF and DNG the bytes of every strip and tile each of its images names, image
// by image. No value, with the reason, when it cannot be told.
std::optional<QByteArray> imageDataDigest(const QString& path, bool jpeg, QString* error);

} // namespace brindle
