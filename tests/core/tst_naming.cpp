// New names: the template's tokens and extension rules, the path rules they rest on, and the
// numbered suffix that keeps a new name from landing on a taken one.
#include "core/base/paths.h"
#include "core/fs/file_identity.h"
#include "core/naming/free_path.h"
#include "core/naming/name_template.h"

#include <QDir>
#include <QSet>
#include <QTest>

// Checks how new names are put together, split, made absolute and kept apart from names already
// taken, all on texts: no test file is created. Each table function feeds the check that shares
// its name, one run per row. Composing expects one text for stem and extension, with "!" for no
// name. The suffix checks hand FreeNames a small function in place of the disk, and keep one
// FreeNames object across calls where the order of choosing and reserving matters.
class TestNaming : public QObject {
    Q_OBJECT
  private slots:
    void compose_data();
    void compose();
    void pathParts_data();
    void pathParts();
    void absolutePaths_data();
    void absolutePaths();
    void freePathSuffix_data();
    void freePathSuffix();
    void caseInsensitiveReservations();
    void suffixSearchGoesOn();
};

namespace {

const brindle::NameTarget ext4Like;
const brindle::NameTarget fatLike{true, true, 255};

// The composed name as one text: "!" when none is left.
QString composed(const QString& nameTemplate, const QString& name, const QString& fileNumber,
                 const QString& qr, const brindle::NameTarget& target) {
    // This overload takes the values one by one, and the result is read without its folders, so
    // the rows here use no "/" in a template.
    const brindle::ComposedName result =
        brindle::composeName(nameTemplate, name, fileNumber, qr, target);
    switch (result.kind) {
    case brindle::ComposedName::Kind::Empty:
        return "!";
    case brindle::ComposedName::Kind::Name:
        break;
    }
    return result.stem + result.extension;
}

} // namespace

void TestNaming::compose_data() {
    QTest::addColumn<QString>("nameTemplate");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileNumber");
    QTest::addColumn<QString>("qr");
    QTest::addColumn<QString>("expected"); // "!": none is left

    QTest::newRow("qr and name") << "{qr} {file-name}"
                                 << "IMG_0042.JPG"
                                 << "0042"
                                 << "LOT7"
                                 << "LOT7 IMG_0042.JPG";
    // The number is handled as text: read as a number, 0042 would come out as 42.
    QTest::newRow("number keeps zeros") << "{qr}-{file-number}"
                                        << "DSC_0042.nef"
                                        << "0042"
                                        << "LOT7"
                                        << "LOT7-0042.nef";
    // The template already ends in the file's extension but for case, so none is added and the
    // template's spelling stays: not LOT7.jpg.JPG.
    QTest::newRow("extension in template, other case") << "{qr}.jpg"
                                                       << "a.JPG"
                                                       << ""
                                                       << "LOT7"
                                                       << "LOT7.jpg";
    // Whether a name is kept is the plan's to decide, by the name it would give: a name that
    // happens to hold the code is renamed like any other.
    QTest::newRow("no qr token, name holds code") << "{file-name} done"
                                                  << "LOT7_001.jpg"
                                                  << "001"
                                                  << "LOT7"
                                                  << "LOT7_001 done.jpg";
    QTest::newRow("no qr token") << "{file-name} done"
                                 << "IMG_002.jpg"
                                 << "002"
                                 << "LOT7"
                                 << "IMG_002 done.jpg";
    QTest::newRow("extension case kept") << "{qr}"
                                         << "IMG_1.JpG"
                                         << "1"
                                         << "LOT7"
                                         << "LOT7.JpG";
    QTest::newRow("no extension") << "{qr} {file-name}"
                                  << "README"
                                  << ""
                                  << "LOT7"
                                  << "LOT7 README";
    // A dot in first place starts the name and no extension, so {file-name} gives .42 whole.
    QTest::newRow("only dot first") << "{qr}{file-name}"
                                    << ".42"
                                    << "42"
                                    << "LOT7"
                                    << "LOT7.42";
    QTest::newRow("every occurrence") << "{qr}{qr}-{file-number}{file-number}"
                                      << "a7.png"
                                      << "7"
                                      << "K"
                                      << "KK-77.png";
    // The code's leading blank goes, and the two blanks before the bar come out as one. The code
    // is thus not trimmed at both ends before it is put in, or no blank would be left there.
    QTest::newRow("blanks inside kept") << "{qr}|{file-name}"
                                        << "a.jpg"
                                        << ""
                                        << " K  "
                                        << "K |a.jpg";
    // A value is written as it is: a code, or a name, that reads like a token is no template.
    QTest::newRow("qr text holds name token") << "{qr}"
                                              << "IMG_9.jpg"
                                              << "9"
                                              << "x{file-name}"
                                              << "x{file-name}.jpg";
    QTest::newRow("qr text holds counter token") << "{qr} {file-number}"
                                                 << "IMG_9.jpg"
                                                 << "9"
                                                 << "x{seq}y"
                                                 << "x{seq}y 9.jpg";
    // Replacing one token after another, the code first, would turn this into n9.jpg; the values
    // have to be put in during one pass over the template.
    QTest::newRow("qr text holds number token") << "{qr}"
                                                << "IMG_9.jpg"
                                                << "9"
                                                << "n{file-number}"
                                                << "n{file-number}.jpg";
    QTest::newRow("name holds number token") << "{file-name}"
                                             << "a{file-number}7.jpg"
                                             << "7"
                                             << "K"
                                             << "a{file-number}7.jpg";
    // The other order is no better: the name first and the code after it would give K1.jpg.
    QTest::newRow("qr token after expansion not re-expanded") << "{file-name}"
                                                              << "{qr}1.jpg"
                                                              << "1"
                                                              << "K"
                                                              << "{qr}1.jpg";
    // The code cannot lead the file out of its folder, nor hide it.
    QTest::newRow("slash in qr") << "{qr} {file-name}"
                                 << "a.jpg"
                                 << ""
                                 << "../up"
                                 << "up a.jpg";
    QTest::newRow("slash in qr, template without it") << "{file-name} x"
                                                      << "a.jpg"
                                                      << ""
                                                      << "a/b"
                                                      << "a x.jpg";
    QTest::newRow("empty template") << ""
                                    << "a.jpg"
                                    << ""
                                    << "K"
                                    << "!";
    // The template has text, but its token has no value. A bare .jpg would be a hidden file with
    // no name, so the extension does not count as something left.
    QTest::newRow("number token, no digits") << "{file-number}"
                                             << "a.jpg"
                                             << ""
                                             << "K"
                                             << "!";
    QTest::newRow("empty template, no extension") << ""
                                                  << "README"
                                                  << ""
                                                  << "K"
                                                  << "!";
}

void TestNaming::compose() {
    QFETCH(QString, nameTemplate);
    QFETCH(QString, name);
    QFETCH(QString, fileNumber);
    QFETCH(QString, qr);
    QFETCH(QString, expected);
    QCOMPARE(composed(nameTemplate, name, fileNumber, qr, ext4Like), expected);
}

void TestNaming::pathParts_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("joined"); // the folder and the name put back together

    QTest::newRow("plain") << "/a/b/IMG_1.jpg"
                           << "/a/b"
                           << "IMG_1.jpg"
                           << ".jpg"
                           << "/a/b/IMG_1.jpg";
    // The root keeps its slash as a folder, and joining must not double it: /IMG_1.jpg, not
    // //IMG_1.jpg.
    QTest::newRow("in root") << "/IMG_1.jpg"
                             << "/"
                             << "IMG_1.jpg"
                             << ".jpg"
                             << "/IMG_1.jpg";
    // A name without a folder is given ".", so joining yields ./IMG_1.jpg: the same file, though
    // not the text that went in.
    QTest::newRow("bare name") << "IMG_1.jpg"
                               << "."
                               << "IMG_1.jpg"
                               << ".jpg"
                               << "./IMG_1.jpg";
    // Separators at the end are dropped before the last part is taken; otherwise the name would be
    // empty. The extension runs from the last dot only: .gz, not .tar.gz.
    QTest::newRow("trailing separators") << "/a//b.tar.gz//"
                                         << "/a"
                                         << "b.tar.gz"
                                         << ".gz"
                                         << "/a/b.tar.gz";
    QTest::newRow("dot file") << "/a/.hidden"
                              << "/a"
                              << ".hidden"
                              << ""
                              << "/a/.hidden";
    // The lone dot counts as the extension, so that the stem "b" and the extension "." still add
    // up to the name.
    QTest::newRow("dot at end") << "/a/b."
                                << "/a"
                                << "b."
                                << "."
                                << "/a/b.";
}

void TestNaming::pathParts() {
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, joined);
    QCOMPARE(brindle::folderOf(path), folder);
    QCOMPARE(brindle::lastComponent(path), name);
    QCOMPARE(brindle::extensionOf(name), extension);
    // Whatever counts as extension, the two halves must give the name back without loss, since
    // choose() below is handed them apart.
    QCOMPARE(brindle::withoutExtension(name) + extension, name);
    QCOMPARE(brindle::joinPath(folder, name), joined);
}

// The texts that the journal keeps: one file, one text, however the run was started.
void TestNaming::absolutePaths_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("absolute"); // "~" for the current folder

    QTest::newRow("started as .") << "./IMG_1.JPG"
                                  << "~/IMG_1.JPG";
    QTest::newRow("the folder itself") << "."
                                       << "~";
    QTest::newRow("bare name") << "IMG_1.JPG"
                               << "~/IMG_1.JPG";
    QTest::newRow("dots and doubled separators") << "/a/./b//./IMG_1.JPG"
                                                 << "/a/b/IMG_1.JPG";
    QTest::newRow("trailing dot") << "/a/b/."
                                  << "/a/b";
    // Behind a link, ".." leads elsewhere than the text says: kept as written.
    QTest::newRow("parent kept") << "../shoot/./IMG_1.JPG"
                                 << "~/../shoot/IMG_1.JPG";
    // Only a part that is exactly "." is dropped; .b, c. and IMG.1.JPG keep their dots.
    QTest::newRow("a dot inside a name") << "/a/.b/c./IMG.1.JPG"
                                         << "/a/.b/c./IMG.1.JPG";
    // Dropping trailing separators must stop at the root, which would otherwise become an empty
    // text.
    QTest::newRow("root") << "/"
                          << "/";
}

void TestNaming::absolutePaths() {
    QFETCH(QString, path);
    QFETCH(QString, absolute);
    // The current folder is known only at run time. Each ~ is replaced, so a row cannot use one as
    // a plain character.
    absolute.replace(u'~', QDir::currentPath());
    QCOMPARE(brindle::absolutePath(path), absolute);
}

void TestNaming::freePathSuffix_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("taken"); // names in /f
    QTest::addColumn<QString>("expected");

    QTest::newRow("free") << "K a.jpg" << QStringList{"K b.jpg"} << "/f/K a.jpg";
    // Numbering starts at 2, the file without a number being the first, and goes before the
    // extension.
    QTest::newRow("taken") << "K.jpg" << QStringList{"K.jpg"} << "/f/K (2).jpg";
    QTest::newRow("next free") << "K.JPG" << QStringList{"K.JPG", "K (2).JPG", "K (3).JPG"}
                               << "/f/K (4).JPG";
    // The lowest free number is taken, not one past the highest: 2, although 3 exists.
    QTest::newRow("gap is used") << "K.jpg" << QStringList{"K.jpg", "K (3).jpg"} << "/f/K (2).jpg";
    QTest::newRow("no extension") << "K" << QStringList{"K"} << "/f/K (2)";
    // The whole of .K is stem, so the suffix follows it; taken as an extension it would give "
    // (2).K".
    QTest::newRow("dot file") << ".K" << QStringList{".K"} << "/f/.K (2)";
    // A name may hold %1 itself. Were the suffixed name built with a chain of QString::arg() calls
    // on a text that contains it, the marks would be filled in as placeholders.
    QTest::newRow("percent signs") << "%1%2.jpg" << QStringList{"%1%2.jpg"} << "/f/%1%2 (2).jpg";
}

void TestNaming::freePathSuffix() {
    QFETCH(QString, name);
    QFETCH(QStringList, taken);
    QFETCH(QString, expected);
    QSet<QString> paths;
    for (const QString& t : taken)
        paths.insert("/f/" + t);
    brindle::FreeNames names;
    QCOMPARE(names.choose("/f", brindle::withoutExtension(name), brindle::extensionOf(name),
                          ext4Like, [&](const QString& p) { return paths.contains(p); }),
             expected);
}

void TestNaming::caseInsensitiveReservations() {
    // Nothing is ever on disk here, so only the reservation can push a name on to (2).
    const auto free = [](const QString&) { return false; };
    for (const brindle::NameTarget& target : {ext4Like, fatLike}) {
        brindle::FreeNames names;
        names.reserve("/f/LOT7.JPG", target);
        const QString chosen = names.choose("/f", "lot7", ".jpg", target, free);
        QCOMPARE(chosen, target.caseInsensitive ? "/f/lot7 (2).jpg" : "/f/lot7.jpg");
        names.reserve(chosen, target);
        // On the case-insensitive target the chosen name was lot7 (2).jpg, which this spelling
        // matches. On the other one lot7.jpg was chosen and no (2) was given out, so the answer is
        // no.
        QCOMPARE(names.isReserved("/f/Lot7 (2).JPG", target), target.caseInsensitive);
    }
}

void TestNaming::suffixSearchGoesOn() {
    // One group of 10,000 files named "{qr}": each name is found with one look, not n.
    brindle::FreeNames names;
    qint64 looks = 0;
    // The disk answers "not there" each time, so the numbers rise only through the names given out
    // before; the count shows how often it is asked.
    const auto onDisk = [&looks](const QString&) {
        ++looks;
        return false;
    };
    QString last;
    for (int i = 0; i < 10000; ++i) {
        last = names.choose("/f", "LOT7", ".JPG", ext4Like, onDisk);
        names.reserve(last, ext4Like);
    }
    // The first file gets no number and the second gets (2), so file 10,000 ends at (10000), not
    // (9999).
    QCOMPARE(last, QString("/f/LOT7 (10000).JPG"));
    // One look per file. A search that began again at the bare name and asked the disk at each
    // step would take 1 + 2 + ... + 10,000 = 50,005,000 looks.
    QCOMPARE(looks, qint64(10000));
}

QTEST_GUILESS_MAIN(TestNaming)
#include "tst_naming.moc"
