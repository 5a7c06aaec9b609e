#include "core/watch/frame_arrivals.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"
#include "core/fs/folder_listing.h"
#include "core/intake/image_extensions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brindle {

namespace {

constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MODIFY | IN_CREATE | IN_DELETE |
                             IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF;

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

FrameArrivals::FrameArrivals(QString folder, QStringList extensions, qint64 settleMs)
    : _folder(std::move(folder)), _extensions(std::move(extensions)),
      _settleMs(std::max<qint64>(settleMs, 1)) {
    // Often enough that a frame is taken soon after it settles, seldom enough to cost nothing.
    _ticks.setInterval(int(std::clamp<qint64>(_settleMs / 4, 5, 250)));
    connect(&_ticks, &QTimer::timeout, this, &FrameArrivals::_check);
}

FrameArrivals::~FrameArrivals() {
    _notifier.reset();
    if (_fd >= 0) ::close(_fd);
}

QString FrameArrivals::start() {
    _fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (_fd < 0)
        return QStringLiteral("cannot watch %1: %2").arg(displayPath(_folder), systemError());
    _watch = ::inotify_add_watch(_fd, encodePath(_folder).constData(), kEvents | IN_ONLYDIR);
    if (_watch < 0)
        return QStringLiteral("cannot watch %1: %2").arg(displayPath(_folder), systemError());
    _notifier = std::make_unique<QSocketNotifier>(_fd, QSocketNotifier::Read);
    connect(_notifier.get(), &QSocketNotifier::activated, this, &FrameArrivals::_readEvents);
    // Listed after the watch began: a file that lands meanwhile is seen twice, and told once.
    QString error;
    const std::optional<QStringList> names = listFolder(_folder, &error);
    if (!names) return QStringLiteral("cannot list %1: %2").arg(displayPath(_folder), error);
    for (const QString& name : *names)
        _see(name, true);
    return QString();
}

void FrameArrivals::stop() {
    if (_stopped) return;
    _stopped = true;
    // Disabled, not deleted: this may run from within the notifier's own signal.
    if (_notifier) _notifier->setEnabled(false);
    // A file still open for writing may never be whole: it is left where it is, unread.
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (it->closed) {
            ++it;
            continue;
        }
        _givenUp.append(it.key());
        it = _pending.erase(it);
    }
    _check();
}

void FrameArrivals::_readEvents() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = ::read(_fd, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR) continue;
        if (length <= 0) break;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if ((event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0) {
                _notifier->setEnabled(false);
                emit failed(QStringLiteral("the folder %1 is gone").arg(displayPath(_folder)));
                return;
            }
            if ((event->mask & IN_Q_OVERFLOW) != 0) {
                // Events were lost: the folder's listing says what is there now, each file taken
                // as closed, the settle time standing guard over one still being written.
                QString error;
                if (const std::optional<QStringList> names = listFolder(_folder, &error))
                    for (const QString& name : *names)
                        _see(name, true);
                continue;
            }
            if (event->len == 0) continue;
            const QString name = decodePath(QByteArray(event->name));
            if ((event->mask & (IN_DELETE | IN_MOVED_FROM)) != 0)
                _forget(name);
            else
                _see(name, (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) != 0);
        }
    }
}

void FrameArrivals::_see(const QString& name, bool closed) {
    if (_stopped) return;
    const QString path = joinPath(_folder, name);
    if (_ignored.contains(path) || !hasExtensionIn(name, _extensions)) return;
    // Written again after it was told (an upload started over): it is told again once whole.
    if (!closed && _told.contains(path)) return;
    _told.remove(path);
    Pending& pending = _pending[path];
    // Any sign of writing starts its wait again; only a close or a move in ends it.
    pending.closed = closed;
    pending.still.start();
    if (!_ticks.isActive()) _ticks.start();
}

void FrameArrivals::_forget(const QString& name) {
    _pending.remove(joinPath(_folder, name));
}

void FrameArrivals::_check() {
    for (auto it = _pending.begin(); it != _pending.end();) {
        struct stat facts {};
        if (::lstat(encodePath(it.key()).constData(), &facts) != 0 || !S_ISREG(facts.st_mode)) {
            // Gone, or no photograph a rename could take: a link, a folder.
            it = _pending.erase(it);
            continue;
        }
        const qint64 changedNs = qint64(facts.st_mtim.tv_sec) * 1000000000 + facts.st_mtim.tv_nsec;
        if (facts.st_size != it->size || changedNs != it->changedNs) {
            it->size = facts.st_size;
            it->changedNs = changedNs;
            it->still.start();
            ++it;
            continue;
        }
        if (!it->closed || it->still.elapsed() < _settleMs) {
            ++it;
            continue;
        }
        const QString path = it.key();
        it = _pending.erase(it);
        _told.insert(path);
        emit arrived(path);
    }
    if (_pending.isEmpty()) {
        _ticks.stop();
        if (_stopped) emit settled();
    }
}

} // namespace brindle
