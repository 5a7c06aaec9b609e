#include "core/journal/journaled_metadata.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"
#include "core/fs/content_digest.h"
#include "core/fs/disk_rename.h"
#include "core/fs/file_identity.h"
#include "core/journal/run_journal.h"
#include "core/meta/metadata_files.h"
#include "core/meta/xmp_writer.h"
#include "core/naming/free_path.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <fcntl.h>
#include <unistd.h>

namespace brindle {

namespace {

QByteArray digestOf(const QByteArray& bytes) {
    ContentDigest digest;
    digest.add(bytes.constData(), bytes.size());
    return digest.hex();
}

// Where the run keeps what a write replaces: beside its journal, named by run and write.
QString savedPathFor(const RunJournal& journal) {
    // Sets are written on several threads at once.
    static std::atomic<qint64> serial = 0;
    const QString history = journal.historyFile();
    const QString base = history.isEmpty() ? QString() : folderOf(history);
    return joinPath(base.isEmpty() ? QStringLiteral("/tmp") : base,
                    QStringLiteral("%1.%2.saved").arg(journal.header().run).arg(++serial));
}

class SubjectWriter {
  public:
    SubjectWriter(RunJournal& journal, const SubjectMetadata& subject)
        : _journal(journal), _subject(subject) {}

    // One write: `path` made new (Created) or rewritten (Updated, Embedded). Returns the reason it
    // was not made; `refused` is set when the journal refused it.
    QString write(JournalMetadata::Kind kind, const QString& path, bool* refused) {
        JournalMetadata intent;
        intent.kind = kind;
        intent.path = absolutePath(path);
        intent.temp = temporaryBeside(intent.path);
        QByteArray original;
        std::optional<FileIdentity> identity;
        if (kind != JournalMetadata::Kind::Created) {
            QString error;
            identity = identityOf(path, &error);
            const std::optional<QByteArray> bytes =
                identity ? readWholeFile(path, &error) : std::nullopt;
            if (!bytes) return QStringLiteral("cannot read %1: %2").arg(displayPath(path), error);
            original = *bytes;
            intent.before = digestOf(original);
            intent.beforeMtimeNs = identity->mtimeNs;
            QByteArray kept = original;
            // A JPEG's image data is never touched, so the segments before it are all an undo
            // needs; a TIFF's layout may change whole.
            if (kind == JournalMetadata::Kind::Embedded && isJpegName(path)) {
                const std::optional<qint64> scan = jpegScanStart(original);
                if (!scan) return QStringLiteral("%1 holds no JPEG scan").arg(displayPath(path));
                kept = original.left(*scan);
            }
            intent.saved = savedPathFor(_journal);
            QFileInfo(intent.saved).dir().mkpath(QStringLiteral("."));
            if (const QString unsaved = writeNewFile(intent.saved, kept); !unsaved.isEmpty())
                return QStringLiteral("cannot keep the earlier metadata: ") + unsaved;
        } else if (existsOnDisk(path)) {
            return QStringLiteral("%1 is taken").arg(displayPath(path));
        }
        if (const QString error = _journal.metadataIntent(&intent); !error.isEmpty()) {
            if (!intent.saved.isEmpty()) ::unlink(encodePath(intent.saved).constData());
            *refused = true;
            return error;
        }
        const QString error = _writeThrough(intent, original, identity, refused);
        _journal.outcome(intent.id, error);
        return error;
    }

  private:
    QString _writeThrough(const JournalMetadata& intent, const QByteArray& original,
                          const std::optional<FileIdentity>& identity, bool* refused) {
        const bool created = intent.kind == JournalMetadata::Kind::Created;
        QString error = writeNewFile(intent.temp, original);
        if (!error.isEmpty()) return error;
        error = _fill(intent, created);
        QByteArray written;
        if (error.isEmpty()) {
            QString readError;
            const std::optional<QByteArray> bytes = readWholeFile(intent.temp, &readError);
            if (bytes)
                written = digestOf(*bytes);
            else
                error = readError;
        }
        if (error.isEmpty()) {
            error = _journal.wrote(intent.id, written);
            *refused = !error.isEmpty();
        }
        // The photograph must still be the file that was read, or its change would be lost.
        if (error.isEmpty() && !created && identityOf(intent.path) != identity)
            error = QStringLiteral("%1 changed while its metadata was written")
                        .arg(displayPath(intent.path));
        if (error.isEmpty())
            error = created ? renameNewSidecar(intent) : replaceFile(intent.temp, intent.path);
        if (!error.isEmpty()) {
            ::unlink(encodePath(intent.temp).constData());
            _journal.discarded(intent.id);
        }
        return error;
    }

    // Writes the subject into the temporary file and checks it: it opens and holds the subject,
    // a photograph's image data is what it was, and it is on the disk with the old time.
    QString _fill(const JournalMetadata& intent, bool created) {
        if (const QString error = addSubject(intent.temp, _subject, created); !error.isEmpty())
            return QStringLiteral("cannot write the metadata of %1: %2")
                .arg(displayPath(intent.path), error);
        if (!holdsSubject(intent.temp, _subject))
            return QStringLiteral("the metadata written for %1 does not read back")
                .arg(displayPath(intent.path));
        if (intent.kind == JournalMetadata::Kind::Embedded) {
            QString error;
            const bool jpeg = isJpegName(intent.path);
            const std::optional<QByteArray> before = imageDataDigest(intent.path, jpeg, &error);
            const std::optional<QByteArray> after =
                before ? imageDataDigest(intent.temp, jpeg, &error) : std::nullopt;
            if (!after || *before != *after)
                return QStringLiteral("%1 was not rewritten: its image data %2")
                    .arg(displayPath(intent.path), after ? QStringLiteral("would change")
                                                         : QStringLiteral("cannot be "
                                                                          "checked: ") +
                                                               error);
        }
        // Last: a photograph that was read-only is so again, and exiv2 could not write it then.
        if (!created)
            if (const QString error = copyMode(intent.path, intent.temp); !error.isEmpty())
                return error;
        return syncFile(intent.temp, intent.beforeMtimeNs);
    }

    static QString renameNewSidecar(const JournalMetadata& intent) {
        // Never over a sidecar that someone put there meanwhile; on a memory card too, where the
        // kernel refuses the no-replace flag and FAT has no hard links.
        const QString error = renameNoReplace(intent.temp, intent.path);
        return error.isEmpty()
                   ? error
                   : QStringLiteral("cannot make %1: %2").arg(displayPath(intent.path), error);
    }

    RunJournal& _journal;
    const SubjectMetadata& _subject;
};

} // namespace

MetadataAnswer writeSubjectJournaled(RunJournal& journal, MetadataMode mode,
                                     const SubjectMetadata& subject, const QStringList& images,
                                     const QStringList& sidecars) {
    MetadataAnswer answer;
    if (mode == MetadataMode::Off || images.isEmpty()) return answer;
    SubjectWriter writer(journal, subject);
    QStringList errors;
    const auto write = [&](JournalMetadata::Kind kind, const QString& path) {
        const QString error = writer.write(kind, path, &answer.journalRefused);
        if (error.isEmpty())
            answer.written.append(path);
        else
            errors.append(error);
    };
    bool sidecarNeeded = mode == MetadataMode::Sidecar;
    QStringList other;
    if (mode == MetadataMode::Embed)
        for (const QString& image : images) {
            if (answer.journalRefused) break;
            if (embeddable(image))
                write(JournalMetadata::Kind::Embedded, image);
            else
                other.append(lastComponent(image));
        }
    if (!other.isEmpty()) {
        sidecarNeeded = true;
        answer.note = QStringLiteral("%1 cannot hold it: written to a sidecar")
                          .arg(other.join(QStringLiteral(", ")));
    }
    if (sidecarNeeded && !answer.journalRefused) {
        for (const QString& sidecar : sidecars)
            if (!answer.journalRefused) write(JournalMetadata::Kind::Updated, sidecar);
        if (sidecars.isEmpty())
            write(
                JournalMetadata::Kind::Created,
                joinPath(folderOf(images.first()),
                         withoutExtension(lastComponent(images.first())) + QStringLiteral(".xmp")));
    }
    answer.error = errors.join(QStringLiteral("; "));
    return answer;
}

} // namespace brindle
