// Reads QR codes through libvornik's C entry point from synthetic photographs in every format
// it accepts, under the placements a photographer's QR card takes.
#include "photo_fixtures.h"
#include "read_qr_call.h"
#include "standard_placements.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <map>

using namespace fixtures;

Q_DECLARE_METATYPE(fixtures::FileFormat)
Q_DECLARE_METATYPE(fixtures::QrPlacement)

namespace {

const std::pair<const char*, FileFormat> kFormats[] = {
    {"jpeg", FileFormat::Jpeg}, {"png", FileFormat::Png}, {"tiff", FileFormat::Tiff},
    {"webp", FileFormat::WebP}, {"bmp", FileFormat::Bmp}, {"gif", FileFormat::Gif},
    {"tga", FileFormat::Tga},   {"dng", FileFormat::Dng}, {"heic", FileFormat::Heic},
    {"avif", FileFormat::Avif}};

// Every extension LibRaw knows a camera maker by; the decoder must go by content alone.
const char* const kRawExtensions[] = {"mrw", "arw", "srf", "sr2", "mef", "orf", "srw", "erf", "kdc",
                                      "dcs", "rw2", "raf", "dcr", "pef", "crw", "iiq", "3fr", "nrw",
                                      "nef", "mos", "cr2", "ari", "rwl", "fff", "raw", "cr3"};

QrPlacement placementNamed(const std::string& name) {
    for (const auto& named : standardPlacements())
        if (named.name == name) return named.placement;
    qFatal("no placement named %s", name.c_str());
}

} // namespace

class TestReadQrFormats : public QObject {
    Q_OBJECT

  private slots:
    void readsEveryPlacementInEveryFormat_data();
    void readsEveryPlacementInEveryFormat();
    void readsDngUnderEveryRawExtension_data();
    void readsDngUnderEveryRawExtension();
    void readsDngWithoutPreview();
    void photoWithoutCodeGivesEmptyText_data();
    void photoWithoutCodeGivesEmptyText();
    void nonAsciiTextAndPathRoundTrip_data();
    void nonAsciiTextAndPathRoundTrip();
    void zeroByteBecomesBlank();
    void largerOfTwoCodesWins_data();
    void largerOfTwoCodesWins();
    void everyOptionReads_data();
    void everyOptionReads();
    void readsSmallCodesInCameraSizedPhotographs_data();
    void readsSmallCodesInCameraSizedPhotographs();

  private:
    QString write(const RgbImage& photo, FileFormat format, const QString& name);
    const RgbImage& standardPhotoOf(const QrPlacement& placement);

    QTemporaryDir _dir;
    std::map<std::string, RgbImage> _photos; // by text: each placement is drawn once
};

const RgbImage& TestReadQrFormats::standardPhotoOf(const QrPlacement& placement) {
    auto found = _photos.find(placement.text);
    if (found == _photos.end())
        found = _photos.emplace(placement.text, makePhoto(standardPhoto(placement))).first;
    return found->second;
}

QString TestReadQrFormats::write(const RgbImage& photo, FileFormat format, const QString& name) {
    const QString path =
        _dir.filePath(name + '.' + QString::fromStdString(defaultExtension(format)));
    if (!writeImage(photo, format, path.toStdString())) qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestReadQrFormats::readsEveryPlacementInEveryFormat_data() {
    QTest::addColumn<FileFormat>("format");
    QTest::addColumn<QrPlacement>("placement");
    for (const auto& [name, placement] : standardPlacements())
        for (const auto& [formatName, format] : kFormats)
            QTest::addRow("%s, %s", formatName, name.c_str()) << format << placement;
}

void TestReadQrFormats::readsEveryPlacementInEveryFormat() {
    QFETCH(FileFormat, format);
    QFETCH(QrPlacement, placement);
    const QString path = write(standardPhotoOf(placement), format, "placed");
    QCOMPARE(readQr(path), QByteArray::fromStdString(placement.text));
}

void TestReadQrFormats::readsDngUnderEveryRawExtension_data() {
    QTest::addColumn<QString>("extension");
    for (const char* extension : kRawExtensions)
        QTest::newRow(extension) << extension;
}

void TestReadQrFormats::readsDngUnderEveryRawExtension() {
    QFETCH(QString, extension);
    const QrPlacement placement = placementNamed("perspective");
    const QString path = write(standardPhotoOf(placement), FileFormat::Dng, "raw");
    const QString renamed = _dir.filePath("raw." + extension);
    QFile::remove(renamed);
    QVERIFY(QFile::rename(path, renamed));
    QCOMPARE(readQr(renamed), QByteArray::fromStdString(placement.text));
}

// No preview to fall back on: the decoder has to demosaic the raw itself.
void TestReadQrFormats::readsDngWithoutPreview() {
    PhotoSpec shot;
    shot.width = 1200;
    shot.height = 800;
    shot.qr = QrPlacement{"raw without preview", 0.3, 0.4, 0.5, 15.0};
    const QString path = _dir.filePath("no preview.dng");
    QVERIFY(writeDngWithoutPreview(makePhoto(shot), path.toStdString()));
    QCOMPARE(readQr(path), QByteArray("raw without preview"));
}

// Most photographs of a shoot hold no code; any text here would rename a whole group wrongly.
void TestReadQrFormats::photoWithoutCodeGivesEmptyText_data() {
    QTest::addColumn<FileFormat>("format");
    QTest::addColumn<QByteArray>("option");
    for (const auto& [formatName, format] : kFormats)
        for (const char* option : {"0", "1"})
            QTest::addRow("%s, option %s", formatName, option) << format << QByteArray(option);
}

void TestReadQrFormats::photoWithoutCodeGivesEmptyText() {
    QFETCH(FileFormat, format);
    QFETCH(QByteArray, option);
    static const RgbImage photo = [] {
        PhotoSpec shot;
        shot.width = kStandardWidth;
        shot.height = kStandardHeight;
        shot.seed = 23;
        return makePhoto(shot);
    }();
    const QString path = write(photo, format, "no code");
    QCOMPARE(readQr(path, option.constData()), QByteArray());
}

void TestReadQrFormats::nonAsciiTextAndPathRoundTrip_data() {
    QTest::addColumn<FileFormat>("format");
    QTest::newRow("jpeg") << FileFormat::Jpeg;
    QTest::newRow("dng") << FileFormat::Dng; // the raw path may hand the name to LibRaw
}

void TestReadQrFormats::nonAsciiTextAndPathRoundTrip() {
    QFETCH(FileFormat, format);
    const QByteArray text = "Łódź – 東京 ✓";
    QrPlacement placement;
    placement.text = text.toStdString();
    placement.widthFraction = 0.3;
    placement.angleDegrees = -10;
    QVERIFY(QDir(_dir.path()).mkpath("zdjęcia 東京"));
    const QString path = write(makePhoto(standardPhoto(placement)), format,
                               QStringLiteral("zdjęcia 東京/Łódź ✓ żółć"));
    QCOMPARE(readQr(path), text);
}

// C callers see a text up to its first zero byte; the library writes a blank there instead, so
// that nothing after it is lost.
void TestReadQrFormats::zeroByteBecomesBlank() {
    QrPlacement placement;
    placement.text = std::string("before\0after", 12);
    placement.widthFraction = 0.3;
    const QString path = write(makePhoto(standardPhoto(placement)), FileFormat::Png, "zero byte");
    QCOMPARE(readQr(path), QByteArray("before after"));
}

// Drawn in both orders and on both sides, so that neither the first found nor the first drawn
// can pass for the largest.
void TestReadQrFormats::largerOfTwoCodesWins_data() {
    QTest::addColumn<bool>("largerFirst");
    QTest::newRow("larger drawn first, on the left") << true;
    QTest::newRow("larger drawn second, on the right") << false;
}

void TestReadQrFormats::largerOfTwoCodesWins() {
    QFETCH(bool, largerFirst);
    QrPlacement larger{"the larger card", 0.3, largerFirst ? 0.3 : 0.7, 0.5, 5.0};
    QrPlacement smaller{"the smaller card", 0.12, largerFirst ? 0.8 : 0.2, 0.3, -5.0};
    PhotoSpec shot = standardPhoto(largerFirst ? larger : smaller);
    shot.moreQr.push_back(largerFirst ? smaller : larger);
    const QString path = write(makePhoto(shot), FileFormat::Jpeg, "two codes");
    QCOMPARE(readQr(path), QByteArray("the larger card"));
    QCOMPARE(readQr(path, "1"), QByteArray("the larger card"));
}

// "0" is what the application passes; "1" is thorough; anything else falls back to fast.
void TestReadQrFormats::everyOptionReads_data() {
    QTest::addColumn<QByteArray>("option");
    QTest::addColumn<QrPlacement>("placement");
    for (const char* option : {"0", "1", "", "2"})
        for (const char* name : {"small rotated", "low contrast"})
            QTest::addRow("option \"%s\", %s", option, name)
                << QByteArray(option) << placementNamed(name);
}

void TestReadQrFormats::everyOptionReads() {
    QFETCH(QByteArray, option);
    QFETCH(QrPlacement, placement);
    const QString path = write(standardPhotoOf(placement), FileFormat::Jpeg, "option");
    QCOMPARE(readQr(path, option.constData()), QByteArray::fromStdString(placement.text));
}

QTEST_GUILESS_MAIN(TestReadQrFormats)
// A camera-sized frame is first decoded at a reduced scale, where a small card is too coarse to
// read; only the regions that look like one are decoded again larger. These must still be found.
void TestReadQrFormats::readsSmallCodesInCameraSizedPhotographs_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QrPlacement>("placement");
    QTest::addRow("24 MP, 3 %% card, rotated")
        << 6000 << 4000 << QrPlacement{"LOT-0003 small card", 0.03, 0.3, 0.6, 20.0};
    QTest::addRow("12 MP, 4 %% card, blurred, low contrast, in perspective")
        << 4240 << 2832
        << QrPlacement{"LOT-0004 faint card", 0.04, 0.7, 0.3, -35.0, 0.1, 1.2, 0.35};
    QTest::addRow("24 MP, 10 %% card, very blurred, low contrast")
        << 6000 << 4000 << QrPlacement{"LOT-0010 soft card", 0.10, 0.55, 0.45, 60.0, 0.0, 2.5, 0.3};
    QTest::addRow("24 MP, no card") << 6000 << 4000 << QrPlacement{};
}

void TestReadQrFormats::readsSmallCodesInCameraSizedPhotographs() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QrPlacement, placement);
    PhotoSpec shot;
    shot.width = width;
    shot.height = height;
    shot.seed = 7;
    if (!placement.text.empty()) shot.qr = placement;
    const QString path = write(makePhoto(shot), FileFormat::Jpeg, "camera");
    QCOMPARE(readQr(path), QByteArray::fromStdString(placement.text));
}

#include "tst_read_qr_formats.moc"
