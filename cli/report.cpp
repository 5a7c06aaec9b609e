#include "report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace cli {

using brindle::DiskRename;

QList<FileReport> reportFiles(const brindle::PageState& page) {
    QList<FileReport> reports;
    for (const std::shared_ptr<brindle::UIFile>& file : page.files) {
        FileReport report{file->path(), file->qr(), QString(), QStringLiteral("unchanged")};
        const bool newName = !file->newPath().isEmpty() && file->newPath() != file->path();
        switch (file->diskRename) {
        case DiskRename::Done:
            report.newPath = file->newPath();
            report.status = QStringLiteral("renamed");
            break;
        case DiskRename::Failed:
        case DiskRename::UndoFailed:
            report.newPath = file->newPath();
            report.status = QStringLiteral("failed: ") + file->renameError;
            report.failed = true;
            break;
        case DiskRename::Pending:
            // Only reported once every rename has been answered; kept honest all the same.
            report.newPath = file->newPath();
            report.status = QStringLiteral("failed: no answer from the file system");
            report.failed = true;
            break;
        case DiskRename::None:
            if (page.dryRun && newName) {
                report.newPath = file->newPath();
                report.status = QStringLiteral("dry run");
            }
            break;
        }
        reports.append(report);
    }
    return reports;
}

QString tabLine(const QStringList& fields) {
    QStringList escaped;
    for (QString field : fields) {
        field.replace(u'\\', QStringLiteral("\\\\"));
        field.replace(u'\t', QStringLiteral("\\t"));
        field.replace(u'\n', QStringLiteral("\\n"));
        field.replace(u'\r', QStringLiteral("\\r"));
        escaped.append(field);
    }
    return escaped.join(u'\t') + u'\n';
}

QByteArray asTabLines(const QList<FileReport>& reports) {
    QString text;
    for (const FileReport& report : reports)
        text += tabLine({report.path, report.qr, report.newPath, report.status});
    return text.toUtf8();
}

QByteArray asJson(const QList<FileReport>& reports) {
    QJsonArray array;
    for (const FileReport& report : reports)
        array.append(QJsonObject{{"path", report.path},
                                 {"qr", report.qr},
                                 {"newPath", report.newPath},
                                 {"status", report.status}});
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

void writeStdout(const QString& line) {
    writeStdout(line.toUtf8());
}

void writeStdout(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace cli
