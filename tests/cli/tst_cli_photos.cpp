// brindle-cli with the real decoder over photographs made on the fly: a dry run prints the groups
// and the names the template gives and changes nothing; a real run renames, and undoing its
// journal brings back every original name with the same contents.
#include "cli_process.h"
#include "photo_fixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

class TestCliPhotos : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void dryRunRunAndUndo();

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
    std::uint32_t seed = 1;
    for (const auto& [name, code] : photos) {
        fixtures::PhotoSpec photo;
        photo.seed = seed++;
        if (!code.isEmpty()) {
            fixtures::QrPlacement card;
            card.text = code.toStdString();
            card.widthFraction = 0.3;
            photo.qr = card;
        }
        QVERIFY(fixtures::writeImage(fixtures::makePhoto(photo), fixtures::FileFormat::Jpeg,
                                     _folder.filePath(name).toStdString()));
    }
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

QTEST_GUILESS_MAIN(TestCliPhotos)
#include "tst_cli_photos.moc"
