// What RAW+JPEG frames cost to read: a dry run over a folder of camera-sized JPEGs, and over the
// same JPEGs each with its raw file beside it ("IMG_0001.JPG" and "IMG_0001.CR2"), through the
// core's real run and the real decoder. A frame is read once, through its JPEG, so the second
// folder should take no longer than the first. The raw files alone are timed too: what reading
// both halves of every frame would add. Run by hand; see bench/README.md.
//
//   bench-pairs [--frames N] [--rounds R] [--megapixels MP]   (default 16 frames, 3 rounds, 24)
#include "core/page/page_state.h"
#include "core/page/renamer.h"
#include "photo_fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>

using brindle::PageState;

namespace {

struct Options {
    int frames = 16;
    int rounds = 3;
    int megapixels = 24;
};

// Writes the frames: every fifth a card. JPEGs only into `jpegs`; the same JPEGs and a raw file
// (a DNG with a full-size preview, as cameras write) beside each into `pairs`; the raw files
// alone into `raws`, for what reading them too would cost.
bool writeFolders(const Options& options, const QString& jpegs, const QString& pairs,
                  const QString& raws) {
    const double side = std::sqrt(options.megapixels * 1e6 / 6.0);
    for (int i = 1; i <= options.frames; ++i) {
        fixtures::PhotoSpec shot;
        shot.width = int(3 * side);
        shot.height = int(2 * side);
        shot.seed = std::uint32_t(i);
        if (i % 5 == 1) shot.qr = fixtures::QrPlacement{"LOT " + std::to_string(i), 0.15};
        const fixtures::RgbImage photo = fixtures::makePhoto(shot);
        const QString base = QStringLiteral("IMG_%1").arg(i, 4, 10, QChar(u'0'));
        const std::string jpeg = QDir(jpegs).filePath(base + ".JPG").toStdString();
        if (!fixtures::writeImage(photo, fixtures::FileFormat::Jpeg, jpeg)) return false;
        if (!QFile::copy(QString::fromStdString(jpeg), QDir(pairs).filePath(base + ".JPG")))
            return false;
        const QString raw = QDir(pairs).filePath(base + ".CR2");
        if (!fixtures::writeImage(photo, fixtures::FileFormat::Dng, raw.toStdString()))
            return false;
        if (!QFile::copy(raw, QDir(raws).filePath(base + ".CR2"))) return false;
    }
    return true;
}

// Seconds from the drop of `folder` to the end of a dry run over it.
double dryRun(const QString& folder, qsizetype* rows, qsizetype* cards) {
    QElapsedTimer timer;
    timer.start();
    PageState state;
    state._handleFileDrop({folder});
    state._toggleDryrun();
    state.templateController.setText(QStringLiteral("{qr} {file-name}"));
    state._toggleRunning();
    while (state.running)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    *rows = state.files.size();
    *cards = std::count_if(state.files.cbegin(), state.files.cend(),
                           [](const auto& file) { return !file->qr().isEmpty(); });
    return seconds;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    Options options;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        const int value = arguments.at(i + 1).toInt();
        if (arguments.at(i) == u"--frames") options.frames = std::max(1, value);
        if (arguments.at(i) == u"--rounds") options.rounds = std::max(1, value);
        if (arguments.at(i) == u"--megapixels") options.megapixels = std::max(1, value);
    }
    QTemporaryDir root;
    const QString jpegs = root.filePath("jpeg");
    const QString pairs = root.filePath("raw+jpeg");
    const QString raws = root.filePath("raw");
    if (!QDir().mkpath(jpegs) || !QDir().mkpath(pairs) || !QDir().mkpath(raws) ||
        !writeFolders(options, jpegs, pairs, raws)) {
        std::fprintf(stderr, "bench-pairs: cannot write the frames\n");
        return 1;
    }
    QList<double> alone, paired, rawAlone;
    qsizetype rows = 0, cards = 0, pairRows = 0, pairCards = 0, rawRows = 0, rawCards = 0;
    // Alternating, so that a change in the machine's load weighs on both alike.
    for (int round = 0; round < options.rounds; ++round) {
        alone.append(dryRun(jpegs, &rows, &cards));
        paired.append(dryRun(pairs, &pairRows, &pairCards));
        rawAlone.append(dryRun(raws, &rawRows, &rawCards));
    }
    std::printf(
        "| folder | files | rows | cards read | median of %d |\n|---|---:|---:|---:|---:|\n",
        options.rounds);
    std::printf("| JPEGs alone | %d | %lld | %lld | %.3f s |\n", options.frames,
                static_cast<long long>(rows), static_cast<long long>(cards), median(alone));
    std::printf("| RAW+JPEG | %d | %lld | %lld | %.3f s |\n", 2 * options.frames,
                static_cast<long long>(pairRows), static_cast<long long>(pairCards),
                median(paired));
    std::printf("| raw files alone | %d | %lld | %lld | %.3f s |\n", options.frames,
                static_cast<long long>(rawRows), static_cast<long long>(rawCards),
                median(rawAlone));
    std::printf("RAW+JPEG / JPEGs alone: %.2f\n", median(paired) / median(alone));
    return 0;
}
