// The plan written to a file: what a run would do to each listed file, made on one machine and
// applied, after review and perhaps edits by hand, on the machine that owns the disk. Whoever
// reads one takes it as untrusted input.
#pragma once

#include "core/fs/file_identity.h"
#include "core/record/read_status.h"
#include "core/record/ui_file.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace brindle {

// The one version this program writes and reads; a file of any other is refused whole.
inline constexpr qint64 planFileVersion = 1;

struct PlanFileMove {
    QString path;
    QString newPath;
};

struct PlanFileEntry {
    QString path; // absolute, through the folder's real path: the same from any working folder
    std::optional<FileIdentity> identity; // of the file its read read; none when not read
    ReadStatus readStatus = ReadStatus::NotRead;
    QString qr;                      // what the reader found
    std::optional<QString> qrByHand; // a code typed for it, which names its group instead
    PlanKind kind = PlanKind::Unread;
    QString newPath;                // Rename: the photograph's target
    QList<PlanFileMove> companions; // Rename: the files that go with it
    QString reason;                 // why it keeps its name

    // The code its group is named by: the one typed, else the one read.
    QString code() const { return qrByHand.value_or(qr); }
};

struct PlanFile {
    QString nameTemplate;
    QList<PlanFileEntry> files;
};

// The plan the records show, in list order, as a file holds it.
PlanFile planFileOf(const QList<std::shared_ptr<UIFile>>& files, const QString& nameTemplate);

// The file's text: the version and the template first, then one line per listed file.
QByteArray planFileText(const PlanFile& plan);

// The plan in `text`; none, with `problem` saying why, when it is no plan file of this version
// or an entry lacks what applying it needs.
std::optional<PlanFile> parsePlanFile(const QByteArray& text, QString* problem);

// Writes the plan to `fileName` whole or not at all; the reason when it cannot.
QString savePlanFile(const QString& fileName, const PlanFile& plan);
// The plan in `fileName`; none, with `problem` saying why, when it cannot be read or parsed.
// `unreadable`, when given, tells the first case from the second.
std::optional<PlanFile> loadPlanFile(const QString& fileName, QString* problem,
                                     bool* unreadable = nullptr);

// The words a plan file uses for a kind and a read: "rename", "no-group", ...; "code", ...
QString planKindName(PlanKind kind);
QString readStatusName(ReadStatus status);

} // namespace brindle
