/*
 * Turns the listed records into a plan, the plan into JSON text, and such text back into a plan.
 * planFileOf takes a snapshot of the records, with paths rebased onto real folders and a reason
 * for names that stay; planFileText and savePlanFile write it out. On the way back loadPlanFile
 * reads the text, parsePlanFile checks the frame and the version, and entryFrom checks each entry,
 * strictly for renames and more loosely for the rest. Both directions share the name tables and
 * the JSON path helpers, so a change to what is written has to be matched in what is read.
 */
#include "core/plan/plan_file.h"

#include "core/base/json_path.h"
#include "core/base/native_path.h"
#include "core/base/paths.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <climits>
#include <cstdlib>

namespace brindle {

namespace {

// These texts are the file format: they are written by planKindName and matched exactly when read,
// so changing one makes saved plans that use it fail to load. A kind without a row would be
// written as an empty text, which entryFrom refuses.
const QList<std::pair<PlanKind, QString>> kindNames{
    {PlanKind::Unread, QStringLiteral("unread")}, {PlanKind::NoGroup, QStringLiteral("no-group")},
    {PlanKind::Held, QStringLiteral("held")},     {PlanKind::Kept, QStringLiteral("kept")},
    {PlanKind::Rename, QStringLiteral("rename")}, {PlanKind::Refused, QStringLiteral("refused")},
    {PlanKind::Moved, QStringLiteral("moved")},
};

// Unlike a kind, a status text that matches no row does not refuse the entry; it is read as
// NotRead.
const QList<std::pair<ReadStatus, QString>> statusNames{
    {ReadStatus::NotRead, QStringLiteral("not read")},
    {ReadStatus::Code, QStringLiteral("code")},
    {ReadStatus::NoCode, QStringLiteral("no code")},
    {ReadStatus::Undecodable, QStringLiteral("unreadable")},
    {ReadStatus::Failed, QStringLiteral("read-failed")},
};

template <typename T>
std::optional<T> named(const QList<std::pair<T, QString>>& names, const QString& name) {
    for (const auto& [value, text] : names)
        if (text == name) return value;
    return std::nullopt;
}

// A plan is made in one working folder and applied in another, perhaps through other links: its
// paths go through the real path of their folder, which names the same folder from anywhere.
class RealFolders {
  public:
    QString of(const QString& path) {
        const QString folder = folderOf(absolutePath(path));
        auto found = _real.constFind(folder);
        // Each folder is resolved once, since many listed files share one. When realpath fails,
        // the folder's own text is used and remembered in the same way.
        if (found == _real.cend()) {
            char resolved[PATH_MAX];
            const bool ok = ::realpath(encodePath(folder).constData(), resolved) != nullptr;
            found = _real.insert(folder, ok ? decodePath(QByteArray(resolved)) : folder);
        }
        return *found;
    }

    // `path`, which lies in or below the folder of `listed`, through that folder's real path.
    QString rebased(const QString& path, const QString& listed) {
        // Only the folder of `listed` is resolved, because a target folder below it may not exist
        // yet and realpath would fail on it. If /link leads to /disk/p and /link/a.jpg is listed,
        // then /link/X/b.jpg has "X/b.jpg" below the folder and becomes /disk/p/X/b.jpg. A path
        // that does not start with the folder keeps just its last component.
        const QString folder = folderOf(listed);
        const QString below =
            path.startsWith(folder + u'/') ? path.mid(folder.size() + 1) : lastComponent(path);
        return joinPath(of(listed), below);
    }

  private:
    QHash<QString, QString> _real;
};

// Why a record keeps its name, in the words of the report; a held group's files are held by
// their card's reason.
QString reasonFor(const UIFile& file, const QString& heldBy) {
    switch (file.planKind) {
    case PlanKind::Unread:
        return QStringLiteral("not read");
    case PlanKind::NoGroup:
    case PlanKind::Kept:
        return file.planReason;
    case PlanKind::Held:
        // The most specific reason wins: the record's own, then its own failed read, and last the
        // one handed down from the card.
        if (!file.planReason.isEmpty()) return file.planReason;
        if (file.blocksGroup() && file.readStatus == ReadStatus::Failed)
            return QStringLiteral("could not read: ") + file.readError;
        return heldBy;
    case PlanKind::Refused:
        return file.planReason;
    case PlanKind::Rename:
    case PlanKind::Moved:
        break;
    }
    return QString();
}

// A double holds whole numbers exactly only up to 2^53, so an inode of 9007199254740993 written as
// a JSON number could come back as 9007199254740992 and no longer match its file.
QString identityText(quint64 value) {
    return QString::number(value);
}

// JSON numbers are doubles to many tools that edit them: an identity is written as decimal texts,
// as the journal writes it, and read from either.
std::optional<quint64> identityField(const QJsonObject& object, const char* key) {
    // A missing key, a text that is no number and a negative or fractional number all end as no
    // value: for 1.5, toInteger(-1) gives the default -1, which fails the test for zero or more.
    const QJsonValue value = object.value(QLatin1String(key));
    bool ok = false;
    if (value.isString()) {
        const quint64 number = value.toString().toULongLong(&ok);
        if (ok) return number;
    } else if (value.isDouble() && value.toInteger(-1) >= 0) {
        return static_cast<quint64>(value.toInteger());
    }
    return std::nullopt;
}

std::optional<FileIdentity> identityFrom(const QJsonObject& object) {
    const std::optional<quint64> device = identityField(object, "device");
    const std::optional<quint64> inode = identityField(object, "inode");
    const std::optional<quint64> size = identityField(object, "size");
    const std::optional<quint64> mtime = identityField(object, "mtimeNs");
    // Size and mtime are signed in FileIdentity; a value above LLONG_MAX would turn negative in
    // the casts below, so it voids the identity.
    if (!device || !inode || !size || !mtime || *size > quint64(LLONG_MAX) ||
        *mtime > quint64(LLONG_MAX))
        return std::nullopt;
    FileIdentity identity{
        *device, *inode, static_cast<qint64>(*size), static_cast<qint64>(*mtime), {}};
    // As in the journal: where inode numbers are renewed, the sample is what names the file.
    if (object.contains("sample")) {
        // A sample that is present but decodes to nothing voids the whole identity. Dropping just
        // the sample would let the file be matched by weaker evidence than the plan was made with.
        identity.sample = QByteArray::fromHex(object.value("sample").toString().toLatin1());
        if (identity.sample.isEmpty()) return std::nullopt;
    }
    return identity;
}

QJsonObject entryObject(const PlanFileEntry& entry) {
    QJsonObject object;
    putJsonPath(object, QStringLiteral("path"), entry.path);
    if (entry.identity) {
        object.insert("device", identityText(entry.identity->device));
        object.insert("inode", identityText(entry.identity->inode));
        object.insert("size", identityText(quint64(entry.identity->size)));
        object.insert("mtimeNs", identityText(quint64(entry.identity->mtimeNs)));
        if (!entry.identity->sample.isEmpty())
            object.insert("sample", QString::fromLatin1(entry.identity->sample.toHex()));
    }
    object.insert("status", readStatusName(entry.readStatus));
    object.insert("qr", entry.qr);
    // Written whenever it is set, even when empty: code() prefers a typed code to the one read, so
    // an empty one must stay distinct from none.
    if (entry.qrByHand) object.insert("qrByHand", *entry.qrByHand);
    object.insert("kind", planKindName(entry.kind));
    if (!entry.newPath.isEmpty()) putJsonPath(object, QStringLiteral("newPath"), entry.newPath);
    if (entry.kind == PlanKind::Rename) {
        QJsonArray companions;
        for (const PlanFileMove& move : entry.companions) {
            QJsonObject companion;
            putJsonPath(companion, QStringLiteral("path"), move.path);
            putJsonPath(companion, QStringLiteral("newPath"), move.newPath);
            companions.append(companion);
        }
        object.insert("companions", companions);
    }
    if (!entry.reason.isEmpty()) object.insert("reason", entry.reason);
    return object;
}

// The text is escaped by wrapping it in an array, serialising that and cutting off the two
// brackets: for the template a"b the array is ["a\"b"], and "a\"b" remains.
QByteArray jsonText(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// The entry at place `index` (1-based, as a person counts), or why applying could not trust it.
std::optional<PlanFileEntry> entryFrom(const QJsonValue& value, qsizetype index, QString* problem) {
    const QString where = QStringLiteral("file %1 of the plan").arg(index);
    if (!value.isObject()) {
        *problem = where + QStringLiteral(" is not an object");
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    PlanFileEntry entry;
    entry.path = takeJsonPath(object, QStringLiteral("path"));
    if (entry.path.isEmpty()) {
        *problem = where + QStringLiteral(" has no path");
        return std::nullopt;
    }
    const std::optional<PlanKind> kind = named(kindNames, object.value("kind").toString());
    if (!kind) {
        *problem = where + QStringLiteral(" has no kind this version knows: \"%1\"")
                               .arg(object.value("kind").toString());
        return std::nullopt;
    }
    entry.kind = *kind;
    entry.readStatus =
        named(statusNames, object.value("status").toString()).value_or(ReadStatus::NotRead);
    entry.qr = object.value("qr").toString();
    if (object.value("qrByHand").isString()) entry.qrByHand = object.value("qrByHand").toString();
    entry.reason = object.value("reason").toString();
    // A missing or malformed identity is no error here, since files that were not read have none.
    // It is refused further down, for renames alone.
    entry.identity = identityFrom(object);
    entry.newPath = takeJsonPath(object, QStringLiteral("newPath"));
    if (entry.kind != PlanKind::Rename) return entry;
    // What a rename needs to be made safely: the file it was planned for, and where it goes.
    if (!entry.identity) {
        *problem = where + QStringLiteral(" is a rename without the file's device, inode, size "
                                          "and mtimeNs");
        return std::nullopt;
    }
    if (entry.newPath.isEmpty()) {
        *problem = where + QStringLiteral(" is a rename without a newPath");
        return std::nullopt;
    }
    const QJsonValue companions = object.value("companions");
    // A missing list means no companions, but an explicit null is refused. An item that is no
    // object turns into an empty one below and fails for its missing path.
    if (!companions.isUndefined() && !companions.isArray()) {
        *problem = where + QStringLiteral(": its companions are not a list");
        return std::nullopt;
    }
    for (const QJsonValue& item : companions.toArray()) {
        const QJsonObject companion = item.toObject();
        PlanFileMove move{takeJsonPath(companion, QStringLiteral("path")),
                          takeJsonPath(companion, QStringLiteral("newPath"))};
        if (move.path.isEmpty() || move.newPath.isEmpty()) {
            *problem = where + QStringLiteral(" has a companion without a path or a newPath");
            return std::nullopt;
        }
        entry.companions.append(move);
    }
    return entry;
}

} // namespace

QString planKindName(PlanKind kind) {
    for (const auto& [value, text] : kindNames)
        if (value == kind) return text;
    return QString();
}

QString readStatusName(ReadStatus status) {
    for (const auto& [value, text] : statusNames)
        if (value == status) return text;
    return QString();
}

// heldBy carries the reason of the latest blocking record down the list, so the order of `files`
// matters. After an undecodable card, the held files that follow and have no reason of their own
// get "card found but unreadable", until another blocking record replaces it.
PlanFile planFileOf(const QList<std::shared_ptr<UIFile>>& files, const QString& nameTemplate) {
    PlanFile plan{nameTemplate, {}};
    RealFolders folders;
    QString heldBy;
    for (const std::shared_ptr<UIFile>& file : files) {
        if (file->blocksGroup())
            heldBy = file->readStatus == ReadStatus::Undecodable
                         ? QStringLiteral("card found but unreadable")
                         : QStringLiteral("card could not be read");
        PlanFileEntry entry;
        // Rebasing the path on itself resolves its folder but not its last component, so a listed
        // file that is itself a link keeps its own name.
        entry.path = folders.rebased(absolutePath(file->path()), absolutePath(file->path()));
        entry.identity = file->readIdentity;
        entry.readStatus = file->readStatus;
        entry.qr = file->readerQr();
        if (file->qrEdited()) entry.qrByHand = file->qr();
        entry.kind = file->planKind;
        entry.reason = reasonFor(*file, heldBy);
        if (file->planKind == PlanKind::Rename || file->planKind == PlanKind::Moved) {
            const QString listed = absolutePath(file->path());
            // The targets go through the listed file's folder, not their own. Then path and
            // newPath begin with the same text, which planEntryProblem needs when it compares them
            // on applying.
            entry.newPath = folders.rebased(absolutePath(file->newPath()), listed);
            for (const Companion& companion : file->companions)
                entry.companions.append({folders.rebased(absolutePath(companion.path), listed),
                                         folders.rebased(absolutePath(companion.newPath), listed)});
        }
        plan.files.append(entry);
    }
    return plan;
}

QByteArray planFileText(const PlanFile& plan) {
    // The frame is put together by hand because QJsonObject sorts its keys, which would put
    // "files" before "template" and "version". Compact entries hold no line breaks, so each stays
    // on its own line.
    QByteArray text = "{\n    \"version\": " + QByteArray::number(planFileVersion) +
                      ",\n    \"template\": " + jsonText(plan.nameTemplate) + ",\n    \"files\": [";
    for (qsizetype i = 0; i < plan.files.size(); ++i)
        text += (i == 0 ? "\n        " : ",\n        ") +
                QJsonDocument(entryObject(plan.files.at(i))).toJson(QJsonDocument::Compact);
    text += plan.files.isEmpty() ? "]\n}\n" : "\n    ]\n}\n";
    return text;
}

std::optional<PlanFile> parsePlanFile(const QByteArray& text, QString* problem) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        *problem =
            QStringLiteral("not JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset);
        return std::nullopt;
    }
    const QJsonObject top = document.object();
    // object() gives an empty object for a document that is an array, so `top` can be read before
    // this check.
    if (!document.isObject() || !top.value("files").isArray()) {
        *problem = QStringLiteral("not a plan: no list of files");
        return std::nullopt;
    }
    const QJsonValue version = top.value("version");
    // The version must be a JSON number: the text "1" is refused, and so is 1.5, for which
    // toInteger falls back to -1.
    if (!version.isDouble() || version.toInteger(-1) != planFileVersion) {
        *problem = QStringLiteral("a plan of version %1, and this program knows only version %2")
                       .arg(version.isUndefined() ? QStringLiteral("(none)")
                                                  : version.toVariant().toString())
                       .arg(planFileVersion);
        return std::nullopt;
    }
    PlanFile plan{top.value("template").toString(), {}};
    const QJsonArray files = top.value("files").toArray();
    for (qsizetype i = 0; i < files.size(); ++i) {
        std::optional<PlanFileEntry> entry = entryFrom(files.at(i), i + 1, problem);
        // One bad entry refuses the whole plan, so a damaged file is never applied in part.
        // `problem` already names the entry, counted from 1.
        if (!entry) return std::nullopt;
        plan.files.append(*entry);
    }
    return plan;
}

QString savePlanFile(const QString& fileName, const PlanFile& plan) {
    QSaveFile file(fileName);
    const QByteArray text = planFileText(plan);
    // QSaveFile writes to a temporary file that commit() moves into place. A failed open or a
    // short write returns before the commit, so a plan already at `fileName` stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return file.errorString();
    return QString();
}

std::optional<PlanFile> loadPlanFile(const QString& fileName, QString* problem, bool* unreadable) {
    QFile file(fileName);
    // Cleared first, so the caller has a definite answer on each way out; it turns true only when
    // the file cannot be opened. `problem`, unlike `unreadable`, must not be null.
    if (unreadable != nullptr) *unreadable = false;
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = file.errorString();
        if (unreadable != nullptr) *unreadable = true;
        return std::nullopt;
    }
    return parsePlanFile(file.readAll(), problem);
}

} // namespace brindle
