// brindle-cli's stderr: a progress bar while stderr is a terminal, and messages that never end
// up in the middle of it.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace cli {

class ProgressBar {
  public:
    // Draws only when stderr is a terminal: a script that reads stderr gets messages, not bars.
    ProgressBar();

    void show(qint64 percent, qint64 done, qint64 total);
    // Draws `line` in the bar's place, as `show` draws its bar.
    void showLine(const QByteArray& line);
    // Leaves the last bar standing on its own line.
    void finish();
    // Takes the bar off its line, for a message, until the next `show`.
    void clear();

    static QByteArray render(qint64 percent, qint64 done, qint64 total);

  private:
    bool _enabled;
    QByteArray _shown;
};

// Sends Qt's messages to stderr as "brindle-cli: message", clearing `bar` first when given.
void installMessageHandler(ProgressBar* bar);

} // namespace cli
