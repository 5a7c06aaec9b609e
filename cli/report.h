// What brindle-cli prints when a run ends: one line per file, tab-separated, or a JSON array.
#pragma once

#include "core/page/page_state.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace cli {

// A file that travels with a listed photograph: the raw half of a RAW+JPEG frame, or a sidecar.
struct CompanionReport {
    QString path;
    QString newPath; // empty when it keeps its name
    QString status;  // as a file's: "renamed", "unchanged", "dry run", "failed: " and the reason
};

struct FileReport {
    QString path;
    QString qr;
    QString newPath; // empty when the file keeps its name
    // "renamed", "unchanged", "dry run", "failed: " and the reason; or for a card that could not
    // be read "unreadable" (found, not decoded) or "read-failed", and "held" for its group's files
    QString status;
    QString reason; // why a file is unreadable, read-failed, held or keeps its name
    // For a template with {date}: the capture time used (ISO 8601, local) and "camera", or
    // "file-modified" where the file has no capture date; empty otherwise.
    QString captured{};
    QString capturedFrom{};
    bool failed = false;
    bool held = false; // in a held group, the card that holds it included
    // The codes read in its frame, in reading order, when there were two or more; else empty.
    QStringList codes{};
    // A card held because its frame shows several codes and the rule leaves the pick to the user.
    bool severalCodes = false;
    QList<CompanionReport> companions{};
    QList<brindle::SubjectWarning> warnings{}; // those that put its name in doubt
};

// The outcome of each listed file, in list order, once the run and its renames have ended.
QList<FileReport> reportFiles(const brindle::PageState& page);
// The same for `files`, without the plan's warnings; `timed` adds the capture time of each.
QList<FileReport> reportFiles(const QList<std::shared_ptr<brindle::UIFile>>& files, bool dryRun,
                              bool timed);
// One object of the JSON array, for output that tells file by file.
QJsonObject jsonObject(const FileReport& report);

// One line on stderr for each card that holds its group: which file, why, and how many files wait.
void reportHeldGroups(const QList<FileReport>& reports);
// One line on stderr for each reason that files keep their names, with how many.
void reportUnchanged(const QList<FileReport>& reports);
// One line on stderr for the files whose name took their modification time for a capture date.
void reportDateFallbacks(const QList<FileReport>& reports);
// One line on stderr for each warning: what may be a missing or misread card.
void reportWarnings(const QList<brindle::SubjectWarning>& warnings);

// The fields joined by tabs, each with backslashes, tabs and line breaks escaped as \\, \t, \n
// and \r, other control characters as \xHH (C0 and DEL) or \u00HH (C1), so that a QR text or a
// file name can neither break a line apart nor reach the terminal as a control sequence.
QString tabLine(const QStringList& fields);

QByteArray asTabLines(const QList<FileReport>& reports);
// Every control character escaped as \uXXXX, DEL and C1 included.
QByteArray asJson(const QList<FileReport>& reports);
QByteArray escapeJsonControls(const QByteArray& json);

void writeStdout(const QString& line);
void writeStdout(const QByteArray& bytes);

} // namespace cli
