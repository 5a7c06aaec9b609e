#include "report.h"

#include "core/native_path.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace cli {

using brindle::DiskRename;

namespace {

const QString kCardUnreadable = QStringLiteral("card found but unreadable");

// A file of a held group: its card could not be read, so it keeps its name for now.
FileReport heldReport(const brindle::UIFile& file, const QString& heldBy) {
    FileReport report{brindle::displayPath(file.path()), file.qr(), QString(),
                      QStringLiteral("held"), heldBy};
    report.held = true;
    if (!file.blocksGroup()) return report;
    const bool located = file.readStatus == brindle::ReadStatus::Undecodable;
    report.status = located ? QStringLiteral("unreadable") : QStringLiteral("read-failed");
    report.reason = located ? kCardUnreadable : file.readError;
    return report;
}

} // namespace

QList<FileReport> reportFiles(const brindle::PageState& page) {
    QList<FileReport> reports;
    QString heldBy;
    for (const std::shared_ptr<brindle::UIFile>& file : page.files) {
        if (file->held) {
            if (file->blocksGroup())
                heldBy = file->readStatus == brindle::ReadStatus::Undecodable
                             ? kCardUnreadable
                             : QStringLiteral("card could not be read");
            reports.append(heldReport(*file, heldBy));
            continue;
        }
        // A name in bytes that are not UTF-8 is shown with those bytes read as Latin-1.
        FileReport report{brindle::displayPath(file->path()), file->qr(), QString(),
                          QStringLiteral("unchanged")};
        const bool newName = !file->newPath().isEmpty() && file->newPath() != file->path();
        switch (file->diskRename) {
        case DiskRename::Done:
            report.newPath = brindle::displayPath(file->newPath());
            report.status = QStringLiteral("renamed");
            break;
        case DiskRename::Failed:
        case DiskRename::UndoFailed:
            report.newPath = brindle::displayPath(file->newPath());
            report.status = QStringLiteral("failed: ") + file->renameError;
            report.failed = true;
            break;
        case DiskRename::Pending:
            // Only reported once every rename has been answered; kept honest all the same.
            report.newPath = brindle::displayPath(file->newPath());
            report.status = QStringLiteral("failed: no answer from the file system");
            report.failed = true;
            break;
        case DiskRename::None:
            if (page.dryRun && newName) {
                report.newPath = brindle::displayPath(file->newPath());
                report.status = QStringLiteral("dry run");
            }
            break;
        }
        reports.append(report);
    }
    return reports;
}

void reportHeldGroups(const QList<FileReport>& reports) {
    for (qsizetype i = 0; i < reports.size(); ++i) {
        if (!reports[i].held || reports[i].status == u"held") continue;
        qsizetype waiting = 0;
        while (i + waiting + 1 < reports.size() && reports[i + waiting + 1].status == u"held")
            ++waiting;
        const QString what = reports[i].status == u"unreadable"
                                 ? QStringLiteral("card found but unreadable, type its code")
                                 : QStringLiteral("could not read: ") + reports[i].reason;
        std::fprintf(stderr, "brindle-cli: %s: %s; %lld file(s) after it held\n",
                     qPrintable(reports[i].path), qPrintable(what),
                     static_cast<long long>(waiting));
    }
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
                                 {"status", report.status},
                                 {"reason", report.reason}});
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
