// brindle-cli over the fake decoder: usage, the template's sources, the report, the journal and
// its undo, failures and their exit status, and the progress bar on a terminal only.
#include "cli_process.h"
#include "core/page/preferences.h"
#include "disk_fixture.h"
#include "fake_decoder.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

using namespace disk_fixture;

class TestCli : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void badUsage_data();
    void badUsage();
    void dryRunReport_data();
    void dryRunReport();
    void journalAndUndo();
    void journalPathsAreNormal_data();
    void journalPathsAreNormal();
    void refusedRename();
    void codesTheDecoderCannotRead();
    void unreadablePath();
    void noImages();
    void progressOnTerminalOnly();

  private:
    // Writes IMG_1.jpg ... IMG_4.jpg into a fresh folder; IMG_1 and IMG_3 hold codes.
    void makePhotos();
    cli_process::Result cli(const QStringList& arguments,
                            const std::function<void(QProcess&)>& prepare = {});

    fake_decoder::Folder _decoder;
    std::unique_ptr<QTemporaryDir> _config;
    std::unique_ptr<QTemporaryDir> _photos;
};

namespace {

const QStringList photoNames{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_4.jpg"};

QString settingsFile(const QString& configHome) {
    return configHome + "/Brindle/Brindle.conf";
}

} // namespace

void TestCli::initTestCase() {
    // The fake decoder's answers hold a tab and a backslash, to be escaped in the report.
    fake_decoder::answer({{"IMG_1.jpg", 0, "K1"}, {"IMG_3.jpg", 0, "A\\B\tC"}});
}

void TestCli::init() {
    _config = std::make_unique<QTemporaryDir>();
    QVERIFY(_config->isValid());
}

void TestCli::makePhotos() {
    _photos = std::make_unique<QTemporaryDir>();
    for (const QString& name : photoNames)
        writeFile(_photos->filePath(name), "photo " + name.toUtf8());
}

cli_process::Result TestCli::cli(const QStringList& arguments,
                                 const std::function<void(QProcess&)>& prepare) {
    QProcessEnvironment env = fake_decoder::withStandIn(cli_process::environment(_config->path()));
    return cli_process::run(arguments, env, prepare);
}

void TestCli::badUsage_data() {
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("unknown option") << QStringList{"--force", "."};
    QTest::newRow("template without its value") << QStringList{".", "--template"};
    QTest::newRow("template twice") << QStringList{"--template", "a", "--template", "b", "."};
    QTest::newRow("empty journal name") << QStringList{"--journal", "", "."};
    QTest::newRow("undo with a path") << QStringList{"--undo", "journal", "."};
    QTest::newRow("undo with dry run") << QStringList{"--undo", "journal", "--dry-run"};
    QTest::newRow("unknown symbology") << QStringList{"--codes", "qr,code-128", "."};
    QTest::newRow("no symbology") << QStringList{"--codes", "", "."};
    QTest::newRow("codes with undo") << QStringList{"--undo", "--codes", "qr"};
}

// The stand-in library reads QR codes alone, as libvornik did before vornik_read_codes: a set
// beyond QR is refused before any read, rather than run as if no frame held a code.
void TestCli::codesTheDecoderCannotRead() {
    makePhotos();
    const QStringList before = names(_photos->path());
    const cli_process::Result refused = cli({"--codes", "qr,code128", _photos->path()});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains("reads QR codes alone") && refused.err.contains("code128"),
             refused.err.constData());
    QCOMPARE(refused.out, QByteArray());
    QCOMPARE(names(_photos->path()), before);
    // QR alone is every library's read.
    const cli_process::Result qr = cli({"--codes", "qr", "--dry-run", _photos->path()});
    QCOMPARE(qr.exitCode, 0);
    QVERIFY2(qr.out.contains("K1"), qr.out.constData());
}

void TestCli::badUsage() {
    QFETCH(QStringList, arguments);
    makePhotos();
    const QStringList before = names(_photos->path());

    const cli_process::Result result = cli(arguments);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains("Usage: brindle-cli"), result.err.constData());
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(names(_photos->path()), before);
}

void TestCli::dryRunReport_data() {
    QTest::addColumn<QString>("stored"); // the saved template; null for none
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("newNames"); // per photo; empty: unchanged
    QTest::addColumn<QString>("secondName");   // what IMG_2.jpg is called before the run

    // The tab of the code becomes a blank in the names; the backslash stays on this disk.
    const QStringList byDefault{"K1 IMG_1.jpg", "K1 IMG_2.jpg", "A\\B C IMG_3.jpg",
                                "A\\B C IMG_4.jpg"};
    const QStringList byNumber{"K1-1.jpg", "K1-2.jpg", "A\\B C-3.jpg", "A\\B C-4.jpg"};
    QTest::newRow("default template") << QString() << QStringList{} << byDefault << "IMG_2.jpg";
    QTest::newRow("saved template")
        << "{qr}-{file-number}" << QStringList{} << byNumber << "IMG_2.jpg";
    QTest::newRow("template given beats the saved one")
        << "{file-name} saved" << QStringList{"--template", "{qr}-{file-number}"} << byNumber
        << "IMG_2.jpg";
    // Without "{qr}", a name is left as it is when it is the name the template gives, not
    // because it happens to hold its group's code.
    QTest::newRow("unchanged name")
        << QString() << QStringList{"--template", "{file-name} done"}
        << QStringList{"IMG_1 done.jpg", "", "IMG_3 done.jpg", "IMG_4 done.jpg"}
        << "IMG_2 done.jpg";
}

void TestCli::dryRunReport() {
    QFETCH(QString, stored);
    QFETCH(QStringList, options);
    QFETCH(QStringList, newNames);
    QFETCH(QString, secondName);
    makePhotos();
    if (secondName != "IMG_2.jpg")
        QVERIFY(QFile::rename(_photos->filePath("IMG_2.jpg"), _photos->filePath(secondName)));
    if (!stored.isNull())
        brindle::SettingsPreferences(settingsFile(_config->path()))
            .setString(brindle::templateKey, stored);
    const QStringList before = names(_photos->path());
    const QStringList settingsBefore = contentHashes(_config->path());

    const QStringList paths = [&] {
        QStringList list;
        for (const QString& name : before)
            list.append(_photos->filePath(name));
        return list;
    }();
    const cli_process::Result result = cli(options + QStringList{"--dry-run", _photos->path()});
    QCOMPARE(result.exitCode, 0);
    // Not a terminal: no progress bar, only the line that says why files keep their names (a
    // sanitizer's summary after it is none of the program's).
    const QList<QByteArray> said = cli_process::lines(result.err);
    const QList<QByteArray> own(
        said.cbegin(), std::find_if(said.cbegin(), said.cend(), [](const QByteArray& line) {
            return !line.startsWith("brindle-cli: ");
        }));
    QCOMPARE(own, newNames.contains(QString())
                      ? QList<QByteArray>{"brindle-cli: 1 file(s) keep their names: already named"}
                      : QList<QByteArray>());
    QVERIFY(!result.err.contains('\r'));
    const QList<QByteArray> lines = cli_process::lines(result.out);
    QCOMPARE(lines.size(), photoNames.size());
    const QStringList codes{"K1", "", "A\\\\B\\tC", ""};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString newPath = newNames[i].isEmpty() ? QString() : _photos->filePath(newNames[i]);
        newPath.replace("\\", "\\\\").replace("\t", "\\t");
        const QString expected = QStringList{paths[i], codes[i], newPath,
                                             newNames[i].isEmpty() ? "unchanged" : "dry run"}
                                     .join('\t');
        QCOMPARE(QString::fromUtf8(lines[i]), expected);
    }
    QCOMPARE(names(_photos->path()), before);
    // The command line reads the saved template but never writes it.
    QCOMPARE(contentHashes(_config->path()), settingsBefore);
}

void TestCli::journalAndUndo() {
    makePhotos();
    const QStringList hashesBefore = contentHashes(_photos->path());
    QTemporaryDir journalDir;
    const QString journal = journalDir.filePath("journal");

    cli_process::Result result =
        cli({"--json", "--template", "{qr}-{file-number}", "--journal", journal, _photos->path()});
    QCOMPARE(result.exitCode, 0);
    const QJsonArray report = QJsonDocument::fromJson(result.out).array();
    QCOMPARE(report.size(), photoNames.size());
    const QStringList renamed{"A\\B C-3.jpg", "A\\B C-4.jpg", "K1-1.jpg", "K1-2.jpg"};
    QCOMPARE(names(_photos->path()), renamed);
    for (const QJsonValue& entry : report) {
        QCOMPARE(entry["status"].toString(), QString("renamed"));
        QVERIFY(QFileInfo::exists(entry["newPath"].toString()));
    }
    QCOMPARE(report[0]["qr"].toString(), QString("K1"));
    QCOMPARE(report[0]["newPath"].toString(), _photos->filePath("K1-1.jpg"));

    // Someone takes one original name meanwhile: that file stays where it is, with its reason.
    writeFile(_photos->filePath("IMG_4.jpg"), "another photo");
    result = cli({"--undo", journal});
    QCOMPARE(result.exitCode, 1);
    // The journal holds the renames in the order they were confirmed, which varies.
    const QList<QByteArray> lines = cli_process::lines(result.out);
    QCOMPARE(lines.size(), photoNames.size());
    const QByteArray refused = (_photos->filePath("A\\\\B C-4.jpg") + '\t' +
                                _photos->filePath("IMG_4.jpg") + "\tfailed: File exists")
                                   .toUtf8();
    for (const QByteArray& line : lines)
        QVERIFY2(line == refused || line.endsWith("\trestored"), line.constData());
    QVERIFY(lines.contains(refused));
    QCOMPARE(names(_photos->path()),
             (QStringList{"A\\B C-4.jpg", "IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_4.jpg"}));
    QStringList expected = hashesBefore;
    expected.append(QCryptographicHash::hash("another photo", QCryptographicHash::Sha256).toHex());
    expected.sort();
    QCOMPARE(contentHashes(_photos->path()), expected);
}

// However the folder is named on the command line, the journal names each file by one absolute
// text, with no "." inside that would lengthen it and hide that two texts are one file.
void TestCli::journalPathsAreNormal_data() {
    QTest::addColumn<QString>("folder"); // "~" for the photographs' folder, which is the current

    QTest::newRow("started as .") << ".";
    QTest::newRow("started as ./") << "./";
    QTest::newRow("dot inside an absolute path") << "~/./";
}

void TestCli::journalPathsAreNormal() {
    QFETCH(QString, folder);
    makePhotos();
    folder.replace(u'~', _photos->path());
    QTemporaryDir journalDir;
    const QString journal = journalDir.filePath("journal");

    const cli_process::Result result = cli({"--journal", journal, folder}, [this](QProcess& p) {
        p.setWorkingDirectory(_photos->path());
    });
    QCOMPARE(result.exitCode, 0);
    QFile written(journal);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray lines = written.readAll();
    QVERIFY2(!lines.contains("/./") && !lines.contains("//"), lines.constData());
    const QString root = QDir(_photos->path()).canonicalPath();
    QVERIFY2(lines.contains(("\"from\":\"" + root + "/IMG_1.jpg\"").toUtf8()), lines.constData());
    QVERIFY2(lines.contains(("\"folders\":[\"" + root + "\"]").toUtf8()), lines.constData());
    QCOMPARE(cli({"--undo", journal}).exitCode, 0);
    QCOMPARE(names(_photos->path()), photoNames);
}

void TestCli::refusedRename() {
    makePhotos();
    QTemporaryDir journalDir;
    const QString journal = journalDir.filePath("journal");
    ImmutableFolder lock(_photos->path());
    if (!lock.isSet()) QSKIP("cannot mark a folder immutable here (needs root on ext4 or similar)");

    const cli_process::Result result = cli({"--journal", journal, _photos->path()});
    QCOMPARE(result.exitCode, 1);
    // Seen before anything moves: each file says why, and the disk is never asked.
    for (const QByteArray& line : cli_process::lines(result.out))
        QVERIFY2(line.endsWith(" cannot be written: Operation not permitted") ||
                     line.endsWith("\tunchanged"),
                 line.constData());
    QCOMPARE(names(_photos->path()), photoNames);
    QFile written(journal);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll().count("\"intent\""), 0);
}

void TestCli::unreadablePath() {
    makePhotos();
    const QString missing = _photos->filePath("missing.jpg");

    const cli_process::Result result = cli({_photos->path(), missing});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(
        result.err.contains(("cannot read " + missing + ": No such file or directory").toUtf8()),
        result.err.constData());
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(names(_photos->path()), photoNames);
}

void TestCli::noImages() {
    QTemporaryDir empty;
    const cli_process::Result result = cli({"--json", empty.path()});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(result.out).array(), QJsonArray());
    QVERIFY2(result.err.contains("no image files"), result.err.constData());
}

void TestCli::progressOnTerminalOnly() {
    makePhotos();
    int controller = -1;
    int terminal = -1;
    QVERIFY(::openpty(&controller, &terminal, nullptr, nullptr, nullptr) == 0);

    const cli_process::Result result = cli({"--dry-run", _photos->path()}, [terminal](QProcess& p) {
        p.setChildProcessModifier([terminal] { ::dup2(terminal, STDERR_FILENO); });
    });
    ::close(terminal);
    QCOMPARE(result.exitCode, 0);
    QByteArray shown;
    char buffer[4096];
    ::fcntl(controller, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = ::read(controller, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, n);
    ::close(controller);
    QVERIFY2(shown.contains("100%  4/4 files"), shown.constData());
    QCOMPARE(cli_process::lines(result.out).size(), photoNames.size()); // the report stays apart
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
