// The cost of the page's plan: one re-plan after a keystroke in the template, over records already
// read, and a dry run from Run to its end. The files are real empty files in a temporary folder,
// a card every 10 files. Run by hand; see bench/README.md.
//
//   bench-plan [--files N]... [--dry-run N]... [--runs R]
//     --files N     list sizes for the re-plan (default 1000, 10000 and 100000)
//     --dry-run N   list sizes for the dry run (default 5000, 20000 and 100000)
//     --runs R      timed re-plans per list size (default 15)
//     --rounds D    timed dry runs per list size (default 3)
#include "core/page/page_state.h"
#include "core/page/renamer.h"
#include "fake_decoder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using brindle::PageState;
using brindle::UIFile;

namespace {

constexpr int kCardEvery = 10;

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[samples.size() / 2];
}

double msSince(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

QString cardText(int i) {
    return QStringLiteral("LOT%1").arg(i / kCardEvery + 1);
}

// `count` empty files in `folder`, named as a camera names them.
QStringList makeFiles(const QTemporaryDir& folder, int count) {
    QStringList paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i) {
        paths.append(folder.filePath(QStringLiteral("IMG_%1.JPG").arg(i + 1, 6, 10, QChar(u'0'))));
        QFile(paths.last()).open(QIODevice::WriteOnly);
    }
    return paths;
}

// The records of the folder listed as the window lists it, as a finished read leaves them: every
// 10th file a card.
void listAsRead(PageState& state, const QTemporaryDir& folder) {
    state._handleFileDrop({folder.path()});
    for (qsizetype i = 0; i < state.files.size(); ++i) {
        UIFile& file = *state.files.at(i);
        const bool card = i % kCardEvery == 0;
        file.readStatus = card ? brindle::ReadStatus::Code : brindle::ReadStatus::NoCode;
        file.setQrFromReader(card ? cardText(static_cast<int>(i)) : QString());
    }
}

// Re-plans after a keystroke: the template's text changes, and the time runs to the end of the
// turn of the event loop that re-plans and announces the change, as the window sees it.
void timeKeystrokes(int count, int runs) {
    QTemporaryDir folder;
    makeFiles(folder, count);
    PageState state;
    listAsRead(state, folder);

    // The first plan over a new list asks the disk for its facts; later ones reuse them.
    QElapsedTimer timer;
    timer.start();
    state.refreshPlan(PageState::AskDiskAgain::Yes);
    const double fresh = msSince(timer);

    const QStringList templates{QStringLiteral("{qr} {file-name}"),
                                QStringLiteral("{qr}_{file-name}")};
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        timer.restart();
        state.templateController.setText(templates.at(i % templates.size()));
        QCoreApplication::processEvents();
        samples.push_back(msSince(timer));
    }
    const QString last = state.files.at(1)->newPath().section(u'/', -1);
    std::printf("| %7d | %9.2f ms | %9.2f ms | %7.3f ms | %s |\n", count, median(samples), fresh,
                median(samples) / count * 1000, qPrintable(last));
}

// Seconds from Run to the end of a dry run over `paths`, the fake decoder answering at once.
double dryRun(const QTemporaryDir& folder, qsizetype* renamed) {
    PageState state;
    state._handleFileDrop({folder.path()});
    state._toggleDryrun();
    QElapsedTimer timer;
    timer.start();
    state._toggleRunning();
    while (state.running)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    *renamed = std::count_if(state.files.cbegin(), state.files.cend(), [](const auto& file) {
        return file->planKind == brindle::PlanKind::Rename;
    });
    return seconds;
}

void timeDryRuns(int count, int rounds) {
    QTemporaryDir folder;
    const QStringList paths = makeFiles(folder, count);
    // Each card holds its code: with no table the fake decoder answers from the file, at the
    // same cost for every list size.
    for (int i = 0; i < count; i += kCardEvery) {
        QFile card(paths.at(i));
        if (card.open(QIODevice::WriteOnly)) card.write("code:" + cardText(i).toUtf8() + '\n');
    }
    qunsetenv("BRINDLE_FAKE_VORNIK_TABLE");
    qunsetenv("BRINDLE_FAKE_VORNIK_LOG"); // no log: every read would append to it
    std::vector<double> samples;
    qsizetype renamed = 0;
    for (int round = 0; round < rounds; ++round)
        samples.push_back(dryRun(folder, &renamed));
    const double seconds = median(samples);
    std::printf("| %7d | %8.2f s | %8.2f ms | %lld |\n", count, seconds, seconds * 1e6 / count,
                static_cast<long long>(renamed));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // The user's own history of runs is neither read nor written.
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    QList<int> replanCounts;
    QList<int> dryRunCounts;
    int runs = 15;
    int rounds = 3;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--files"))
            replanCounts.append(arguments[++i].toInt());
        else if (arguments[i] == QStringLiteral("--dry-run"))
            dryRunCounts.append(arguments[++i].toInt());
        else if (arguments[i] == QStringLiteral("--runs"))
            runs = std::max(1, arguments[++i].toInt());
        else if (arguments[i] == QStringLiteral("--rounds"))
            rounds = std::max(1, arguments[++i].toInt());
    }
    if (replanCounts.isEmpty() && dryRunCounts.isEmpty()) {
        replanCounts = {1000, 10000, 100000};
        dryRunCounts = {5000, 20000, 100000};
    }

    QTemporaryDir decoderDir;
    fake_decoder::useFolder(decoderDir.path());
    if (!replanCounts.isEmpty()) {
        std::printf("Re-plan after a keystroke (median of %d), and the first plan of the list\n\n",
                    runs);
        std::printf("| files | re-plan | first plan | re-plan per 1,000 files | a new name |\n");
        std::printf("|---:|---:|---:|---:|---|\n");
        for (int count : replanCounts)
            timeKeystrokes(count, runs);
    }
    if (!dryRunCounts.isEmpty()) {
        std::printf(
            "\nDry run from Run to its end, fake decoder answering at once (median of %d)\n\n",
            rounds);
        std::printf("| files | dry run | per 1,000 files | renames planned |\n");
        std::printf("|---:|---:|---:|---:|\n");
        for (int count : dryRunCounts) {
            timeDryRuns(count, rounds);
            std::fflush(stdout);
        }
    }
    return 0;
}
