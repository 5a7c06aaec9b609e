/*
 * Keeps one status line at the bottom of stderr and lets messages pass it. The text last drawn,
 * _shown, also records whether a bar is on screen: clear and finish do nothing when it is empty,
 * and emptying it makes the next show draw again.
 */
#include "terminal.h"

#include "core/naming/printable.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace cli {

namespace {

// Not owned: the bar has to outlive every message that may still arrive.
ProgressBar* messageBar = nullptr;

void printMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (messageBar != nullptr) messageBar->clear();
    // Messages carry codes and file names: none of their control characters reaches the terminal.
    std::fprintf(stderr, "brindle-cli: %s\n",
                 brindle::escapeControls(message).toUtf8().constData());
    std::fflush(stderr);
}

void writeStderr(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

ProgressBar::ProgressBar() : _enabled(::isatty(STDERR_FILENO) == 1) {}

QByteArray ProgressBar::render(qint64 percent, qint64 done, qint64 total) {
    constexpr qint64 width = 30;
    percent = std::clamp<qint64>(percent, 0, 100);
    // Rounded down, so 99 percent fills 29 of 30 places and only 100 fills the bar.
    const qint64 filled = percent * width / 100;
    return '[' + QByteArray(filled, '#') + QByteArray(width - filled, '-') + "] " +
           QByteArray::number(percent).rightJustified(3) + "%  " + QByteArray::number(done) + '/' +
           QByteArray::number(total) + " files";
}

void ProgressBar::show(qint64 percent, qint64 done, qint64 total) {
    if (!_enabled) return;
    showLine(render(percent, done, total));
}

void ProgressBar::showLine(const QByteArray& bar) {
    if (!_enabled || bar == _shown) return;
    _shown = bar;
    // Returns to the line's start and erases it, so a shorter bar leaves no tail of a longer one.
    writeStderr("\r\033[K" + bar);
}

void ProgressBar::finish() {
    if (!_enabled || _shown.isEmpty()) return;
    writeStderr("\n");
    _shown.clear();
}

void ProgressBar::clear() {
    if (!_enabled || _shown.isEmpty()) return;
    writeStderr("\r\033[K");
    _shown.clear();
}

void installMessageHandler(ProgressBar* bar) {
    messageBar = bar;
    qInstallMessageHandler(printMessage);
}

} // namespace cli
