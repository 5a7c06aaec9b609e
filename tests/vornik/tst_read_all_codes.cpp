// Every code of a frame: the distinct codes that vornik_read_all_codes gives, largest first, each
// where it is in the frame, and its first answer always the very answer of vornik_read_codes.
#include "photo_fixtures.h"
#include "vornik/read_qr.h"

#include <QTemporaryDir>
#include <QTest>

using namespace fixtures;

// Renders photos with codes at known places, saves them as JPEG and reads each through both
// vornik_read_codes and vornik_read_all_codes. The first answer of the second call must equal the
// only answer of the first, and its list must hold the expected texts in order, each near the
// centre where its card was placed. A PhotoSpec travels as row data, which is why it is declared
// as a metatype here.
Q_DECLARE_METATYPE(fixtures::PhotoSpec)

namespace {

// Sizes and centres are fractions of the frame, so one set of numbers serves frames of any
// resolution.
QrPlacement card(const std::string& text, double widthFraction, double centreX, double centreY) {
    QrPlacement placement;
    placement.text = text;
    placement.widthFraction = widthFraction;
    placement.centreX = centreX;
    placement.centreY = centreY;
    return placement;
}

PhotoSpec frame(int width, int height, std::uint32_t seed) {
    PhotoSpec shot;
    shot.width = width;
    shot.height = height;
    shot.seed = seed;
    return shot;
}

// Holds its own copies of the strings, and the centre as a fraction of the frame, directly
// comparable with the centres column.
struct Code {
    QByteArray text;
    QByteArray name;
    double centreX = 0;
    double centreY = 0;
};

} // namespace

class TestReadAllCodes : public QObject {
    Q_OBJECT
  private slots:
    // Runs once before the other tests; if it fails, Qt Test skips them.
    void initTestCase() { QVERIFY(_dir.isValid()); }
    void codesOfAFrame_data();
    void codesOfAFrame();

  private:
    // Removes the written photos when the test object is destroyed.
    QTemporaryDir _dir;
};

void TestReadAllCodes::codesOfAFrame_data() {
    QTest::addColumn<PhotoSpec>("shot");
    QTest::addColumn<uint>("set");
    // Texts largest first, each with where its card's centre is, in fractions of the frame.
    QTest::addColumn<QByteArrayList>("texts");
    QTest::addColumn<QList<QPointF>>("centres");

    PhotoSpec two = frame(1200, 800, 21);
    two.qr = card("SIB-A", 0.32, 0.72, 0.5);
    two.moreQr.push_back(card("SIB-B", 0.26, 0.27, 0.45));
    QTest::newRow("two cards") << two << uint(VORNIK_QR_CODE) << QByteArrayList{"SIB-A", "SIB-B"}
                               << QList<QPointF>{{0.72, 0.5}, {0.27, 0.45}};

    // A 24 MP frame is read at a quarter of its sides first: the corners come back in its own.
    PhotoSpec large = frame(6000, 4000, 22);
    // The first card placed is the smaller one here, so the expected order follows size and not
    // placement.
    large.qr = card("BIG-1", 0.2, 0.3, 0.3);
    large.moreQr.push_back(card("BIG-2", 0.22, 0.7, 0.65));
    QTest::newRow("two cards, 24 MP")
        << large << uint(VORNIK_QR_CODE) << QByteArrayList{"BIG-2", "BIG-1"}
        << QList<QPointF>{{0.7, 0.65}, {0.3, 0.3}};

    // Two cards with one text give a single entry, placed at the larger card: 0.3 of the width
    // against 0.25.
    PhotoSpec same = frame(1200, 800, 23);
    same.qr = card("TWIN", 0.3, 0.3, 0.5);
    same.moreQr.push_back(card("TWIN", 0.25, 0.72, 0.5));
    QTest::newRow("one code on two cards")
        << same << uint(VORNIK_QR_CODE) << QByteArrayList{"TWIN"} << QList<QPointF>{{0.3, 0.5}};

    PhotoSpec one = frame(1200, 800, 24);
    one.qr = card("ALONE", 0.3, 0.5, 0.5);
    QTest::newRow("one card") << one << uint(VORNIK_QR_CODE) << QByteArrayList{"ALONE"}
                              << QList<QPointF>{{0.5, 0.5}};

    PhotoSpec label = frame(1200, 800, 25);
    // No centre is set, so the placement's defaults apply, and the row expects them in the middle
    // of the frame.
    BarcodePlacement bars;
    bars.symbology = Symbology::Code128;
    bars.text = "BADGE-7";
    bars.widthFraction = 0.45;
    label.barcodes.push_back(bars);
    QTest::newRow("a linear label") << label << uint(VORNIK_QR_CODE | VORNIK_CODE_128)
                                    << QByteArrayList{"BADGE-7"} << QList<QPointF>{{0.5, 0.5}};

    // Even with no code found, the test wants a non-null list with a count of zero.
    QTest::newRow("no code") << frame(1200, 800, 26) << uint(VORNIK_QR_CODE) << QByteArrayList{}
                             << QList<QPointF>{};
}

void TestReadAllCodes::codesOfAFrame() {
    QFETCH(PhotoSpec, shot);
    QFETCH(uint, set);
    QFETCH(QByteArrayList, texts);
    QFETCH(QList<QPointF>, centres);
    // Each row writes one file under its own name, and both option values read that same file.
    const QByteArray path = _dir.filePath(QTest::currentDataTag()).toUtf8() + ".jpg";
    QVERIFY(writeImage(makePhoto(shot), FileFormat::Jpeg, path.toStdString()));

    for (const char* option : {"0", "1"}) {
        // The first answer is the one vornik_read_codes gives, field by field.
        const vornik_code_status expected = *vornik_read_codes(path.constData(), option, set);
        // Text and name are copied before the second call, so the comparison does not depend on
        // what that call does with the storage behind the first result.
        const QByteArray expectedText = expected.read.text;
        const QByteArray expectedName = expected.symbology_name;
        // A reference, not a copy: everything needed from it is read before the next round calls
        // the library again.
        const vornik_codes_status& all = *vornik_read_all_codes(path.constData(), option, set);
        QCOMPARE(all.first.read.status, expected.read.status);
        QCOMPARE(QByteArray(all.first.read.text), expectedText);
        QCOMPARE(all.first.symbology, expected.symbology);
        QCOMPARE(QByteArray(all.first.symbology_name), expectedName);
        for (std::size_t i = 0; i < 4; ++i) {
            QCOMPARE(all.first.read.corners[i].x, expected.read.corners[i].x);
            QCOMPARE(all.first.read.corners[i].y, expected.read.corners[i].y);
        }

        QVERIFY(all.codes != nullptr);
        // Returns on a mismatch, so the loops below can index codes, texts and centres alike.
        QCOMPARE(all.count, qsizetype(texts.size()));
        QList<Code> codes;
        for (std::int32_t i = 0; i < all.count; ++i) {
            Code code{all.codes[i].text, all.codes[i].symbology_name};
            for (const vornik_point& corner : all.codes[i].corners) {
                // Adds a quarter of each corner, already divided by the frame's size. Corners at x
                // = 300, 420, 420 and 300 in a frame 1200 wide give 0.3.
                code.centreX += corner.x / 4.0 / shot.width;
                code.centreY += corner.y / 4.0 / shot.height;
            }
            codes.append(code);
        }
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QCOMPARE(codes[i].text, texts[i]);
            // 0.03 allows 36 pixels across a frame 1200 wide and 180 across one 6000 wide. Corners
            // left in the coordinates of a reduced image would miss by far more.
            QVERIFY2(std::abs(codes[i].centreX - centres[i].x()) < 0.03 &&
                         std::abs(codes[i].centreY - centres[i].y()) < 0.03,
                     qPrintable(QStringLiteral("%1 at %2, %3")
                                    .arg(QString::fromUtf8(codes[i].text))
                                    .arg(codes[i].centreX)
                                    .arg(codes[i].centreY)));
        }
        // The largest code in the list must also be the one the single read gives; with an empty
        // list there is nothing to compare.
        if (!codes.isEmpty()) {
            QCOMPARE(codes.first().text, expectedText);
            QCOMPARE(codes.first().name, expectedName);
            QCOMPARE(all.codes[0].symbology, expected.symbology);
        }
    }
}

// Needs no display, since only a core application is created.
QTEST_GUILESS_MAIN(TestReadAllCodes)
#include "tst_read_all_codes.moc"
