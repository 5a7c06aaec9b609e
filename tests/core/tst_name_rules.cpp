// The naming rule that makes any code a name the target disk accepts: hostile codes against the
// names they give on ext4-like and FAT-like targets, and long names cut to fit the limit.
#include "core/naming/file_name_rules.h"
#include "core/naming/name_target.h"
#include "core/naming/name_template.h"

#include <QTest>

// These tests work on text alone and touch no disk. composed() runs a template and a code through
// composeName, and every hostile code is tried against both targets, so a row shows which
// replacements depend on the target. fitName and isWindowsFamily are called directly, each with
// its own table.
class TestNameRules : public QObject {
    Q_OBJECT
  private slots:
    void hostileCodes_data();
    void hostileCodes();
    void longNamesFit_data();
    void longNamesFit();
    void windowsFamily_data();
    void windowsFamily();
};

namespace {

// Takes every default of NameTarget; longNamesFit expects it to allow 255 bytes.
const brindle::NameTarget ext4Like;
const brindle::NameTarget fatLike{true, true, 255};

// The composed name as one text: "!" when none is left.
QString composed(const QString& nameTemplate, const QString& qr,
                 const brindle::NameTarget& target) {
    const brindle::ComposedName result =
        brindle::composeName(nameTemplate, "IMG_0001.JPG", "0001", qr, target);
    // Any result other than a name becomes "!", so the tables can hold both outcomes in one text
    // column.
    return result.kind == brindle::ComposedName::Kind::Name ? result.stem + result.extension : "!";
}

} // namespace

void TestNameRules::hostileCodes_data() {
    QTest::addColumn<QString>("nameTemplate");
    QTest::addColumn<QString>("qr");
    QTest::addColumn<QString>("onExt4"); // the new name of IMG_0001.JPG; "!" when none is left
    QTest::addColumn<QString>("onFat");

    const QString qr = "{qr}";
    // Each refused character gives its own dash and runs of dashes are kept: "://" becomes ":--"
    // here and "---" on FAT.
    QTest::newRow("url") << qr << "https://example.com/a?b=1"
                         << "https:--example.com-a?b=1.JPG"
                         << "https---example.com-a-b=1.JPG";
    QTest::newRow("slash with name") << "{qr} {file-name}"
                                     << "4/B"
                                     << "4-B IMG_0001.JPG"
                                     << "4-B IMG_0001.JPG";
    QTest::newRow("windows characters") << qr << "12:30 *a\"b<c>d|e\\f"
                                        << "12:30 *a\"b<c>d|e\\f.JPG"
                                        << "12-30 -a-b-c-d-e-f.JPG";
    // Only the control characters go. The "[31m" after the escape is printable text and stays.
    QTest::newRow("escape sequence and bell") << qr << "\x1b[31mRED\x07 Lot"
                                              << "[31mRED Lot.JPG"
                                              << "[31mRED Lot.JPG";
    // Built from a QChar because a C string literal would end at the NUL.
    QTest::newRow("NUL first") << qr << QString(QChar(0)) + "Lot 5"
                               << "Lot 5.JPG"
                               << "Lot 5.JPG";
    // A control character between two letters leaves a blank, so the letters do not run together;
    // the one at the end leaves nothing.
    QTest::newRow("C1 control and DEL") << qr << "a\u0085b\x7f"
                                        << "a b.JPG"
                                        << "a b.JPG";
    // A leading dot would hide the file on Unix-like systems.
    QTest::newRow("leading dot") << qr << ".hidden"
                                 << "hidden.JPG"
                                 << "hidden.JPG";
    // A name that starts with a dash would be taken for an option by command line tools.
    QTest::newRow("leading dashes") << qr << "--rf x"
                                    << "rf x.JPG"
                                    << "rf x.JPG";
    QTest::newRow("dash inside kept") << qr << "A-B 4B"
                                      << "A-B 4B.JPG"
                                      << "A-B 4B.JPG";
    // Dots and blanks alternate, so trimming has to go on until neither is left at the end.
    QTest::newRow("trailing dots and blanks") << qr << "Lot 5. . "
                                              << "Lot 5.JPG"
                                              << "Lot 5.JPG";
    QTest::newRow("blank runs") << qr << "Lot   5\t\tA\nB"
                                << "Lot 5 A B.JPG"
                                << "Lot 5 A B.JPG";
    // Tabs and line breaks count as blanks in the row above, but U+00A0 does not.
    QTest::newRow("no-break space kept") << qr << "Lot\u00a05"
                                         << "Lot\u00a05.JPG"
                                         << "Lot\u00a05.JPG";
    QTest::newRow("letters of any script") << qr << "Zoë Müller 東京"
                                           << "Zoë Müller 東京.JPG"
                                           << "Zoë Müller 東京.JPG";
    // The slash becomes a dash, which gives ".-.. ". Trimming the leading dots and dashes and the
    // trailing dots and blanks then leaves nothing.
    QTest::newRow("nothing usable") << qr << "./.. "
                                    << "!"
                                    << "!";
    // On FAT the three become "---", and leading dashes are dropped, so no name remains.
    QTest::newRow("only refused on fat") << qr << "???"
                                         << "???.JPG"
                                         << "!";
    // The extension in the code takes the place of the picture's own: the result is not
    // "a-b.jpg.JPG".
    QTest::newRow("extension in the code") << "{qr}"
                                           << "a/b.jpg"
                                           << "a-b.jpg"
                                           << "a-b.jpg";
}

void TestNameRules::hostileCodes() {
    QFETCH(QString, nameTemplate);
    QFETCH(QString, qr);
    QFETCH(QString, onExt4);
    QFETCH(QString, onFat);
    QCOMPARE(composed(nameTemplate, qr, ext4Like), onExt4);
    QCOMPARE(composed(nameTemplate, qr, fatLike), onFat);
}

void TestNameRules::longNamesFit_data() {
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("suffix");

    QTest::newRow("300 bytes") << QString(300, u'x') << "";
    QTest::newRow("200 two-byte letters") << QString(200, u'é') << "";
    // The counter takes 5 bytes and the extension 4, which leaves 246 of 255, or 123 letters of
    // two bytes.
    QTest::newRow("200 two-byte letters, counter") << QString(200, u'é') << " (12)";
    QTest::newRow("four-byte characters") << QString("😀").repeated(70) << " (2)";
    // The 247 bytes left hold 35 groups of 7 bytes, 245 in all, and the next character needs 3.
    // The cut thus falls right after a blank, which must go too.
    QTest::newRow("cut before a blank") << QString("東東 ").repeated(70) << " (2)";
}

void TestNameRules::longNamesFit() {
    QFETCH(QString, stem);
    QFETCH(QString, suffix);
    const QString name = brindle::fitName(stem, suffix, ".JPG", ext4Like);
    const QByteArray bytes = name.toUtf8();
    QVERIFY2(bytes.size() <= 255, qPrintable(QString::number(bytes.size())));
    QVERIFY(bytes.size() > 240); // cut at the limit, not far before it
    // Whole characters only, the counter and extension kept, no trailing blank before them.
    QCOMPARE(QString::fromUtf8(bytes), name);
    QVERIFY(name.endsWith(suffix + ".JPG"));
    // The 4 is the length of ".JPG". What remains must be the beginning of the stem, so the cut is
    // made at its end only.
    QVERIFY(stem.startsWith(name.chopped(suffix.size() + 4)));
    QVERIFY(!name.chopped(suffix.size() + 4).endsWith(u' '));
}

// The file system types, as the system names them, whose names keep to the Windows rules: a
// code's ":" or "?" must be replaced there before the rename, not refused by the disk.
void TestNameRules::windowsFamily_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("windows");

    // The last entry shows that letter case does not matter.
    for (const char* type : {"vfat", "msdos", "exfat", "ntfs", "ntfs3", "fuseblk", "fuse.exfat",
                             "fuse.ntfs-3g", "fuse.fusefat", "cifs", "smb3", "VFAT"})
        QTest::newRow(type) << QString(type) << true;
    // "fuse.sshfs" shows that the "fuse" prefix alone decides nothing. The empty type stands for
    // an unknown one and needs a row name of its own.
    for (const char* type : {"ext4", "btrfs", "xfs", "tmpfs", "nfs4", "fuse.sshfs", "apfs", ""})
        QTest::newRow(*type ? type : "unknown") << QString(type) << false;
}

void TestNameRules::windowsFamily() {
    QFETCH(QString, type);
    QFETCH(bool, windows);
    QCOMPARE(brindle::isWindowsFamily(type), windows);
}

QTEST_GUILESS_MAIN(TestNameRules)
#include "tst_name_rules.moc"
