// The screen's rebuild cost: the median time of one rebuild with 10,000 and 100,000 listed files
// (summary line and group bands included), and how many rebuilds a run makes per completed read.
// Run by hand; see bench/README.md.
//
//   bench-rebuild [--runs N]   N timed rebuilds per list size (default 400)
#include "core/page/page_state.h"
#include "core/page/renamer.h"
#include "ui/brindle_page_view.h"
#include "ui/file_table_view.h"

#ifdef BRINDLE_BENCH_FAKE_DECODER
#include "fake_decoder.h"
#endif

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using brindle::BrindlePageView;
using brindle::FileTableView;
using brindle::PageState;
using brindle::UIFile;

namespace {

const QSize windowSize(1000, 700);

struct Figures {
    double median = 0;
    double p95 = 0;
};

Figures figures(std::vector<double> samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2],
            samples[std::min(samples.size() - 1, samples.size() * 95 / 100)]};
}

QList<std::shared_ptr<UIFile>> listOf(int count) {
    QList<std::shared_ptr<UIFile>> files;
    files.reserve(count);
    for (int i = 0; i < count; ++i)
        files.append(std::make_shared<UIFile>(
            QStringLiteral("/shoot/DSC_%1.ARW").arg(i, 6, 10, QChar('0'))));
    return files;
}

void settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

double msSince(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Rebuilds as a run makes them: one record in view changes, then the whole screen is rebuilt
// from state. Timed alone, and with the repaint of the window that follows it.
void timeRebuilds(int count, int runs) {
    PageState state;
    BrindlePageView view(state);
    view.resize(windowSize);
    view.show();
    settle();

    QElapsedTimer timer;
    timer.start();
    state.files = listOf(count);
    // Every 50th file a card, so the rebuild draws group bands and counts them in the summary.
    for (int i = 0; i < count; i += 50)
        state.files.at(i)->setQr(QStringLiteral("Card %1").arg(i));
    view.build();
    const double newList = msSince(timer);
    view.repaint();

    auto* table = view.findChild<FileTableView*>("fileTable");
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum() / 2);
    state.running = true;
    settle();

    std::vector<double> builds;
    std::vector<double> withPaint;
    for (int i = 0; i < runs; ++i) {
        const auto [first, last] = table->visibleRows();
        const std::shared_ptr<UIFile>& file = state.files.at(first + i % (last - first + 1));
        file->readStatus = brindle::ReadStatus::NoCode;
        file->setQr(QStringLiteral("K%1").arg(i));
        timer.restart();
        view.build();
        builds.push_back(msSince(timer));
        view.repaint();
        withPaint.push_back(msSince(timer));
    }
    const Figures build = figures(builds);
    const Figures paint = figures(withPaint);
    std::printf("| %7d | %6.3f ms | %6.3f ms | %6.3f ms | %6.3f ms | %7.2f ms |\n", count,
                build.median, build.p95, paint.median, paint.p95, newList);
}

// A dry run over `count` files through the real Renamer. Every 50th file has a code and takes
// `delayMs` to read; the others answer at once, the hardest case for coalescing rebuilds.
void simulateRun(int count, int workers, int delayMs) {
#ifdef BRINDLE_BENCH_FAKE_DECODER
    QTemporaryDir decoderDir;
    fake_decoder::useFolder(decoderDir.path());
    // Only the files with a code are listed: the fake decoder reads its table at every call,
    // and a file it does not find answers at once, with no code.
    QList<fake_decoder::Answer> answers;
    const QList<std::shared_ptr<UIFile>> files = listOf(count);
    for (int i = 0; i < count; i += 50)
        answers.append({files.at(i)->name(), delayMs, QStringLiteral("K%1").arg(i)});
    fake_decoder::answer(answers);
#else
    const QList<std::shared_ptr<UIFile>> files = listOf(count);
#endif
    QThreadPool::globalInstance()->setMaxThreadCount(std::max(workers, 2));

    PageState state;
    // Connected around the view's own connection, so the two time its build.
    QElapsedTimer buildTimer;
    std::vector<double> builds;
    QObject::connect(&state, &PageState::changed, [&] { buildTimer.start(); });
    BrindlePageView view(state);
    QObject::connect(&state, &PageState::changed, [&] { builds.push_back(msSince(buildTimer)); });
    view.resize(windowSize);
    view.show();
    state.files = files;
    view.build();
    settle();

    state.renamer().setWorkers(workers);
    state.dryRun = true;
    const qint64 before = view.buildCount();
    QElapsedTimer wall;
    wall.start();
    // Started as Run starts it, less the saving of the template: a benchmark leaves the user's
    // settings alone.
    brindle::RunRequest request;
    request.nameTemplate = state.templateController.text();
    state.startRun(request);
    while (state.running)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double seconds = msSince(wall) / 1000;
    settle();
    const qint64 rebuilds = view.buildCount() - before;
    const Figures build = figures(builds);
    std::printf("| %6d | %7d | %5d ms | %8lld | %6.3f | %6.3f ms | %6.1f s |\n", count, workers,
                delayMs, static_cast<long long>(rebuilds), double(rebuilds) / count, build.median,
                seconds);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A read that fails (no fake decoder, so the real one meets a missing file) is a read
    // without a code; its console line is noise here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QApplication app(argc, argv);
    int runs = 400;
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf("--runs");
    if (at >= 0 && at + 1 < args.size()) runs = args.at(at + 1).toInt();

    std::printf("Rebuild during a run, window %dx%d, %d rebuilds per size\n\n", windowSize.width(),
                windowSize.height(), runs);
    std::printf("|   files | build median | build p95 | build+paint median | build+paint p95 | "
                "new list |\n");
    std::printf("|--------:|---------:|---------:|---------:|---------:|---------:|\n");
    for (int count : {10000, 100000})
        timeRebuilds(count, runs);

    std::printf("\nSimulated dry run (every 50th file has a code)\n\n");
    std::printf("|  files | workers | code read | rebuilds | per read | build median | wall |\n");
    std::printf("|-------:|--------:|------:|---------:|---------:|---------:|-----:|\n");
    simulateRun(10000, 1, 1);
    simulateRun(10000, 4, 1);
    return 0;
}
