// Disk renames: a taken target is refused and both files stay as they were, by the kernel's
// no-replace flag and by each way that stands in for it where a file system refuses the flag;
// the run's renames, made on worker threads, answer on the UI thread.
#include "core/fs/disk_rename.h"
#include "core/fs/file_identity.h"
#include "core/journal/journaled_renames.h"
#include "core/journal/run_journal.h"
#include "core/naming/free_path.h"
#include "disk_fixture.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using RenameMethod = QString (*)(const QString&, const QString&);
Q_DECLARE_METATYPE(RenameMethod)

class TestDiskRename : public QObject {
    Q_OBJECT
  private slots:
    void renameNoReplace_data();
    void renameNoReplace();
    void outcomeOnUiThread();
    void danglingLinkIsTaken();
    void targetCreatedAfterPlanning_data();
    void targetCreatedAfterPlanning();
    void placeholderIsAnnounced_data();
    void placeholderIsAnnounced();
};

namespace {

void write(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void addMethodRows(const char* situation, const std::function<void(QTestData&)>& rest) {
    const struct {
        const char* name;
        RenameMethod method;
    } methods[] = {{"flag", [](const QString& from,
                               const QString& to) { return brindle::renameNoReplace(from, to); }},
                   {"link", [](const QString& from,
                               const QString& to) { return brindle::renameWithoutFlag(from, to); }},
                   {"placeholder", [](const QString& from, const QString& to) {
                        return brindle::renameThroughPlaceholder(from, to);
                    }}};
    for (const auto& m : methods) {
        QTestData& row = QTest::addRow("%s, %s", m.name, situation) << m.method;
        rest(row);
    }
}

} // namespace

void TestDiskRename::renameNoReplace_data() {
    QTest::addColumn<RenameMethod>("method");
    QTest::addColumn<bool>("sourceExists");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("succeeds");

    addMethodRows("free target", [](QTestData& row) { row << true << false << true; });
    addMethodRows("taken target", [](QTestData& row) { row << true << true << false; });
    addMethodRows("missing source", [](QTestData& row) { row << false << false << false; });
}

void TestDiskRename::renameNoReplace() {
    QFETCH(RenameMethod, method);
    QFETCH(bool, sourceExists);
    QFETCH(bool, targetExists);
    QFETCH(bool, succeeds);
    QTemporaryDir dir;
    const QString from = dir.filePath("IMG_1.jpg");
    const QString to = dir.filePath("LOT7 IMG_1.jpg");
    if (sourceExists) write(from, "source");
    if (targetExists) write(to, "target");

    const QString error = method(from, to);
    QCOMPARE(error.isEmpty(), succeeds);
    // No placeholder or second link is left behind, whatever the outcome.
    QCOMPARE(disk_fixture::names(dir.path()).size(), int(sourceExists) + int(targetExists));
    if (succeeds) {
        QVERIFY(!QFile::exists(from));
        QCOMPARE(read(to), QByteArray("source"));
    } else {
        QCOMPARE(read(from), sourceExists ? QByteArray("source") : QByteArray("<missing>"));
        QCOMPARE(read(to), targetExists ? QByteArray("target") : QByteArray("<missing>"));
    }
}

void TestDiskRename::outcomeOnUiThread() {
    // Through the queue the run renames with: two files to one name, on two worker threads.
    QTemporaryDir dir;
    QTemporaryDir history;
    write(dir.filePath("a"), "a");
    write(dir.filePath("b"), "b");
    const auto journal = std::make_shared<brindle::RunJournal>(
        brindle::RunHeader{"r", QDateTime::currentDateTimeUtc(), "{qr}", {dir.path()}},
        QStringList{history.filePath("r.jsonl")});
    brindle::JournaledRenames renames;
    QList<brindle::RenameAnswer> answers;
    bool onUiThread = true;
    const auto done = [&](const QList<brindle::RenameAnswer>& set) {
        onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
        answers.append(set);
    };
    renames.renameSet(journal, {{dir.filePath("a"), dir.filePath("c")}}, done);
    renames.renameSet(journal, {{dir.filePath("b"), dir.filePath("c")}}, done);
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, 10000);
    QVERIFY(onUiThread);
    QCOMPARE(renames.pending(), qsizetype(0));
    // Whichever came first won; the other was refused, with the system's reason, and both
    // intents were journaled.
    QStringList errors;
    for (const brindle::RenameAnswer& answer : std::as_const(answers)) {
        QVERIFY(!answer.journalRefused);
        errors.append(answer.error);
    }
    QCOMPARE(errors.count(QString()), 1);
    QVERIFY(errors.contains(QString("File exists")));
    QCOMPARE(read(dir.filePath("c")).size(), 1);
    QCOMPARE(disk_fixture::names(dir.path()).size(), 2);
}

void TestDiskRename::danglingLinkIsTaken() {
    QTemporaryDir dir;
    QVERIFY(QFile::link(dir.filePath("nowhere"), dir.filePath("link.jpg")));
    QVERIFY(brindle::existsOnDisk(dir.filePath("link.jpg")));
    QVERIFY(!brindle::existsOnDisk(dir.filePath("nowhere")));
}

void TestDiskRename::targetCreatedAfterPlanning_data() {
    QTest::addColumn<RenameMethod>("method");
    addMethodRows("someone else's file", [](QTestData&) {});
}

void TestDiskRename::targetCreatedAfterPlanning() {
    // The name was free when the run planned it; another program writes a file there before the
    // rename. Whatever the method, that file is never replaced.
    QFETCH(RenameMethod, method);
    QTemporaryDir dir;
    write(dir.filePath("IMG_1.jpg"), "photo");
    brindle::FreeNames planned;
    const QString to =
        planned.choose(dir.path(), "LOT7", ".jpg", brindle::NameTarget(), brindle::existsOnDisk);
    QCOMPARE(to, dir.filePath("LOT7.jpg"));
    write(to, "someone else's");

    QCOMPARE(method(dir.filePath("IMG_1.jpg"), to), QString("File exists"));
    QCOMPARE(read(to), QByteArray("someone else's"));
    QCOMPARE(read(dir.filePath("IMG_1.jpg")), QByteArray("photo"));
}

namespace {

// What the journal would hear, and what stood on the disk each time it heard it.
class RecordedNotes : public brindle::PlaceholderNotes {
  public:
    QString refusal;
    QStringList heard;

    QString beforeMaking(const QString& path) override {
        heard.append(QStringLiteral("before, %1").arg(QFile::exists(path) ? "there" : "absent"));
        return refusal;
    }
    void made(const QString& path, const brindle::FileIdentity& identity) override {
        heard.append(QStringLiteral("made, %1 bytes, on disk %2")
                         .arg(identity.size)
                         .arg(QFileInfo(path).size()));
    }
};

} // namespace

// The journal hears of the placeholder before it is made, so that a program stopped at any point
// leaves no empty file the journal does not name; a journal that cannot take the note gets no
// placeholder made and nothing renamed.
void TestDiskRename::placeholderIsAnnounced_data() {
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<QStringList>("heard");
    QTest::addColumn<QString>("error");

    QTest::newRow("renamed") << "" << false
                             << QStringList{"before, absent", "made, 0 bytes, on disk 0"} << "";
    QTest::newRow("journal refuses")
        << "journal full" << false << QStringList{"before, absent"} << "journal full";
    QTest::newRow("taken target") << "" << true << QStringList{"before, there"} << "File exists";
}

void TestDiskRename::placeholderIsAnnounced() {
    QFETCH(QString, refusal);
    QFETCH(bool, targetExists);
    QFETCH(QStringList, heard);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString from = dir.filePath("IMG_1.jpg");
    const QString to = dir.filePath("LOT7.jpg");
    write(from, "photo");
    if (targetExists) write(to, "someone else's");
    RecordedNotes notes;
    notes.refusal = refusal;

    QCOMPARE(brindle::renameThroughPlaceholder(from, to, &notes), error);
    QCOMPARE(notes.heard, heard);
    QCOMPARE(read(to), error.isEmpty() ? QByteArray("photo")
                       : targetExists  ? QByteArray("someone else's")
                                       : QByteArray("<missing>"));
    QCOMPARE(read(from), error.isEmpty() ? QByteArray("<missing>") : QByteArray("photo"));
}

QTEST_GUILESS_MAIN(TestDiskRename)
#include "tst_disk_rename.moc"
