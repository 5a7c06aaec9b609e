// brindle-cli on a memory card: an exFAT image mounted through FUSE, where the kernel refuses the
// no-replace flag, names differ by letter case only for the eye, : and ? cannot be stored, and a
// file gets a new inode number after the card is mounted again. A dry run, a real run and its
// undo, also after a remount: every file renamed as the dry run said and restored, nothing
// replaced. Skips, saying why, where loop devices or FUSE cannot be had.
#include "cli_process.h"
#include "disk_fixture.h"
#include "fake_decoder.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace disk_fixture;

namespace {

QString runTool(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return program + " did not finish";
    if (output != nullptr)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    if (process.exitCode() == 0) return QString();
    return program + ": " + QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
}

quint64 inodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
}

// Inode numbers of the files in `folder`, in name order.
QList<quint64> inodes(const QString& folder) {
    QList<quint64> numbers;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        numbers.append(inodeOf(folder + '/' + name));
    return numbers;
}

// An exFAT image of 32 MB on a loop device, mounted by exfat-fuse for as long as it lives.
class ExfatCard {
  public:
    // Empty `problem()` when the card is mounted at `path()`.
    ExfatCard() {
        for (const char* tool : {"mkfs.exfat", "mount.exfat-fuse", "losetup", "umount"})
            if (QStandardPaths::findExecutable(tool).isEmpty()) {
                _problem = QStringLiteral("%1 is not installed (exfatprogs, exfat-fuse)").arg(tool);
                return;
            }
        const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuse < 0) {
            _problem = "/dev/fuse cannot be opened: " + QString::fromLocal8Bit(strerror(errno));
            return;
        }
        ::close(fuse);
        const QString image = _dir.filePath("card.img");
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(32 << 20)) {
            _problem = "cannot write the image: " + file.errorString();
            return;
        }
        file.close();
        if (!(_problem = runTool("mkfs.exfat", {image})).isEmpty()) return;
        if (!(_problem = runTool("losetup", {"-f", "--show", image}, &_loop)).isEmpty()) {
            _problem = "no loop device: " + _problem;
            return;
        }
        QDir(_dir.path()).mkdir("card");
        _problem = runTool("mount.exfat-fuse", {_loop, path()});
        if (_problem.isEmpty()) _mounted = true;
    }
    // As when the card is taken out and put back: unmounted, its loop device let go, and mounted
    // again on a new one. Empty when it is mounted again.
    // Afterwards the card's files are looked at in reverse name order, as a file manager might: the
    // FUSE daemon numbers files in the order it is first asked for them, so most of them then
    // have inode numbers other than before.
    QString remount() {
        if (QString problem = runTool("umount", {path()}); !problem.isEmpty()) return problem;
        _mounted = false;
        if (QString problem = runTool("losetup", {"-d", _loop}); !problem.isEmpty()) return problem;
        _loop.clear();
        if (QString problem =
                runTool("losetup", {"-f", "--show", _dir.filePath("card.img")}, &_loop);
            !problem.isEmpty())
            return problem;
        QString problem = runTool("mount.exfat-fuse", {_loop, path()});
        _mounted = problem.isEmpty();
        QStringList files = QDir(path()).entryList(QDir::Files, QDir::Name | QDir::Reversed);
        for (const QString& name : files)
            inodeOf(path() + '/' + name);
        return problem;
    }
    ~ExfatCard() {
        if (_mounted) runTool("umount", {path()});
        if (!_loop.isEmpty()) runTool("losetup", {"-d", _loop});
    }
    ExfatCard(const ExfatCard&) = delete;
    ExfatCard& operator=(const ExfatCard&) = delete;

    QString problem() const { return _problem; }
    QString path() const { return _dir.filePath("card"); }

  private:
    QTemporaryDir _dir;
    QString _loop;
    QString _problem;
    bool _mounted = false;
};

} // namespace

class TestCliExfat : public QObject {
    Q_OBJECT
  private slots:
    void runAndUndoOnCard();
    void undoAfterRemount();
    void planAppliedAfterRemount();
    void metadataSidecarOnCard();
};

void TestCliExfat::runAndUndoOnCard() {
    ExfatCard card;
    if (!card.problem().isEmpty())
        QSKIP(qPrintable("no FUSE-mounted exFAT card here: " + card.problem()));
    const QString dcim = card.path();
    const QStringList photos{"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG", "IMG_0004.JPG"};
    for (const QString& name : photos)
        writeFile(dcim + '/' + name, "photo " + name.toUtf8());
    // Someone's file under the first name the run would choose, in another letter case.
    writeFile(dcim + "/12-30 LOT-7.jpg", "someone's");
    const QStringList before = names(dcim);
    const QStringList hashes = contentHashes(dcim);

    const fake_decoder::Folder decoder;
    QTemporaryDir config;
    // Two codes that differ only by letter case, both with characters exFAT cannot store.
    fake_decoder::answer({{"IMG_0001.JPG", 0, "12:30 Lot?7"}, {"IMG_0003.JPG", 0, "12:30 lot?7"}});
    QProcessEnvironment env = fake_decoder::withStandIn(cli_process::environment(config.path()));
    // The photographs one by one: someone's file is not listed, only in the way.
    QStringList run{"--json", "--template", "{qr}"};
    for (const QString& name : photos)
        run.append(dcim + '/' + name);

    const cli_process::Result preview = cli_process::run(QStringList{"--dry-run"} + run, env);
    QCOMPARE(preview.exitCode, 0);
    QCOMPARE(names(dcim), before);
    const QStringList expected{"12-30 Lot-7 (2).JPG", "12-30 Lot-7 (3).JPG", "12-30 lot-7 (4).JPG",
                               "12-30 lot-7 (5).JPG"};
    const QJsonArray planned = QJsonDocument::fromJson(preview.out).array();
    QCOMPARE(planned.size(), 4);
    for (qsizetype i = 0; i < 4; ++i)
        QCOMPARE(planned[i]["newPath"].toString(), dcim + '/' + expected[i]);

    QTemporaryDir journalDir;
    const QString journal = journalDir.filePath("journal");
    const cli_process::Result done = cli_process::run(QStringList{"--journal", journal} + run, env);
    QVERIFY2(done.exitCode == 0, done.err.constData());
    const QJsonArray report = QJsonDocument::fromJson(done.out).array();
    for (qsizetype i = 0; i < 4; ++i) {
        QCOMPARE(report[i]["status"].toString(), QString("renamed"));
        QCOMPARE(report[i]["newPath"], planned[i]["newPath"]);
    }
    QStringList afterRun = expected + QStringList{"12-30 LOT-7.jpg"};
    afterRun.sort();
    QCOMPARE(names(dcim), afterRun);
    QCOMPARE(contentHashes(dcim), hashes);

    const cli_process::Result undone = cli_process::run({"--undo", journal}, env);
    QVERIFY2(undone.exitCode == 0, undone.out.constData());
    QCOMPARE(names(dcim), before);
    QCOMPARE(contentHashes(dcim), hashes);
}

// The card is taken out after the run and put back: every file has another inode number, and
// undo still knows each one by its size, time and sampled bytes.
void TestCliExfat::undoAfterRemount() {
    ExfatCard card;
    if (!card.problem().isEmpty())
        QSKIP(qPrintable("no FUSE-mounted exFAT card here: " + card.problem()));
    const QString dcim = card.path();
    QRandomGenerator generator(11);
    // Smaller than one sample, between one and two, and larger than both.
    const QList<qsizetype> sizes{5, 100 * 1024, 400 * 1024, 3, 70 * 1024, 1024 * 1024};
    QStringList photos;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        QByteArray bytes(sizes[i], Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(generator.bounded(256));
        photos.append(QStringLiteral("IMG_%1.JPG").arg(i + 1, 4, 10, QChar(u'0')));
        writeFile(dcim + '/' + photos.last(), bytes);
    }
    const QStringList before = names(dcim);
    const QStringList hashes = contentHashes(dcim);

    const fake_decoder::Folder decoder;
    QTemporaryDir config;
    fake_decoder::answer({{"IMG_0001.JPG", 0, "Anna"}, {"IMG_0004.JPG", 0, "Ben"}});
    QProcessEnvironment env = fake_decoder::withStandIn(cli_process::environment(config.path()));
    QTemporaryDir journalDir;
    const QString journal = journalDir.filePath("journal");
    const cli_process::Result done =
        cli_process::run({"--json", "--journal", journal, "--template", "{qr} {seq:2}", dcim}, env);
    QVERIFY2(done.exitCode == 0, done.err.constData());
    QCOMPARE(names(dcim), (QStringList{"Anna 01.JPG", "Anna 02.JPG", "Anna 03.JPG", "Ben 01.JPG",
                                       "Ben 02.JPG", "Ben 03.JPG"}));
    const QList<quint64> numbers = inodes(dcim);

    const QString problem = card.remount();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(inodes(dcim) != numbers);
    QCOMPARE(contentHashes(dcim), hashes);
    const cli_process::Result undone = cli_process::run({"--undo", journal}, env);
    QVERIFY2(undone.exitCode == 0, (undone.out + undone.err).constData());
    QCOMPARE(QString::fromUtf8(undone.out).count("\trestored"), photos.size());
    QCOMPARE(names(dcim), before);
    QCOMPARE(contentHashes(dcim), hashes);
}

// A plan made before the card was taken out still knows its files when it is put back.
void TestCliExfat::planAppliedAfterRemount() {
    ExfatCard card;
    if (!card.problem().isEmpty())
        QSKIP(qPrintable("no FUSE-mounted exFAT card here: " + card.problem()));
    const QString dcim = card.path();
    for (const QString name : {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"})
        writeFile(dcim + '/' + name, QByteArray(200 * 1024, name.at(7).toLatin1()));
    const QStringList hashes = contentHashes(dcim);
    const fake_decoder::Folder decoder;
    QTemporaryDir config;
    fake_decoder::answer({{"IMG_0001.JPG", 0, "Anna"}});
    QProcessEnvironment env = fake_decoder::withStandIn(cli_process::environment(config.path()));
    const QString plan = config.filePath("card.plan.json");
    QCOMPARE(cli_process::run({"--plan", plan, "--template", "{qr} {seq}", dcim}, env).exitCode, 0);
    QFile planFile(plan);
    QVERIFY(planFile.open(QIODevice::ReadOnly));
    for (const QJsonValue& entry : QJsonDocument::fromJson(planFile.readAll())["files"].toArray())
        QCOMPARE(entry["sample"].toString().size(), 64);
    const QList<quint64> numbers = inodes(dcim);

    const QString problem = card.remount();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(inodes(dcim) != numbers);
    const cli_process::Result applied = cli_process::run({"--json", "--apply", plan}, env);
    QVERIFY2(applied.exitCode == 0, applied.err.constData());
    for (const QJsonValue& row : QJsonDocument::fromJson(applied.out).array())
        QCOMPARE(row["status"].toString(), QString("renamed"));
    QCOMPARE(names(dcim), (QStringList{"Anna 1.JPG", "Anna 2.JPG", "Anna 3.JPG"}));
    QCOMPARE(contentHashes(dcim), hashes);
}

// A sidecar made for the subject never replaces a file, on a card too, where the kernel refuses
// the no-replace flag and exFAT has no hard links; undo removes it.
void TestCliExfat::metadataSidecarOnCard() {
    ExfatCard card;
    if (!card.problem().isEmpty())
        QSKIP(qPrintable("no FUSE-mounted exFAT card here: " + card.problem()));
    const QString dcim = card.path();
    writeFile(dcim + "/IMG_0001.JPG", "photo 1");
    writeFile(dcim + "/IMG_0002.JPG", "photo 2");
    const QStringList before = names(dcim);
    const QStringList hashes = contentHashes(dcim);
    const fake_decoder::Folder decoder;
    QTemporaryDir config;
    fake_decoder::answer({{"IMG_0001.JPG", 0, "A-1"}});
    const QProcessEnvironment env =
        fake_decoder::withStandIn(cli_process::environment(config.path()));

    const cli_process::Result done =
        cli_process::run({"--metadata", "sidecar", "--template", "{qr} {file-name}", dcim}, env);
    QVERIFY2(done.exitCode == 0, done.err.constData());
    QCOMPARE(names(dcim), QStringList({"A-1 IMG_0001.JPG", "A-1 IMG_0001.xmp", "A-1 IMG_0002.JPG",
                                       "A-1 IMG_0002.xmp"}));
    {
        // Closed before the undo: FUSE keeps a file removed while open as a hidden one.
        QFile sidecar(dcim + "/A-1 IMG_0001.xmp");
        QVERIFY(sidecar.open(QIODevice::ReadOnly) && sidecar.readAll().contains("A-1"));
    }

    const cli_process::Result undone = cli_process::run({"--undo"}, env);
    QVERIFY2(undone.exitCode == 0, undone.out.constData());
    QCOMPARE(names(dcim), before);
    QCOMPARE(contentHashes(dcim), hashes);
}

QTEST_GUILESS_MAIN(TestCliExfat)
#include "tst_cli_exfat.moc"
