// Cards that are in the picture but not located by all three finder patterns: one pattern under a
// thumb, a disk of glare over a corner, heavy blur. Where the data survives, the card is read
// through its finder patterns redrawn; where it does not, the answer must be "located, not
// decodable" with the card's corners, so that the photographs after it are held instead of
// joining the previous subject's group; a frame without a card must still answer "no code".
#include "photo_fixtures.h"
#include "read_qr_call.h"

#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <cmath>
#include <numbers>

using namespace fixtures;

namespace {

constexpr char kShortText[] = "CARD-0042";                  // version 1: 21 modules
constexpr char kLongerText[] = "LOT-0042 Smith family, 5B"; // version 2: 25 modules

// A frame and its card, turned by `angle` degrees, with what keeps it from being read.
struct Shot {
    int width = 1200;
    int height = 800;
    const char* text = kShortText; // nullptr: no card
    int modules = 21;              // of the text's code
    double widthFraction = 0.3;
    double angle = 8;
    int hiddenFinder = -1;
    int glareCorner = -1; // a disk of glare on that corner, its radius a quarter of the symbol
    double blur = 0;      // as a fraction of the code's module: past about half, none is read
    bool ruined = false;  // a third of the centre inverted: past error correction, clear of the
                          // timing patterns
    double noise = 6;

    double module() const { return widthFraction * width / (modules + 8); }
    PhotoSpec picture() const {
        PhotoSpec picture;
        picture.width = width;
        picture.height = height;
        picture.seed = 3;
        picture.noise = noise;
        if (!text) return picture;
        QrPlacement card;
        card.text = text;
        card.widthFraction = widthFraction;
        card.centreX = 0.45;
        card.centreY = 0.52;
        card.angleDegrees = angle;
        card.hiddenFinder = hiddenFinder;
        card.glareRadius = glareCorner >= 0 ? 0.25 : 0.0;
        card.glareCorner = glareCorner;
        card.blurSigma = blur * module();
        card.destroyedCentre = ruined ? 0.35 : 0.0;
        picture.qr = card;
        return picture;
    }
};

Shot hidden(Shot shot, int finder) {
    shot.hiddenFinder = finder;
    return shot;
}

Shot glared(Shot shot, int corner) {
    shot.glareCorner = corner;
    return shot;
}

Shot ruined(Shot shot) {
    shot.ruined = true;
    return shot;
}

Shot withoutCard(Shot shot, double noise) {
    shot.text = nullptr;
    shot.noise = noise;
    return shot;
}

struct Point {
    double x, y;
};

// The symbol's corners (quiet zone excluded) as the fixture draws the card, square-on.
std::array<Point, 4> symbolCorners(const Shot& shot) {
    const double half = shot.module() * shot.modules / 2;
    const double angle = shot.angle * std::numbers::pi / 180;
    const double c = std::cos(angle), s = std::sin(angle);
    const double cx = 0.45 * shot.width, cy = 0.52 * shot.height;
    std::array<Point, 4> out;
    const Point local[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = {cx + c * local[i].x - s * local[i].y, cy + s * local[i].x + c * local[i].y};
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Shot)

class TestReadQrPartialCards : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QVERIFY(_dir.isValid()); }
    void locatedInPart_data();
    void locatedInPart();
    void noiseIsNoCode();

  private:
    QTemporaryDir _dir;
};

void TestReadQrPartialCards::locatedInPart_data() {
    QTest::addColumn<Shot>("shot");
    QTest::addColumn<int>("status");

    const Shot small;
    const Shot longer{.text = kLongerText, .modules = 25, .angle = -12};
    // A card a tenth of a 12 MP frame: found through the busy regions of the working scale.
    const Shot camera{.width = 4000,
                      .height = 3000,
                      .text = kLongerText,
                      .modules = 25,
                      .widthFraction = 0.12,
                      .angle = 25};
    QTest::newRow("intact card") << small << int(VORNIK_CODE);
    QTest::newRow("intact card, 12 MP") << camera << int(VORNIK_CODE);
    QTest::newRow("top-left finder hidden") << hidden(small, 0) << int(VORNIK_CODE);
    QTest::newRow("bottom-left finder hidden") << hidden(longer, 3) << int(VORNIK_CODE);
    QTest::newRow("top-right finder hidden, 12 MP") << hidden(camera, 1) << int(VORNIK_CODE);
    QTest::newRow("glare over the top-left corner") << glared(small, 0) << int(VORNIK_CODE);
    QTest::newRow("glare over the top-right corner") << glared(longer, 1) << int(VORNIK_CODE);
    QTest::newRow("glare over the top-left corner, 12 MP") << glared(camera, 0) << int(VORNIK_CODE);
    QTest::newRow("top-left finder hidden, data ruined")
        << ruined(hidden(longer, 0)) << int(VORNIK_UNDECODABLE);
    QTest::newRow("top-right finder hidden, data ruined")
        << ruined(hidden(longer, 1)) << int(VORNIK_UNDECODABLE);
    QTest::newRow("bottom-left finder hidden, data ruined")
        << ruined(hidden(longer, 3)) << int(VORNIK_UNDECODABLE);
    QTest::newRow("top-right finder hidden, data ruined, 12 MP")
        << ruined(hidden(camera, 1)) << int(VORNIK_UNDECODABLE);
    // Over the top-left corner the two patterns left stand at opposite corners.
    QTest::newRow("glare over the top-left corner, data ruined")
        << ruined(glared(longer, 0)) << int(VORNIK_UNDECODABLE);
    QTest::newRow("glare over the top-right corner, data ruined")
        << ruined(glared(longer, 1)) << int(VORNIK_UNDECODABLE);
    QTest::newRow("glare over the bottom-left corner, data ruined")
        << ruined(glared(longer, 3)) << int(VORNIK_UNDECODABLE);
    QTest::newRow("glare over the top-left corner, data ruined, 12 MP")
        << ruined(glared(camera, 0)) << int(VORNIK_UNDECODABLE);
    // Blurred by six tenths of a module, past what any pass decodes; turned by 30 degrees, so
    // that its patterns look wider along rows and columns than they are.
    QTest::newRow("heavily blurred") << Shot{.angle = 30, .blur = 0.6} << int(VORNIK_UNDECODABLE);
    QTest::newRow("no card") << withoutCard(small, 6) << int(VORNIK_NO_CODE);
    QTest::newRow("no card, heavy noise") << withoutCard(small, 40) << int(VORNIK_NO_CODE);
    QTest::newRow("no card, 12 MP") << withoutCard(camera, 6) << int(VORNIK_NO_CODE);
}

void TestReadQrPartialCards::locatedInPart() {
    QFETCH(Shot, shot);
    QFETCH(int, status);
    const QString path = _dir.filePath("card.jpg");
    QVERIFY(writeImage(makePhoto(shot.picture()), FileFormat::Jpeg, path.toStdString()));
    const QByteArray utf8 = path.toUtf8();

    const vornik_read_status read = *read_qr_status_ffi(utf8.constData(), "0");
    QCOMPARE(read.status, status);
    if (status == VORNIK_CODE) QCOMPARE(QByteArray(read.text), QByteArray(shot.text));
    if (status == VORNIK_NO_CODE) return;

    // Every corner of the symbol has one of the answer's near it, within two modules (two
    // patterns give the module size less exactly than three), and the answer goes round the
    // symbol, never across it.
    const double module = shot.module();
    for (const Point& corner : symbolCorners(shot)) {
        double nearest = 1e9;
        for (const vornik_point& p : read.corners)
            nearest = std::min(nearest, std::hypot(p.x - corner.x, p.y - corner.y));
        QVERIFY2(nearest < 2 * module,
                 qPrintable(QString("no corner near %1,%2 (nearest %3 px, a module is %4 px)")
                                .arg(corner.x)
                                .arg(corner.y)
                                .arg(nearest)
                                .arg(module)));
    }
    double turning = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const vornik_point &a = read.corners[i], &b = read.corners[(i + 1) % 4],
                           &c = read.corners[(i + 2) % 4];
        const double cross = double(b.x - a.x) * (c.y - b.y) - double(b.y - a.y) * (c.x - b.x);
        QVERIFY2(turning * cross >= 0, "the corners do not go round the symbol");
        turning = cross;
    }
}

// Grey noise, every pixel on its own: specks of every size fall into a finder pattern's ratios
// somewhere, and none may add up to a symbol.
void TestReadQrPartialCards::noiseIsNoCode() {
    RgbImage noise;
    noise.width = 1600;
    noise.height = 1200;
    noise.rgb.resize(std::size_t(noise.width) * std::size_t(noise.height) * 3);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < noise.rgb.size(); i += 3) {
        state = state * 1664525u + 1013904223u;
        noise.rgb[i] = noise.rgb[i + 1] = noise.rgb[i + 2] = static_cast<std::uint8_t>(state >> 24);
    }
    for (const auto& [format, name] :
         {std::pair{FileFormat::Png, "noise.png"}, std::pair{FileFormat::Jpeg, "noise.jpg"}}) {
        const QString path = _dir.filePath(name);
        QVERIFY(writeImage(noise, format, path.toStdString()));
        const QByteArray utf8 = path.toUtf8();
        for (const char* mode : {"0", "1"})
            QCOMPARE(read_qr_status_ffi(utf8.constData(), mode)->status, int(VORNIK_NO_CODE));
    }
}

QTEST_GUILESS_MAIN(TestReadQrPartialCards)
#include "tst_read_qr_partial_cards.moc"
