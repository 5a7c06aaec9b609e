// Which names already carry what their group would give them, so that a second run leaves them.
#include "core/naming/group_name.h"

#include <QTest>

// Puts a table of names to brindle::carriesGroupName, asking whether a file's name already has the
// form that a template and its group's code would give it. Qt Test pairs the two slots by the
// _data suffix: the data slot fills the table, then the other runs once for each row and compares
// one yes or no. Everything is done on strings, with no file on disk. The rows share no state, so
// they can stand in any order.
class TestGroupName : public QObject {
    Q_OBJECT
  private slots:
    void carriesGroupName_data();
    void carriesGroupName();
};

// Each row must stream its values in the order of these columns. The last two are both bool, so
// Qt's type check cannot notice if they are swapped.
void TestGroupName::carriesGroupName_data() {
    QTest::addColumn<QString>("nameTemplate");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("qr");
    QTest::addColumn<bool>("carries");
    QTest::addColumn<bool>("fat"); // the folder is on FAT: no letter case, fewer characters

    QTest::newRow("the code alone") << "{qr}"
                                    << "Alpha.JPG"
                                    << "Alpha" << true << false;
    QTest::newRow("with a taken name's counter") << "{qr}"
                                                 << "Alpha (3).JPG"
                                                 << "Alpha" << true << false;
    // The counter is well formed, but a counter proves nothing when the text before it is not the
    // code.
    QTest::newRow("another group's name") << "{qr}"
                                          << "Beta 1 (3).JPG"
                                          << "Alpha" << false << false;
    // Starting with the code is not enough: after "Alpha" comes "bet", which is no counter.
    QTest::newRow("a longer word") << "{qr}"
                                   << "Alphabet.JPG"
                                   << "Alpha" << false << false;
    QTest::newRow("a camera's name") << "{qr}"
                                     << "IMG_0001.JPG"
                                     << "Alpha" << false << false;
    // {file-name} has to match any text here. Filled in with the present name it would give "Jones
    // 7 Jones 7 IMG_0001", and a file already named would never be recognised.
    QTest::newRow("prefix already there") << "{qr} {file-name}"
                                          << "Jones 7 IMG_0001.JPG"
                                          << "Jones 7" << true << false;
    QTest::newRow("no prefix yet") << "{qr} {file-name}"
                                   << "IMG_0001.JPG"
                                   << "Jones 7" << false << false;
    QTest::newRow("file number") << "{qr}-{file-number}"
                                 << "LOT7-0042.nef"
                                 << "LOT7" << true << false;
    QTest::newRow("letters where the number goes") << "{qr}-{file-number}"
                                                   << "LOT7-x.nef"
                                                   << "LOT7" << false << false;
    QTest::newRow("extension in the template") << "{qr}.jpg"
                                               << "LOT7.jpg"
                                               << "LOT7" << true << false;
    // The code must be matched character by character. Read as a regular expression, "a+b (c)"
    // would want a text like "aab c" and miss this name.
    QTest::newRow("pattern characters in the code") << "{qr}"
                                                    << "a+b (c).jpg"
                                                    << "a+b (c)" << true << false;
    QTest::newRow("pattern characters are plain") << "{qr}"
                                                  << "aab (c).jpg"
                                                  << "a+b (c)" << false << false;
    // Compared as the naming rule wrote it: "/" became "-", and FAT ignores letter case.
    QTest::newRow("code cleaned by the rule") << "{qr}"
                                              << "a-b (2).jpg"
                                              << "a/b" << true << false;
    // This row and the next have the same name and code; only the FAT flag differs, so it alone
    // turns the answer.
    QTest::newRow("letter case on FAT") << "{qr}"
                                        << "ALPHA.jpg"
                                        << "Alpha" << true << true;
    QTest::newRow("letter case elsewhere") << "{qr}"
                                           << "ALPHA.jpg"
                                           << "Alpha" << false << false;
    // Names and codes outside ASCII, and tokens that stand for any text or any digits, at
    // either end of the name and more than once.
    QTest::newRow("a code in Japanese") << "{qr} {file-name}"
                                        << "山田 IMG_0001 (2).JPG"
                                        << "山田" << true << false;
    QTest::newRow("another code in Japanese") << "{qr} {file-name}"
                                              << "山田 IMG_0001.JPG"
                                              << "田山" << false << false;
    // Ignoring case has to reach past ASCII: "É" and "é" count as the same letter.
    QTest::newRow("an accent on FAT") << "{qr}"
                                      << "ÉTÉ.jpg"
                                      << "été" << true << true;
    // The counter comes straight after the code here, because the code ends the name; {file-name}
    // takes "IMG_0001".
    QTest::newRow("the code last") << "{file-name} {qr}"
                                   << "IMG_0001 LOT7 (12).JPG"
                                   << "LOT7" << true << false;
    QTest::newRow("the code last, another code") << "{file-name} {qr}"
                                                 << "IMG_0001 LOT8.JPG"
                                                 << "LOT7" << false << false;
    // The texts around the code hold hyphens themselves, so splitting at the first hyphen would
    // fail. The first {file-name} takes "a-b" and the second "c-d"; the two need not be equal.
    QTest::newRow("the name twice") << "{file-name}-{qr}-{file-name}"
                                    << "a-b-LOT7-c-d.JPG"
                                    << "LOT7" << true << false;
    QTest::newRow("the name twice, code missing") << "{file-name}-{qr}-{file-name}"
                                                  << "a-b-LOT-c-d.JPG"
                                                  << "LOT7" << false << false;
    QTest::newRow("digits, then a counter") << "{qr}-{file-number}"
                                            << "LOT7-0042 (2).nef"
                                            << "LOT7" << true << false;
    // A counter needs at least one digit between its brackets.
    QTest::newRow("an empty counter") << "{qr}"
                                      << "LOT7 ().JPG"
                                      << "LOT7" << false << false;
    QTest::newRow("a counter without its space") << "{qr}"
                                                 << "LOT7(2).JPG"
                                                 << "LOT7" << false << false;
    QTest::newRow("letter case and a counter on FAT") << "{qr}"
                                                      << "lot7 (2).JPG"
                                                      << "LOT7" << true << true;
    // Without the code the rule is the same: the name the template gives, every other token
    // taken exactly, so digits that happen to be in a name are no match for a counter.
    QTest::newRow("template without the code") << "{file-name} done"
                                               << "x done.jpg"
                                               << "K" << true << false;
    QTest::newRow("without the code, not its name") << "{file-name} done"
                                                    << "x.jpg"
                                                    << "K" << false << false;
    // The test sets neither a group nor a sequence number, so this row relies on the defaults of
    // NameContext giving 01 and 001.
    QTest::newRow("group and counter, exact") << "Class 5B {group:2}-{seq:3}"
                                              << "Class 5B 01-001.jpg"
                                              << "K" << true << false;
    // Three digits are there, but {seq:3} stands for one exact number, unlike {file-number}, which
    // takes any digits.
    QTest::newRow("group and counter, other digits") << "Class 5B {group:2}-{seq:3}"
                                                     << "Class 5B 01-007.jpg"
                                                     << "K" << false << false;
    // U+DCE9 is half of a surrogate pair, so the name is not well-formed UTF-16.
    // QRegularExpression by default refuses to match such text, yet the answer must still be yes.
    QTest::newRow("name that is not UTF-8")
        << "{qr} {file-name}" << QString("K IMG_1_caf") + QChar(0xDCE9) + ".jpg"
        << "K" << true << false;
    QTest::newRow("not UTF-8, code outside ASCII")
        << "{qr} {file-name}" << QString::fromUtf8("Müller IMG_1_caf") + QChar(0xDCE9) + ".jpg"
        << QString::fromUtf8("Müller") << true << false;
}

void TestGroupName::carriesGroupName() {
    QFETCH(QString, nameTemplate);
    QFETCH(QString, name);
    QFETCH(QString, qr);
    QFETCH(bool, carries);
    QFETCH(bool, fat);
    brindle::NameTarget target;
    // One flag sets both fields, so no row can show which of the two an answer depends on.
    target.windowsCharacters = target.caseInsensitive = fat;
    // Only the name, with its extension, and the code are filled in; every other field keeps its
    // default.
    brindle::NameContext context;
    context.name = name;
    context.qr = qr;
    QCOMPARE(brindle::carriesGroupName(nameTemplate, context, target), carries);
}

// The guiless main starts a QCoreApplication, so the test runs on a machine without a display.
QTEST_GUILESS_MAIN(TestGroupName)
#include "tst_group_name.moc"
