// brindle-cli --metadata: the subject in each renamed photograph's XMP as exiv2's own program
// reads it, the image data left byte for byte, an existing sidecar updated rather than replaced,
// and --undo giving every file its bytes back and removing the sidecars it made.
#include "cli_process.h"
#include "exif_photo.h"
#include "fake_decoder.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each file of `folder` by name, with the SHA-256 of its bytes; hidden files too.
QMap<QString, QByteArray> sha256s(const QString& folder) {
    QMap<QString, QByteArray> sums;
    for (const QString& name :
         QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        sums.insert(name, QCryptographicHash::hash(readAll(folder + u'/' + name),
                                                   QCryptographicHash::Sha256)
                              .toHex());
    return sums;
}

// The file's permission bits, without Qt's "User" ones, which say what this process may do (all,
// as root) rather than what the file allows.
QFileDevice::Permissions modeOf(const QString& path) {
    return QFile::permissions(path) &
           ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// A JPEG's bytes from its first start of scan on, found by walking its segments.
QByteArray fromScanOn(const QByteArray& jpeg) {
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && quint8(jpeg.at(at)) == 0xFF) {
        if (quint8(jpeg.at(at + 1)) == 0xDA) return jpeg.mid(at);
        at += 2 + (quint8(jpeg.at(at + 2)) << 8 | quint8(jpeg.at(at + 3)));
    }
    return QByteArray();
}

struct TiffEntry {
    quint16 tag;
    quint16 type; // 1 BYTE (four inline), 3 SHORT, 4 LONG
    quint32 value;
};

void writeIfd(QDataStream& out, const QList<TiffEntry>& entries) {
    out << quint16(entries.size());
    for (const TiffEntry& entry : entries) {
        out << entry.tag << entry.type << quint32(entry.type == 1 ? 4 : 1);
        if (entry.type == 3)
            out << quint16(entry.value) << quint16(0);
        else if (entry.type == 1)
            out.writeRawData(reinterpret_cast<const char*>(&entry.value), 4);
        else
            out << entry.value;
    }
    out << quint32(0);
}

// An 8×8 grey TIFF in one uncompressed strip, as small as a TIFF gets; as a DNG, with the DNG
// version and a 4×4 raw image in a sub-IFD, as a camera's DNG holds its raw data.
bool writeTiff(const QString& path, bool dng) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 mainEntries = dng ? 12 : 9;
    const quint32 subAt = 8 + 2 + 12 * mainEntries + 4;
    const quint32 pixels = subAt + (dng ? 2 + 12 * 10 + 4 : 0);
    const auto image = [](quint32 side, quint32 offset, quint32 photometric) {
        return QList<TiffEntry>{{256, 3, side}, {257, 3, side},        {258, 3, 8},
                                {259, 3, 1},    {262, 3, photometric}, {273, 4, offset},
                                {277, 3, 1},    {278, 3, side},        {279, 4, side * side}};
    };
    QList<TiffEntry> main = image(8, pixels, 1);
    if (dng) {
        main.prepend({254, 4, 1});
        main.append({330, 4, subAt});
        main.append({50706, 1, 0x00000401}); // 1.4.0.0
    }
    out.writeRawData("II", 2);
    out << quint16(42) << quint32(8);
    writeIfd(out, main);
    if (dng) {
        QList<TiffEntry> raw = image(4, pixels + 64, 32803);
        raw.prepend({254, 4, 0});
        writeIfd(out, raw);
    }
    for (int i = 0; i < 64 + (dng ? 16 : 0); ++i)
        out << quint8(i * 3);
    return out.status() == QDataStream::Ok && file.pos() == pixels + 64 + (dng ? 16 : 0);
}

const char sidecarText[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
    "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
    "xmp:Rating=\"3\"><dc:subject><rdf:Bag><rdf:li>edited</rdf:li></rdf:Bag></dc:subject>"
    "</rdf:Description></rdf:RDF></x:xmpmeta>\n";

} // namespace

class TestCliMetadata : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void writtenAndUndone_data();
    void writtenAndUndone();
    void badOptions_data();
    void badOptions();

  private:
    cli_process::Result cli(const QStringList& arguments);
    // What exiv2's program prints of the XMP of the file `name` in the photographs' folder.
    QByteArray exiv2Xmp(const QString& name);

    fake_decoder::Folder _decoder;
    std::unique_ptr<QTemporaryDir> _work;
    std::unique_ptr<QTemporaryDir> _photos;
};

void TestCliMetadata::init() {
    _work = std::make_unique<QTemporaryDir>();
    _photos = std::make_unique<QTemporaryDir>();
    QVERIFY(_work->isValid() && _photos->isValid());
}

cli_process::Result TestCliMetadata::cli(const QStringList& arguments) {
    return cli_process::run(
        arguments, fake_decoder::withStandIn(cli_process::environment(_work->filePath("config"))));
}

QByteArray TestCliMetadata::exiv2Xmp(const QString& name) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("exiv2"));
    if (program.isEmpty()) qWarning("no exiv2 program: scripts/install-deps.sh installs it");
    QProcess process;
    process.start(program, {QStringLiteral("-px"), _photos->filePath(name)});
    process.waitForFinished();
    return process.readAllStandardOutput();
}

void TestCliMetadata::writtenAndUndone_data() {
    QTest::addColumn<QString>("mode");
    // The files that carry the subject after the run, by their new names.
    QTest::addColumn<QStringList>("carriers");
    QTest::addColumn<bool>("photosRewritten");
    QTest::addRow("sidecar") << "sidecar"
                             << QStringList{"A-1 IMG_0001.xmp", "A-1 IMG_0002.xmp",
                                            "B-2 IMG_0003.xmp", "C-3 IMG_0004.xmp",
                                            "D-4 IMG_0005.xmp"}
                             << false;
    // The raw file cannot hold it: its sidecar, there already, takes it.
    QTest::addRow("embed") << "embed"
                           << QStringList{"A-1 IMG_0001.jpg", "A-1 IMG_0002.jpg",
                                          "B-2 IMG_0003.tif", "C-3 IMG_0004.xmp",
                                          "D-4 IMG_0005.dng"}
                           << true;
}

void TestCliMetadata::writtenAndUndone() {
    QFETCH(QString, mode);
    QFETCH(QStringList, carriers);
    QFETCH(bool, photosRewritten);
    const QDateTime taken(QDate(2024, 5, 31), QTime(9, 0));
    QVERIFY(exif_photo::write(_photos->filePath("IMG_0001.jpg"), {taken, "X"}));
    QVERIFY(exif_photo::write(_photos->filePath("IMG_0002.jpg"), {taken.addSecs(2), "X"}));
    QVERIFY(writeTiff(_photos->filePath("IMG_0003.tif"), false));
    QVERIFY(writeTiff(_photos->filePath("IMG_0005.dng"), true));
    QFile raw(_photos->filePath("IMG_0004.CR2"));
    QVERIFY(raw.open(QIODevice::WriteOnly) && raw.write("not really a raw file") > 0);
    raw.close();
    QFile sidecar(_photos->filePath("IMG_0004.xmp"));
    QVERIFY(sidecar.open(QIODevice::WriteOnly) && sidecar.write(sidecarText) > 0);
    sidecar.close();
    fake_decoder::answer({{"IMG_0001.jpg", 0, "A-1"},
                          {"IMG_0002.jpg", 0, ""},
                          {"IMG_0003.tif", 0, "B-2"},
                          {"IMG_0004.CR2", 0, "C-3"},
                          {"IMG_0005.dng", 0, "D-4"}});
    QFile roster(_work->filePath("roster.csv"));
    QVERIFY(roster.open(QIODevice::WriteOnly) &&
            roster.write("code,school\nA-1,North School\nB-2,South School\nC-3,\nD-4,\n") > 0);
    roster.close();
    // A photograph rewritten in place of another keeps the other's permissions.
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(_photos->filePath("IMG_0001.jpg"), readOnly));
    const QMap<QString, QByteArray> before = sha256s(_photos->path());
    const QByteArray jpegScan = fromScanOn(readAll(_photos->filePath("IMG_0001.jpg")));
    QVERIFY(!jpegScan.isEmpty());

    const cli_process::Result run =
        cli({"--metadata", mode, "--roster", roster.fileName(), "--metadata-field",
             "school=Xmp.iptc.Location", "--template", "{qr} {file-name}", _photos->path()});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    for (const QString& carrier : carriers) {
        const QByteArray xmp = exiv2Xmp(carrier);
        const QByteArray code = carrier.left(3).toUtf8();
        QVERIFY2(xmp.contains("Xmp.dc.subject") && xmp.contains(code), qPrintable(carrier));
        if (code == "A-1") QVERIFY2(xmp.contains("North School"), xmp.constData());
    }
    // Updated, not replaced: what an editor wrote into the sidecar stays beside the code.
    const QByteArray updated = exiv2Xmp("C-3 IMG_0004.xmp");
    QVERIFY2(updated.contains("edited") && updated.contains("Xmp.xmp.Rating"), updated.constData());
    const QByteArray jpeg = readAll(_photos->filePath("A-1 IMG_0001.jpg"));
    QCOMPARE(fromScanOn(jpeg), jpegScan);
    QCOMPARE(sha256s(_photos->path()).value("A-1 IMG_0001.jpg") != before.value("IMG_0001.jpg"),
             photosRewritten);
    if (photosRewritten) QVERIFY2(run.err.contains("sidecar"), run.err.constData());
    QCOMPARE(modeOf(_photos->filePath("A-1 IMG_0001.jpg")), readOnly);

    const cli_process::Result undo = cli({"--undo"});
    QVERIFY2(undo.exitCode == 0, undo.err.constData());
    // Every file back byte for byte, and nothing else left: the sidecars made are gone.
    QCOMPARE(sha256s(_photos->path()), before);
    QCOMPARE(modeOf(_photos->filePath("IMG_0001.jpg")), readOnly);
}

void TestCliMetadata::badOptions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addRow("unknown mode") << QStringList{"--metadata", "xmp"} << "sidecar, embed or off";
    QTest::addRow("field without =")
        << QStringList{"--metadata", "sidecar", "--metadata-field", "school"} << "COLUMN=KEY";
    QTest::addRow("unknown property")
        << QStringList{"--metadata", "sidecar", "--metadata-field", "school=Xmp.nowhere.Place"}
        << "not an XMP property";
    QTest::addRow("the keywords") << QStringList{"--metadata", "embed", "--metadata-field",
                                                 "school=Xmp.dc.subject"}
                                  << "takes the code itself";
    QTest::addRow("field without mode")
        << QStringList{"--metadata-field", "school=Xmp.iptc.Location"} << "needs --metadata";
    QTest::addRow("column without roster")
        << QStringList{"--metadata", "sidecar", "--metadata-field", "school=Xmp.iptc.Location"}
        << "needs a roster";
}

void TestCliMetadata::badOptions() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QVERIFY(exif_photo::write(_photos->filePath("IMG_0001.jpg"), {QDateTime::currentDateTime()}));
    fake_decoder::answer({{"IMG_0001.jpg", 0, "A-1"}});
    const QMap<QString, QByteArray> before = sha256s(_photos->path());
    const cli_process::Result result = cli(arguments + QStringList{_photos->path()});
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(message.toUtf8()), result.err.constData());
    QCOMPARE(sha256s(_photos->path()), before);
}

QTEST_GUILESS_MAIN(TestCliMetadata)
#include "tst_cli_metadata.moc"
