// brindle-cli --import: a card's photographs, with their RAW halves and sidecars, copied into two
// destinations under the names a dry run shows, the card left exactly as it was. A copy that
// does not come back from the disk as it was read, or a card pulled out, leaves nothing under a
// final name; an import killed at any step and started again ends with every file copied once;
// --undo removes only copies that are still what was copied.
#include "cli_process.h"
#include "disk_fixture.h"
#include "fake_decoder.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <sys/mount.h>
#include <sys/stat.h>

// Runs brindle-cli as a separate process on a card written anew for each test row, and judges it
// by exit code, messages and the files left on disk. The table `shots` ties the tests together:
// init() writes its rows as the card, and verifyCopies() expects its copyName column in a
// destination. Tests that watch the card take factsOf(_card) before the run and compare it
// afterwards. Runs within one test share _home, which is how a later --undo or --history finds the
// earlier import. Faults reach the program through environment variables and a preloaded library,
// so the tests that need them skip when COPY_FAULTS is not defined.
class TestCliImport : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void copiesToTwoDestinations();
    void faultyCopyIsNotKept_data();
    void faultyCopyIsNotKept();
    void interruptedImportResumes_data();
    void interruptedImportResumes();
    void namesInTheDestination_data();
    void namesInTheDestination();
    void undoLeavesAChangedCopy();
    void notEnoughSpace();
    void refusedDestinations_data();
    void refusedDestinations();
    void templateFolderIntoTheCard();

  private:
    // Each fault is an environment variable and its value, such as BRINDLE_FAULT_CORRUPT with
    // IMG_0004.JPG; with an empty list nothing is preloaded.
    cli_process::Result cli(const QStringList& arguments,
                            const QList<QPair<QByteArray, QByteArray>>& faults = {}) const;
    // What the card held before, checked to be what it holds after.
    struct FileFacts {
        QByteArray digest;
        // Part of the comparison, so a copy with the right bytes but another modification time
        // does not count as true.
        qint64 mtimeNs = 0;
        qint64 size = 0;
        bool operator==(const FileFacts&) const = default;
    };
    static QMap<QString, FileFacts> factsOf(const QString& folder);
    // Every copy in place, each the very bytes of its source, and nothing else in `destination`.
    void verifyCopies(const QString& destination) const;

    std::unique_ptr<QTemporaryDir> _home;
    std::unique_ptr<QTemporaryDir> _work;
    QString _card;
    // init() creates neither this folder nor _backup: the import has to make them, and a test that
    // puts something there first must create the folder itself.
    QString _to;
    QString _backup;
};

namespace {

// The card: a frame before the first card with its sidecar, then two subjects with RAW+JPEG
// frames and sidecars named both ways. The large frames take several writes to copy.
struct Shot {
    const char* name;
    const char* code; // null for a photograph without one
    // Ignored for a row with a code, whose content is the code line itself. For the other rows it
    // must be a multiple of 4, because contentOf() fills whole 32-bit words.
    qint64 size;
    // The name expected without --template: the code in force, a space and the old name, or just
    // the old name while no code has been seen.
    const char* copyName;
};
// Order matters: a code holds from its own photograph until the next one, so IMG_0003 and IMG_0004
// go to Anna and IMG_0006 to Ben. Several tests have numbers taken from these 11 rows written into
// them: 22 copies for two destinations, "1 copied, 10 already copied", report[3] and "rename:22".
// A row added or moved means changing those too.
const Shot shots[] = {
    {"IMG_0001.JPG", nullptr, 200 << 10, "IMG_0001.JPG"},
    {"IMG_0001.xmp", nullptr, 300, "IMG_0001.xmp"},
    {"IMG_0002.JPG", "Anna", 0, "Anna IMG_0002.JPG"},
    {"IMG_0003.JPG", nullptr, 5 << 20, "Anna IMG_0003.JPG"},
    {"IMG_0003.CR2", nullptr, 6 << 20, "Anna IMG_0003.CR2"},
    {"IMG_0003.xmp", nullptr, 400, "Anna IMG_0003.xmp"},
    {"IMG_0004.JPG", nullptr, 1 << 20, "Anna IMG_0004.JPG"},
    {"IMG_0005.JPG", "Ben", 0, "Ben IMG_0005.JPG"},
    {"IMG_0006.JPG", nullptr, 2 << 20, "Ben IMG_0006.JPG"},
    {"IMG_0006.CR2", nullptr, 3 << 20, "Ben IMG_0006.CR2"},
    {"IMG_0006.CR2.xmp", nullptr, 500, "Ben IMG_0006.CR2.xmp"},
};
// The 11 rows of `shots` less two CR2 files and three sidecars, which a report lists as companions
// inside their photograph's row.
constexpr qsizetype photographs = 6; // the rows of a report, per destination

QByteArray contentOf(const Shot& shot, int seed) {
    if (shot.code != nullptr) return QByteArray("code:") + shot.code + '\n';
    QByteArray bytes(shot.size, Qt::Uninitialized);
    // The seed fixes the content, so a failing run can be repeated with the same bytes.
    QRandomGenerator random{quint32(seed)};
    // The count is in 32-bit words, not bytes: the 300-byte sidecar takes 75. Bytes past the last
    // whole word would stay uninitialized.
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), qsizetype(bytes.size() / 4));
    bytes[0] = 'p'; // never a card's first line
    return bytes;
}

QByteArray digestOf(const QString& path) {
    QFile file(path);
    // An unreadable file gives an empty digest, which can never equal the 32 bytes of a real one.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// The names under `folder` at any depth, relative, hidden ones included.
QStringList filesUnder(const QString& folder) {
    QStringList names;
    // Only files are listed, so empty folders go unnoticed, and a destination that does not exist
    // yet gives an empty list rather than an error.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(QDir(folder).relativeFilePath(it.next()));
    // The order of a directory listing is up to the file system; sorting lets callers compare
    // whole lists.
    names.sort();
    return names;
}

} // namespace

void TestCliImport::init() {
    // QtTest calls init() before each row of a data-driven test too. Replacing the old folders
    // deletes them, so no row sees the history or the copies of the one before.
    _home = std::make_unique<QTemporaryDir>();
    _work = std::make_unique<QTemporaryDir>();
    _card = _work->filePath("card/DCIM");
    _to = _work->filePath("archive/shoot");
    _backup = _work->filePath("backup");
    QVERIFY(QDir().mkpath(_card));
    int seed = 1;
    // A different seed for each file keeps their contents apart, so a copy filled from the wrong
    // source shows up in its digest.
    for (const Shot& shot : shots)
        disk_fixture::writeFile(_card + '/' + shot.name, contentOf(shot, seed++));
}

cli_process::Result TestCliImport::cli(const QStringList& arguments,
                                       const QList<QPair<QByteArray, QByteArray>>& faults) const {
    QProcessEnvironment env = fake_decoder::withStandIn(cli_process::environment(_home->path()));
    if (!faults.isEmpty()) {
#ifdef COPY_FAULTS
        env.insert("LD_PRELOAD", COPY_FAULTS);
#endif
        for (const auto& [name, value] : faults)
            env.insert(name, value);
    }
    return cli_process::run(arguments, env);
}

QMap<QString, TestCliImport::FileFacts> TestCliImport::factsOf(const QString& folder) {
    QMap<QString, FileFacts> facts;
    for (const QString& name : filesUnder(folder)) {
        struct stat info {};
        // stat() is called directly for the nanoseconds of the modification time, which Qt's own
        // file times round to milliseconds. A file that cannot be examined is left out of the map.
        if (::stat(QFile::encodeName(folder + '/' + name).constData(), &info) != 0) continue;
        facts.insert(name, {digestOf(folder + '/' + name),
                            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                            qint64(info.st_size)});
    }
    return facts;
}

// A failed check returns from this function only: the test is marked as failed, but its caller
// carries on with the next line.
void TestCliImport::verifyCopies(const QString& destination) const {
    QStringList expected;
    for (const Shot& shot : shots)
        expected.append(shot.copyName);
    expected.sort();
    // Comparing the whole list catches a leftover or doubled file as well as a missing one.
    QCOMPARE(filesUnder(destination), expected);
    const QMap<QString, FileFacts> card = factsOf(_card);
    const QMap<QString, FileFacts> copies = factsOf(destination);
    // A name absent from a map yields default facts with an empty digest, so a missing copy
    // compares as different from its source.
    for (const Shot& shot : shots)
        QVERIFY2(copies.value(shot.copyName) == card.value(shot.name), shot.copyName);
}

void TestCliImport::copiesToTwoDestinations() {
    const QMap<QString, FileFacts> before = factsOf(_card);
    const QStringList command{"--json", "--import", _card, "--to", _to, "--backup", _backup};

    const cli_process::Result first = cli(command);
    QVERIFY2(first.exitCode == 0, first.err.constData());
    verifyCopies(_to);
    verifyCopies(_backup);
    QCOMPARE(factsOf(_card), before);
    const QJsonArray report = QJsonDocument::fromJson(first.out).array();
    // Each photograph has one row per destination, side by side: 6 × 2 = 12, with row 0 for --to
    // and row 1 for --backup.
    QCOMPARE(report.size(), photographs * 2);
    for (const QJsonValue& entry : report) {
        QCOMPARE(entry["status"].toString(), "copied");
        for (const QJsonValue& companion : entry["companions"].toArray())
            QCOMPARE(companion["status"].toString(), "copied");
    }
    QCOMPARE(report[0]["newPath"].toString(), _to + "/IMG_0001.JPG");
    QCOMPARE(report[1]["newPath"].toString(), _backup + "/IMG_0001.JPG");
    // No code comes before IMG_0001, so it keeps its name and the report has to say why.
    QVERIFY(report[0]["reason"].toString().contains("copied under its own name"));
    // Files are counted here, not photographs: 11 files, companions included, into two
    // destinations.
    QVERIFY2(first.err.contains("22 copied, 0 already copied, 0 failed"), first.err.constData());

    // Again: everything is there already, and nothing is copied twice. The card's folder is on
    // no removable disk here, so it is not ejected, and the import still succeeds.
    const cli_process::Result second = cli(command + QStringList{"--eject"});
    QVERIFY2(second.exitCode == 0, second.err.constData());
    QVERIFY2(second.err.contains("the card was not ejected: "), second.err.constData());
    for (const QJsonValue& entry : QJsonDocument::fromJson(second.out).array())
        QCOMPARE(entry["status"].toString(), "already copied");
    verifyCopies(_to);
    verifyCopies(_backup);
    QCOMPARE(factsOf(_card), before);

    const cli_process::Result history = cli({"--history", "--json"});
    const QJsonArray runs = QJsonDocument::fromJson(history.out).array();
    // Two imports ran but the history holds one, because the second copied nothing.
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0]["copied"].toInt(), 22);
    QCOMPARE(runs[0]["state"].toString(), "not undone");
}

void TestCliImport::faultyCopyIsNotKept_data() {
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("copyName");
    QTest::addColumn<QString>("reason");

    // The first row spoils a photograph and the second a companion, so a failure has to be
    // reported under the failing file's own name in both cases.
    QTest::newRow("a bit flipped on its way to the disk")
        << QByteArray("BRINDLE_FAULT_CORRUPT") << QByteArray("IMG_0004.JPG") << "Anna IMG_0004.JPG"
        << "the copy read back differs from its source";
    QTest::newRow("the card pulled out mid-copy")
        << QByteArray("BRINDLE_FAULT_UNPLUG") << QByteArray("IMG_0003.CR2") << "Anna IMG_0003.CR2"
        << "the source can no longer be read (card removed?)";
}

void TestCliImport::faultyCopyIsNotKept() {
#ifndef COPY_FAULTS
    QSKIP("faults cannot be preloaded under a sanitizer");
#endif
    QFETCH(QByteArray, fault);
    QFETCH(QByteArray, file);
    QFETCH(QString, copyName);
    QFETCH(QString, reason);

    const QMap<QString, FileFacts> before = factsOf(_card);
    const QStringList command{"--import", _card, "--to", _to};
    // The fault is set for this run only; the second run below gets a clean environment.
    const cli_process::Result faulty = cli(command, {{fault, file}});
    QCOMPARE(faulty.exitCode, 1);
    QVERIFY2(faulty.err.contains(copyName.toUtf8() + ": " + reason.toUtf8()),
             faulty.err.constData());
    QVERIFY2(faulty.err.contains(" 1 failed"), faulty.err.constData());
    // Neither under its name nor half-written beside it; the others are all in place.
    QStringList expected;
    for (const Shot& shot : shots)
        if (shot.copyName != copyName) expected.append(shot.copyName);
    expected.sort();
    QCOMPARE(filesUnder(_to), expected);
    QCOMPARE(factsOf(_card), before);

    const cli_process::Result again = cli(command);
    QVERIFY2(again.exitCode == 0, again.err.constData());
    // The ten good copies must be recognized and left alone, and only the failed one made again.
    QVERIFY2(again.err.contains("1 copied, 10 already copied, 0 failed"), again.err.constData());
    verifyCopies(_to);
}

// A killAt value is a step and which occurrence of it to stop at. With one rename per copy, the
// first set's two files take renames 1 and 2 in --to and 3 and 4 in --backup, so "rename:5" stops
// at IMG_0002.JPG in --to. "rename:22" is the last of 11 × 2. A partial file is left behind unless
// the kill comes after the rename, as in "renamed:7".
void TestCliImport::interruptedImportResumes_data() {
    QTest::addColumn<QByteArray>("killAt");
    QTest::addColumn<bool>("leavesPart");

    // The sets go one after the other, each into --to and then --backup.
    QTest::newRow("in the first write") << QByteArray("write:1") << true;
    QTest::newRow("in the middle of a large frame") << QByteArray("write:4") << true;
    QTest::newRow("verified, before taking its name") << QByteArray("rename:5") << true;
    QTest::newRow("named, before its outcome is written") << QByteArray("renamed:7") << false;
    QTest::newRow("the last copy") << QByteArray("rename:22") << true;
}

void TestCliImport::interruptedImportResumes() {
#ifndef COPY_FAULTS
    QSKIP("faults cannot be preloaded under a sanitizer");
#endif
    QFETCH(QByteArray, killAt);
    QFETCH(bool, leavesPart);

    const QMap<QString, FileFacts> before = factsOf(_card);
    const QStringList command{"--import", _card, "--to", _to, "--backup", _backup};
    QProcess killed;
    QProcessEnvironment env = fake_decoder::withStandIn(cli_process::environment(_home->path()));
#ifdef COPY_FAULTS
    env.insert("LD_PRELOAD", COPY_FAULTS);
#endif
    env.insert("BRINDLE_FAULT_KILL", killAt);
    killed.setProcessEnvironment(env);
    // Started directly rather than through cli(), because the test needs the exit status of the
    // process.
    killed.start(BRINDLE_CLI, command);
    QVERIFY(killed.waitForFinished(120000));
    // Shows that the kill took place: if the step were never reached, the import would end
    // normally and the checks below would prove nothing.
    QCOMPARE(killed.exitStatus(), QProcess::CrashExit);

    // Whatever stands under a final name is a whole, true copy.
    const QMap<QString, FileFacts> card = factsOf(_card);
    // --backup may not exist yet at an early kill; factsOf() then returns an empty map and nothing
    // is compared.
    for (const QString& destination : {_to, _backup}) {
        const QMap<QString, FileFacts> copies = factsOf(destination);
        for (const Shot& shot : shots)
            if (copies.contains(shot.copyName))
                QVERIFY2(copies.value(shot.copyName) == card.value(shot.name), shot.copyName);
    }
    const QStringList left = filesUnder(_to) + filesUnder(_backup);
    // Copies are made one at a time, so at most one partial file can exist across both
    // destinations.
    QCOMPARE(left.filter(".part").size(), leavesPart ? 1 : 0);

    const cli_process::Result resumed = cli(command);
    QVERIFY2(resumed.exitCode == 0, resumed.err.constData());
    // Checked both ways: the message must appear when a partial file was left, and must not when
    // there was none.
    QCOMPARE(resumed.err.contains("removed the partial copy"), leavesPart);
    verifyCopies(_to);
    verifyCopies(_backup);
    QCOMPARE(factsOf(_card), before);

    // Each attempt is a run of the history; --undo takes back the import with the attempt it
    // finished, and leaves the card alone.
    QCOMPARE(QJsonDocument::fromJson(cli({"--history", "--json"}).out).array().size(), 2);
    const cli_process::Result undo = cli({"--undo"});
    QVERIFY2(undo.exitCode == 0, undo.err.constData());
    // One --undo must clear both attempts. After a kill at "rename:22" the second attempt made a
    // single copy, yet all 22 have to go.
    QCOMPARE(filesUnder(_work->path() + "/archive"), QStringList());
    // The folder itself must be gone, not just its files, since the import created it.
    QVERIFY(!QFileInfo::exists(_backup));
    QCOMPARE(factsOf(_card), before);
}

void TestCliImport::namesInTheDestination_data() {
    QTest::addColumn<QString>("nameTemplate");
    QTest::addColumn<QString>("standing"); // what stands in the destination before: a file, a link
    QTest::addColumn<QString>("copyName"); // of IMG_0004.JPG; empty when refused

    QTest::newRow("a name taken by another file") << "{qr} {file-name}"
                                                  << "file:Anna IMG_0004.JPG"
                                                  << "Anna IMG_0004 (2).JPG";
    QTest::newRow("a folder of the template")
        << "{qr}/{file-name}" << QString() << "Anna/IMG_0004.JPG";
    QTest::newRow("a name taken in a folder of the template") << "{qr}/{file-name}"
                                                              << "file:Anna/IMG_0004.JPG"
                                                              << "Anna/IMG_0004 (2).JPG";
    QTest::newRow("a folder of the template that is a link elsewhere") << "{qr}/{file-name}"
                                                                       << "link:Anna" << QString();
}

void TestCliImport::namesInTheDestination() {
    QFETCH(QString, nameTemplate);
    QFETCH(QString, standing);
    QFETCH(QString, copyName);

    const QString elsewhere = _work->filePath("elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    // Everything after the first colon is the path: "file:Anna/IMG_0004.JPG" stands for
    // Anna/IMG_0004.JPG under _to. With nothing standing, the path is _to and a slash, so the next
    // line still creates _to.
    const QString standingPath = _to + '/' + standing.section(':', 1);
    QVERIFY(QDir().mkpath(QFileInfo(standingPath).path()));
    if (standing.startsWith("file:")) disk_fixture::writeFile(standingPath, "someone's file");
    if (standing.startsWith("link:")) QVERIFY(QFile::link(elsewhere, standingPath));

    const cli_process::Result run =
        cli({"--json", "--template", nameTemplate, "--import", _card, "--to", _to});
    QCOMPARE(run.exitCode, copyName.isEmpty() ? 1 : 0);
    const QJsonArray report = QJsonDocument::fromJson(run.out).array();
    QCOMPARE(report.size(), photographs);
    // With one destination there is one row per photograph in card order, so index 3 is
    // IMG_0004.JPG.
    const QJsonValue entry = report[3];
    QCOMPARE(entry["path"].toString(), _card + "/IMG_0004.JPG");
    if (copyName.isEmpty()) {
        QVERIFY2(entry["status"].toString().contains("is a symbolic link"),
                 qPrintable(entry["status"].toString()));
        // Besides being refused, the copy must not have been written through the link.
        QCOMPARE(filesUnder(elsewhere), QStringList());
    } else {
        QCOMPARE(entry["status"].toString(), "copied");
        QCOMPARE(entry["newPath"].toString(), _to + '/' + copyName);
        QCOMPARE(digestOf(_to + '/' + copyName), digestOf(_card + "/IMG_0004.JPG"));
    }
    // Whichever name the copy got, the file that stood there first must keep its content.
    if (standing.startsWith("file:")) {
        QFile file(standingPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "someone's file");
    }
}

void TestCliImport::undoLeavesAChangedCopy() {
    const QMap<QString, FileFacts> before = factsOf(_card);
    QCOMPARE(cli({"--import", _card, "--to", _to}).exitCode, 0);
    const QString edited = _to + "/Anna IMG_0004.JPG";
    QFile file(edited);
    // Appending changes both size and content while the name stays the same, so the name alone
    // cannot tell --undo that this is no longer its copy.
    QVERIFY(file.open(QIODevice::Append));
    file.write("edited");
    file.close();

    const cli_process::Result undo = cli({"--undo"});
    QCOMPARE(undo.exitCode, 1);
    QVERIFY2(undo.out.contains("Anna IMG_0004.JPG\t" + _card.toUtf8() +
                               "/IMG_0004.JPG\tfailed: the file there is not the copy made"),
             undo.out.constData());
    // One refused file must not hold back the rest: the other ten copies are removed although the
    // undo as a whole exits with 1.
    QCOMPARE(filesUnder(_to), QStringList{"Anna IMG_0004.JPG"});
    QCOMPARE(factsOf(_card), before);
}

void TestCliImport::notEnoughSpace() {
    QVERIFY(QDir().mkpath(_to));
    // The card holds a little over 17 MiB and this file system 4 MiB. IMG_0001 would fit by
    // itself, so finding no file at all shows that space is checked for the whole import before
    // the first copy.
    if (::mount("tmpfs", QFile::encodeName(_to).constData(), "tmpfs", 0, "size=4m") != 0)
        QSKIP("cannot mount a small tmpfs here (needs root)");
    const cli_process::Result run = cli({"--import", _card, "--to", _to});
    // Listed before unmounting, which takes the files out of sight. The checks wait until after
    // it, because a failed one returns at once and would leave the file system mounted.
    const QStringList left = filesUnder(_to);
    ::umount(QFile::encodeName(_to).constData());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("nothing copied: not enough space"), run.err.constData());
    QCOMPARE(left, QStringList());
}

void TestCliImport::refusedDestinations_data() {
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("backup");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("inside the card") << "card/DCIM/copies" << QString() << QByteArray("inside");
    QTest::newRow("the card itself") << "card/DCIM" << QString() << QByteArray("inside");
    // into-card is a link to card/DCIM, so this path leads to card/DCIM/copies although its text
    // never mentions the card's folder.
    QTest::newRow("through a link into the card")
        << "into-card/copies" << QString() << QByteArray("inside");
    // The two differ by a trailing slash only, so comparing them as text would miss it.
    QTest::newRow("twice the same") << "archive"
                                    << "archive/" << QByteArray("same folder");
}

void TestCliImport::refusedDestinations() {
    QFETCH(QString, to);
    QFETCH(QString, backup);
    QFETCH(QByteArray, message);

    QVERIFY(QFile::link(_card, _work->filePath("into-card")));
    const QMap<QString, FileFacts> before = factsOf(_card);
    QStringList command{"--import", _card, "--to", _work->filePath(to)};
    // An empty backup means the option is left out, not passed with an empty value.
    if (!backup.isEmpty()) command << "--backup" << _work->filePath(backup);
    const cli_process::Result run = cli(command);
    // A refused command line exits with 2, while an import that ran into trouble exits with 1.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), run.err.constData());
    QCOMPARE(factsOf(_card), before);
}

void TestCliImport::templateFolderIntoTheCard() {
    // The card's own folder is the destination's "DCIM": the template would lead back into it.
    const QMap<QString, FileFacts> before = factsOf(_card);
    // The destination is the parent of _card, not a folder inside it, so it passes the check that
    // refusedDestinations() covers. Only the finished path, <work>/card + DCIM/…, ends up in the
    // card, which is why this fails with 1 and not 2.
    const cli_process::Result run = cli({"--template", "DCIM/{qr} {file-name}", "--import", _card,
                                         "--to", _work->filePath("card")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("would land in the folder it is copied from"), run.err.constData());
    QCOMPARE(factsOf(_card), before);
}

QTEST_GUILESS_MAIN(TestCliImport)
#include "tst_cli_import.moc"
