/*
 * Turns a planned list into one row per subject and writes the rows as CSV. The records are walked
 * in list order: a change of planGroup marks a group's card, and the card's code picks the row in
 * which the files after it are counted. The plan must already stand on the records, since
 * planGroup and newPath are read from them. Rows and CSV have to be made with the same roster, or
 * the columns no longer line up.
 */
#include "core/plan/subject_report.h"

#include "core/base/paths.h"
#include "core/journal/rename_log.h"
#include "core/naming/roster.h"

#include <QHash>
#include <QSaveFile>

namespace brindle {

namespace {

// Where a record's photograph ends up by the plan: its new path, or where it is.
QString plannedPath(const UIFile& file) {
    return file.newPath().isEmpty() ? file.path() : file.newPath();
}

} // namespace

QList<SubjectRow> subjectRows(const QList<std::shared_ptr<UIFile>>& files, const Roster* roster) {
    QList<SubjectRow> rows;
    QHash<QString, qsizetype> rowOf; // by code
    qint64 group = 0;
    SubjectRow* row = nullptr;
    for (const std::shared_ptr<UIFile>& file : files) {
        if (file->planGroup <= 0) {
            // A file outside the groups ends the current row, so nothing after it is counted until
            // the next card.
            row = nullptr;
            continue;
        }
        if (file->planGroup != group) {
            // The group's card: it names the subject, and is no photograph of it.
            group = file->planGroup;
            const QString code = file->qr();
            if (code.isEmpty()) {
                // A card without a code has no row to go to, so its whole group is left out.
                row = nullptr;
                continue;
            }
            auto found = rowOf.constFind(code);
            if (found == rowOf.cend()) {
                SubjectRow fresh;
                fresh.code = code;
                // The first column is skipped, as the code already has its own field.
                if (roster != nullptr)
                    for (const QString& column : roster->columns().mid(1))
                        fresh.rosterValues.append(roster->value(code, column));
                rows.append(fresh);
                found = rowOf.insert(code, rows.size() - 1);
            }
            // Taken again for each card, because the append above may move the rows in memory and
            // leave an older pointer dangling.
            row = &rows[*found];
            continue;
        }
        if (row == nullptr) continue;
        const QString path = plannedPath(*file);
        // Only the subject's first photograph sets firstFile and folder. A second group with the
        // same code goes on counting in the same row: groups of 4 and 3 files give 3 + 2 = 5
        // frames.
        if (row->frames++ == 0) {
            row->firstFile = lastComponent(path);
            row->folder = folderOf(path);
        }
        row->lastFile = lastComponent(path);
    }
    if (roster != nullptr)
        for (const QString& code : roster->codes()) {
            if (rowOf.contains(code)) continue;
            SubjectRow missing;
            missing.code = code;
            for (const QString& column : roster->columns().mid(1))
                missing.rosterValues.append(roster->value(code, column));
            rows.append(missing);
        }
    return rows;
}

QByteArray subjectReportCsv(const QList<SubjectRow>& rows, const Roster* roster) {
    const auto line = [](const QStringList& fields) {
        QStringList quoted;
        for (const QString& field : fields)
            quoted.append(RenameLog::csvField(field));
        return quoted.join(u',') + QStringLiteral("\r\n");
    };
    QStringList header{QStringLiteral("code")};
    if (roster != nullptr) header += roster->columns().mid(1);
    header += {QStringLiteral("frames"), QStringLiteral("first"), QStringLiteral("last"),
               QStringLiteral("folder")};
    QString text = line(header);
    for (const SubjectRow& row : rows)
        text +=
            line(QStringList{row.code} + row.rosterValues +
                 QStringList{QString::number(row.frames), row.firstFile, row.lastFile, row.folder});
    return text.toUtf8();
}

QString saveSubjectReport(const QString& fileName, const QList<std::shared_ptr<UIFile>>& files,
                          const Roster* roster) {
    // QSaveFile replaces the target only at commit, so each early return leaves a report already
    // there as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    const QByteArray csv = subjectReportCsv(subjectRows(files, roster), roster);
    if (file.write(csv) != csv.size() || !file.commit()) return file.errorString();
    return QString();
}

} // namespace brindle
