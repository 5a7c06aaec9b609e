// libvornik's status call: why there is no text (no code, a symbol that cannot be decoded, a file
// that cannot be read) and where the code is, answered beside the plain text of vornik_read;
// and the names the library exports, the first ones kept as aliases.
#include "photo_fixtures.h"
#include "read_qr_call.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <dlfcn.h>

using namespace fixtures;

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 800;

PhotoSpec shotWithCard(const std::string& text, double destroyedCentre) {
    PhotoSpec shot;
    shot.width = kWidth;
    shot.height = kHeight;
    shot.qr = QrPlacement{text, 0.3, 0.45, 0.5, 8.0};
    shot.qr->destroyedCentre = destroyedCentre;
    return shot;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestReadQrStatus : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void statuses_data();
    void statuses();
    void damagedJpeg_data();
    void damagedJpeg();
    void nullPathIsUnreadable();
    void exportsExactlyTheEntryPoints();
    void firstNamesAreTheSameFunctions();
    void versionAgreesWithTheSoname();

  private:
    QTemporaryDir _dir;
};

void TestReadQrStatus::initTestCase() {
    QVERIFY(_dir.isValid());
    const auto write = [this](const PhotoSpec& shot, const char* name) {
        return writeImage(makePhoto(shot), FileFormat::Jpeg, _dir.filePath(name).toStdString());
    };
    QVERIFY(write(shotWithCard("CARD-0042", 0.0), "card.jpg"));
    QVERIFY(write(shotWithCard("CARD-0042", 0.5), "destroyed.jpg"));
    QVERIFY(write(shotWithCard(std::string("CARD\0-0042", 10), 0.0), "zero byte.jpg"));
    PhotoSpec plain;
    plain.width = kWidth;
    plain.height = kHeight;
    QVERIFY(write(plain, "plain.jpg"));
    QVERIFY(writeBytes(_dir.filePath("notes.jpg"), "Shot list: Jones, Smith\n"));
    QVERIFY(writeBytes(_dir.filePath("broken.jpg"),
                       QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(200, '\x11')));
    QVERIFY(writeBytes(_dir.filePath("empty.jpg"), {}));
    // ISO media boxes with nothing a reader can use after them: told by brand, then refused by
    // the library of their format.
    const QByteArray junk(400, '\x22');
    QVERIFY(writeBytes(_dir.filePath("broken.cr3"), QByteArray("\0\0\0\x18"
                                                               "ftypcrx \0\0\0\1crx isom",
                                                               24) +
                                                        junk));
    QVERIFY(writeBytes(_dir.filePath("broken.heic"), QByteArray("\0\0\0\x18"
                                                                "ftypheic\0\0\0\0mif1heic",
                                                                24) +
                                                         junk));
    QVERIFY(QDir(_dir.path()).mkdir("folder.jpg"));

    // Damage that libjpeg decodes through with a warning, filling what it lost with grey: a card
    // in the middle of the frame is gone, one near the top survives a late cut.
    QFile cardFile(_dir.filePath("card.jpg"));
    QVERIFY(cardFile.open(QIODevice::ReadOnly));
    const QByteArray card = cardFile.readAll();
    QVERIFY(writeBytes(_dir.filePath("cut.jpg"), card.left(card.size() / 3)));
    QByteArray zeroed = card;
    zeroed.replace(zeroed.size() / 2, 4096, QByteArray(4096, '\0'));
    QVERIFY(writeBytes(_dir.filePath("zeroed.jpg"), zeroed));
    PhotoSpec high = shotWithCard("CARD-0007", 0.0);
    high.qr->widthFraction = 0.2;
    high.qr->centreY = 0.2;
    QVERIFY(write(high, "high.jpg"));
    QFile highFile(_dir.filePath("high.jpg"));
    QVERIFY(highFile.open(QIODevice::ReadOnly));
    const QByteArray highBytes = highFile.readAll();
    QVERIFY(writeBytes(_dir.filePath("high cut.jpg"), highBytes.left(highBytes.size() * 3 / 4)));
    // What cameras' files often have after the last pixel: no pixel is lost.
    QFile plainFile(_dir.filePath("plain.jpg"));
    QVERIFY(plainFile.open(QIODevice::ReadOnly));
    const QByteArray plainBytes = plainFile.readAll();
    QVERIFY(plainBytes.endsWith("\xFF\xD9"));
    QVERIFY(writeBytes(_dir.filePath("stray bytes.jpg"),
                       plainBytes.chopped(2) + QByteArray(3, '\x55') + "\xFF\xD9"));
    QVERIFY(writeBytes(_dir.filePath("no end.jpg"), plainBytes.chopped(2)));
}

void TestReadQrStatus::statuses_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("reason");

    QTest::newRow("readable card")
        << "card.jpg" << int(VORNIK_CODE) << QByteArray("CARD-0042") << QByteArray();
    // A C string ends at a zero byte: it becomes a blank, as any control character in a name.
    QTest::newRow("zero byte in the code")
        << "zero byte.jpg" << int(VORNIK_CODE) << QByteArray("CARD -0042") << QByteArray();
    QTest::newRow("card with a destroyed centre")
        << "destroyed.jpg" << int(VORNIK_UNDECODABLE) << QByteArray() << QByteArray();
    QTest::newRow("no card") << "plain.jpg" << int(VORNIK_NO_CODE) << QByteArray() << QByteArray();
    QTest::newRow("missing") << "gone.jpg" << int(VORNIK_UNREADABLE) << QByteArray()
                             << QByteArray("No such file or directory");
    QTest::newRow("text under an image name")
        << "notes.jpg" << int(VORNIK_UNREADABLE) << QByteArray() << QByteArray("not an image");
    QTest::newRow("damaged JPEG") << "broken.jpg" << int(VORNIK_UNREADABLE) << QByteArray()
                                  << QByteArray("damaged or unsupported JPEG image");
    QTest::newRow("damaged CR3") << "broken.cr3" << int(VORNIK_UNREADABLE) << QByteArray()
                                 << QByteArray("damaged or unsupported camera raw image");
    QTest::newRow("damaged HEIC") << "broken.heic" << int(VORNIK_UNREADABLE) << QByteArray()
                                  << QByteArray("damaged or unsupported HEIF image");
    QTest::newRow("empty") << "empty.jpg" << int(VORNIK_UNREADABLE) << QByteArray()
                           << QByteArray("empty file");
    QTest::newRow("folder") << "folder.jpg" << int(VORNIK_UNREADABLE) << QByteArray()
                            << QByteArray("not a regular file");
}

void TestReadQrStatus::statuses() {
    QFETCH(QString, name);
    QFETCH(int, status);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, reason);
    const QByteArray path = _dir.filePath(name).toUtf8();

    const vornik_read_status read = *vornik_read_with_status(path.constData(), "0");
    QCOMPARE(read.status, status);
    QCOMPARE(QByteArray(read.text), text);
    QCOMPARE(QByteArray(read.reason), reason);
    // The plain call finds the same text, and nothing where the status has none.
    QCOMPARE(readQr(_dir.filePath(name)), text);

    const bool image = status != VORNIK_UNREADABLE;
    QCOMPARE(read.width, image ? kWidth : 0);
    QCOMPARE(read.height, image ? kHeight : 0);
    const bool located = status == VORNIK_CODE || status == VORNIK_UNDECODABLE;
    if (!located) {
        for (const vornik_point& corner : read.corners)
            QCOMPARE(corner.x | corner.y, 0);
        return;
    }
    // The card's centre, and its corners in the symbol's order: the card is turned by 8 degrees
    // only, so the top-left corner is the one nearest the picture's origin, and so on round.
    double cx = 0, cy = 0;
    for (const vornik_point& corner : read.corners)
        cx += corner.x / 4.0, cy += corner.y / 4.0;
    QVERIFY2(qAbs(cx - 0.45 * kWidth) < 12 && qAbs(cy - 0.5 * kHeight) < 12,
             qPrintable(QString("centre at %1,%2").arg(cx).arg(cy)));
    const vornik_point* c = read.corners;
    QVERIFY(c[0].x < cx && c[0].y < cy);
    QVERIFY(c[1].x > cx && c[1].y < cy);
    QVERIFY(c[2].x > cx && c[2].y > cy);
    QVERIFY(c[3].x < cx && c[3].y > cy);
    // Inside the card (0.3 of the width, quiet zone included) and larger than half of it.
    const double side = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
    QVERIFY2(side < 0.3 * kWidth && side > 0.15 * kWidth, qPrintable(QString::number(side)));
}

// A damaged JPEG that shows no code is a failed read, never "no code": its card may be the part
// that was lost, and a silent "no code" would give its subject's photographs the previous name.
void TestReadQrStatus::damagedJpeg_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("cut to a third") << "cut.jpg" << int(VORNIK_UNREADABLE) << QByteArray();
    QTest::newRow("4 KiB zeroed") << "zeroed.jpg" << int(VORNIK_UNREADABLE) << QByteArray();
    QTest::newRow("stray bytes before the end marker")
        << "stray bytes.jpg" << int(VORNIK_NO_CODE) << QByteArray();
    QTest::newRow("no end marker") << "no end.jpg" << int(VORNIK_NO_CODE) << QByteArray();
    QTest::newRow("cut after its card")
        << "high cut.jpg" << int(VORNIK_CODE) << QByteArray("CARD-0007");
}

void TestReadQrStatus::damagedJpeg() {
    QFETCH(QString, name);
    QFETCH(int, status);
    QFETCH(QByteArray, text);
    const QByteArray path = _dir.filePath(name).toUtf8();

    for (const char* mode : {"0", "1"}) {
        const vornik_read_status read = *vornik_read_with_status(path.constData(), mode);
        QCOMPARE(read.status, status);
        QCOMPARE(QByteArray(read.text), text);
        if (status != VORNIK_UNREADABLE) continue;
        // libjpeg's own words say what it found, after ours.
        const QByteArray reason(read.reason);
        QVERIFY2(reason.startsWith("damaged JPEG: ") && reason.size() > 20, reason.constData());
        QCOMPARE(read.width | read.height, 0);
    }
}

void TestReadQrStatus::nullPathIsUnreadable() {
    const vornik_read_status& read = *vornik_read_with_status(nullptr, nullptr);
    QCOMPARE(read.status, int(VORNIK_UNREADABLE));
    QVERIFY(read.text != nullptr && read.reason != nullptr);
    QVERIFY(qstrlen(read.reason) > 0);
}

void TestReadQrStatus::exportsExactlyTheEntryPoints() {
    Dl_info info{};
    QVERIFY(dladdr(reinterpret_cast<void*>(&vornik_read_with_status), &info) != 0);
    QProcess nm;
    nm.start("nm", {"-D", "--defined-only", "--format=just-symbols", info.dli_fname});
    if (!nm.waitForStarted()) QSKIP("nm (binutils) is not installed");
    QVERIFY(nm.waitForFinished());
    QStringList symbols = QString::fromUtf8(nm.readAllStandardOutput()).split('\n');
    symbols.removeAll(QString());
    symbols.sort();
    QCOMPARE(symbols, QStringList({"read_qr_ffi", "read_qr_status_ffi", "vornik_read",
                                   "vornik_read_all_codes", "vornik_read_codes",
                                   "vornik_read_with_status", "vornik_version"}));
}

// Callers written against read_qr_ffi and read_qr_status_ffi look them up by name (the
// application's core does, with dlsym) and must keep getting the reads they always got: the
// same functions, at the same address, with the same answers.
void TestReadQrStatus::firstNamesAreTheSameFunctions() {
    Dl_info info{};
    QVERIFY(dladdr(reinterpret_cast<void*>(&vornik_read), &info) != 0);
    void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    QVERIFY2(library != nullptr, dlerror());
    const struct {
        const char* name;
        const char* firstName;
    } pairs[] = {{"vornik_read", "read_qr_ffi"}, {"vornik_read_with_status", "read_qr_status_ffi"}};
    for (const auto& pair : pairs) {
        void* current = dlsym(library, pair.name);
        QVERIFY2(current != nullptr, pair.name);
        QCOMPARE(dlsym(library, pair.firstName), current);
    }
    using Read = const char* (*)(const char*, const char*);
    using ReadWithStatus = const vornik_read_status* (*)(const char*, const char*);
    const auto firstRead = reinterpret_cast<Read>(dlsym(library, "read_qr_ffi"));
    const auto firstStatus = reinterpret_cast<ReadWithStatus>(dlsym(library, "read_qr_status_ffi"));
    const QByteArray card = _dir.filePath("card.jpg").toUtf8();
    QCOMPARE(QByteArray(firstRead(card.constData(), "0")), QByteArray("CARD-0042"));
    const vornik_read_status& read = *firstStatus(card.constData(), "0");
    QCOMPARE(read.status, int(VORNIK_CODE));
    QCOMPARE(QByteArray(read.text), QByteArray("CARD-0042"));
    dlclose(library);
}

// This program was linked against the library and the loader found it by its soname; the version
// the library reports must have the soname's major number, in the form its header promises.
void TestReadQrStatus::versionAgreesWithTheSoname() {
    Dl_info info{};
    QVERIFY(dladdr(reinterpret_cast<void*>(&vornik_version), &info) != 0);
    const QByteArray major = QByteArray::number(VORNIK_SOVERSION);
    QCOMPARE(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName(),
             QStringLiteral("libvornik.so.") + QString::fromLatin1(major));
    const char* version = vornik_version();
    QVERIFY(version != nullptr);
    const QList<QByteArray> parts = QByteArray(version).split('.');
    QCOMPARE(parts.size(), 3);
    QCOMPARE(parts[0], major);
    for (const QByteArray& part : parts) {
        bool number = false;
        part.toUInt(&number);
        QVERIFY2(number, version);
    }
}

QTEST_GUILESS_MAIN(TestReadQrStatus)
#include "tst_read_qr_status.moc"
