/*
 * Writes and reads the journal of runs, one compact JSON object to a line. The journal_line
 * functions build the lines; readJournal parses a file line by line and passes each object to
 * Reader, which folds it into one JournalContents. A header opens a run, an intent, copy or
 * metadata line adds a record to it, and later lines find that record by run and number and update
 * it. Order therefore matters: a line about a record that has not been read yet is refused and
 * reported as a problem.
 */
#include "core/journal/journal_format.h"

#include "core/base/json_path.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>

namespace brindle {

namespace {

// Compact JSON holds no raw line break, since one inside a string is escaped. The newline added
// here is thus the only one, and readLine() gets back exactly one object.
QByteArray asLine(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// JSON numbers are doubles: identities are kept as decimal texts so that no bit is lost.
QString number(quint64 value) {
    return QString::number(value);
}

// All four numbers must parse or there is no identity. A missing key gives an empty text, which
// fails the conversion; so does a JSON number in place of a text, because toString() yields
// nothing for it.
std::optional<FileIdentity> identityFrom(const QJsonObject& line) {
    bool ok[4] = {};
    FileIdentity identity{line.value("device").toString().toULongLong(&ok[0]),
                          line.value("inode").toString().toULongLong(&ok[1]),
                          line.value("size").toString().toLongLong(&ok[2]),
                          line.value("mtime").toString().toLongLong(&ok[3]),
                          {}};
    if (!(ok[0] && ok[1] && ok[2] && ok[3])) return std::nullopt;
    // Journals from before samples were kept have none: their identities compare by inode.
    if (line.contains("sample")) {
        // A sample that is present but decodes to no bytes makes the identity unreadable, unlike
        // one that is absent.
        identity.sample = QByteArray::fromHex(line.value("sample").toString().toLatin1());
        if (identity.sample.isEmpty()) return std::nullopt;
    }
    return identity;
}

// Counterpart of identityFrom, with the same keys and decimal texts. An empty sample is left out
// rather than written as an empty text, which the reader would refuse.
void putIdentity(QJsonObject& line, const FileIdentity& identity) {
    line.insert("device", number(identity.device));
    line.insert("inode", number(identity.inode));
    line.insert("size", QString::number(identity.size));
    line.insert("mtime", QString::number(identity.mtimeNs));
    if (!identity.sample.isEmpty())
        line.insert("sample", QString::fromLatin1(identity.sample.toHex()));
}

// Used by writer and reader alike. The reader compares with the undo word alone, so a line whose
// "of" is missing or different is taken to be about the rename's own placeholder.
const char* placeholderKey(PlaceholderOf of) {
    return of == PlaceholderOf::Undo ? "undo" : "rename";
}

// The pointer leads into the run's list, as with the two functions below, and holds only until
// something is appended to that list.
JournalRename* findRename(JournalRun& run, qint64 id) {
    for (JournalRename& rename : run.renames)
        if (rename.id == id) return &rename;
    return nullptr;
}

JournalCopy* findCopy(JournalRun& run, qint64 id) {
    for (JournalCopy& copy : run.copies)
        if (copy.id == id) return &copy;
    return nullptr;
}

JournalMetadata* findMetadata(JournalRun& run, qint64 id) {
    for (JournalMetadata& metadata : run.metadata)
        if (metadata.id == id) return &metadata;
    return nullptr;
}

// These words are part of the file format: the reader recognises a kind by comparing with them, so
// changing one would make metadata lines already on disk unreadable.
const char* metadataKindName(JournalMetadata::Kind kind) {
    switch (kind) {
    case JournalMetadata::Kind::Updated:
        return "updated";
    case JournalMetadata::Kind::Embedded:
        return "embedded";
    case JournalMetadata::Kind::Created:
        break;
    }
    return "created";
}

// Applies lines to the contents it was given, one take() for each in file order. It holds nothing
// but that reference, so the contents must outlive it, and whatever a line refers to must already
// be in them.
class Reader {
  public:
    explicit Reader(JournalContents& contents) : _contents(contents) {}

    // False when the line means nothing to a journal.
    bool take(const QJsonObject& line) {
        // Other lines carry "run" as well, so "time" is what tells a header. The placeholder and
        // end lines keep their times under "at" and "end", and so are not mistaken for one.
        if (line.contains("run") && line.contains("time")) {
            _contents.runs.append(
                JournalRun{{line.value("run").toString(),
                            QDateTime::fromString(line.value("time").toString(), Qt::ISODateWithMs),
                            line.value("template").toString(),
                            line.value("folders").toVariant().toStringList()},
                           {},
                           false});
            return true;
        }
        if (line.contains("undone")) return _undone(line);
        if (line.contains("metadata") || line.contains("wrote")) return _metadata(line);
        // Copies and metadata changes both write "discarded". A metadata change with the number is
        // tried first; if there is none, the line goes on to the copies below. The assignment is
        // also the result: it marks the record and reports the line as understood.
        if (line.contains("discarded")) {
            JournalRun* const run = _runOf(line);
            const qint64 id = line.value("discarded").toInteger();
            if (JournalMetadata* metadata = run ? findMetadata(*run, id) : nullptr)
                return metadata->discarded = true;
        }
        // A copy line also has "from" and "to" without "intent", so it must be caught before the
        // test for legacy lines, which would otherwise take it for a finished rename.
        for (const char* key : {"copy", "copied", "discarded"})
            if (line.contains(QLatin1String(key))) return _copy(line, key);
        for (const char* key : {"placeholder", "placed", "cleared"})
            if (line.contains(QLatin1String(key))) return _placeholder(line, key);
        if (line.contains("from") && line.contains("to") && !line.contains("intent"))
            return _legacy(line);
        // The remaining kinds need their run. A line that comes before any run, or names one that
        // no header opened, is refused.
        JournalRun* const found = _runOf(line);
        if (found == nullptr) return false;
        JournalRun& run = *found;
        if (line.contains("intent")) return _intent(run, line);
        // The fact that the run ended is kept; the time in the line is not read.
        if (line.contains("end")) return run.ended = true;
        if (line.contains("folder")) {
            const QString folder = takeJsonPath(line, QStringLiteral("folder"));
            if (folder.isEmpty()) return false;
            run.madeFolders.append(folder);
            return true;
        }
        // A line with both keys counts as done, one with neither is refused. For example,
        // "failed": 3 with "error": "disk full" looks for number 3 among the renames, then the
        // metadata changes, then the copies, and stores Failed with that text.
        const char* kind = line.contains("done") ? "done" : line.contains("failed") ? "failed" : "";
        if (!*kind) return false;
        const auto outcome =
            line.contains("done") ? JournalRename::Outcome::Done : JournalRename::Outcome::Failed;
        // Renames and copies of a run share one count, so the number finds one of them.
        if (JournalRename* rename = findRename(run, line.value(kind).toInteger())) {
            // A later outcome for the same number replaces both fields, so a done line, which has
            // no error text, also clears an earlier error.
            rename->outcome = outcome;
            rename->error = line.value("error").toString();
            return true;
        }
        if (JournalMetadata* metadata = findMetadata(run, line.value(kind).toInteger())) {
            metadata->outcome = outcome;
            metadata->error = line.value("error").toString();
            return true;
        }
        JournalCopy* copy = findCopy(run, line.value(kind).toInteger());
        if (copy == nullptr) return false;
        copy->outcome = outcome;
        copy->error = line.value("error").toString();
        return true;
    }

  private:
    // The run a line belongs to: the one it names, or in journals written before lines named
    // their run, the run of the nearest header above it. Runs that share a journal file (ids
    // start at 1 in each) may interleave their lines, so the name decides.
    JournalRun* _runOf(const QJsonObject& line) {
        if (_contents.runs.isEmpty()) return nullptr;
        if (!line.contains("run")) return &_contents.runs.last();
        const QString runId = line.value("run").toString();
        // Searched from the newest back, so that of two runs with the same name the later gets the
        // line. An empty name matches nothing here, which keeps such lines out of the nameless
        // runs that _legacy makes.
        for (auto run = _contents.runs.rbegin(); run != _contents.runs.rend(); ++run)
            if (!runId.isEmpty() && run->header.run == runId) return &*run;
        return nullptr;
    }

    // The outcome stays at its default until a done or failed line with this number arrives. The
    // record is added only once both paths and the identity are read; a damaged intent leaves
    // none, and its outcome line then finds nothing to update.
    bool _intent(JournalRun& run, const QJsonObject& line) {
        JournalRename rename;
        rename.id = line.value("intent").toInteger();
        rename.from = takeJsonPath(line, QStringLiteral("from"));
        rename.to = takeJsonPath(line, QStringLiteral("to"));
        rename.identity = identityFrom(line);
        if (rename.from.isEmpty() || rename.to.isEmpty() || !rename.identity) return false;
        run.renames.append(rename);
        return true;
    }

    // No run, number or identity is read from such a line. It goes into a nameless run, begun when
    // there is no run yet or the last one has a name, and is numbered by its place there: the
    // first rename is 1, the second 2. It is recorded as Done at once, since no outcome line is
    // expected.
    bool _legacy(const QJsonObject& line) {
        const QString from = takeJsonPath(line, QStringLiteral("from"));
        const QString to = takeJsonPath(line, QStringLiteral("to"));
        if (from.isEmpty() || to.isEmpty()) return false;
        if (_contents.runs.isEmpty() || !_contents.runs.last().header.run.isEmpty())
            _contents.runs.append(JournalRun{});
        JournalRun& run = _contents.runs.last();
        JournalRename rename;
        rename.id = run.renames.size() + 1;
        rename.from = from;
        rename.to = to;
        rename.outcome = JournalRename::Outcome::Done;
        run.renames.append(rename);
        return true;
    }

    // A rename has two slots, one for its own placeholder and one for its undo's, and "of" picks
    // between them. The "placeholder" line fills the slot; "placed" and "cleared" update it and
    // are refused if nothing was announced before.
    bool _placeholder(const QJsonObject& line, const char* key) {
        JournalRun* const run = _runOf(line);
        JournalRename* const rename =
            run != nullptr ? findRename(*run, line.value(QLatin1String(key)).toInteger()) : nullptr;
        if (rename == nullptr) return false;
        std::optional<JournalPlaceholder>& placeholder =
            line.value("of").toString() == QLatin1String(placeholderKey(PlaceholderOf::Undo))
                ? rename->undoPlaceholder
                : rename->placeholder;
        if (std::strcmp(key, "placeholder") == 0) {
            // An undo tried again announces another; what the last one made is what may stand.
            placeholder = JournalPlaceholder{
                QDateTime::fromString(line.value("at").toString(), Qt::ISODateWithMs), {}, false};
            return placeholder->announced.isValid();
        }
        if (!placeholder) return false;
        if (std::strcmp(key, "cleared") == 0) return placeholder->cleared = true;
        // Only "placed" gets this far, as take() passes no key but the three.
        placeholder->identity = identityFrom(line);
        return placeholder->identity.has_value();
    }

    // Compares names directly instead of calling _runOf, so an empty or missing name matches the
    // nameless runs of _legacy, whose renames can then be marked undone by their place. If several
    // runs share the name, the search goes on until one holds the number.
    bool _undone(const QJsonObject& line) {
        const QString runId = line.value("run").toString();
        for (JournalRun& run : _contents.runs) {
            if (run.header.run != runId) continue;
            if (JournalRename* rename = findRename(run, line.value("undone").toInteger()))
                return rename->undone = true;
            if (JournalCopy* copy = findCopy(run, line.value("undone").toInteger()))
                return copy->undone = true;
            if (JournalMetadata* metadata = findMetadata(run, line.value("undone").toInteger()))
                return metadata->undone = true;
        }
        return false;
    }

    // Reads both halves of a metadata change: the intent, which adds the record, and the "wrote"
    // line, which finds it by number and adds the digest. A nameless run takes neither.
    bool _metadata(const QJsonObject& line) {
        JournalRun* const run = _runOf(line);
        if (run == nullptr || run->header.run.isEmpty()) return false;
        if (line.contains("wrote")) {
            JournalMetadata* const metadata = findMetadata(*run, line.value("wrote").toInteger());
            if (metadata == nullptr) return false;
            metadata->written = line.value("xxh128").toString().toLatin1();
            return !metadata->written.isEmpty();
        }
        JournalMetadata metadata;
        metadata.id = line.value("metadata").toInteger();
        const QString kind = line.value("kind").toString();
        // A word that matches no kind leaves this false and the line is refused, rather than read
        // as the record's default kind.
        bool known = false;
        for (auto candidate : {JournalMetadata::Kind::Created, JournalMetadata::Kind::Updated,
                               JournalMetadata::Kind::Embedded})
            if (kind == QLatin1String(metadataKindName(candidate))) {
                metadata.kind = candidate;
                known = true;
            }
        metadata.path = takeJsonPath(line, QStringLiteral("path"));
        metadata.temp = takeJsonPath(line, QStringLiteral("temp"));
        metadata.saved = takeJsonPath(line, QStringLiteral("saved"));
        metadata.before = line.value("before").toString().toLatin1();
        // Gives 0 when the line has no "mtime", as metadata() writes it when there is no "before".
        // It is not among the fields required below.
        metadata.beforeMtimeNs = line.value("mtime").toString().toLongLong();
        // An updated or embedded change must carry both "saved" and "before"; a created one needs
        // just its path and temp.
        const bool keepsBefore = metadata.kind != JournalMetadata::Kind::Created;
        if (!known || metadata.path.isEmpty() || metadata.temp.isEmpty() ||
            (keepsBefore && (metadata.saved.isEmpty() || metadata.before.isEmpty())))
            return false;
        run->metadata.append(metadata);
        return true;
    }

    // The "copy" line adds the record, and "copied" and "discarded" need it to be there already.
    // All three want a run with a name.
    bool _copy(const QJsonObject& line, const char* key) {
        JournalRun* const run = _runOf(line);
        if (run == nullptr || run->header.run.isEmpty()) return false;
        const qint64 id = line.value(QLatin1String(key)).toInteger();
        if (std::strcmp(key, "copy") == 0) {
            JournalCopy copy;
            copy.id = id;
            copy.from = takeJsonPath(line, QStringLiteral("from"));
            copy.to = takeJsonPath(line, QStringLiteral("to"));
            copy.temp = takeJsonPath(line, QStringLiteral("temp"));
            copy.identity = identityFrom(line);
            if (copy.from.isEmpty() || copy.to.isEmpty() || copy.temp.isEmpty() || !copy.identity)
                return false;
            run->copies.append(copy);
            return true;
        }
        JournalCopy* const copy = findCopy(*run, id);
        if (copy == nullptr) return false;
        if (std::strcmp(key, "discarded") == 0) return copy->discarded = true;
        copy->digest = line.value("xxh128").toString().toLatin1();
        return !copy->digest.isEmpty();
    }

    JournalContents& _contents;
};

} // namespace

namespace journal_line {

// The time is written in UTC, so reading it back gives the same instant whatever time zone the
// machine is in then.
QByteArray header(const RunHeader& header) {
    return asLine({{"run", header.run},
                   {"time", header.time.toUTC().toString(Qt::ISODateWithMs)},
                   {"template", header.nameTemplate},
                   {"folders", QJsonArray::fromStringList(header.folders)}});
}

// Paths go through putJsonPath here and takeJsonPath in the reader; the two must be used as a
// pair, under the same key.
QByteArray intent(const QString& run, qint64 id, const QString& from, const QString& to,
                  const FileIdentity& identity) {
    QJsonObject line{{"intent", id}, {"run", run}};
    putIdentity(line, identity);
    putJsonPath(line, QStringLiteral("from"), from);
    putJsonPath(line, QStringLiteral("to"), to);
    return asLine(line);
}

// An empty error means success, so a failure must be passed with some text or it would be written
// as done.
QByteArray outcome(const QString& run, qint64 id, const QString& error) {
    if (error.isEmpty()) return asLine({{"done", id}, {"run", run}});
    return asLine({{"failed", id}, {"run", run}, {"error", error}});
}

// The number may be that of a rename, a copy or a metadata change; the reader tries them in this
// order.
QByteArray undone(const QString& run, qint64 id) {
    return asLine({{"undone", id}, {"run", run}});
}

// Belongs before placed() and cleared() for the same number and slot. Written a second time, it
// resets the slot when read, dropping the identity and the cleared mark noted until then.
QByteArray placeholder(const QString& run, qint64 id, PlaceholderOf of, const QDateTime& time) {
    return asLine({{"placeholder", id},
                   {"run", run},
                   {"of", placeholderKey(of)},
                   {"at", time.toUTC().toString(Qt::ISODateWithMs)}});
}

QByteArray placed(const QString& run, qint64 id, PlaceholderOf of, const FileIdentity& identity) {
    QJsonObject line{{"placed", id}, {"run", run}, {"of", placeholderKey(of)}};
    putIdentity(line, identity);
    return asLine(line);
}

QByteArray cleared(const QString& run, qint64 id, PlaceholderOf of) {
    return asLine({{"cleared", id}, {"run", run}, {"of", placeholderKey(of)}});
}

// Has no number: the reader adds the path to the run's made folders, in the order of the lines.
QByteArray folder(const QString& run, const QString& path) {
    QJsonObject line{{"run", run}};
    putJsonPath(line, QStringLiteral("folder"), path);
    return asLine(line);
}

QByteArray copy(const QString& run, qint64 id, const QString& from, const QString& to,
                const QString& temp, const FileIdentity& identity) {
    QJsonObject line{{"copy", id}, {"run", run}};
    putIdentity(line, identity);
    putJsonPath(line, QStringLiteral("from"), from);
    putJsonPath(line, QStringLiteral("to"), to);
    putJsonPath(line, QStringLiteral("temp"), temp);
    return asLine(line);
}

// The digest goes through Latin-1 here and in the reader, so the same bytes come back. An empty
// one would make a line that the reader refuses.
QByteArray copied(const QString& run, qint64 id, const QByteArray& digest) {
    return asLine({{"copied", id}, {"run", run}, {"xxh128", QString::fromLatin1(digest)}});
}

QByteArray discarded(const QString& run, qint64 id) {
    return asLine({{"discarded", id}, {"run", run}});
}

// Leaves "saved" and "before" out when they are empty, which the reader accepts for a created file
// only. "mtime" is written just when "before" is.
QByteArray metadata(const QString& run, const JournalMetadata& intent) {
    QJsonObject line{
        {"metadata", intent.id}, {"run", run}, {"kind", metadataKindName(intent.kind)}};
    putJsonPath(line, QStringLiteral("path"), intent.path);
    putJsonPath(line, QStringLiteral("temp"), intent.temp);
    if (!intent.saved.isEmpty()) putJsonPath(line, QStringLiteral("saved"), intent.saved);
    if (!intent.before.isEmpty()) {
        line.insert("before", QString::fromLatin1(intent.before));
        line.insert("mtime", QString::number(intent.beforeMtimeNs));
    }
    return asLine(line);
}

QByteArray wrote(const QString& run, qint64 id, const QByteArray& digest) {
    return asLine({{"wrote", id}, {"run", run}, {"xxh128", QString::fromLatin1(digest)}});
}

QByteArray end(const QString& run, const QDateTime& time) {
    return asLine({{"end", time.toUTC().toString(Qt::ISODateWithMs)}, {"run", run}});
}

} // namespace journal_line

// Carries on past lines it cannot use: each is noted in the problems, and what was understood is
// returned beside them. A file that cannot be opened gives no runs and one problem.
JournalContents readJournal(const QString& fileName) {
    JournalContents contents;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        contents.problems.append(
            QStringLiteral("cannot read the journal %1: %2").arg(fileName, file.errorString()));
        return contents;
    }
    Reader reader(contents);
    const auto notALine = [&](qint64 number) {
        contents.problems.append(
            QStringLiteral("%1:%2: not a journal line").arg(fileName).arg(number));
    };
    // A line cut short, as long as nothing but the notes of later undos follows it: there the
    // journal was cut off, by a crash in the middle of the line, a full disk or a copy that
    // stopped. Nothing tells these apart, and after the last two the renames that came later
    // are lost from the journal: what can be undone is, but not in silence.
    qint64 cutAt = 0;
    qint64 lineNumber = 0;
    while (!file.atEnd()) {
        const QByteArray text = file.readLine().trimmed();
        // Blank lines are counted although they are skipped, so that the numbers in the messages
        // match the file.
        ++lineNumber;
        if (text.isEmpty()) continue;
        const QJsonDocument line = QJsonDocument::fromJson(text);
        const bool read = line.isObject() && reader.take(line.object());
        if (cutAt > 0 && !(read && line.object().contains("undone"))) {
            notALine(cutAt);
            cutAt = 0;
        }
        if (read) continue;
        // An object that Reader refused is whole, so it is reported at once. Text that is no JSON
        // object may be a line cut short and waits for the lines after it; of two such in a row,
        // the first is reported when the second is read.
        if (line.isObject())
            notALine(lineNumber);
        else
            cutAt = lineNumber;
    }
    if (cutAt > 0)
        contents.problems.append(
            QStringLiteral("%1: the journal ends at line %2; files after it are unknown")
                .arg(fileName)
                .arg(cutAt));
    return contents;
}

} // namespace brindle
