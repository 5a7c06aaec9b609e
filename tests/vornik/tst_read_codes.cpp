// Codes of the symbologies besides QR: each read from a label in a photograph, only where the
// caller's set asks for it; the default set reading exactly as vornik_read_with_status does;
// and the linear labels on which zxing-cpp 1.4's own search ends the process.
#include "photo_fixtures.h"
#include "vornik/read_qr.h"

#include <QTemporaryDir>
#include <QTest>
#include <ZXing/ReadBarcode.h>
#include <cmath>
#include <sys/wait.h>
#include <unistd.h>

using namespace fixtures;

Q_DECLARE_METATYPE(fixtures::Symbology)
Q_DECLARE_METATYPE(fixtures::FileFormat)
Q_DECLARE_METATYPE(fixtures::PhotoSpec)

namespace {

constexpr std::uint32_t kLinear = VORNIK_CODE_128 | VORNIK_CODE_39 | VORNIK_CODE_93 |
                                  VORNIK_CODABAR | VORNIK_ITF | VORNIK_EAN_UPC;
constexpr std::uint32_t kEvery = kLinear | VORNIK_QR_CODE | VORNIK_MICRO_QR_CODE |
                                 VORNIK_DATA_MATRIX | VORNIK_AZTEC | VORNIK_PDF417;

PhotoSpec frame(int width = 1200, int height = 800, std::uint32_t seed = 3) {
    PhotoSpec shot;
    shot.width = width;
    shot.height = height;
    shot.seed = seed;
    return shot;
}

BarcodePlacement label(Symbology symbology, const std::string& text, double widthFraction,
                       double centreX = 0.5, double centreY = 0.5, double angle = 4.0) {
    BarcodePlacement placement;
    placement.symbology = symbology;
    placement.text = text;
    placement.widthFraction = widthFraction;
    placement.centreX = centreX;
    placement.centreY = centreY;
    placement.angleDegrees = angle;
    return placement;
}

// Frames on which Debian's zxing-cpp 1.4.0 aborts, first one Code 128 label of about 500 × 220
// pixels in a 1200 × 800 photograph. Its short text makes bars coarse enough to be read again
// at the search's own smaller scale.
PhotoSpec code128Hazard() {
    PhotoSpec shot = frame(1200, 800, 11);
    BarcodePlacement one = label(Symbology::Code128, "B42", 500.0 / 1200, 0.5, 0.5, 0.0);
    one.heightFraction = 220.0 / 800;
    shot.barcodes.push_back(one);
    return shot;
}

PhotoSpec twoCopies() {
    PhotoSpec shot = frame(1200, 800, 12);
    shot.barcodes.push_back(label(Symbology::Code128, "B42", 0.3, 0.25, 0.25, 0.0));
    shot.barcodes.push_back(label(Symbology::Code128, "B42", 0.3, 0.72, 0.75, 0.0));
    return shot;
}

// Read only by the search's quarter-turned scan.
PhotoSpec uprightLabel() {
    PhotoSpec shot = frame(1200, 800, 13);
    shot.barcodes.push_back(label(Symbology::Code128, "B42", 0.45, 0.5, 0.5, 90.0));
    return shot;
}

PhotoSpec withCard(PhotoSpec shot, const std::string& text, double destroyedCentre = 0.0) {
    shot.qr = QrPlacement{text, 0.25, 0.3, 0.45, 6.0};
    shot.qr->destroyedCentre = destroyedCentre;
    return shot;
}

PhotoSpec withEan(PhotoSpec shot) {
    shot.barcodes.push_back(label(Symbology::Ean13, "4006381333931", 0.3, 0.72, 0.7, -3.0));
    return shot;
}

struct CodeRead {
    int status = -1;
    QByteArray text;
    QByteArray reason;
    std::uint32_t symbology = 0;
    QByteArray name;
    int width = 0;
    int height = 0;
    double centreX = 0;
    double centreY = 0;
};

// One call, its answer copied out at once, as the contract asks of every caller.
CodeRead readCodes(const QString& path, const char* option, std::uint32_t set) {
    const vornik_code_status& answer = *vornik_read_codes(path.toUtf8().constData(), option, set);
    CodeRead read{answer.read.status,    answer.read.text,  answer.read.reason, answer.symbology,
                  answer.symbology_name, answer.read.width, answer.read.height};
    for (const vornik_point& corner : answer.read.corners) {
        read.centreX += corner.x / 4.0;
        read.centreY += corner.y / 4.0;
    }
    return read;
}

} // namespace

class TestReadCodes : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void readsEachSymbology_data();
    void readsEachSymbology();
    void setDecidesWhatIsRead_data();
    void setDecidesWhatIsRead();
    void defaultSetReadsAsBefore_data();
    void defaultSetReadsAsBefore();
    void thoroughModeReadsFinerBars();
    void linearLabelsNeverAbort_data();
    void linearLabelsNeverAbort();
    void fixturesStillAbortZxingsOwnSearch_data();
    void fixturesStillAbortZxingsOwnSearch();

  private:
    QTemporaryDir _dir;
    QString write(const PhotoSpec& shot, const QString& name, FileFormat format = FileFormat::Jpeg);
};

QString TestReadCodes::write(const PhotoSpec& shot, const QString& name, FileFormat format) {
    const QString path = _dir.filePath(name);
    return writeImage(makePhoto(shot), format, path.toStdString()) ? path : QString();
}

void TestReadCodes::initTestCase() {
    QVERIFY(_dir.isValid());
    QVERIFY(!write(withEan(frame()), "ean.jpg").isEmpty());
    QVERIFY(!write(withEan(withCard(frame(), "CARD-0042")), "card and ean.jpg").isEmpty());
    QVERIFY(!write(withCard(frame(), "CARD-0042"), "card.jpg").isEmpty());
    QVERIFY(!write(withCard(frame(), "CARD-0042", 0.5), "destroyed.jpg").isEmpty());
    PhotoSpec destroyedAndLabel = withCard(frame(), "CARD-0042", 0.5);
    destroyedAndLabel.barcodes.push_back(
        label(Symbology::Code128, "BRINDLE-0042", 0.4, 0.7, 0.75, 2.0));
    QVERIFY(!write(destroyedAndLabel, "destroyed and label.jpg").isEmpty());
    QVERIFY(!write(frame(), "plain.jpg").isEmpty());
    QVERIFY(!write(code128Hazard(), "hazard.jpg").isEmpty());
}

void TestReadCodes::readsEachSymbology_data() {
    QTest::addColumn<Symbology>("symbology");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("widthFraction");
    QTest::addColumn<QByteArray>("expected"); // as read: check digits added, start and stop gone
    QTest::addColumn<uint>("bit");
    QTest::addColumn<QByteArray>("name");

    const struct {
        Symbology symbology;
        const char* text;
        double width;
        const char* expected;
        std::uint32_t bit;
        const char* name;
    } rows[] = {
        {Symbology::MicroQr, "MQ-0042", 0.12, "MQ-0042", VORNIK_MICRO_QR_CODE, "Micro QR Code"},
        {Symbology::DataMatrix, "DM-0042", 0.15, "DM-0042", VORNIK_DATA_MATRIX, "Data Matrix"},
        {Symbology::Aztec, "AZ-CARD-0042", 0.2, "AZ-CARD-0042", VORNIK_AZTEC, "Aztec"},
        {Symbology::Pdf417, "PDF-CARD-0042", 0.4, "PDF-CARD-0042", VORNIK_PDF417, "PDF417"},
        {Symbology::Code128, "BRINDLE-0042", 0.4, "BRINDLE-0042", VORNIK_CODE_128, "Code 128"},
        {Symbology::Code39, "CARD-0042", 0.45, "CARD-0042", VORNIK_CODE_39, "Code 39"},
        {Symbology::Code93, "CARD-0042", 0.4, "CARD-0042", VORNIK_CODE_93, "Code 93"},
        {Symbology::Codabar, "A40156B", 0.4, "40156", VORNIK_CODABAR, "Codabar"},
        {Symbology::Itf, "0042004200", 0.4, "0042004200", VORNIK_ITF, "ITF"},
        {Symbology::Ean13, "4006381333931", 0.35, "4006381333931", VORNIK_EAN_UPC, "EAN-13"},
        {Symbology::Ean8, "96385074", 0.3, "96385074", VORNIK_EAN_UPC, "EAN-8"},
        {Symbology::UpcA, "036000291452", 0.35, "036000291452", VORNIK_EAN_UPC, "UPC-A"},
        {Symbology::UpcE, "01234565", 0.3, "01234565", VORNIK_EAN_UPC, "UPC-E"},
    };
    for (const auto& row : rows) {
        QTest::addRow("%s", row.name)
            << row.symbology << QByteArray(row.text) << row.width << QByteArray(row.expected)
            << uint(row.bit) << QByteArray(row.name);
    }
}

// Each label alone in a photograph, as a JPEG and as the preview of a camera raw file, read
// under its own bit and under every bit at once; the corners must surround the label.
void TestReadCodes::readsEachSymbology() {
    QFETCH(Symbology, symbology);
    QFETCH(QByteArray, text);
    QFETCH(double, widthFraction);
    QFETCH(QByteArray, expected);
    QFETCH(uint, bit);
    QFETCH(QByteArray, name);

    // 3000 pixels wide: the other symbologies are read at half size, whose corners must come
    // back in the full picture's pixels.
    PhotoSpec shot = frame(3000, 2000, 5);
    shot.barcodes.push_back(label(symbology, text.toStdString(), widthFraction, 0.55, 0.45, 3.0));
    for (const FileFormat format : {FileFormat::Jpeg, FileFormat::Dng}) {
        const QString path = write(
            shot, QString("%1.%2").arg(QString(name), defaultExtension(format).c_str()), format);
        QVERIFY(!path.isEmpty());
        for (const std::uint32_t set : {std::uint32_t(bit), kEvery}) {
            const CodeRead read = readCodes(path, "0", set);
            const QByteArray where = path.toUtf8() + " set " + QByteArray::number(set, 16);
            QVERIFY2(read.status == VORNIK_CODE, where.constData());
            QCOMPARE(read.text, expected);
            QCOMPARE(read.name, name);
            QCOMPARE(read.symbology, std::uint32_t(bit));
            QCOMPARE(read.width, 3000);
            QCOMPARE(read.height, 2000);
            const double reach = widthFraction * 3000 / 2;
            QVERIFY2(std::abs(read.centreX - 0.55 * 3000) < reach, where.constData());
            QVERIFY2(std::abs(read.centreY - 0.45 * 2000) < reach, where.constData());
        }
    }
}

void TestReadCodes::setDecidesWhatIsRead_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<uint>("set");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("name");

    // A product in the frame never starts a group unless its symbology is asked for.
    QTest::newRow("EAN, default set")
        << "ean.jpg" << 0u << int(VORNIK_NO_CODE) << QByteArray() << QByteArray();
    QTest::newRow("EAN, QR asked for")
        << "ean.jpg" << uint(VORNIK_QR_CODE) << int(VORNIK_NO_CODE) << QByteArray() << QByteArray();
    QTest::newRow("EAN, every symbology but EAN and UPC")
        << "ean.jpg" << uint(kEvery & ~std::uint32_t(VORNIK_EAN_UPC)) << int(VORNIK_NO_CODE)
        << QByteArray() << QByteArray();
    QTest::newRow("EAN, asked for") << "ean.jpg" << uint(VORNIK_EAN_UPC) << int(VORNIK_CODE)
                                    << QByteArray("4006381333931") << QByteArray("EAN-13");
    QTest::newRow("EAN, only bits this version does not know")
        << "ean.jpg" << (1u << 30) << int(VORNIK_NO_CODE) << QByteArray() << QByteArray();
    // The card is the answer whenever QR is asked for, and only then.
    QTest::newRow("card and EAN, every symbology")
        << "card and ean.jpg" << uint(kEvery) << int(VORNIK_CODE) << QByteArray("CARD-0042")
        << QByteArray("QR Code");
    QTest::newRow("card and EAN, EAN alone")
        << "card and ean.jpg" << uint(VORNIK_EAN_UPC) << int(VORNIK_CODE)
        << QByteArray("4006381333931") << QByteArray("EAN-13");
    // A card located but not decoded stays undecodable, unless another code was read.
    QTest::newRow("destroyed card, every symbology")
        << "destroyed.jpg" << uint(kEvery) << int(VORNIK_UNDECODABLE) << QByteArray()
        << QByteArray();
    QTest::newRow("destroyed card and a label")
        << "destroyed and label.jpg" << uint(VORNIK_QR_CODE | VORNIK_CODE_128) << int(VORNIK_CODE)
        << QByteArray("BRINDLE-0042") << QByteArray("Code 128");
    QTest::newRow("nothing, every symbology")
        << "plain.jpg" << uint(kEvery) << int(VORNIK_NO_CODE) << QByteArray() << QByteArray();
    QTest::newRow("missing, every symbology")
        << "gone.jpg" << uint(kEvery) << int(VORNIK_UNREADABLE) << QByteArray() << QByteArray();
}

void TestReadCodes::setDecidesWhatIsRead() {
    QFETCH(QString, file);
    QFETCH(uint, set);
    QFETCH(int, status);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, name);
    for (const char* mode : {"0", "1"}) {
        const CodeRead read = readCodes(_dir.filePath(file), mode, set);
        QCOMPARE(read.status, status);
        QCOMPARE(read.text, text);
        QCOMPARE(read.name, name);
        QCOMPARE(read.symbology == 0, name.isEmpty());
    }
}

void TestReadCodes::defaultSetReadsAsBefore_data() {
    QTest::addColumn<QString>("file");
    for (const char* file : {"card.jpg", "destroyed.jpg", "plain.jpg", "ean.jpg",
                             "destroyed and label.jpg", "gone.jpg"})
        QTest::newRow(file) << QString(file);
}

// The default set is the QR read itself: the same record, field for field, in both modes.
void TestReadCodes::defaultSetReadsAsBefore() {
    QFETCH(QString, file);
    const QByteArray path = _dir.filePath(file).toUtf8();
    for (const char* mode : {"0", "1"}) {
        const vornik_read_status before = *vornik_read_with_status(path.constData(), mode);
        const QByteArray beforeText = before.text, beforeReason = before.reason;
        for (const std::uint32_t set : {0u, std::uint32_t(VORNIK_QR_CODE)}) {
            const vornik_code_status& now = *vornik_read_codes(path.constData(), mode, set);
            QCOMPARE(now.read.status, before.status);
            QCOMPARE(QByteArray(now.read.text), beforeText);
            QCOMPARE(QByteArray(now.read.reason), beforeReason);
            QCOMPARE(now.read.width, before.width);
            QCOMPARE(now.read.height, before.height);
            for (std::size_t i = 0; i < 4; ++i) {
                QCOMPARE(now.read.corners[i].x, before.corners[i].x);
                QCOMPARE(now.read.corners[i].y, before.corners[i].y);
            }
            const bool code = before.status == VORNIK_CODE;
            QCOMPARE(QByteArray(now.symbology_name), QByteArray(code ? "QR Code" : ""));
            QCOMPARE(now.symbology, code ? std::uint32_t(VORNIK_QR_CODE) : 0u);
        }
    }
}

// Bars a pixel wide at the working scale are read only by the thorough mode, at a larger scale;
// the corners still come back in the picture's own pixels.
void TestReadCodes::thoroughModeReadsFinerBars() {
    PhotoSpec shot = frame(3000, 2000, 7);
    BarcodePlacement small = label(Symbology::Code128, "BRINDLE-0042", 0.14, 0.55, 0.45, 3.0);
    small.heightFraction = 0.1;
    shot.barcodes.push_back(small);
    const QString path = write(shot, "small label.jpg");
    QVERIFY(!path.isEmpty());
    QCOMPARE(readCodes(path, "0", VORNIK_CODE_128).status, int(VORNIK_NO_CODE));
    const CodeRead read = readCodes(path, "1", VORNIK_CODE_128);
    QCOMPARE(read.status, int(VORNIK_CODE));
    QCOMPARE(read.text, QByteArray("BRINDLE-0042"));
    QVERIFY(std::abs(read.centreX - 0.55 * 3000) < 0.07 * 3000);
    QVERIFY(std::abs(read.centreY - 0.45 * 2000) < 0.1 * 2000);
}

void TestReadCodes::linearLabelsNeverAbort_data() {
    QTest::addColumn<PhotoSpec>("shot");
    QTest::newRow("one Code 128 label") << code128Hazard();
    QTest::newRow("two copies of one label") << twoCopies();
    QTest::newRow("a label standing upright") << uprightLabel();
}

// Reaching zxing-cpp's failing assertion ends this test's process, which ctest reports.
void TestReadCodes::linearLabelsNeverAbort() {
    QFETCH(PhotoSpec, shot);
    const QString path = write(shot, "linear.jpg");
    QVERIFY(!path.isEmpty());
    for (const char* mode : {"0", "1"})
        for (const std::uint32_t set : {kLinear, kEvery, std::uint32_t(VORNIK_CODE_128)}) {
            const CodeRead read = readCodes(path, mode, set);
            QCOMPARE(read.status, int(VORNIK_CODE));
            QCOMPARE(read.text, QByteArray("B42"));
            QCOMPARE(read.name, QByteArray("Code 128"));
        }
}

void TestReadCodes::fixturesStillAbortZxingsOwnSearch_data() {
    linearLabelsNeverAbort_data();
}

// The frames above are worth their rows only while zxing-cpp's own search, with its default
// options, still aborts on them; a zxing-cpp without the fault makes this a skip.
void TestReadCodes::fixturesStillAbortZxingsOwnSearch() {
    QFETCH(PhotoSpec, shot);
    const RgbImage photo = makePhoto(shot);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Only the library's own message on stderr, not this program's crash handler's.
        signal(SIGABRT, SIG_DFL);
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::LinearCodes);
        const auto found = ZXing::ReadBarcodes(
            ZXing::ImageView(photo.rgb.data(), photo.width, photo.height, ZXing::ImageFormat::RGB),
            hints);
        _exit(found.empty() ? 2 : 0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        QSKIP("this zxing-cpp reads the frame without aborting");
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT,
             "zxing-cpp neither aborted nor read the frame");
}

QTEST_GUILESS_MAIN(TestReadCodes)
#include "tst_read_codes.moc"
