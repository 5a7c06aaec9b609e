// The CSV rename log as a spreadsheet opens it: a cell never turns into a formula, and a code's
// control characters never break its line.
#include "core/journal/rename_log.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using brindle::RenameLog;

// Each data row logs a single rename and reads the CSV back as raw bytes, so quoting, escapes and
// line ends are compared exactly. The row supplies the old name, the code and the cell expected
// for each, while the new name stays the same throughout.
class TestRenameLog : public QObject {
    Q_OBJECT
  private slots:
    void cellsStayText_data();
    void cellsStayText();
};

void TestRenameLog::cellsStayText_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("qr");
    QTest::addColumn<QByteArray>("nameCell");
    QTest::addColumn<QByteArray>("qrCell");

    // Inner quotes are doubled, and the comma needs no escape inside a quoted cell.
    QTest::newRow("plain") << "IMG_1.jpg"
                           << "Anna \"A\", 4B" << QByteArray("\"IMG_1.jpg\"")
                           << QByteArray("\"Anna \"\"A\"\", 4B\"");
    // The apostrophe goes inside the quotes, ahead of the equals sign, and the inner quotes are
    // still doubled.
    QTest::newRow("formula") << "IMG_1.jpg"
                             << "=HYPERLINK(\"http://x\")" << QByteArray("\"IMG_1.jpg\"")
                             << QByteArray("\"'=HYPERLINK(\"\"http://x\"\")\"");
    QTest::newRow("plus") << "IMG_1.jpg"
                          << "+1+1" << QByteArray("\"IMG_1.jpg\"") << QByteArray("\"'+1+1\"");
    QTest::newRow("minus, in the name")
        << "-2+3.jpg"
        << "Ben" << QByteArray("\"'-2+3.jpg\"") << QByteArray("\"Ben\"");
    QTest::newRow("at") << "IMG_1.jpg"
                        << "@SUM(A1)" << QByteArray("\"IMG_1.jpg\"") << QByteArray("\"'@SUM(A1)\"");
    // The tab is written as \x09 and the cell still gets its apostrophe, although the escaped text
    // would begin with a backslash.
    QTest::newRow("leading tab") << "IMG_1.jpg"
                                 << "\t=1" << QByteArray("\"IMG_1.jpg\"")
                                 << QByteArray("\"'\\x09=1\"");
    QTest::newRow("leading CR") << "IMG_1.jpg"
                                << "\r=1" << QByteArray("\"IMG_1.jpg\"")
                                << QByteArray("\"'\\x0D=1\"");
    // The length of 13 is needed because fromUtf8 would otherwise stop at the NUL. The equals sign
    // after the line break gets no apostrophe, as it does not start the cell.
    QTest::newRow("inner line break and NUL")
        << "IMG_1.jpg" << QString::fromUtf8("Anna\r\n=1+1\0x\x7F", 13)
        << QByteArray("\"IMG_1.jpg\"") << QByteArray("\"Anna\\x0D\\x0A=1+1\\x00x\\x7F\"");
    // Signs after the first character leave the cell unchanged.
    QTest::newRow("sign inside") << "IMG_1.jpg"
                                 << "Anna-Lena +1" << QByteArray("\"IMG_1.jpg\"")
                                 << QByteArray("\"Anna-Lena +1\"");
    QTest::newRow("beyond ASCII") << "IMG_1.jpg"
                                  << "Zoë 😀" << QByteArray("\"IMG_1.jpg\"")
                                  << QByteArray("\"Zo\xC3\xAB \xF0\x9F\x98\x80\"");
}

void TestRenameLog::cellsStayText() {
    QFETCH(QString, name);
    QFETCH(QString, qr);
    QFETCH(QByteArray, nameCell);
    QFETCH(QByteArray, qrCell);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString logFile = dir.filePath("renames.csv");
    {
        // The inner scope destroys the log before the file is opened for reading.
        RenameLog log(logFile);
        log.append(dir.filePath(name), dir.filePath("new.jpg"), qr);
    }
    QFile file(logFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Both lines end in CR LF, so splitting at LF gives header, rename and an empty rest; a raw LF
    // in the code would add a fourth piece.
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The column names, the one rename, and the end of its line: nothing broke it.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[2].isEmpty());
    // The log is given full paths, but the cells hold file names alone. The last quote opens a
    // further cell whose content is not compared.
    const QByteArray expected = nameCell + ",\"new.jpg\"," + qrCell + ",\"";
    QVERIFY2(lines[1].startsWith(expected), lines[1].constData());
    QVERIFY(lines[1].endsWith("\"\r"));
}

QTEST_GUILESS_MAIN(TestRenameLog)
#include "tst_rename_log.moc"
