// The promises of libvornik's C entry point beyond reading codes: any input, however broken or
// hostile, answers with text (empty for no code) without crashing, blocking or allocating
// without bound, and the answer is safe to use from several threads at once.
#include "forged_bytes.h"
#include "photo_fixtures.h"
#include "read_qr_call.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <barrier>
#include <cstring>
#include <sys/stat.h>
#include <thread>

using namespace fixtures;

Q_DECLARE_METATYPE(fixtures::FileFormat)

namespace {

QByteArray fileContents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool saveBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::uint32_t crc32(const char* data, qsizetype size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= static_cast<std::uint8_t>(data[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace

class TestReadQrContract : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void unreadableInputGivesEmptyText_data();
    void unreadableInputGivesEmptyText();
    void truncatedFileGivesEmptyOrTrueText_data();
    void truncatedFileGivesEmptyOrTrueText();
    void giganticDimensionsAreRefused_data();
    void giganticDimensionsAreRefused();
    void fifoDoesNotBlock();
    void nullArgumentsDoNotCrash();
    void concurrentCallsKeepTheirOwnAnswers();

  private:
    QString path(const QString& name) const { return _dir.filePath(name); }
    QString writeFixture(FileFormat format, const std::string& text, const QString& name,
                         std::uint32_t seed = 3);

    QTemporaryDir _dir;
    QMap<FileFormat, QString> _withCode; // one photo with kText per format
};

namespace {
const std::string kText = "contract card 17";
}

QString TestReadQrContract::writeFixture(FileFormat format, const std::string& text,
                                         const QString& name, std::uint32_t seed) {
    PhotoSpec shot;
    shot.width = 800;
    shot.height = 533;
    shot.seed = seed;
    shot.qr = QrPlacement{text, 0.35, 0.5, 0.5, 10.0};
    const QString file = path(name + '.' + QString::fromStdString(defaultExtension(format)));
    if (!writeImage(makePhoto(shot), format, file.toStdString()))
        qFatal("cannot write %s", qPrintable(file));
    return file;
}

void TestReadQrContract::initTestCase() {
    QVERIFY(_dir.isValid());
    for (FileFormat format : {FileFormat::Jpeg, FileFormat::Png, FileFormat::Tiff, FileFormat::WebP,
                              FileFormat::Bmp, FileFormat::Gif, FileFormat::Tga, FileFormat::Dng})
        _withCode[format] = writeFixture(format, kText, "with code");
}

void TestReadQrContract::unreadableInputGivesEmptyText_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("missing file") << path("missing.jpg");
    QVERIFY(saveBytes(path("empty.jpg"), {}));
    QTest::newRow("empty file") << path("empty.jpg");
    QVERIFY(QDir(_dir.path()).mkpath("folder.jpg"));
    QTest::newRow("folder") << path("folder.jpg");
    QVERIFY(saveBytes(path("text.jpg"), "This is a note, not a photograph.\n"));
    QTest::newRow("text named .jpg") << path("text.jpg");
    QVERIFY(saveBytes(path("noise.png"), noise<QByteArray>(100000, 1)));
    QTest::newRow("random bytes named .png") << path("noise.png");
    QVERIFY(saveBytes(path("noise.nef"), noise<QByteArray>(100000, 2)));
    QTest::newRow("random bytes named .nef") << path("noise.nef");

    // A real header followed by garbage: the decoders get past the signature and must fail
    // cleanly further in. The header lengths keep each format's opening structures whole.
    const std::pair<FileFormat, int> headers[] = {
        {FileFormat::Jpeg, 620}, {FileFormat::Png, 33}, {FileFormat::Tiff, 8},
        {FileFormat::WebP, 30},  {FileFormat::Bmp, 54}, {FileFormat::Gif, 13 + 768},
        {FileFormat::Tga, 18},   {FileFormat::Dng, 8}};
    for (const auto& [format, headerSize] : headers) {
        const QString extension = QString::fromStdString(defaultExtension(format));
        QByteArray bytes = fileContents(_withCode[format]);
        const QByteArray garbage = noise<QByteArray>(std::size_t(bytes.size() - headerSize),
                                                     static_cast<std::uint32_t>(headerSize));
        bytes.replace(headerSize, garbage.size(), garbage);
        const QString file = path("garbage body." + extension);
        QVERIFY(saveBytes(file, bytes));
        QTest::addRow("%s header, garbage body", qPrintable(extension)) << file;
    }
}

void TestReadQrContract::unreadableInputGivesEmptyText() {
    QFETCH(QString, file);
    QCOMPARE(readQr(file), QByteArray());
    QCOMPARE(readQr(file, "1"), QByteArray());
}

// A decoder may read what survives of a truncated file, so the code may still come out when
// the cut falls after it; what it must never do is crash or answer anything else. A cut inside
// the first bytes leaves no picture at all.
void TestReadQrContract::truncatedFileGivesEmptyOrTrueText_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("mayHoldCode");
    for (const auto& [format, original] : _withCode.asKeyValueRange()) {
        const QByteArray bytes = fileContents(original);
        const QString extension = QString::fromStdString(defaultExtension(format));
        for (const double fraction : {0.0, 0.1, 0.5, 0.9, 1.0}) {
            // 0 stands for 20 bytes, a cut inside the header; 1 for all but the last byte.
            const qsizetype size = fraction == 0.0 ? 20
                                   : fraction == 1.0
                                       ? bytes.size() - 1
                                       : qsizetype(static_cast<double>(bytes.size()) * fraction);
            const QString file = path(QStringLiteral("cut %1.%2").arg(size).arg(extension));
            QVERIFY(saveBytes(file, bytes.left(size)));
            QTest::addRow("%s cut at %lld of %lld", qPrintable(extension), qlonglong(size),
                          qlonglong(bytes.size()))
                << file << (fraction > 0.0);
        }
    }
}

void TestReadQrContract::truncatedFileGivesEmptyOrTrueText() {
    QFETCH(QString, file);
    QFETCH(bool, mayHoldCode);
    const QByteArray text = readQr(file);
    if (text.isEmpty()) return;
    QVERIFY2(mayHoldCode, text.constData());
    QCOMPARE(text, QByteArray::fromStdString(kText));
}

// Headers that ask for more pixels than any camera makes: the decoder must refuse them before
// it allocates, not fail (or succeed) with a buffer of gigabytes. The body is short noise.
void TestReadQrContract::giganticDimensionsAreRefused_data() {
    QTest::addColumn<QString>("file");
    const auto add = [&](const char* name, const QString& extension, const QByteArray& bytes) {
        const QString file = path(QStringLiteral("huge %1.%2").arg(name, extension));
        QVERIFY(saveBytes(file, bytes));
        QTest::newRow(name) << file;
    };

    {
        QByteArray jpeg = fileContents(_withCode[FileFormat::Jpeg]);
        const qsizetype sof = jpeg.indexOf("\xFF\xC0");
        QVERIFY(sof > 0);
        putBe(jpeg, sof + 5, 65000, 2); // height, after the length and the precision
        putBe(jpeg, sof + 7, 65000, 2); // width
        add("jpeg 65000x65000", "jpg", jpeg.left(4096));
    }
    {
        QByteArray png = fileContents(_withCode[FileFormat::Png]).left(4096);
        putBe(png, 16, 1000000, 4);
        putBe(png, 20, 1000000, 4);
        putBe(png, 29, crc32(png.constData() + 12, 17), 4); // a valid IHDR, CRC and all
        add("png 1000000x1000000", "png", png);
    }
    {
        QByteArray bmp = fileContents(_withCode[FileFormat::Bmp]).left(4096);
        putLe(bmp, 18, 60000, 4);
        putLe(bmp, 22, 60000, 4);
        add("bmp 60000x60000", "bmp", bmp);
    }
    {
        QByteArray gif = fileContents(_withCode[FileFormat::Gif]).left(4096);
        putLe(gif, 6, 65535, 2);
        putLe(gif, 8, 65535, 2);
        const qsizetype descriptor = 13 + 768; // after the global palette
        QCOMPARE(gif.at(descriptor), ',');
        putLe(gif, descriptor + 5, 65535, 2);
        putLe(gif, descriptor + 7, 65535, 2);
        add("gif 65535x65535", "gif", gif);
    }
    {
        QByteArray tga = fileContents(_withCode[FileFormat::Tga]).left(4096);
        putLe(tga, 12, 65535, 2);
        putLe(tga, 14, 65535, 2);
        add("tga 65535x65535", "tga", tga);
    }
    add("tiff 60000x60000", "tif", tiffClaiming(60000, 60000, noise<QByteArray>(64, 9)));
    add("tiff 1000000x1000000", "tif", tiffClaiming(1000000, 1000000, noise<QByteArray>(64, 9)));
    {
        // VP8X carries the canvas size in 24 bits a side: 16777216 x 16777216.
        QByteArray webp("RIFF\0\0\0\0WEBPVP8X\x0A\0\0\0\0\0\0\0\xFF\xFF\xFF\xFF\xFF\xFF", 30);
        webp += noise<QByteArray>(4096, 5);
        putLe(webp, 4, static_cast<std::uint32_t>(webp.size() - 8), 4);
        add("webp canvas 16777216x16777216", "webp", webp);
    }
}

void TestReadQrContract::giganticDimensionsAreRefused() {
    QFETCH(QString, file);
    QCOMPARE(readQr(file), QByteArray());
    QCOMPARE(readQr(file, "1"), QByteArray());
}

// Opening a FIFO for reading waits for a writer that never comes. A hang here shows as the
// test's timeout.
void TestReadQrContract::fifoDoesNotBlock() {
    const QString fifo = path("pipe.jpg");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(readQr(fifo), QByteArray());
}

void TestReadQrContract::nullArgumentsDoNotCrash() {
    const QByteArray withCode = _withCode[FileFormat::Jpeg].toUtf8();
    const char* answer = vornik_read(nullptr, "0");
    QVERIFY(answer != nullptr);
    QCOMPARE(QByteArray(answer), QByteArray());
    answer = vornik_read(nullptr, nullptr);
    QVERIFY(answer != nullptr);
    QCOMPARE(QByteArray(answer), QByteArray());
    // No option at all is an unrecognised option: the fast mode.
    answer = vornik_read(withCode.constData(), nullptr);
    QVERIFY(answer != nullptr);
    QCOMPARE(QByteArray(answer), QByteArray::fromStdString(kText));

    const vornik_code_status* codes = vornik_read_codes(nullptr, nullptr, ~0u);
    QVERIFY(codes != nullptr);
    QCOMPARE(codes->read.status, int(VORNIK_UNREADABLE));
    QVERIFY(codes->read.text != nullptr && codes->read.reason != nullptr);
    QCOMPARE(QByteArray(codes->symbology_name), QByteArray());
    codes = vornik_read_codes(withCode.constData(), nullptr, 0);
    QCOMPARE(QByteArray(codes->read.text), QByteArray::fromStdString(kText));
    QCOMPARE(QByteArray(codes->symbology_name), QByteArray("QR Code"));
}

// Each thread reads its own file and checks its answers only after every other thread has made
// its calls since: a buffer shared between threads, or between the two entry points, would by
// then hold another thread's text.
void TestReadQrContract::concurrentCallsKeepTheirOwnAnswers() {
    constexpr int kThreads = 8, kRounds = 4;
    const FileFormat formats[kThreads] = {FileFormat::Jpeg, FileFormat::Png, FileFormat::Tiff,
                                          FileFormat::WebP, FileFormat::Bmp, FileFormat::Gif,
                                          FileFormat::Tga,  FileFormat::Dng};
    QByteArray files[kThreads];
    std::string texts[kThreads];
    for (int i = 0; i < kThreads; ++i) {
        texts[i] = "thread " + std::to_string(i) + " card";
        files[i] = writeFixture(formats[i], texts[i], QStringLiteral("thread %1").arg(i),
                                static_cast<std::uint32_t>(40 + i))
                       .toUtf8();
    }

    std::barrier allCalled(kThreads);
    std::atomic<int> nullAnswers{0}, wrongAnswers{0};
    std::vector<std::jthread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; round < kRounds; ++round) {
                const char* mode = round % 2 ? "1" : "0";
                const char* answer = vornik_read(files[i].constData(), mode);
                const vornik_code_status* codes =
                    vornik_read_codes(files[i].constData(), mode, ~0u);
                allCalled.arrive_and_wait();
                if (!answer || !codes)
                    ++nullAnswers;
                else if (texts[i] != answer || texts[i] != codes->read.text)
                    ++wrongAnswers;
            }
        });
    }
    threads.clear(); // joins
    QCOMPARE(nullAnswers.load(), 0);
    QCOMPARE(wrongAnswers.load(), 0);
}

QTEST_GUILESS_MAIN(TestReadQrContract)
#include "tst_read_qr_contract.moc"
