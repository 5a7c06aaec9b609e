// brindle-cli with the real decoder over photographs made on the fly: a dry run prints the groups
// and the names the template gives and changes nothing; a real run renames, and undoing its
// journal brings back every original name with the same contents. A card that cannot be read
// holds its group, a name in Latin-1 bytes is read like any other, and running the same
// template again renames nothing.
#include "cli_process.h"
#include "shoot_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

Q_DECLARE_METATYPE(fixtures::Shot)

class TestCliPhotos : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void dryRunRunAndUndo();
    void unreadableCardAndLatin1Name();
    void cardLocatedInPartHoldsItsGroup_data();
    void cardLocatedInPartHoldsItsGroup();
    void sameTemplateTwice();
    void todaysFormats();
    void pairsAndSidecarsRunAndUndo();
    void severalCodesInAFrame_data();
    void severalCodesInAFrame();
    void codesBeyondQr();

  private:
    QTemporaryDir _config;
    QTemporaryDir _folder;
};

namespace {

// Each photograph, in the order of its number, and the code on its card ("" for none).
const QList<std::pair<QString, QString>> photos{
    {"IMG_0001.jpg", ""},      {"IMG_0002.jpg", "LOT-A 17"}, {"IMG_0003.jpg", ""},
    {"IMG_0004.jpg", ""},      {"IMG_0005.jpg", "LOT-B"},    {"IMG_0006.jpg", ""},
    {"IMG_0010.jpg", "LOT-C"},
};
// The name each one gets from "{qr} {file-number}"; "" for none.
const QStringList newNames{"",
                           "LOT-A 17 0002.jpg",
                           "LOT-A 17 0003.jpg",
                           "LOT-A 17 0004.jpg",
                           "LOT-B 0005.jpg",
                           "LOT-B 0006.jpg",
                           "LOT-C 0010.jpg"};

// Each file's name with the hash of its contents.
QMap<QString, QByteArray> contents(const QString& folder) {
    QMap<QString, QByteArray> map;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile file(folder + '/' + name);
        if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(name));
        map.insert(name, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return map;
}

} // namespace

void TestCliPhotos::initTestCase() {
    QVERIFY(_config.isValid() && _folder.isValid());
    QVERIFY(fixtures::writeShoot(_folder.path(), photos));
}

void TestCliPhotos::dryRunRunAndUndo() {
    const QProcessEnvironment env = cli_process::environment(_config.path());
    const QString folder = _folder.path();
    const QMap<QString, QByteArray> before = contents(folder);
    const QStringList format{"--template", "{qr} {file-number}"};

    // Dry run: the groups and their names, and not one byte changed.
    cli_process::Result result =
        cli_process::run(format + QStringList{"--dry-run", "--json", folder}, env);
    QCOMPARE(result.exitCode, 0);
    const QJsonArray report = QJsonDocument::fromJson(result.out).array();
    QCOMPARE(report.size(), photos.size());
    for (qsizetype i = 0; i < photos.size(); ++i) {
        const QJsonObject entry = report[i].toObject();
        QCOMPARE(entry["path"].toString(), _folder.filePath(photos[i].first));
        QCOMPARE(entry["qr"].toString(), photos[i].second);
        QCOMPARE(entry["newPath"].toString(),
                 newNames[i].isEmpty() ? QString() : _folder.filePath(newNames[i]));
        QCOMPARE(entry["status"].toString(), newNames[i].isEmpty() ? "unchanged" : "dry run");
    }
    QCOMPARE(contents(folder), before);

    // The real run renames exactly those files, and journals each rename.
    QTemporaryDir journalDir;
    const QString journal = journalDir.filePath("renames.jsonl");
    result = cli_process::run(format + QStringList{"--journal", journal, folder}, env);
    QCOMPARE(result.exitCode, 0);
    QMap<QString, QByteArray> renamed;
    for (qsizetype i = 0; i < photos.size(); ++i)
        renamed.insert(newNames[i].isEmpty() ? photos[i].first : newNames[i],
                       before.value(photos[i].first));
    QCOMPARE(contents(folder), renamed);

    // Undoing the journal brings every original name back, with its own contents.
    result = cli_process::run({"--undo", journal}, env);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(cli_process::lines(result.out).size(), photos.size() - 1);
    QCOMPARE(contents(folder), before);
}

// The dry run of a shoot where one card cannot be decoded and another is named in Latin-1 bytes.
void TestCliPhotos::unreadableCardAndLatin1Name() {
    QTemporaryDir folder;
    QVERIFY(fixtures::writeShoot(folder.path(), QList<fixtures::Shot>{
                                                    {"IMG_0001.jpg", "LOT-A"},
                                                    {"IMG_0002.jpg", ""},
                                                    {"IMG_0003.jpg", "LOT-B", true},
                                                    {"IMG_0004.jpg", ""},
                                                    {"latin1.jpg", "LOT-C"},
                                                    {"IMG_0006.jpg", ""},
                                                }));
    // As an old camera or a Windows share names it: "Café_0005.jpg" with a Latin-1 "é".
    const QByteArray latin1 = QFile::encodeName(folder.path()) + "/Caf\xE9_0005.jpg";
    QCOMPARE(std::rename(QFile::encodeName(folder.filePath("latin1.jpg")).constData(),
                         latin1.constData()),
             0);

    const cli_process::Result result =
        cli_process::run({"--template", "{qr} {file-name}", "--dry-run", "--json", folder.path()},
                         cli_process::environment(_config.path()));
    QCOMPARE(result.exitCode, 1);
    const QJsonArray report = QJsonDocument::fromJson(result.out).array();
    QCOMPARE(report.size(), 6);
    const QString cafe = QString::fromUtf8("Café_0005");
    const QStringList statuses{"dry run", "dry run", "unreadable", "held", "dry run", "dry run"};
    const QStringList names{"LOT-A IMG_0001.jpg",     "LOT-A IMG_0002.jpg", "", "",
                            "LOT-C " + cafe + ".jpg", "LOT-C IMG_0006.jpg"};
    for (qsizetype i = 0; i < report.size(); ++i) {
        const QJsonObject entry = report[i].toObject();
        QCOMPARE(entry["status"].toString(), statuses[i]);
        QCOMPARE(entry["newPath"].toString(),
                 names[i].isEmpty() ? QString() : folder.filePath(names[i]));
    }
    QCOMPARE(report[4].toObject()["path"].toString(), folder.filePath(cafe + ".jpg"));
    QCOMPARE(report[4].toObject()["qr"].toString(), "LOT-C"); // the Latin-1 card was read
    QVERIFY2(result.err.contains("IMG_0003.jpg: card found but unreadable"), result.err);
}

// A card in the picture whose finder pattern is hidden is no photograph without a card: its
// group is held, never named after the card before it.
void TestCliPhotos::cardLocatedInPartHoldsItsGroup_data() {
    QTest::addColumn<fixtures::Shot>("card");
    // The data ruined too: a card whose data survives is read through a hidden finder or glare.
    // With a finder hidden, a version 1 card's ruined centre leaves too little to locate it by;
    // the longer code's version 2 card is still located.
    fixtures::Shot thumb{"IMG_0003.jpg", "LOT-B SPRING SCHOOL 2026", false, 0};
    thumb.ruinedCentre = 0.35;
    fixtures::Shot glare{"IMG_0003.jpg", "LOT-B", false, -1, 1};
    glare.ruinedCentre = 0.35;
    QTest::newRow("a finder pattern under a thumb") << thumb;
    QTest::newRow("glare over a corner") << glare;
}

void TestCliPhotos::cardLocatedInPartHoldsItsGroup() {
    QFETCH(fixtures::Shot, card);
    QTemporaryDir folder;
    QVERIFY(fixtures::writeShoot(folder.path(), QList<fixtures::Shot>{{"IMG_0001.jpg", "LOT-A"},
                                                                      {"IMG_0002.jpg", ""},
                                                                      card,
                                                                      {"IMG_0004.jpg", ""},
                                                                      {"IMG_0005.jpg", "LOT-C"},
                                                                      {"IMG_0006.jpg", ""}}));
    const QMap<QString, QByteArray> before = contents(folder.path());

    const cli_process::Result result =
        cli_process::run({"--template", "{qr} {file-name}", "--json", folder.path()},
                         cli_process::environment(_config.path()));
    QVERIFY2(result.exitCode == 1, result.out.constData());
    const QJsonArray report = QJsonDocument::fromJson(result.out).array();
    QCOMPARE(report.size(), 6);
    const QStringList statuses{"renamed", "renamed", "unreadable", "held", "renamed", "renamed"};
    for (qsizetype i = 0; i < report.size(); ++i)
        QCOMPARE(report[i].toObject()["status"].toString(), statuses[i]);
    QVERIFY2(result.err.contains("IMG_0003.jpg: card found but unreadable"), result.err);
    // The held two keep their names and their bytes.
    const QMap<QString, QByteArray> after = contents(folder.path());
    for (const char* name : {"IMG_0003.jpg", "IMG_0004.jpg"})
        QCOMPARE(after.value(name), before.value(name));
    QVERIFY(after.contains("LOT-A IMG_0002.jpg") && after.contains("LOT-C IMG_0006.jpg"));
}

// A second run of the same command over the names the first one gave changes nothing: the
// " (n)" of a taken name is no file number, and a name its group gave is kept.
void TestCliPhotos::sameTemplateTwice() {
    QTemporaryDir folder;
    QVERIFY(fixtures::writeShoot(folder.path(), QList<fixtures::Shot>{{"IMG_0001.jpg", "LOT-A"},
                                                                      {"IMG_0002.jpg", ""},
                                                                      {"IMG_0003.jpg", ""},
                                                                      {"IMG_0004.jpg", "LOT-B 2"},
                                                                      {"IMG_0005.jpg", ""}}));
    const QProcessEnvironment env = cli_process::environment(_config.path());
    const QStringList command{"--template", "{qr}", folder.path()};
    cli_process::Result result = cli_process::run(command, env);
    QCOMPARE(result.exitCode, 0);
    const QMap<QString, QByteArray> named = contents(folder.path());
    QCOMPARE(named.keys(), QStringList({"LOT-A (2).jpg", "LOT-A (3).jpg", "LOT-A.jpg",
                                        "LOT-B 2 (2).jpg", "LOT-B 2.jpg"}));

    result = cli_process::run(command, env);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(contents(folder.path()), named);
    for (const QByteArray& line : cli_process::lines(result.out))
        QVERIFY2(line.endsWith("\tunchanged"), line);
}

// Cards and photographs in the formats of today's scanners, cameras and phones: every card is
// read and every group named, the files untouched.
void TestCliPhotos::todaysFormats() {
    QTemporaryDir folder;
    const QList<std::pair<QString, QString>> shoot{
        {"IMG_0001.tif", "SCAN 7"},    {"IMG_0002.tif", ""},          {"IMG_0003.dng", "DNG LOT"},
        {"IMG_0004.dng", ""},          {"IMG_0005.heic", "HEIC LOT"}, {"IMG_0006.heic", ""},
        {"IMG_0007.avif", "AVIF LOT"}, {"IMG_0008.avif", ""}};
    QVERIFY(fixtures::writeShoot(folder.path(), shoot));
    const QMap<QString, QByteArray> before = contents(folder.path());

    const cli_process::Result result =
        cli_process::run({"--template", "{qr} {file-name}", "--dry-run", "--json", folder.path()},
                         cli_process::environment(_config.path()));
    QCOMPARE(result.exitCode, 0);
    const QJsonArray report = QJsonDocument::fromJson(result.out).array();
    QCOMPARE(report.size(), shoot.size());
    QString code;
    for (qsizetype i = 0; i < shoot.size(); ++i) {
        const QJsonObject entry = report[i].toObject();
        const auto& [name, card] = shoot[i];
        if (!card.isEmpty()) code = card;
        QCOMPARE(entry["path"].toString(), folder.filePath(name));
        QCOMPARE(entry["qr"].toString(), card.isEmpty() ? QString() : card);
        QCOMPARE(entry["newPath"].toString(), folder.filePath(code + ' ' + name));
        QCOMPARE(entry["status"].toString(), "dry run");
    }
    QCOMPARE(contents(folder.path()), before);
}

// RAW+JPEG frames and sidecars of each naming: a real run gives each frame one name with one
// " (n)" for all its files, every sidecar follows its photograph, the JSON lists them, and
// --undo brings every name back with not one byte changed.
void TestCliPhotos::pairsAndSidecarsRunAndUndo() {
    QTemporaryDir folder;
    QVERIFY(fixtures::writeShoot(folder.path(), QList<std::pair<QString, QString>>{
                                                    {"IMG_0001.JPG", "LOT-A"},
                                                    {"IMG_0002.CR2", ""},
                                                    {"IMG_0002.JPG", ""},
                                                    {"IMG_0003.JPG", "LOT-B"},
                                                    {"IMG_0004.NEF", ""},
                                                    {"IMG_0004.JPG", ""},
                                                    {"LOT-B (2).NEF", ""},
                                                }));
    for (const char* sidecar :
         {"IMG_0002.xmp", "IMG_0002.CR2.xmp", "IMG_0002.CR2.pp3", "IMG_0002.CR2.dop",
          "IMG_0002.on1", "IMG_0002.WAV", "IMG_0004.JPG.xmp"}) {
        QFile file(folder.filePath(sidecar));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(sidecar) > 0);
    }
    const QMap<QString, QByteArray> before = contents(folder.path());
    const QProcessEnvironment env = cli_process::environment(_config.path());

    cli_process::Result result =
        cli_process::run({"--template", "{qr}", "--json", folder.path()}, env);
    QCOMPARE(result.exitCode, 0);
    const QStringList after{"LOT-A (2).CR2",     "LOT-A (2).CR2.dop", "LOT-A (2).CR2.pp3",
                            "LOT-A (2).CR2.xmp", "LOT-A (2).JPG",     "LOT-A (2).WAV",
                            "LOT-A (2).on1",     "LOT-A (2).xmp",     "LOT-A.JPG",
                            "LOT-B (2).NEF",     "LOT-B (3).JPG",     "LOT-B (3).JPG.xmp",
                            "LOT-B (3).NEF",     "LOT-B.JPG"};
    QCOMPARE(contents(folder.path()).keys(), after);
    // One row a frame, its raw half and its sidecars among its companions.
    const QJsonArray report = QJsonDocument::fromJson(result.out).array();
    QCOMPARE(report.size(), 5);
    const QJsonObject pair = report[2].toObject();
    QCOMPARE(pair["path"].toString(), folder.filePath("IMG_0002.JPG"));
    QCOMPARE(pair["newPath"].toString(), folder.filePath("LOT-A (2).JPG"));
    const QJsonArray companions = pair["companions"].toArray();
    QCOMPARE(companions.size(), 7);
    QCOMPARE(companions[0].toObject()["path"].toString(), folder.filePath("IMG_0002.CR2"));
    QCOMPARE(companions[0].toObject()["newPath"].toString(), folder.filePath("LOT-A (2).CR2"));
    for (const QJsonValue& companion : companions)
        QCOMPARE(companion.toObject()["status"].toString(), "renamed");

    result = cli_process::run({"--undo"}, env);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(contents(folder.path()), before);
}

void TestCliPhotos::severalCodesInAFrame_data() {
    QTest::addColumn<QStringList>("several"); // the option, if any
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("qrs");      // of the four files
    QTest::addColumn<QStringList>("statuses"); // of the four files
    QTest::addColumn<QStringList>("names");    // new names of the four files; "" for none
    const QStringList largest{"SIB-A 0001.jpg", "SIB-A 0002.jpg", "SOLO 0003.jpg", "SOLO 0004.jpg"};
    const QStringList dryRun{"dry run", "dry run", "dry run", "dry run"};
    QTest::newRow("largest by default")
        << QStringList{} << 0 << QStringList{"SIB-A", "", "SOLO", ""} << dryRun << largest;
    QTest::newRow("largest") << QStringList{"--several", "largest"} << 0
                             << QStringList{"SIB-A", "", "SOLO", ""} << dryRun << largest;
    // The smaller card is on the left: reading order, not size.
    QTest::newRow("all") << QStringList{"--several", "all"} << 0
                         << QStringList{"SIB-B+SIB-A", "", "SOLO", ""} << dryRun
                         << QStringList{"SIB-B+SIB-A 0001.jpg", "SIB-B+SIB-A 0002.jpg",
                                        "SOLO 0003.jpg", "SOLO 0004.jpg"};
    // Held like an unreadable card: exit 1, and the next card names its own group.
    QTest::newRow("hold") << QStringList{"--several", "hold"} << 1
                          << QStringList{"", "", "SOLO", ""}
                          << QStringList{"held", "held", "dry run", "dry run"}
                          << QStringList{"", "", "SOLO 0003.jpg", "SOLO 0004.jpg"};
}

// A frame with two siblings' cards under each rule of --several, read by the real decoder.
void TestCliPhotos::severalCodesInAFrame() {
    QFETCH(QStringList, several);
    QFETCH(int, exitCode);
    QFETCH(QStringList, qrs);
    QFETCH(QStringList, statuses);
    QFETCH(QStringList, names);
    QTemporaryDir folder;
    fixtures::Shot siblings{"IMG_0001.jpg", "SIB-A"};
    siblings.secondCode = "SIB-B";
    QVERIFY(fixtures::writeShoot(folder.path(), QList<fixtures::Shot>{siblings,
                                                                      {"IMG_0002.jpg", ""},
                                                                      {"IMG_0003.jpg", "SOLO"},
                                                                      {"IMG_0004.jpg", ""}}));
    const cli_process::Result result =
        cli_process::run(several + QStringList{"--template", "{qr} {file-number}", "--dry-run",
                                               "--json", folder.path()},
                         cli_process::environment(_config.path()));
    QCOMPARE(result.exitCode, exitCode);
    const QJsonArray report = QJsonDocument::fromJson(result.out).array();
    QCOMPARE(report.size(), 4);
    for (qsizetype i = 0; i < report.size(); ++i) {
        const QJsonObject entry = report[i].toObject();
        QCOMPARE(entry["qr"].toString(), qrs[i]);
        QCOMPARE(entry["status"].toString(), statuses[i]);
        QCOMPARE(entry["newPath"].toString(),
                 names[i].isEmpty() ? QString() : folder.filePath(names[i]));
    }
    // The card lists its codes in reading order, whatever the rule.
    QCOMPARE(report[0].toObject()["codes"].toArray(), QJsonArray({"SIB-B", "SIB-A"}));
    QVERIFY(!report[2].toObject().contains("codes"));
    if (exitCode == 1)
        QVERIFY2(result.err.contains("IMG_0001.jpg: 2 codes in the card's frame (SIB-B, SIB-A); "
                                     "type the one to use; 1 file(s) after it held"),
                 result.err.constData());
}

// A Code 128 badge names its group only where --codes asks for it; a product's EAN-13 in
// another frame never does.
void TestCliPhotos::codesBeyondQr() {
    QTemporaryDir folder;
    const auto write = [&folder](const char* name, fixtures::Symbology symbology,
                                 const char* text) {
        fixtures::PhotoSpec photo;
        if (text != nullptr) {
            fixtures::BarcodePlacement label;
            label.symbology = symbology;
            label.text = text;
            label.widthFraction = 0.45;
            photo.barcodes.push_back(label);
        }
        return fixtures::writeImage(fixtures::makePhoto(photo), fixtures::FileFormat::Jpeg,
                                    folder.filePath(name).toStdString());
    };
    QVERIFY(write("IMG_0001.jpg", fixtures::Symbology::Code128, "BADGE-7"));
    QVERIFY(write("IMG_0002.jpg", fixtures::Symbology::Code128, nullptr));
    QVERIFY(write("IMG_0003.jpg", fixtures::Symbology::Ean13, "4006381333931"));
    const QProcessEnvironment env = cli_process::environment(_config.path());
    const QStringList run{"--template", "{qr} {file-number}", "--dry-run", "--json", folder.path()};

    const cli_process::Result qrOnly = cli_process::run(run, env);
    QCOMPARE(qrOnly.exitCode, 0);
    for (const QJsonValue entry : QJsonDocument::fromJson(qrOnly.out).array())
        QCOMPARE(entry.toObject()["status"].toString(), "unchanged");

    const cli_process::Result badges =
        cli_process::run(QStringList{"--codes", "qr,code128"} + run, env);
    QCOMPARE(badges.exitCode, 0);
    const QJsonArray report = QJsonDocument::fromJson(badges.out).array();
    QCOMPARE(report.size(), 3);
    const QStringList names{"BADGE-7 0001.jpg", "BADGE-7 0002.jpg", "BADGE-7 0003.jpg"};
    for (qsizetype i = 0; i < report.size(); ++i)
        QCOMPARE(report[i].toObject()["newPath"].toString(), folder.filePath(names[i]));
}

QTEST_GUILESS_MAIN(TestCliPhotos)
#include "tst_cli_photos.moc"
