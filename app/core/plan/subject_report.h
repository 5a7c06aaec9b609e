// The subject report: one row per subject of a list, as a lab or a yearbook import takes it.
#pragma once

#include "core/record/ui_file.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace brindle {

class Roster;

struct SubjectRow {
    QString code;
    QStringList rosterValues; // the roster's other columns for the code, in its order
    qsizetype frames = 0;     // the subject's photographs, the card frame not counted
    QString firstFile;        // the first and last of them, by the names the plan gives them
    QString lastFile;
    QString folder; // where the plan puts them
};

// The subjects of `files` as the plan on the records groups them, in list order, one row per
// code (a code that starts two groups is one subject); then, with a roster, each of its rows that
// no group has, with no frames.
QList<SubjectRow> subjectRows(const QList<std::shared_ptr<UIFile>>& files, const Roster* roster);

// The rows as CSV with a header line: code, the roster's other columns, frames, first, last,
// folder. Fields are quoted as the rename log quotes them.
QByteArray subjectReportCsv(const QList<SubjectRow>& rows, const Roster* roster);

// Writes the report to `fileName`, whole or not at all; the reason when it cannot be written,
// else empty.
QString saveSubjectReport(const QString& fileName, const QList<std::shared_ptr<UIFile>>& files,
                          const Roster* roster);

} // namespace brindle
