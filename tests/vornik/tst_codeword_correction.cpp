// Codewords corrected with the least certain modules taken for unknown. Symbols that libqrencode
// prints, of every version and level, come back module for module after a patch of them is
// spoilt; beyond what the check codewords can mend, and for modules that are no code at all, the
// answer is nothing rather than a wrong code.
#include "codeword_correction.h"
#include "symbol_layout.h"

#include <QTest>
#include <memory>
#include <optional>
#include <qrencode.h>
#include <random>
#include <vector>

using namespace vornik;

namespace {

const QRecLevel kLevels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
const char* const kLevelNames[] = {"L", "M", "Q", "H"};

// A symbol as printed, judged with full certainty.
JudgedModules printed(int version, QRecLevel level) {
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString("S-42", version, level, QR_MODE_8, 1), &QRcode_free);
    if (!code || code->version != version) return {};
    JudgedModules out{version, {}, {}};
    for (int i = 0; i < code->width * code->width; ++i) {
        out.dark.push_back(code->data[i] & 1);
        out.certainty.push_back(100);
    }
    return out;
}

// The codeword modules of a square `side` modules wide at the symbol's centre turned and, where
// `marked`, made uncertain, as glare leaves them.
void spoilCentre(JudgedModules& modules, int side, bool marked = true) {
    const int d = dimensionOf(modules.version);
    const std::vector<int> rows = alignmentRows(modules.version);
    const int from = (d - side) / 2;
    for (int y = from; y < from + side; ++y)
        for (int x = from; x < from + side; ++x)
            if (carriesCodewords(x, y, modules.version, rows)) {
                const auto at = static_cast<std::size_t>(y * d + x);
                modules.dark[at] = !modules.dark[at];
                if (marked) modules.certainty[at] = 1;
            }
}

// Turns the module at (x, y), leaving it certain: an error whose place is not known.
void turn(JudgedModules& modules, int x, int y) {
    const auto at = static_cast<std::size_t>(y * dimensionOf(modules.version) + x);
    modules.dark[at] = !modules.dark[at];
}

} // namespace

class TestCodewordCorrection : public QObject {
    Q_OBJECT

  private slots:
    void everyLayoutComesBack_data();
    void everyLayoutComesBack();
    void erasuresMendWhatErrorsCannot_data();
    void erasuresMendWhatErrorsCannot();
    void tooMuchSpoiltGivesNothing();
    void noiseWithAFormatGivesNothing();
};

void TestCodewordCorrection::everyLayoutComesBack_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("level");
    for (int version = 1; version <= 40; ++version)
        for (int level = 0; level < 4; ++level)
            QTest::addRow("version %d, level %s", version, kLevelNames[level]) << version << level;
}

// A patch spoilt, one error besides, and bits of the format and version information turned: every
// version's blocks, placement and masks, and the information redrawn as printed.
void TestCodewordCorrection::everyLayoutComesBack() {
    QFETCH(int, version);
    QFETCH(int, level);
    const JudgedModules original = printed(version, kLevels[level]);
    QVERIFY(!original.dark.empty());
    JudgedModules spoilt = original;
    const int d = dimensionOf(version);
    // A patch a little wider than a fifth of the side at levels Q and H, a ninth at L and M.
    spoilCentre(spoilt, level >= 2 ? d / 5 + 1 : d / 9 + 1);
    turn(spoilt, d - 1, d - 1);
    turn(spoilt, 0, 8);
    turn(spoilt, 8, 0);
    if (version >= 7) {
        turn(spoilt, 0, d - 11);
        turn(spoilt, d - 9, 5);
    }
    const std::optional<std::vector<bool>> corrected = correctedModules(spoilt);
    QVERIFY(corrected.has_value());
    QVERIFY(*corrected == original.dark);
}

void TestCodewordCorrection::erasuresMendWhatErrorsCannot_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("level");
    QTest::addColumn<double>("side"); // of the patch, against the symbol's
    QTest::addRow("version 4, level L") << 4 << 0 << 0.2;
    QTest::addRow("version 6, level Q") << 6 << 2 << 0.35;
    QTest::addRow("version 5, level L") << 5 << 0 << 0.2;
    QTest::addRow("version 15, level H") << 15 << 3 << 0.35;
    QTest::addRow("version 36, level L") << 36 << 0 << 0.2;
}

// A patch that spoils more codewords of a block than half its check codewords: lost when its
// place is not known, mended when it is.
void TestCodewordCorrection::erasuresMendWhatErrorsCannot() {
    QFETCH(int, version);
    QFETCH(int, level);
    QFETCH(double, side);
    const JudgedModules original = printed(version, kLevels[level]);
    QVERIFY(!original.dark.empty());
    const int patch = static_cast<int>(dimensionOf(version) * side) + 1;
    JudgedModules unmarked = original;
    spoilCentre(unmarked, patch, false);
    QVERIFY(!correctedModules(unmarked).has_value());
    JudgedModules marked = original;
    spoilCentre(marked, patch);
    const std::optional<std::vector<bool>> corrected = correctedModules(marked);
    QVERIFY(corrected.has_value());
    QVERIFY(*corrected == original.dark);
}

// Half the symbol spoilt is more than any level can mend: no block is passed off as corrected.
void TestCodewordCorrection::tooMuchSpoiltGivesNothing() {
    for (const int version : {1, 2, 7, 20, 40})
        for (int level = 0; level < 4; ++level) {
            JudgedModules spoilt = printed(version, kLevels[level]);
            QVERIFY(!spoilt.dark.empty());
            spoilCentre(spoilt, dimensionOf(version) * 7 / 10);
            QVERIFY2(!correctedModules(spoilt).has_value(),
                     qPrintable(QStringLiteral("version %1, level %2").arg(version).arg(level)));
        }
}

// Random modules under a valid format: a grid laid on no code, or on the wrong version, must not
// come out as one, whatever the erasures.
void TestCodewordCorrection::noiseWithAFormatGivesNothing() {
    std::mt19937 random(2026);
    for (const int version : {1, 2, 3, 5, 10, 25})
        for (int trial = 0; trial < 200; ++trial) {
            JudgedModules noise = printed(version, kLevels[trial % 4]);
            QVERIFY(!noise.dark.empty());
            const int d = dimensionOf(version);
            const std::vector<int> rows = alignmentRows(version);
            std::uniform_real_distribution<double> certainty(0, 100);
            for (int y = 0; y < d; ++y)
                for (int x = 0; x < d; ++x)
                    if (carriesCodewords(x, y, version, rows)) {
                        const auto at = static_cast<std::size_t>(y * d + x);
                        noise.dark[at] = random() & 1;
                        noise.certainty[at] = certainty(random);
                    }
            QVERIFY2(!correctedModules(noise).has_value(),
                     qPrintable(QStringLiteral("version %1, trial %2").arg(version).arg(trial)));
        }
}

QTEST_GUILESS_MAIN(TestCodewordCorrection)
#include "tst_codeword_correction.moc"
