/*
 * Takes back one journaled metadata write by comparing digests of the file on disk with the two
 * the journal holds, from before the write and after it. restoreMetadata first clears the write's
 * leftover temporary file, then settles the cases that need no change, and only then rebuilds the
 * earlier bytes and swaps them in through the same temporary name. The kept bytes are deleted only
 * once the earlier file is seen to be in place. Nothing here writes to the journal; the result
 * tells the caller what happened.
 */
#include "core/journal/metadata_undo.h"

#include "core/base/native_path.h"
#include "core/fs/content_digest.h"
#include "core/meta/metadata_files.h"
#include "core/meta/xmp_writer.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace brindle {

namespace {

using Kind = MetadataRestore::Kind;

QByteArray digestOf(const QByteArray& bytes) {
    ContentDigest digest;
    digest.add(bytes.constData(), bytes.size());
    return digest.hex();
}

// Removes what a stopped write left at its temporary name: a name journaled before the file was
// made, beside a file the write never replaced.
void discardTemp(const JournalMetadata& metadata) {
    // After a Done outcome the temporary file has already taken its place, so there is nothing to
    // look for.
    if (metadata.discarded || metadata.outcome == JournalRename::Outcome::Done) return;
    struct stat info {};
    const QByteArray name = encodePath(metadata.temp);
    // lstat does not follow a symbolic link, so a link or folder at that name is left alone.
    if (::lstat(name.constData(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(name.constData());
}

// The bytes that stood at the path before the write, from what was kept and, for a JPEG whose
// segments alone were kept, the image data of the file there now.
std::optional<QByteArray> bytesBefore(const JournalMetadata& metadata, const QByteArray& now,
                                      QString* error) {
    std::optional<QByteArray> kept = readWholeFile(metadata.saved, error);
    if (!kept) return std::nullopt;
    if (metadata.kind == JournalMetadata::Kind::Embedded && isJpegName(metadata.path)) {
        const std::optional<qint64> scan = jpegScanStart(now);
        if (!scan) {
            *error = QStringLiteral("it holds no JPEG scan");
            return std::nullopt;
        }
        // With 400 bytes kept and the scan now starting at offset 600, the result is those 400
        // bytes followed by everything from offset 600 on.
        kept->append(now.mid(*scan));
    }
    // Proves the joined halves before anything on disk is replaced.
    if (digestOf(*kept) != metadata.before) {
        *error = QStringLiteral("what was kept of it does not give back its earlier bytes");
        return std::nullopt;
    }
    return kept;
}

} // namespace

MetadataRestore restoreMetadata(const JournalMetadata& metadata) {
    MetadataRestore result{metadata.path, Kind::Refused, {}};
    discardTemp(metadata);
    // Without its digest, nothing written ever took the place.
    if (metadata.written.isEmpty() || metadata.outcome == JournalRename::Outcome::Failed) {
        result.kind = Kind::InPlace;
        return result;
    }
    QString error;
    const std::optional<QByteArray> now = readWholeFile(metadata.path, &error);
    if (!now) {
        if (metadata.kind == JournalMetadata::Kind::Created && errno == ENOENT)
            result.kind = Kind::InPlace;
        else
            result.reason = error;
        return result;
    }
    // A crash after the digest was journaled leaves the outcome Unknown, with either the old or
    // the new file at the path; the digest tells which.
    const QByteArray digest = digestOf(*now);
    if (metadata.kind != JournalMetadata::Kind::Created && digest == metadata.before) {
        result.kind = Kind::InPlace;
        ::unlink(encodePath(metadata.saved).constData());
        return result;
    }
    if (digest != metadata.written) {
        result.reason = QStringLiteral("it was changed since its metadata was written");
        return result;
    }
    if (metadata.kind == JournalMetadata::Kind::Created) {
        if (::unlink(encodePath(metadata.path).constData()) != 0) {
            result.reason = QString::fromLocal8Bit(std::strerror(errno));
            return result;
        }
        result.kind = Kind::Restored;
        return result;
    }
    const std::optional<QByteArray> before = bytesBefore(metadata, *now, &result.reason);
    if (!before) return result;
    ::unlink(encodePath(metadata.temp).constData());
    // discardTemp passes over a Done write, so a file left here by an undo cut short is removed
    // just above.
    result.reason = writeNewFile(metadata.temp, *before);
    if (result.reason.isEmpty()) result.reason = copyMode(metadata.path, metadata.temp);
    if (result.reason.isEmpty()) result.reason = syncFile(metadata.temp, metadata.beforeMtimeNs);
    if (result.reason.isEmpty()) result.reason = replaceFile(metadata.temp, metadata.path);
    // On failure the saved bytes stay, so the undo can be tried again.
    if (!result.reason.isEmpty()) {
        ::unlink(encodePath(metadata.temp).constData());
        return result;
    }
    ::unlink(encodePath(metadata.saved).constData());
    result.kind = Kind::Restored;
    return result;
}

// A created sidecar had no earlier bytes, so it never matches.
bool holdsBytesBefore(const JournalMetadata& metadata, const QString& path) {
    if (metadata.kind == JournalMetadata::Kind::Created || metadata.path != path) return false;
    QString error;
    const std::optional<QByteArray> bytes = readWholeFile(path, &error);
    return bytes && digestOf(*bytes) == metadata.before;
}

} // namespace brindle
