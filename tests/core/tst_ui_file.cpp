// UIFile: the name and number taken from a path, and the QR text kept in step with its cell.
#include "core/record/ui_file.h"

#include <QTest>

using brindle::UIFile;

// Checks how a UIFile derives its name and number from a path, and how setting its QR text carries
// over to the cell's controller. Qt Test runs numberFromPath once for each row of
// numberFromPath_data, pairing the two by the _data suffix, and fetches the columns by name. The
// rows are path strings only: no files are created for them. qrSetterUpdatesCell takes no rows and
// builds its own record.
class TestUIFile : public QObject {
    Q_OBJECT
  private slots:
    void numberFromPath_data();
    void numberFromPath();
    void qrSetterUpdatesCell();
};

void TestUIFile::numberFromPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileNumber");
    QTest::addColumn<qint64>("intFileNumber");

    // The text keeps its zeros, "0042", while the integer drops them, 42.
    QTest::newRow("leading zeros") << "/photos/IMG_0042.JPG"
                                   << "IMG_0042.JPG"
                                   << "0042" << 42LL;
    // The runs are 2023, 05, 01 and 7; the last one wins, so a date in front doesn't become the
    // number.
    QTest::newRow("last digit run") << "/photos/2023-05-01 shot 7.jpeg"
                                    << "2023-05-01 shot 7.jpeg"
                                    << "7" << 7LL;
    // A rename's " (n)" is no number of the picture's.
    QTest::newRow("copy number") << "/photos/IMG_0012 (2).png"
                                 << "IMG_0012 (2).png"
                                 << "0012" << 12LL;
    QTest::newRow("between letters") << "/photos/a12b34.jpg"
                                     << "a12b34.jpg"
                                     << "34" << 34LL;
    // The 3 belongs to the extension, which is left out of the search, so nothing is found: empty
    // text and 0.
    QTest::newRow("digits of extension") << "/photos/scan.3fr"
                                         << "scan.3fr"
                                         << "" << 0LL;
    // A dot in first place starts no extension, so the 42 after it still counts.
    QTest::newRow("only dot first") << "/photos/.42"
                                    << ".42"
                                    << "42" << 42LL;
    QTest::newRow("no digits") << "/photos/scan.jpg"
                               << "scan.jpg"
                               << "" << 0LL;
    // The slash at the end is skipped, so the name is the last part that isn't empty.
    QTest::newRow("trailing separator") << "/photos/IMG_5.jpg/"
                                        << "IMG_5.jpg"
                                        << "5" << 5LL;
    // U+0663 is the Arabic-Indic digit three. Unicode classes it as a digit, but only 0 to 9 count
    // here.
    QTest::newRow("other scripts' digits") << "/photos/IMG_\u0663.jpg"
                                           << "IMG_\u0663.jpg"
                                           << "" << 0LL;
    QTest::newRow("largest 64-bit") << "/p/n9223372036854775807.jpg"
                                    << "n9223372036854775807.jpg"
                                    << "9223372036854775807" << Q_INT64_C(9223372036854775807);
    // Too large for 64 bits: the record is made all the same, unnumbered, its text kept.
    QTest::newRow("one past 64-bit") << "/p/n9223372036854775808.jpg"
                                     << "n9223372036854775808.jpg"
                                     << "9223372036854775808" << 0LL;
    QTest::newRow("forty digits") << "/p/1234567890123456789012345678901234567890.nef"
                                  << "1234567890123456789012345678901234567890.nef"
                                  << "1234567890123456789012345678901234567890" << 0LL;
}

void TestUIFile::numberFromPath() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, fileNumber);
    QFETCH(qint64, intFileNumber);

    const UIFile file(path);
    QCOMPARE(file.path(), path);
    QCOMPARE(file.name(), name);
    QCOMPARE(file.fileNumber(), fileNumber);
    // The static extraction, given the whole path, must agree with what the constructor stored.
    QCOMPARE(UIFile::_extractFileNumber(path), fileNumber);
    QCOMPARE(file.intFileNumber(), intFileNumber);
    QVERIFY(file.qr().isEmpty());
    QVERIFY(file.newPath().isEmpty());
    QVERIFY(!file.isRead() && !file.named());
}

void TestUIFile::qrSetterUpdatesCell() {
    UIFile file("/photos/IMG_1.jpg");
    file.setQr("LOT7");
    QCOMPARE(file.qr(), QString("LOT7"));
    QCOMPARE(file.qrController.text(), QString("LOT7"));
    // A null string clears both sides, so no old code stays in the cell.
    file.setQr(QString());
    QVERIFY(file.qr().isEmpty());
    QVERIFY(file.qrController.text().isEmpty());
}

QTEST_GUILESS_MAIN(TestUIFile)
#include "tst_ui_file.moc"
