// Undo from the journal: a file goes back only while it is the very file renamed, never over
// another file; what the journal cannot say is read from the disk; the history learns what was
// undone.
#include "core/journal/journal_format.h"
#include "core/journal/journaled_renames.h"
#include "core/journal/run_history.h"
#include "core/journal/run_journal.h"
#include "core/journal/run_undo.h"
#include "disk_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace brindle;
using namespace disk_fixture;
using Kind = RestoreResult::Kind;

class TestRunUndo : public QObject {
    Q_OBJECT
  private slots:
    void restore_data();
    void restore();
    void undoIsRecorded();
    void liveJournalIsRefused();
    void olderJournals();
    void runsSharingAJournal();
    void outcomesWithoutTheirRun();
    void journalCutOff_data();
    void journalCutOff();
};

void TestRunUndo::restore_data() {
    QTest::addColumn<QString>("after"); // what happens between the run and its undo
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("namesAfter");

    const QStringList back{"IMG_1.jpg"};
    const QStringList stays{"K1.jpg"};
    QTest::newRow("renamed") << "" << int(Kind::Restored) << "" << back;
    QTest::newRow("cut short after the rename")
        << "no outcome" << int(Kind::Restored) << "" << back;
    QTest::newRow("cut short before the rename")
        << "not renamed" << int(Kind::InPlace) << "" << back;
    QTest::newRow("replaced by another file")
        << "replaced" << int(Kind::Refused)
        << "the file there is not the one renamed: it was replaced or changed since" << stays;
    QTest::newRow("changed since")
        << "changed" << int(Kind::Refused)
        << "the file there is not the one renamed: it was replaced or changed since" << stays;
    QTest::newRow("moved away") << "gone" << int(Kind::Refused) << "the file is no longer there"
                                << QStringList{};
    QTest::newRow("old name taken")
        << "taken" << int(Kind::Refused) << "File exists" << QStringList{"IMG_1.jpg", "K1.jpg"};
}

void TestRunUndo::restore() {
    QFETCH(QString, after);
    QFETCH(int, kind);
    QFETCH(QString, reason);
    QFETCH(QStringList, namesAfter);
    QTemporaryDir root;
    const QString from = root.filePath("photos/IMG_1.jpg");
    const QString to = root.filePath("photos/K1.jpg");
    QVERIFY(QDir().mkpath(root.filePath("photos")));
    writeFile(from, "the photo");
    const FileIdentity identity = *identityOf(from);

    JournalRename rename;
    rename.from = from;
    rename.to = to;
    rename.identity = identity;
    rename.outcome = after.startsWith("no") || after == "not renamed"
                         ? JournalRename::Outcome::Unknown
                         : JournalRename::Outcome::Done;
    if (after != "not renamed") QVERIFY(QFile::rename(from, to));
    if (after == "replaced") {
        QVERIFY(QFile::rename(to, root.filePath("aside")));
        writeFile(to, "the photo"); // same name, same bytes, another file
    } else if (after == "changed") {
        QFile file(to);
        QVERIFY(file.open(QIODevice::Append) && file.write("edited") == 6);
    } else if (after == "gone") {
        QVERIFY(QFile::rename(to, root.filePath("aside")));
    } else if (after == "taken") {
        writeFile(from, "another photo");
    }
    const QStringList hashesBefore = contentHashes(root.path());

    const RestoreResult result = restoreRename(rename);
    QCOMPARE(int(result.kind), kind);
    QCOMPARE(result.reason, reason);
    QCOMPARE(names(root.filePath("photos")), namesAfter);
    QCOMPARE(contentHashes(root.path()), hashesBefore);
}

void TestRunUndo::undoIsRecorded() {
    QTemporaryDir root;
    qputenv("XDG_STATE_HOME", QFile::encodeName(root.filePath("state")));
    const QStringList original{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"};
    for (const QString& name : original)
        writeFile(root.filePath(name), name.toUtf8());
    const QString file = newRunJournalPath(QDateTime::currentDateTimeUtc());
    {
        RunJournal journal({"r", QDateTime::currentDateTimeUtc(), "{qr}", {root.path()}}, {file});
        for (const QString& name : original)
            QCOMPARE(
                renameJournaled(journal, root.filePath(name), root.filePath("K " + name)).error,
                QString());
    }
    RunSummary summary = *lastRun();
    QCOMPARE(summary.journal, file);
    QCOMPARE(summary.renamed, 3);
    QCOMPARE(summary.toUndo, 3);
    QVERIFY(!summary.cutShort && !summary.undone());

    // One file is taken away first: the others come back, and it stays to be undone.
    QVERIFY(QFile::rename(root.filePath("K IMG_2.jpg"), root.filePath("aside")));
    UndoReport report = undoJournal(file);
    QCOMPARE(report.count(Kind::Restored), 2);
    QCOMPARE(report.count(Kind::Refused), 1);
    QVERIFY(!report.ok());
    summary = summarizeRun(file);
    QCOMPARE(summary.toUndo, 1);

    QVERIFY(QFile::rename(root.filePath("aside"), root.filePath("K IMG_2.jpg")));
    report = undoJournal(file);
    QCOMPARE(report.results.size(), 1); // the settled ones are not tried again
    QVERIFY(report.ok());
    QVERIFY(summarizeRun(file).undone());
    QCOMPARE(names(root.path()).filter("IMG"), original);
}

void TestRunUndo::liveJournalIsRefused() {
    QTemporaryDir root;
    writeFile(root.filePath("IMG_1.jpg"), "one");
    const QString file = root.filePath("runs/1.jsonl");
    RunJournal journal({"r", QDateTime::currentDateTimeUtc(), "{qr}", {root.path()}}, {file});
    QCOMPARE(renameJournaled(journal, root.filePath("IMG_1.jpg"), root.filePath("K.jpg")).error,
             QString());

    QVERIFY(summarizeRun(file).live);
    const UndoReport report = undoJournal(file);
    QCOMPARE(report.results.size(), 0);
    QVERIFY(!report.ok());
    QCOMPARE(names(root.path()), (QStringList{"K.jpg", "runs"}));

    journal.end();
    QVERIFY(undoJournal(file).ok());
    QCOMPARE(names(root.path()), (QStringList{"IMG_1.jpg", "runs"}));
}

void TestRunUndo::olderJournals() {
    // Journals of one {"from", "to"} line per confirmed rename. A relative path meant the folder
    // the run was started in, which nobody wrote down: the file it names here is not touched.
    QTemporaryDir root;
    QVERIFY(QDir().mkpath(root.filePath("elsewhere/shoot")));
    writeFile(root.filePath("elsewhere/shoot/Q IMG_1.jpg"), "someone else's photo");
    writeFile(root.filePath("K IMG_2.jpg"), "the photo");
    const QString journal = root.filePath("journal");
    writeFile(journal,
              QStringLiteral("{\"from\":\"shoot/IMG_1.jpg\",\"to\":\"shoot/Q IMG_1.jpg\"}\n"
                             "{\"from\":\"%1\",\"to\":\"%2\"}\n")
                  .arg(root.filePath("IMG_2.jpg"), root.filePath("K IMG_2.jpg"))
                  .toUtf8());
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root.filePath("elsewhere")));

    const UndoReport report = undoJournal(journal);
    QVERIFY(QDir::setCurrent(cwd));
    QCOMPARE(report.results.size(), 2);
    QCOMPARE(report.results[0].kind, Kind::Restored); // the last rename first
    QCOMPARE(report.results[1].kind, Kind::Refused);
    QVERIFY(report.results[1].reason.contains("relative path"));
    QCOMPARE(names(root.filePath("elsewhere/shoot")), QStringList{"Q IMG_1.jpg"});
    QVERIFY(QFileInfo::exists(root.filePath("IMG_2.jpg")));
}

// Two runs started at once with the same journal copy: their lines interleave and both number
// their renames from 1, so the second run's failed rename 2 must not hide the first run's
// rename 2, nor its intents join the wrong run.
void TestRunUndo::runsSharingAJournal() {
    QTemporaryDir root;
    const QStringList original{"IMG_1.jpg", "IMG_2.jpg", "IMG_5.jpg", "IMG_6.jpg", "taken.jpg"};
    for (const QString& name : original)
        writeFile(root.filePath(name), name.toUtf8());
    const QString shared = root.filePath("shared.jsonl");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    {
        RunJournal a({"a", now, "{qr}", {root.path()}}, {shared});
        RunJournal b({"b", now, "{qr}", {root.path()}}, {shared});
        const auto rename = [&root](RunJournal& journal, const char* from, const char* to) {
            return renameJournaled(journal, root.filePath(from), root.filePath(to)).error;
        };
        QCOMPARE(rename(a, "IMG_1.jpg", "A IMG_1.jpg"), QString());
        QCOMPARE(rename(b, "IMG_5.jpg", "B IMG_5.jpg"), QString());
        QCOMPARE(rename(a, "IMG_2.jpg", "A IMG_2.jpg"), QString());
        QVERIFY(!rename(b, "IMG_6.jpg", "taken.jpg").isEmpty());
        a.end();
    }

    const UndoReport report = undoJournal(shared);
    QVERIFY2(report.ok(), qPrintable(report.problems.join(u'\n')));
    QCOMPARE(report.count(Kind::Restored), 3);
    QCOMPARE(names(root.path()), (QStringList{"IMG_1.jpg", "IMG_2.jpg", "IMG_5.jpg", "IMG_6.jpg",
                                              "shared.jsonl", "taken.jpg"}));
}

// Journals written before lines named their run: an outcome belongs to the run of the nearest
// header above it.
void TestRunUndo::outcomesWithoutTheirRun() {
    QTemporaryDir root;
    writeFile(root.filePath("A IMG_1.jpg"), "one");
    writeFile(root.filePath("IMG_2.jpg"), "two");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // As written then: no "run" in the intent either.
    const auto intent = [&root](const char* from, const char* to, const char* at) {
        QByteArray line = journal_line::intent(QString(), 1, root.filePath(from), root.filePath(to),
                                               *identityOf(root.filePath(at)));
        return line.replace(",\"run\":\"\"", "");
    };
    const QString journal = root.filePath("journal.jsonl");
    writeFile(journal, journal_line::header({"a", now, "{qr}", {root.path()}}) +
                           intent("IMG_1.jpg", "A IMG_1.jpg", "A IMG_1.jpg") + "{\"done\":1}\n" +
                           "{\"end\":\"2026-01-01T00:00:00.000Z\"}\n" +
                           journal_line::header({"b", now, "{qr}", {root.path()}}) +
                           intent("IMG_2.jpg", "B IMG_2.jpg", "IMG_2.jpg") +
                           "{\"failed\":1,\"error\":\"File exists\"}\n");

    const UndoReport report = undoJournal(journal);
    QVERIFY2(report.ok(), qPrintable(report.problems.join(u'\n')));
    QCOMPARE(report.results.size(), 1); // the failed rename of the second run is not tried
    QCOMPARE(report.count(Kind::Restored), 1);
    QCOMPARE(names(root.path()), (QStringList{"IMG_1.jpg", "IMG_2.jpg", "journal.jsonl"}));
}

// A journal cut off in the middle of a line (a copy that stopped, a full disk): undo brings back
// what the journal still tells, and says where it ends, since renames after it are unknown.
void TestRunUndo::journalCutOff_data() {
    QTest::addColumn<int>("wholeLines");
    QTest::addColumn<int>("restored");
    QTest::addColumn<QStringList>("namesAfter");

    // header, intent 1, done 1, intent 2, done 2, intent 3, done 3, end
    QTest::newRow("inside the last intent")
        << 5 << 2 << QStringList{"IMG_1.jpg", "IMG_2.jpg", "K IMG_3.jpg", "journal.jsonl"};
    QTest::newRow("inside the last outcome")
        << 6 << 3 << QStringList{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "journal.jsonl"};
}

void TestRunUndo::journalCutOff() {
    QFETCH(int, wholeLines);
    QFETCH(int, restored);
    QFETCH(QStringList, namesAfter);
    QTemporaryDir root;
    const QString journal = root.filePath("journal.jsonl");
    {
        RunJournal run({"r", QDateTime::currentDateTimeUtc(), "{qr}", {root.path()}}, {journal});
        for (const QString name : {"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"}) {
            writeFile(root.filePath(name), name.toUtf8());
            QCOMPARE(renameJournaled(run, root.filePath(name), root.filePath("K " + name)).error,
                     QString());
        }
    }
    QFile file(journal);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    QCOMPARE(lines.size(), 9);
    writeFile(journal, lines.mid(0, wholeLines).join('\n') + '\n' +
                           lines[wholeLines].left(lines[wholeLines].size() / 2));
    const QString problem = journal + QStringLiteral(": the journal ends at line %1; files after "
                                                     "it are unknown")
                                          .arg(wholeLines + 1);

    const UndoReport report = undoJournal(journal);
    QCOMPARE(report.problems, QStringList{problem});
    QVERIFY(!report.ok());
    QCOMPARE(report.count(Kind::Restored), restored);
    QCOMPARE(names(root.path()), namesAfter);
    // The notes of that undo are read again: nothing is tried twice, and the end is still told.
    const UndoReport again = undoJournal(journal);
    QCOMPARE(again.problems, QStringList{problem});
    QCOMPARE(again.results.size(), 0);
}

QTEST_GUILESS_MAIN(TestRunUndo)
#include "tst_run_undo.moc"
