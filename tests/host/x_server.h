// An X server of the test's own (Xvfb), and what a test does to a program's window there: find it,
// read its geometry, take a picture of it, and close it as a window manager would.
#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>

typedef struct _XDisplay Display;

namespace host_test {

class XServer {
  public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer();

    // Starts Xvfb with one screen of `size` at 24 bits and connects to it; on failure returns
    // false with the reason in `error`.
    bool start(const QSize& size, QString* error);

    // The test's own connection to the server, for input through it (x_input.h).
    Display* display() const { return _display; }

    // The display's name for the DISPLAY variable, ":N".
    QString name() const { return _name; }

    // The mapped top-level window of process `pid`, or 0 when there is none yet.
    unsigned long findWindow(qint64 pid) const;
    QString windowTitle(unsigned long window) const;
    // Position on the screen and size of the window's client area.
    QRect geometry(unsigned long window) const;
    // What the screen shows in `area`.
    QImage grab(const QRect& area) const;
    // Asks the window to close, as a window manager does when its close button is pressed.
    void sendDeleteWindow(unsigned long window) const;

  private:
    unsigned long atom(const char* name) const;

    QProcess _server;
    QString _name;
    Display* _display = nullptr;
};

} // namespace host_test
