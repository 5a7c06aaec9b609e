// The one rule from a code's bytes to its text, and both engines following it: the same card
// must give the same name whichever engine reads it.
#include "code_text.h"
#include "grey_image.h"
#include "photo_fixtures.h"
#include "qr_locator.h"
#include "zbar_reader.h"

#include <QTest>
#include <optional>
#include <string>

using namespace vornik;

using OptionalText = std::optional<std::string>;
// Test table columns are carried through Qt's meta-type system, which has to know these two types.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(OptionalText)

class TestCodeText : public QObject {
    Q_OBJECT

  private slots:
    void textFromBytes_data();
    void textFromBytes();
    void validUtf8_data();
    void validUtf8();
    void bothEnginesGiveTheSameText_data();
    void bothEnginesGiveTheSameText();
};

// The rows together fix an order of precedence: the ECI text if there is one, then the bytes
// themselves if they are valid UTF-8, then the engine's guess, and last a guess made from the
// bytes alone.
void TestCodeText::textFromBytes_data() {
    QTest::addColumn<std::string>("bytes");
    QTest::addColumn<OptionalText>("eciText");
    QTest::addColumn<OptionalText>("engineGuess");
    QTest::addColumn<std::string>("text");
    const OptionalText none;
    QTest::addRow("ASCII") << std::string("LOT-0001") << none << none << std::string("LOT-0001");
    QTest::addRow("UTF-8") << std::string("Zo\xC3\xAB \xC3\x9Cnal") << none << none
                           << std::string("Zo\xC3\xAB \xC3\x9Cnal");
    // EB is ë in Latin-1, but in UTF-8 it would open a three-byte form that never follows. With no
    // help from an engine, the byte becomes C3 AB.
    QTest::addRow("Latin-1, guessed")
        << std::string("Zo\xEB") << none << none << std::string("Zo\xC3\xAB");
    QTest::addRow("Shift_JIS, guessed") << std::string("\x83\x65\x83\x58\x83\x67") << none << none
                                        << std::string("\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88");
    // All three sources are present and differ, so the result shows which one is taken.
    QTest::addRow("ECI wins over the bytes") << std::string("Zo\xEB") << OptionalText("Zo\xC3\xAB")
                                             << OptionalText("Zo?") << std::string("Zo\xC3\xAB");
    // B0 can only continue a UTF-8 form, never open one, so the bytes are ruled out and the
    // engine's reading is used.
    QTest::addRow("engine's reading where the bytes are not UTF-8")
        << std::string("\xB0\xA2") << none << OptionalText("\xE9\x98\xBF")
        << std::string("\xE9\x98\xBF");
    // The guess is what comes out when C3 AB is misread as two Latin-1 characters and each is
    // encoded again. Valid bytes have to win, or the name would turn into "Zoë".
    QTest::addRow("UTF-8 bytes win over the engine's guess")
        << std::string("Zo\xC3\xAB") << none << OptionalText("Zo\xC3\x83\xC2\xAB")
        << std::string("Zo\xC3\xAB");
}

void TestCodeText::textFromBytes() {
    QFETCH(std::string, bytes);
    QFETCH(OptionalText, eciText);
    QFETCH(OptionalText, engineGuess);
    QFETCH(std::string, text);
    QCOMPARE(codeText(bytes, eciText, engineGuess), text);
}

void TestCodeText::validUtf8_data() {
    QTest::addColumn<std::string>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addRow("empty") << std::string() << true;
    QTest::addRow("four-byte form") << std::string("\xF0\x9F\x93\xB7") << true;
    QTest::addRow("overlong") << std::string("\xC0\x80") << false;
    // Spells 2F, a plain slash, in three bytes where one is enough; UTF-8 allows only the shortest
    // form.
    QTest::addRow("overlong three-byte") << std::string("\xE0\x80\xAF") << false;
    // Would be D800, a UTF-16 surrogate, which is no character of its own.
    QTest::addRow("surrogate") << std::string("\xED\xA0\x80") << false;
    // Would be 110000, one past the last code point, 10FFFF.
    QTest::addRow("beyond Unicode") << std::string("\xF4\x90\x80\x80") << false;
    // E2 announces three bytes and only two are there; the good text before it does not save the
    // string.
    QTest::addRow("cut short") << std::string("ok \xE2\x82") << false;
    QTest::addRow("lone continuation") << std::string("\x80") << false;
}

void TestCodeText::validUtf8() {
    QFETCH(std::string, bytes);
    QFETCH(bool, valid);
    QCOMPARE(isValidUtf8(bytes), valid);
}

// The expected text is the same for the UTF-8 and Latin-1 rows, though the bytes in the symbol
// differ.
void TestCodeText::bothEnginesGiveTheSameText_data() {
    QTest::addColumn<std::string>("bytes");
    QTest::addColumn<std::string>("text");
    QTest::addRow("UTF-8") << std::string("Zo\xC3\xAB \xC3\x9Cnal, 2024")
                           << std::string("Zo\xC3\xAB \xC3\x9Cnal, 2024");
    QTest::addRow("Latin-1") << std::string("Zo\xEB \xDCnal, 2024")
                             << std::string("Zo\xC3\xAB \xC3\x9Cnal, 2024");
    QTest::addRow("Shift_JIS") << std::string("\x83\x65\x83\x58\x83\x67 2024")
                               << std::string("\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88 2024");
}

void TestCodeText::bothEnginesGiveTheSameText() {
    QFETCH(std::string, bytes);
    QFETCH(std::string, text);
    fixtures::PhotoSpec shot;
    shot.width = shot.height = 400;
    // Without noise, a difference between the engines points to the text and not to a poor
    // picture.
    shot.noise = 0;
    shot.qr = fixtures::QrPlacement{bytes, 0.8};
    const fixtures::RgbImage photo = fixtures::makePhoto(shot);
    GreyImage grey{photo.width, photo.height, {}};
    // The picture holds three bytes a pixel, so the step of 3 gives one grey value each: 400 × 400
    // pixels come from 480,000 bytes.
    for (std::size_t i = 0; i < photo.rgb.size(); i += 3)
        grey.pixels.push_back(lumaOf(photo.rgb[i], photo.rgb[i + 1], photo.rgb[i + 2]));

    // Checked before zbar is tried, so this half still counts on a machine where the row is then
    // skipped.
    const ScanResult zxing = scanForQr(grey, {});
    QVERIFY(zxing.found);
    QCOMPARE(zxing.text, text);
    const ScanResult zbar = scanWithZbar(grey);
    if (!zbar.found) QSKIP("zbar is not installed here (libzbar.so.0)");
    // Both engines are held to the expected text and not just to each other, so a mistake they
    // share would show.
    QCOMPARE(zbar.text, text);
}

// No widgets or windows are used, so the test runs without a display.
QTEST_GUILESS_MAIN(TestCodeText)
#include "tst_code_text.moc"
