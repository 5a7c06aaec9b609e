// brindle-cli on a memory card: an exFAT image mounted through FUSE, where the kernel refuses the
// no-replace flag, names differ by letter case only for the eye, and : and ? cannot be stored.
// A dry run, a real run and its undo: every file renamed as the dry run said and restored,
// nothing replaced. Skips, saying why, where loop devices or FUSE cannot be had.
#include "cli_process.h"
#include "disk_fixture.h"
#include "fake_decoder.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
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

    QTemporaryDir decoderDir;
    QTemporaryDir config;
    fake_decoder::useFolder(decoderDir.path());
    // Two codes that differ only by letter case, both with characters exFAT cannot store.
    fake_decoder::answer({{"IMG_0001.JPG", 0, "12:30 Lot?7"}, {"IMG_0003.JPG", 0, "12:30 lot?7"}});
    QProcessEnvironment env = cli_process::environment(config.path());
    env.insert("LD_LIBRARY_PATH", FAKE_DECODER_DIR);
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

QTEST_GUILESS_MAIN(TestCliExfat)
#include "tst_cli_exfat.moc"
