/*
 * Turns the files of a run into one FileReport each and puts those rows into words. The rows are
 * built in list order, because a held card's reason is carried forward to the files after it and
 * because warnings point at rows by number. Later steps read only the finished rows: tabLine and
 * jsonObject shape them for stdout, while reportHeldGroups, reportUnchanged and
 * reportDateFallbacks sum them up on stderr. These readers match status texts such as "held" and
 * "unchanged" literally, so a text changed where it is set must change where it is compared.
 */
#include "report.h"

#include "core/base/native_path.h"
#include "core/naming/printable.h"
#include "core/naming/template_tokens.h"
#include "core/page/renamer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <algorithm>
#include <cstdio>

namespace cli {

using brindle::DiskRename;

namespace {

const QString kCardUnreadable = QStringLiteral("card found but unreadable");

// A file of a held group: its card could not be read, so it keeps its name for now.
FileReport heldReport(const brindle::UIFile& file, const QString& heldBy) {
    // Each held file starts as a plain waiting row with the reason passed in. Files that merely
    // wait, and a card whose several codes leave a pick to be made, are returned that way.
    FileReport report{brindle::displayPath(file.path()), file.qr(), QString(),
                      QStringLiteral("held"), heldBy};
    report.held = true;
    report.severalCodes = file.blocksGroup() && file.severalHeld();
    if (!file.blocksGroup() || report.severalCodes) return report;
    // Only the card that blocks its group gets here, and its own read result replaces the passed
    // reason: Undecodable becomes "unreadable", any other read status "read-failed" with the
    // file's read error.
    const bool located = file.readStatus == brindle::ReadStatus::Undecodable;
    report.status = located ? QStringLiteral("unreadable") : QStringLiteral("read-failed");
    report.reason = located ? kCardUnreadable : file.readError;
    return report;
}

void addCaptureTime(FileReport& report, const brindle::UIFile& file) {
    using Source = brindle::CaptureTime::Source;
    // Both capture fields stay empty without a source, and jsonObject then leaves out both keys.
    if (file.captured.source == Source::None) return;
    report.captured = file.captured.when.toString(Qt::ISODate);
    report.capturedFrom = file.captured.source == Source::Camera ? QStringLiteral("camera")
                                                                 : QStringLiteral("file-modified");
}

void addCodes(FileReport& report, const brindle::UIFile& file) {
    // A single code is already in the row's qr field, so the list is filled from two codes up.
    if (file.readCodes().size() < 2) return;
    for (const brindle::FoundCode& code : brindle::inReadingOrder(file.readCodes()))
        report.codes.append(code.text);
}

CompanionReport companionReport(const brindle::Companion& companion, bool dryRun) {
    // newPath is filled in at once and taken out again below if the companion keeps its name, so a
    // failed companion still shows the name it was meant to get.
    CompanionReport report{brindle::displayPath(companion.path),
                           brindle::displayPath(companion.newPath), QStringLiteral("unchanged")};
    switch (companion.diskRename) {
    case DiskRename::Done:
        report.status = QStringLiteral("renamed");
        break;
    case DiskRename::Failed:
    case DiskRename::UndoFailed:
        report.status = QStringLiteral("failed: ") + companion.renameError;
        break;
    case DiskRename::Pending:
        report.status = QStringLiteral("failed: no answer from the file system");
        break;
    case DiskRename::None:
        // Without a rename on disk, the planned name is worth showing only in a dry run and only
        // if it differs from the present one. Otherwise newPath is emptied, which is how a row
        // says that the name is kept.
        if (dryRun && !companion.newPath.isEmpty() && companion.newPath != companion.path)
            report.status = QStringLiteral("dry run");
        else
            report.newPath.clear();
        break;
    }
    return report;
}

// The companions of a photograph that was named: a refused one fails the photograph's row too,
// with the reason, since it no longer goes with its photograph.
void addCompanions(FileReport& report, const brindle::UIFile& file, bool dryRun) {
    for (const brindle::Companion& companion : file.companions)
        report.companions.append(companionReport(companion, dryRun));
    const QString problems = file.companionProblems();
    if (problems.isEmpty()) return;
    // The status keeps telling how the photograph's own rename went, so a row can read "renamed"
    // and still count as failed. An earlier reason is overwritten.
    report.failed = true;
    report.reason = problems;
}

} // namespace

QList<FileReport> reportFiles(const brindle::PageState& page) {
    // The capture time is reported where it made the name or the order.
    const bool timed = brindle::usesToken(page.templateController.text(), QStringLiteral("date")) ||
                       page.listOrder == brindle::ListOrder::Time;
    // One row comes back for each file, in the same order, so a warning's row numbers can index
    // the reports directly.
    QList<FileReport> reports = reportFiles(page.files, page.dryRun, timed);
    // A warning covers the rows from row up to but not including end, cut to the list: row 3 with
    // end 6 marks rows 3, 4 and 5, and row -1 with end 2 marks rows 0 and 1. A row under several
    // warnings collects them all.
    for (const brindle::SubjectWarning& warning : page.warnings)
        for (qsizetype i = std::max<qsizetype>(warning.row, 0);
             i < std::min(warning.end, reports.size()); ++i)
            reports[i].warnings.append(warning);
    return reports;
}

QList<FileReport> reportFiles(const QList<std::shared_ptr<brindle::UIFile>>& files, bool dryRun,
                              bool timed) {
    QList<FileReport> reports;
    // Carries the reason from a blocking card to the held files that follow it, so it has to live
    // outside the loop.
    QString heldBy;
    for (const std::shared_ptr<brindle::UIFile>& file : files) {
        if (file->held()) {
            if (file->blocksGroup() && !file->severalHeld())
                heldBy = file->readStatus == brindle::ReadStatus::Undecodable
                             ? kCardUnreadable
                             : QStringLiteral("card could not be read");
            // A reason the plan gave for this very file goes before the one carried over from the
            // card.
            reports.append(
                heldReport(*file, file->planReason.isEmpty() ? heldBy : file->planReason));
            addCodes(reports.last(), *file);
            // Held files skip the rest, so their rows have no capture time and no companions.
            continue;
        }
        // A name in bytes that are not UTF-8 is shown with those bytes read as Latin-1.
        FileReport report{brindle::displayPath(file->path()), file->qr(), QString(),
                          QStringLiteral("unchanged"), QString()};
        // A planned name equal to the present one is no rename, so a dry run lists such a file as
        // unchanged.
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
            // No rename was tried. Refusal is tested before the dry run, so a simulated run shows
            // the same failure as a real one, and newPath stays empty because the file gets no new
            // name.
            if (file->planKind == brindle::PlanKind::Refused) {
                report.status = QStringLiteral("failed: ") + file->planReason;
                report.failed = true;
            } else if (dryRun && newName) {
                report.newPath = brindle::displayPath(file->newPath());
                report.status = QStringLiteral("dry run");
            } else {
                // Every file that keeps its name says why.
                report.reason = file->planReason;
            }
            break;
        }
        if (timed) addCaptureTime(report, *file);
        addCodes(report, *file);
        // Runs after the switch because a refused companion must overwrite the reason and the
        // failed flag set there.
        addCompanions(report, *file, dryRun);
        reports.append(report);
    }
    return reports;
}

// Looks for the card that heads each held group and counts the rows behind it. The index is not
// moved past the counted rows: a waiting row has status "held" and no code, so it matches none of
// the three cases when its turn comes.
void reportHeldGroups(const QList<FileReport>& reports) {
    for (qsizetype i = 0; i < reports.size(); ++i) {
        if (reports[i].severalCodes) {
            // Counts the held rows directly behind this card, up to the next row that is not held,
            // has a code of its own or is another card with several codes. The card is left out: a
            // card and three waiting files give "3 file(s) after it held".
            qsizetype waiting = 0;
            while (i + waiting + 1 < reports.size() && reports[i + waiting + 1].held &&
                   !reports[i + waiting + 1].severalCodes && reports[i + waiting + 1].qr.isEmpty())
                ++waiting;
            std::fprintf(stderr, "brindle-cli: %s: %s; %lld file(s) after it held\n",
                         qPrintable(brindle::escapeControls(reports[i].path)),
                         qPrintable(brindle::escapeControls(reports[i].reason)),
                         static_cast<long long>(waiting));
            continue;
        }
        // The card of a group held for its code is the one held file that has the code.
        if (reports[i].held && reports[i].status == u"held" && !reports[i].reason.isEmpty() &&
            !reports[i].qr.isEmpty()) {
            // Here the card was read and is itself one of the held files, so the count starts at
            // 1: a card and three waiting files give "4 file(s) held".
            qsizetype size = 1;
            while (i + size < reports.size() && reports[i + size].held &&
                   reports[i + size].qr.isEmpty())
                ++size;
            // The roster reason alone would not tell which code was looked up, so the code is put
            // into the message: for A17 it reads code "A17" not in the roster.
            const QString why = reports[i].reason == brindle::notInRosterReason()
                                    ? QStringLiteral("code \"%1\" not in the roster")
                                          .arg(brindle::escapeControls(reports[i].qr))
                                    : reports[i].reason;
            std::fprintf(stderr, "brindle-cli: %s: %s; %lld file(s) held\n",
                         qPrintable(brindle::escapeControls(reports[i].path)), qPrintable(why),
                         static_cast<long long>(size));
            continue;
        }
        // What remains past this line is a card with status "unreadable" or "read-failed".
        if (!reports[i].held || reports[i].status == u"held") continue;
        qsizetype waiting = 0;
        while (i + waiting + 1 < reports.size() && reports[i + waiting + 1].status == u"held")
            ++waiting;
        const QString what = reports[i].status == u"unreadable"
                                 ? QStringLiteral("card found but unreadable, type its code")
                                 : QStringLiteral("could not read: ") + reports[i].reason;
        std::fprintf(stderr, "brindle-cli: %s: %s; %lld file(s) after it held\n",
                     qPrintable(brindle::escapeControls(reports[i].path)),
                     qPrintable(brindle::escapeControls(what)), static_cast<long long>(waiting));
    }
}

void reportUnchanged(const QList<FileReport>& reports) {
    // The map gathers equal reasons and keeps them sorted by text, so the lines come out in the
    // same order whatever the order of the files.
    QMap<QString, qsizetype> byReason;
    for (const FileReport& report : reports)
        if (report.status == u"unchanged" && !report.reason.isEmpty()) ++byReason[report.reason];
    for (auto reason = byReason.cbegin(); reason != byReason.cend(); ++reason)
        std::fprintf(stderr, "brindle-cli: %lld file(s) keep their names: %s\n",
                     static_cast<long long>(reason.value()), qPrintable(reason.key()));
}

void reportDateFallbacks(const QList<FileReport>& reports) {
    // capturedFrom is filled only for timed reports and never for held files, so a run that used
    // no capture time counts zero and prints nothing.
    const auto fallbacks = std::count_if(reports.cbegin(), reports.cend(), [](const auto& r) {
        return r.capturedFrom == u"file-modified";
    });
    if (fallbacks > 0)
        std::fprintf(stderr,
                     "brindle-cli: %lld file(s) have no capture date; their modification time "
                     "was used for {date}\n",
                     static_cast<long long>(fallbacks));
}

void reportWarnings(const QList<brindle::SubjectWarning>& warnings) {
    for (const brindle::SubjectWarning& warning : warnings)
        std::fprintf(stderr, "brindle-cli: warning: %s\n",
                     qPrintable(brindle::escapeControls(warning.text)));
}

QString tabLine(const QStringList& fields) {
    QStringList escaped;
    for (QString field : fields) {
        // Backslashes are doubled before escapeControls adds its own. A real tab becomes \t, while
        // a backslash followed by the letter t becomes \\t, so a reader can tell them apart; the
        // other order would double the added backslashes too.
        field.replace(u'\\', QStringLiteral("\\\\"));
        escaped.append(brindle::escapeControls(field));
    }
    return escaped.join(u'\t') + u'\n';
}

// Reasons, codes, companions and warnings do not fit these four columns; they are found in the
// JSON form.
QByteArray asTabLines(const QList<FileReport>& reports) {
    QString text;
    for (const FileReport& report : reports)
        text += tabLine({report.path, report.qr, report.newPath, report.status});
    return text.toUtf8();
}

static QJsonArray companionsJson(const QList<CompanionReport>& companions) {
    QJsonArray array;
    for (const CompanionReport& companion : companions)
        array.append(QJsonObject{{"path", companion.path},
                                 {"newPath", companion.newPath},
                                 {"status", companion.status}});
    return array;
}

QByteArray asJson(const QList<FileReport>& reports) {
    QJsonArray array;
    for (const FileReport& report : reports)
        array.append(jsonObject(report));
    return escapeJsonControls(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

QJsonObject jsonObject(const FileReport& report) {
    // These six keys are in every object, empty or not, so a reader can rely on them. The keys
    // inserted below appear only when they have something to tell.
    QJsonObject object{
        {"path", report.path},       {"qr", report.qr},
        {"newPath", report.newPath}, {"status", report.status},
        {"reason", report.reason},   {"companions", companionsJson(report.companions)}};
    if (!report.capturedFrom.isEmpty()) {
        object.insert("captured", report.captured);
        object.insert("capturedFrom", report.capturedFrom);
    }
    if (!report.warnings.isEmpty()) {
        QJsonArray warnings;
        for (const brindle::SubjectWarning& warning : report.warnings)
            warnings.append(QJsonObject{{"kind", brindle::warningKindName(warning.kind)},
                                        {"text", warning.text}});
        object.insert("warnings", warnings);
    }
    if (!report.codes.isEmpty()) object.insert("codes", QJsonArray::fromStringList(report.codes));
    return object;
}

QByteArray escapeJsonControls(const QByteArray& json) {
    // QJsonDocument escapes C0 controls but writes DEL and the C1 controls (U+0080 to U+009F,
    // 0xC2 0x80 to 0xC2 0x9F in UTF-8) as they are. Those bytes occur only inside strings.
    QByteArray escaped;
    // Escaping only lengthens the text, so the input's size is the least that is needed.
    escaped.reserve(json.size());
    for (qsizetype i = 0; i < json.size(); ++i) {
        const auto byte = static_cast<unsigned char>(json.at(i));
        // Zero stands in for the byte after the last one and lies outside the range tested below,
        // so a final 0xC2 is copied as it is.
        const auto next = i + 1 < json.size() ? static_cast<unsigned char>(json.at(i + 1)) : 0;
        if (byte == 0x7f) {
            escaped += "\\u007f";
        } else if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) {
            escaped += "\\u00" + QByteArray::number(next, 16);
            // The second byte has been used up; copying it as well would leave a stray byte and
            // broken UTF-8.
            ++i;
        } else {
            escaped += char(byte);
        }
    }
    return escaped;
}

void writeStdout(const QString& line) {
    writeStdout(line.toUtf8());
}

void writeStdout(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Flushed at each call, so a program reading through a pipe gets a line when it is written and
    // not when the buffer fills.
    std::fflush(stdout);
}

} // namespace cli
