// The write-ahead journal: no rename without its intent on disk first, a journal that cannot be
// written renames nothing more, and what is written reads back, also when cut short.
#include "core/base/native_path.h"
#include "core/journal/journal_format.h"
#include "core/journal/journaled_renames.h"
#include "core/journal/run_history.h"
#include "core/journal/run_journal.h"
#include "core/journal/run_undo.h"
#include "disk_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace brindle;
using namespace disk_fixture;

class TestRunJournal : public QObject {
    Q_OBJECT
  private slots:
    void refusedJournalRenamesNothing_data();
    void refusedJournalRenamesNothing();
    void intentWaitsForTheJournal();
    void readsWhatWasWritten();
    void undoesANameInOtherBytes();
};

namespace {

RunHeader header(const QString& run) {
    return {run, QDateTime::currentDateTimeUtc(), "{qr} {file-name}", {"/photos"}};
}

} // namespace

void TestRunJournal::refusedJournalRenamesNothing_data() {
    QTest::addColumn<QString>("where"); // "history" breaks the history's folder, "copy" a copy

    QTest::newRow("history folder cannot be made") << "history";
    QTest::newRow("copy on a full disk") << "copy";
}

void TestRunJournal::refusedJournalRenamesNothing() {
    QFETCH(QString, where);
    QTemporaryDir root;
    writeFile(root.filePath("IMG_1.jpg"), "one");
    writeFile(root.filePath("IMG_2.jpg"), "two");
    writeFile(root.filePath("state"), "a file where a folder should be");
    const QString history = where == "history" ? root.filePath("state/brindle/runs/1.jsonl")
                                               : root.filePath("runs/1.jsonl");
    QStringList files{history};
    if (where == "copy") files.append("/dev/full");
    RunJournal journal(header("1"), files);

    const RenameAnswer first =
        renameJournaled(journal, root.filePath("IMG_1.jpg"), root.filePath("K1 IMG_1.jpg"));
    QVERIFY(first.journalRefused);
    QVERIFY2(first.error.startsWith("cannot write the journal"), qPrintable(first.error));
    // Broken for good: the next rename is refused too, even where the journal might take it.
    const RenameAnswer second =
        renameJournaled(journal, root.filePath("IMG_2.jpg"), root.filePath("K1 IMG_2.jpg"));
    QVERIFY(second.journalRefused);
    QCOMPARE(names(root.path()).filter("IMG"), (QStringList{"IMG_1.jpg", "IMG_2.jpg"}));
}

void TestRunJournal::intentWaitsForTheJournal() {
    // A named pipe without a reader holds the journal's writer at its open: while it waits, the
    // intent is not on disk, and the file must still be where it was.
    QTemporaryDir root;
    writeFile(root.filePath("IMG_1.jpg"), "one");
    const QString pipe = root.filePath("copy");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    RunJournal journal(header("1"), {root.filePath("runs/1.jsonl"), pipe});

    RenameAnswer answer;
    std::thread worker([&] {
        answer = renameJournaled(journal, root.filePath("IMG_1.jpg"), root.filePath("K1.jpg"));
    });
    QTest::qWait(300);
    QCOMPARE(names(root.path()), (QStringList{"IMG_1.jpg", "copy", "runs"}));

    QFile reader(pipe);
    QVERIFY(reader.open(QIODevice::ReadOnly));
    worker.join();
    journal.end(); // closes the pipe, so that the reading ends
    QCOMPARE(answer.error, QString());
    QCOMPARE(names(root.path()), (QStringList{"K1.jpg", "copy", "runs"}));
    const QList<QByteArray> lines = reader.readAll().split('\n');
    QVERIFY2(lines.size() >= 3 && lines[1].contains("\"intent\":1"), lines.join('|').constData());
}

void TestRunJournal::readsWhatWasWritten() {
    QTemporaryDir root;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        writeFile(root.filePath(name), name);
    const QString file = root.filePath("runs/1.jsonl");
    auto journal = std::make_unique<RunJournal>(header("run-1"), QStringList{file});
    // One done, one refused by the file system, one whose outcome never came.
    QCOMPARE(renameJournaled(*journal, root.filePath("a.jpg"), root.filePath("A.jpg")).error,
             QString());
    writeFile(root.filePath("B.jpg"), "in the way");
    QCOMPARE(renameJournaled(*journal, root.filePath("b.jpg"), root.filePath("B.jpg")).error,
             QString("File exists"));
    qint64 id = 0;
    const std::optional<FileIdentity> identity = identityOf(root.filePath("c.jpg"));
    QVERIFY(identity);
    QCOMPARE(journal->intent(root.filePath("c.jpg"), root.filePath("C.jpg"), *identity, &id),
             QString());
    QVERIFY(journalInUse(file));
    journal.reset(); // also ends it
    QVERIFY(!journalInUse(file));
    // A crash in the middle of a line leaves half of it; the reading takes what comes before and
    // says where the journal ends.
    QFile append(file);
    QVERIFY(append.open(QIODevice::Append));
    append.write("{\"done\":3,\"er");
    append.close();

    const JournalContents contents = readJournal(file);
    QCOMPARE(contents.problems,
             QStringList{file + ": the journal ends at line 8; files after it are unknown"});
    QCOMPARE(contents.runs.size(), 1);
    const JournalRun& run = contents.runs.first();
    QCOMPARE(run.header.run, QString("run-1"));
    QCOMPARE(run.header.folders, QStringList{"/photos"});
    QVERIFY(run.ended);
    QCOMPARE(run.renames.size(), 3);
    QCOMPARE(run.renames[0].outcome, JournalRename::Outcome::Done);
    QCOMPARE(run.renames[0].to, root.filePath("A.jpg"));
    QCOMPARE(run.renames[1].outcome, JournalRename::Outcome::Failed);
    QCOMPARE(run.renames[1].error, QString("File exists"));
    QCOMPARE(run.renames[2].outcome, JournalRename::Outcome::Unknown);
    QCOMPARE(run.renames[2].identity, identity);
    QCOMPARE(identityOf(root.filePath("A.jpg"))->inode, run.renames[0].identity->inode);
}

// A name in Latin-1 bytes, as old cameras and Windows shares write it: JSON holds only text, and
// Undo from the journal must still find and give back exactly those bytes.
void TestRunJournal::undoesANameInOtherBytes() {
    QTemporaryDir root;
    const QByteArray folder = QFile::encodeName(root.path());
    const QByteArray cafe = folder + "/Caf\xE9_0005.jpg";
    const QByteArray named = folder + "/LOT-C Caf\xE9_0005.jpg";
    const int fd = ::open(cafe.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    const QString file = root.filePath("runs/1.jsonl");
    auto journal = std::make_unique<RunJournal>(header("run-1"), QStringList{file});
    QCOMPARE(renameJournaled(*journal, decodePath(cafe), decodePath(named)).error, QString());
    journal.reset();
    struct stat info;
    QCOMPARE(::stat(named.constData(), &info), 0);

    const JournalContents contents = readJournal(file);
    QCOMPARE(contents.runs.size(), 1);
    QCOMPARE(encodePath(contents.runs.first().renames.first().from), cafe);
    QVERIFY(undoJournal(file).ok());
    QCOMPARE(::stat(cafe.constData(), &info), 0);
    QCOMPARE(::stat(named.constData(), &info), -1);
}

QTEST_GUILESS_MAIN(TestRunJournal)
#include "tst_run_journal.moc"
