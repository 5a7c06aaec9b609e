// Collects the warnings a test provokes, so it can check how many console lines a failure wrote
// and what they say.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace host_test {

class ConsoleLines {
  public:
    ConsoleLines() {
        _lines().clear();
        _previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type == QtWarningMsg) _lines().append(text);
            });
    }
    ~ConsoleLines() { qInstallMessageHandler(_previous); }

    // The collected lines that contain `part`.
    QStringList containing(const QString& part) const { return _lines().filter(part); }

  private:
    static QStringList& _lines() {
        static QStringList lines;
        return lines;
    }
    QtMessageHandler _previous;
};

} // namespace host_test
