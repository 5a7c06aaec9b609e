// The cost of naming one large group: a dry run over N files in one folder where only the first
// carries a code, once with the default template and once with "{qr}" alone, which gives every
// file the same name and so a " (n)" counter up to N. Run by hand; see bench/README.md.
//
//   bench-naming [--files N]...   group sizes (default 10000 and 100000)
#include "core/page/page_state.h"
#include "core/page/renamer.h"
#include "fake_decoder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using brindle::PageState;
using brindle::UIFile;

namespace {

// Seconds from Run to the end of a dry run over `folder`'s files with `nameTemplate`.
double dryRun(const QStringList& paths, const QString& nameTemplate, QString* lastName) {
    PageState state;
    for (const QString& path : paths)
        state.files.append(std::make_shared<UIFile>(path));
    state._toggleDryrun();
    state.templateController.setText(nameTemplate);
    QElapsedTimer timer;
    timer.start();
    state._toggleRunning();
    while (state.running)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    *lastName = state.files.last()->newPath().section(u'/', -1);
    return seconds;
}

void measure(int count) {
    QTemporaryDir folder;
    QStringList paths;
    for (int i = 1; i <= count; ++i) {
        paths.append(folder.filePath(QStringLiteral("IMG_%1.JPG").arg(i, 6, 10, QChar(u'0'))));
        QFile(paths.last()).open(QIODevice::WriteOnly);
    }
    fake_decoder::answer({{QStringLiteral("IMG_000001.JPG"), 0, QStringLiteral("LOT7")}});
    QString lastDefault;
    QString lastQr;
    const double byDefault = dryRun(paths, QStringLiteral("{qr} {file-name}"), &lastDefault);
    const double byQr = dryRun(paths, QStringLiteral("{qr}"), &lastQr);
    std::printf("| %d | %.2f s | %.2f s | %.2f | %s |\n", count, byDefault, byQr, byQr / byDefault,
                qPrintable(lastQr));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QList<int> counts;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == QStringLiteral("--files")) counts.append(arguments[++i].toInt());
    if (counts.isEmpty()) counts = {10000, 100000};

    QTemporaryDir decoderDir;
    fake_decoder::useFolder(decoderDir.path());
    qunsetenv("BRINDLE_FAKE_VORNIK_LOG"); // no log: every read would append to it
    std::printf("| files in the group | default template | {qr} | ratio | last name |\n");
    std::printf("|---:|---:|---:|---:|---|\n");
    for (int count : counts)
        measure(count);
    return 0;
}
