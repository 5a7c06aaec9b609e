/*
 * Runs an Xvfb process and keeps one Xlib connection to it, through which windows are found,
 * measured, captured and asked to close. start() must succeed before the other calls, as they all
 * use the connection it opens. findWindow() turns a process id into the window id that the title,
 * geometry and close calls take. Windows can vanish at any moment, so X errors are swallowed and
 * failed lookups come back as zero or empty values.
 */
#include "x_server.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace host_test {

namespace {

// The descriptor on which Xvfb writes its display number once it takes connections.
constexpr int displayFd = 100;

// A window may vanish between listing and asking about it; such errors are expected, not fatal.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

// The connection is closed while the server still runs, because Xlib ends the whole process when
// it finds a connection broken. The server then gets five seconds to end by itself before it is
// killed.
XServer::~XServer() {
    if (_display != nullptr) XCloseDisplay(_display);
    if (_server.state() != QProcess::NotRunning) {
        _server.terminate();
        if (!_server.waitForFinished(5000)) _server.kill();
        _server.waitForFinished(5000);
    }
}

bool XServer::start(const QSize& size, QString* error) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        *error = QStringLiteral("Xvfb is not installed (scripts/install-deps.sh installs it)");
        return false;
    }
    // -displayfd lets Xvfb pick a free display itself, so parallel tests never race for one.
    int fds[2];
    // Close-on-exec keeps both ends out of the started program; the copy that dup2 makes in the
    // child doesn't inherit the flag, so Xvfb finds descriptor 100 open.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = QStringLiteral("no pipe for Xvfb's display number");
        return false;
    }
    const int writeEnd = fds[1];
    _server.setChildProcessModifier([writeEnd] { dup2(writeEnd, displayFd); });
    _server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _server.setStandardOutputFile(QProcess::nullDevice());
    _server.start(xvfb, {QStringLiteral("-displayfd"), QString::number(displayFd),
                         QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    // With this copy left open, an Xvfb that dies early would never give end of file, and the loop
    // below would wait out its 20 seconds.
    close(writeEnd);
    QByteArray number;
    const QDeadlineTimer deadline(20000);
    // The number can have several digits and arrive in pieces, so only the newline ends it: "12\n"
    // becomes display ":12".
    while (!number.endsWith('\n') && !deadline.hasExpired()) {
        pollfd readable{fds[0], POLLIN, 0};
        if (poll(&readable, 1, int(deadline.remainingTime())) <= 0) break;
        char c;
        if (read(fds[0], &c, 1) != 1) break;
        number.append(c);
    }
    close(fds[0]);
    if (!number.endsWith('\n')) {
        *error = QStringLiteral("Xvfb did not start: %1").arg(_server.errorString());
        return false;
    }
    _name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    _display = XOpenDisplay(_name.toLocal8Bit().constData());
    if (_display == nullptr) {
        *error = QStringLiteral("cannot connect to Xvfb at %1").arg(_name);
        return false;
    }
    // The handler holds for every Xlib connection in the process; the default one would exit on
    // the first error.
    XSetErrorHandler(ignoreErrors);
    return true;
}

unsigned long XServer::atom(const char* name) const {
    return XInternAtom(_display, name, False);
}

// Looks only at the root's direct children and returns the first viewable one carrying this pid,
// or 0, so a caller can poll until the window is mapped.
unsigned long XServer::findWindow(qint64 pid) const {
    Window root = DefaultRootWindow(_display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(_display, root, &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(_display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(_display, children[i], atom("_NET_WM_PID"), 0, 1, False, XA_CARDINAL,
                               &type, &format, &items, &after, &data) == Success &&
            data != nullptr) {
            // Xlib hands out 32-bit items as an array of longs, 8 bytes each on 64-bit Linux,
            // hence the read through unsigned long.
            if (format == 32 && items == 1 &&
                qint64(*reinterpret_cast<unsigned long*>(data)) == pid)
                found = children[i];
            XFree(data);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

QString XServer::windowTitle(unsigned long window) const {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QString title;
    // The length counts 32-bit units, so a title is cut after 4096 bytes.
    if (XGetWindowProperty(_display, window, atom("_NET_WM_NAME"), 0, 1024, False,
                           atom("UTF8_STRING"), &type, &format, &items, &after, &data) == Success &&
        data != nullptr) {
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), int(items));
        XFree(data);
    }
    return title;
}

QRect XServer::geometry(unsigned long window) const {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(_display, window, &attributes) == 0) return {};
    int x = 0;
    int y = 0;
    Window child = 0;
    // The attributes place a window relative to its parent; translating its corner (0, 0) gives
    // the position on the screen.
    XTranslateCoordinates(_display, window, DefaultRootWindow(_display), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

QImage XServer::grab(const QRect& area) const {
    // The area must lie wholly on the screen: otherwise the server refuses the request and the
    // result is a null image.
    XImage* shot = XGetImage(_display, DefaultRootWindow(_display), area.x(), area.y(),
                             unsigned(area.width()), unsigned(area.height()), AllPlanes, ZPixmap);
    if (shot == nullptr) return {};
    QImage image(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            // The shifts expect red in bits 16 to 23, green in 8 to 15 and blue lowest: pixel
            // 0x336699 gives 0x33, 0x66 and 0x99.
            line[x] = qRgb(int((pixel & shot->red_mask) >> 16),
                           int((pixel & shot->green_mask) >> 8), int(pixel & shot->blue_mask));
        }
    }
    XDestroyImage(shot);
    return image;
}

void XServer::sendDeleteWindow(unsigned long window) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(atom("WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the message goes to the client that created the window, which can then
    // run its own closing steps, questions included.
    XSendEvent(_display, window, False, NoEventMask, &event);
    XFlush(_display);
}

} // namespace host_test
