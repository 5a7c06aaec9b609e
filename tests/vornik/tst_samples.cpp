// Black-box reading of real photographs: folders of images with the expected text beside each
// (qrcode-N) and folders of images that hold no code (falsepositives-N); and phone photographs
// by kind of trouble (close-ups, glare, dense codes, ...) with a pass mark per kind.
#include "read_qr_call.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QTest>
#include <ZXing/ReadBarcode.h>
#include <optional>

class TestSamples : public QObject {
    Q_OBJECT

  private slots:
    void readsTheSamplePhotographs();
    void readsTheRealPhotographsByCategory();
};

namespace {

// The images of a folder, each with its expected text when a NAME.txt stands beside it.
// NAME.result.txt holds other metadata and is not an image's expected text.
struct Sample {
    QString image;
    std::optional<QByteArray> expected;
};

QList<Sample> samplesIn(const QDir& folder) {
    QList<Sample> samples;
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files, QDir::Name)) {
        if (file.suffix().compare("txt", Qt::CaseInsensitive) == 0) continue;
        Sample sample{file.filePath(), std::nullopt};
        QFile expected(folder.filePath(file.completeBaseName() + ".txt"));
        if (expected.open(QIODevice::ReadOnly)) sample.expected = expected.readAll();
        samples.append(sample);
    }
    return samples;
}

// Every text zxing-cpp finds in the picture. Some samples hold two codes (a small one printed
// inside a large one, say) and expect the text of only one; the library answers with the
// largest, so a text of another code in the picture is a miss, not a text made up.
QList<QByteArray> codesInPicture(const QString& image) {
    const QImage grey = QImage(image).convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull()) return {};
    const auto results = ZXing::ReadBarcodes(
        ZXing::ImageView(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                         static_cast<int>(grey.bytesPerLine())),
        ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true));
    QList<QByteArray> texts;
    for (const auto& result : results)
        if (result.isValid()) texts << QByteArray::fromStdString(result.text());
    return texts;
}

} // namespace

// The bar sits a little above what zxing-cpp 1.4 reads itself from these folders (145 of 162),
// and false positives fail outright: a wrong text renames a whole group of photographs.
void TestSamples::readsTheSamplePhotographs() {
    const QDir root(qEnvironmentVariable("BRINDLE_SAMPLES"));
    if (qEnvironmentVariableIsEmpty("BRINDLE_SAMPLES") || !root.exists("qrcode-1"))
        QSKIP("no sample photographs here (BRINDLE_SAMPLES)");

    int total = 0, correct = 0;
    QStringList wrong, falsePositives;
    for (const QString& name : root.entryList({"qrcode-*"}, QDir::Dirs, QDir::Name)) {
        int folderTotal = 0, folderCorrect = 0;
        for (const Sample& sample : samplesIn(QDir(root.filePath(name)))) {
            if (!sample.expected) continue;
            ++folderTotal;
            const QByteArray text = readQr(sample.image);
            // A zero byte cannot cross the C boundary; the text stops there.
            const qsizetype zero = sample.expected->indexOf('\0');
            const QByteArray expected = zero < 0 ? *sample.expected : sample.expected->first(zero);
            if (text == expected) {
                ++folderCorrect;
            } else if (!text.isEmpty()) {
                const QString line =
                    QStringLiteral("%1: %2 instead of %3")
                        .arg(sample.image, QString::fromUtf8(text), QString::fromUtf8(expected));
                if (codesInPicture(sample.image).contains(text))
                    qInfo("read another code of the picture: %s", qPrintable(line));
                else
                    wrong << line;
            }
        }
        qInfo("%s: %d of %d read", qPrintable(name), folderCorrect, folderTotal);
        total += folderTotal;
        correct += folderCorrect;
    }
    // A symbol located where there is none would hold the photographs after it: no better than
    // a text made up.
    for (const QString& name : root.entryList({"falsepositives-*"}, QDir::Dirs, QDir::Name)) {
        const QList<Sample> samples = samplesIn(QDir(root.filePath(name)));
        int silent = 0;
        for (const Sample& sample : samples) {
            const QByteArray path = sample.image.toUtf8();
            const vornik_read_status& read = *read_qr_status_ffi(path.constData(), "0");
            if (read.status == VORNIK_NO_CODE)
                ++silent;
            else
                falsePositives << QStringLiteral("%1: status %2, %3")
                                      .arg(sample.image)
                                      .arg(read.status)
                                      .arg(QString::fromUtf8(read.text));
        }
        qInfo("%s: %d of %lld without a code", qPrintable(name), silent, samples.size());
    }
    qInfo("total: %d of %d read", correct, total);

    for (const QString& line : wrong)
        qWarning("wrong text: %s", qPrintable(line));
    for (const QString& line : falsePositives)
        qWarning("false positive: %s", qPrintable(line));
    QVERIFY2(wrong.isEmpty(), "a code was read with the wrong text");
    QVERIFY2(falsePositives.isEmpty(),
             "a text or a symbol came out of a photograph without a code");
    QVERIFY2(correct >= 150,
             qPrintable(QStringLiteral("only %1 of %2 read").arg(correct).arg(total)));
}

namespace {

// Pictures with a code read, at least, per category of the real photographs in fast mode: the
// better of zxing-cpp 1.4's ZXingReader and zbarimg 0.23 on each category, less one. Overall at
// least what the two read together.
const QMap<QString, int> kRealPassMarks = {
    {"blurred", 9},      {"bright_spots", 7}, {"brightness", 9}, {"close", 13},
    {"curved", 9},       {"damaged", 3},      {"glare", 5},      {"high_version", 2},
    {"lots", 2},         {"monitor", 5},      {"nominal", 18},   {"noncompliant", 4},
    {"pathological", 3}, {"perspective", 7},  {"rotations", 14}, {"shadows", 4}};
constexpr int kRealPassMarkOverall = 134;

struct Tally {
    int pictures = 0;
    int read = 0;
};

} // namespace

// expected.tsv: path, number of codes, and the JSON list of every text known to be in the
// picture; bench/realphotos_texts.tsv adds texts it leaves out. A text outside a non-empty list is
// wrong; one where the list is empty is unchecked and only reported.
void TestSamples::readsTheRealPhotographsByCategory() {
    const QDir root(qEnvironmentVariable("BRINDLE_REALPHOTOS"));
    QFile list(root.filePath("expected.tsv"));
    if (qEnvironmentVariableIsEmpty("BRINDLE_REALPHOTOS") || !list.open(QIODevice::ReadOnly))
        QSKIP("no real photographs here (BRINDLE_REALPHOTOS)");

    // Texts of frames with several codes that the listing leaves out, each checked apart.
    QMultiMap<QString, QString> moreTexts;
    QFile more(QStringLiteral(BRINDLE_REALPHOTOS_TEXTS));
    QVERIFY(more.open(QIODevice::ReadOnly));
    while (!more.atEnd()) {
        const QString line = QString::fromUtf8(more.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList fields = line.split('\t');
        if (fields.size() >= 2) moreTexts.insert(fields[0], fields[1]);
    }

    QMap<QString, Tally> tallies;
    QStringList wrong;
    while (!list.atEnd()) {
        const QList<QByteArray> fields = list.readLine().trimmed().split('\t');
        if (fields.size() < 3) continue;
        const QString path = QString::fromUtf8(fields[0]);
        QJsonArray texts = QJsonDocument::fromJson(fields[2]).array();
        for (const QString& text : moreTexts.values(path))
            texts.append(text);
        Tally& tally = tallies[path.section('/', 0, 0)];
        ++tally.pictures;
        const QString text = QString::fromUtf8(readQr(root.filePath(path)));
        if (text.isEmpty()) continue;
        if (texts.isEmpty()) {
            qInfo("unchecked text (no list for this picture): %s: %s", qPrintable(path),
                  qPrintable(text));
            ++tally.read;
        } else if (texts.contains(text)) {
            ++tally.read;
        } else {
            wrong << QStringLiteral("%1: %2").arg(path, text);
        }
    }

    int read = 0, pictures = 0;
    QStringList belowMark;
    for (auto it = tallies.cbegin(); it != tallies.cend(); ++it) {
        const int mark = kRealPassMarks.value(it.key(), 0);
        qInfo("%s: %d of %d read (pass mark %d)", qPrintable(it.key()), it->read, it->pictures,
              mark);
        if (it->read < mark) belowMark << it.key();
        read += it->read;
        pictures += it->pictures;
    }
    qInfo("all: %d of %d read (pass mark %d)", read, pictures, kRealPassMarkOverall);
    for (const QString& line : wrong)
        qWarning("wrong text: %s", qPrintable(line));
    QVERIFY2(wrong.isEmpty(), "a code was read with the wrong text");
    QVERIFY2(belowMark.isEmpty(), qPrintable("below the pass mark: " + belowMark.join(", ")));
    QVERIFY2(read >= kRealPassMarkOverall, qPrintable(QStringLiteral("only %1 read").arg(read)));
}

QTEST_GUILESS_MAIN(TestSamples)
#include "tst_samples.moc"
