// Cards that photographers' cameras see and the fast mode must still read, each the drawn
// counterpart of a kind of real photograph it once missed: a code filling the frame, a large
// card in perspective, a dense code, a dense code on a bent page, a card round a can, light modules
// on a dark ground, a card out of focus.
#include "photo_fixtures.h"
#include "read_qr_call.h"

#include <QTemporaryDir>
#include <QTest>

using namespace fixtures;

Q_DECLARE_METATYPE(fixtures::FileFormat)
Q_DECLARE_METATYPE(fixtures::QrPlacement)

namespace {

// A text that needs a code of version 20 or more at error correction M: 137 modules a side.
std::string denseText() {
    std::string text = "LOT-7731 ";
    while (text.size() < 700)
        text += "https://photos.example.com/g/" + std::to_string(text.size()) + " ";
    return text;
}

QrPlacement placement(std::string text, double widthFraction, double angle, double perspective = 0,
                      double contrast = 1, double bend = 0) {
    QrPlacement p;
    p.text = std::move(text);
    p.widthFraction = widthFraction;
    p.centreX = 0.48;
    p.centreY = 0.52;
    p.angleDegrees = angle;
    p.perspective = perspective;
    p.contrast = contrast;
    p.bend = bend;
    return p;
}

} // namespace

class TestReadQrHardCards : public QObject {
    Q_OBJECT

  private slots:
    void fastModeReads_data();
    void fastModeReads();

  private:
    QTemporaryDir _dir;
};

void TestReadQrHardCards::fastModeReads_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<FileFormat>("format");
    QTest::addColumn<QrPlacement>("card");
    QTest::addColumn<double>("noise");
    // Heavy noise stands for the texture of ink: with large modules it punches holes into them
    // under zxing-cpp's local threshold.
    QTest::addRow("close-up filling a 3 MP frame")
        << 2000 << 1500 << FileFormat::Jpeg << placement("CLOSE-0002", 0.74, 3, 0, 0.7) << 20.0;
    QTest::addRow("close-up filling a 12 MP frame")
        << 4000 << 3000 << FileFormat::Jpeg << placement("CLOSE-0001", 0.72, 3, 0, 0.7) << 6.0;
    QTest::addRow("large keystoned card in a 12 MP frame")
        << 4000 << 3000 << FileFormat::Jpeg << placement("K-0012", 0.2, 4, 0.15, 0.7) << 6.0;
    // Its far side 40 % of its near one, at low contrast: zxing-cpp's own reader reads it (at
    // the third-scale layer of its pyramid, and not at every seed), the fast mode does not yet
    // locate it at all.
    QTest::addRow("strongly keystoned card in a 12 MP frame")
        << 4000 << 3000 << FileFormat::Jpeg << placement("K-0012", 0.2, 30, 0.6, 0.4) << 6.0;
    QTest::addRow("the same card at 2000 px as PNG")
        << 2000 << 1500 << FileFormat::Png << placement("K-0012", 0.2, 4, 0.15, 0.7) << 6.0;
    QTest::addRow("dense code in a 12 MP frame")
        << 4000 << 3000 << FileFormat::Jpeg << placement(denseText(), 0.45, 8) << 6.0;
    // Rows bowed by three modules in the middle: one projective map from the corners misses the
    // middle of the symbol, its alignment patterns do not.
    QTest::addRow("dense code on a bent page, 12 MP")
        << 4000 << 3000 << FileFormat::Jpeg << placement(denseText(), 0.45, 8, 0, 1, 0.03) << 6.0;
    // Wrapped over 137 degrees of a can: the columns at the card's edges are under half as wide as
    // those in its middle, which puts the middle of a version 6 symbol (41 modules a side, one
    // alignment pattern) off any projective map from its patterns; its timing patterns show
    // where its columns are.
    QrPlacement can = placement(
        "CAN-0006 https://shop.example.com/tea/oolong/tieguanyin?batch=2017-10-13&lot=J68574", 0.3,
        2);
    can.wrap = 2.4;
    QTest::addRow("card round a can, 3 MP") << 2000 << 1500 << FileFormat::Jpeg << can << 6.0;
    QTest::addRow("dense code in perspective, 3 MP")
        << 2000 << 1500 << FileFormat::Jpeg << placement(denseText(), 0.6, -3, 0.1) << 6.0;
    // Light modules on a dark ground: no finder pattern for the first passes, and too coarse to
    // look busy at the scales they see.
    QTest::addRow("inverted card in a 12 MP frame")
        << 4000 << 3000 << FileFormat::Jpeg << placement("INVERTED-0042", 0.25, 10, 0, -0.8) << 6.0;
    // Blurred by over half a module (a sigma of 9 pixels, modules of 16): nothing looks busy
    // enough to scan, and no pass reads it until its edges are steepened.
    QrPlacement soft = placement("SOFT-0016", 0.12, 5, 0, 0.5);
    soft.blurSigma = 9;
    QTest::addRow("card out of focus in a 12 MP frame")
        << 4000 << 3000 << FileFormat::Jpeg << soft << 6.0;
    QTest::addRow("inverted card in a 2 MP frame")
        << 1600 << 1067 << FileFormat::Png << placement("INVERTED-0043", 0.3, -20, 0.1, -0.6)
        << 6.0;
}

void TestReadQrHardCards::fastModeReads() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(FileFormat, format);
    QFETCH(QrPlacement, card);
    QFETCH(double, noise);
    PhotoSpec shot;
    shot.width = width;
    shot.height = height;
    shot.seed = 5;
    shot.noise = noise;
    shot.qr = card;
    const QString path = _dir.filePath(QString("card.") + defaultExtension(format).c_str());
    QVERIFY(writeImage(makePhoto(shot), format, path.toStdString()));
    QEXPECT_FAIL("strongly keystoned card in a 12 MP frame",
                 "no finder pattern of so foreshortened a card is found", Abort);
    QCOMPARE(readQr(path), QByteArray::fromStdString(card.text));
}

QTEST_GUILESS_MAIN(TestReadQrHardCards)
#include "tst_read_qr_hard_cards.moc"
