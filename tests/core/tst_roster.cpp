// Rosters as schools and booking systems export them: the encodings, separators and quoting they
// are written in, and the files that must be refused when loaded rather than name the wrong child.
#include "core/naming/roster.h"

#include <QTemporaryDir>
#include <QTest>

using brindle::Roster;

// Feeds rosters as raw bytes to the parser, so that encoding and line ends are under test along
// with the table itself. A roster that is accepted is checked by looking up one code and column;
// one that is refused must give no result and explain itself through the problem string. Each data
// table supplies the rows for the test of the same name. Reading from disk is tried separately,
// with one file that is absent and one that parses.
class TestRoster : public QObject {
    Q_OBJECT
  private slots:
    void readsExports_data();
    void readsExports();
    void refusesOnLoad_data();
    void refusesOnLoad();
    void missingFileSaysSo();
};

void TestRoster::readsExports_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");

    QTest::newRow("UTF-8, commas") << QByteArray("Code,First,Last\nA1,Zo\xc3\xab,Brandt\n") << "A1"
                                   << "First" << QString::fromUtf8("Zo\xc3\xab");
    // Excel's "CSV UTF-8": a byte order mark before the code column's name, CRLF lines.
    QTest::newRow("UTF-8 with BOM, semicolons") << QByteArray("\xef\xbb\xbf"
                                                              "Code;Last\r\nA1;Brandt\r\n")
                                                << "A1"
                                                << "Code"
                                                << "A1";
    // Excel's plain "CSV" on Windows: 0xFC is ü and 0x80 the euro sign in Windows-1252.
    QTest::newRow("Windows-1252, tabs")
        << QByteArray("Code\tLast\nA1\tM\xfcller \x80\n") << "A1"
        << "Last" << QString::fromUtf8("M\xc3\xbcller \xe2\x82\xac");
    // Inside a quoted field a doubled quote stands for one quote and the comma is plain text, so
    // the second field reads: Smith, "Jr".
    QTest::newRow("quoted separator and quotes")
        << QByteArray("Code,Last\n\"A1\",\"Smith, \"\"Jr\"\"\"\n") << "A1"
        << "Last"
        << "Smith, \"Jr\"";
    // Looking up B2 rather than A1 shows that the line break stayed inside A1's note and the row
    // after it still starts where it should.
    QTest::newRow("quoted line break, next row intact")
        << QByteArray("Code,Note\nA1,\"two\nlines\"\nB2,x\n") << "B2"
        << "Note"
        << "x";
    // The header's quoted comma must not make the comma the separator.
    QTest::newRow("separator counted outside quotes")
        << QByteArray("Code;\"Name, full\"\nA1;\"Smith, J\"\n") << "A1"
        << "Name, full"
        << "Smith, J";
    // The file has two blanks before A1 and the lookup has one, so both sides must be trimmed to
    // match. The empty last line must not count as a faulty row.
    QTest::newRow("blanks around codes and values")
        << QByteArray("Code , Last\n  A1 ,  Smith \n\n") << " A1"
        << "Last"
        << "Smith";
    QTest::newRow("unknown code") << QByteArray("Code,Last\nA1,Smith\n") << "A2"
                                  << "Last" << QString();
}

void TestRoster::readsExports() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, code);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    QString problem;
    const auto roster = Roster::parse(bytes, "roster.csv", &problem);
    QVERIFY2(roster, qPrintable(problem));
    // An empty expectation means the code is absent, so this table cannot hold a row for a known
    // code with an empty cell.
    QCOMPARE(roster->contains(code), !expected.isEmpty());
    QCOMPARE(roster->value(code, column), expected);
}

void TestRoster::refusesOnLoad_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");

    // The header counts as row 1, which puts the two A1 rows at 2 and 4.
    QTest::newRow("duplicate code") << QByteArray("Code,Last\nA1,Smith\nB2,Jones\nA1,Brown\n")
                                    << "the code “A1” is in rows 2 and 4";
    QTest::newRow("duplicate once trimmed")
        << QByteArray("Code,Last\nA1,Smith\n A1 ,Brown\n") << "the code “A1” is in rows 2 and 3";
    // The open quote swallows the B2 row as well, so the message gives the line where the quote
    // began, not where the input ran out.
    QTest::newRow("quote left open") << QByteArray("Code,Last\nA1,\"Smith\nB2,Jones\n")
                                     << "the quote opened on line 2 is never closed";
    QTest::newRow("empty file") << QByteArray() << "its first line must name the columns";
}

void TestRoster::refusesOnLoad() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    QString said;
    QVERIFY(!Roster::parse(bytes, "roster.csv", &said));
    QVERIFY2(said.contains(problem), qPrintable(said));
    // The parser sees only bytes, so the name in the message has to come from its second argument.
    QVERIFY(said.contains("roster.csv"));
}

void TestRoster::missingFileSaysSo() {
    QTemporaryDir dir;
    QString problem;
    QVERIFY(!Roster::load(dir.filePath("gone.csv"), &problem));
    QVERIFY2(problem.startsWith("Cannot read the roster") && problem.contains("gone.csv"),
             qPrintable(problem));

    QFile file(dir.filePath("class.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Code,Last\nA1,Smith\n");
    // Closing flushes the buffered text; without it the load below could find an empty file.
    file.close();
    const auto roster = Roster::load(file.fileName(), &problem);
    QVERIFY(roster);
    // Only data rows count here, not the header.
    QCOMPARE(roster->rowCount(), 1);
    QCOMPARE(roster->path(), file.fileName());
}

QTEST_GUILESS_MAIN(TestRoster)
#include "tst_roster.moc"
