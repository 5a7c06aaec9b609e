// The format is told by a file's first bytes: ISO media files (Canon's CR3, HEIC, AVIF) by their
// brand, so that a CR3 reaches LibRaw, a HEIF still reaches libheif, and a video does neither.
#include "image_format.h"

#include <QTest>

using vornik::ImageFormat;

Q_DECLARE_METATYPE(vornik::ImageFormat)

namespace {

// An "ftyp" box: size, type, major brand, minor version, compatible brands.
QByteArray ftyp(const char* major, const QList<const char*>& compatible) {
    QByteArray box;
    const int size = 16 + 4 * int(compatible.size());
    box.append(char(size >> 24))
        .append(char(size >> 16))
        .append(char(size >> 8))
        .append(char(size));
    box.append("ftyp").append(major, 4).append(QByteArray(4, '\0'));
    for (const char* brand : compatible)
        box.append(brand, 4);
    return box + QByteArray("\0\0\0\x08meta", 8);
}

} // namespace

class TestImageFormat : public QObject {
    Q_OBJECT
  private slots:
    void isoMediaByBrand_data();
    void isoMediaByBrand();
};

void TestImageFormat::isoMediaByBrand_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ImageFormat>("format");
    QTest::newRow("Canon CR3") << ftyp("crx ", {"crx ", "isom"}) << ImageFormat::CameraRaw;
    QTest::newRow("iPhone HEIC") << ftyp("heic", {"mif1", "heic"}) << ImageFormat::Heif;
    QTest::newRow("camera HEIF") << ftyp("mif1", {"heic", "miaf"}) << ImageFormat::Heif;
    QTest::newRow("AVIF") << ftyp("avif", {"avif", "mif1", "miaf"}) << ImageFormat::Heif;
    QTest::newRow("HEIF still only among the compatible brands")
        << ftyp("miaf", {"mif1"}) << ImageFormat::Heif;
    QTest::newRow("MP4 video") << ftyp("isom", {"isom", "iso2", "mp41"}) << ImageFormat::Unknown;
    QTest::newRow("QuickTime video") << ftyp("qt  ", {"qt  "}) << ImageFormat::Unknown;
    // A brand past the box's own end belongs to the next box.
    QByteArray cut = ftyp("isom", {"mp41"});
    cut[3] = 16;
    QTest::newRow("brand beyond the box") << cut + "heic" << ImageFormat::Unknown;
    QTest::newRow("box cut short") << ftyp("heic", {}).left(10) << ImageFormat::Unknown;
}

void TestImageFormat::isoMediaByBrand() {
    QFETCH(QByteArray, bytes);
    QFETCH(ImageFormat, format);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    QCOMPARE(vornik::sniffFormat({data, std::size_t(bytes.size())}), format);
}

QTEST_GUILESS_MAIN(TestImageFormat)
#include "tst_image_format.moc"
