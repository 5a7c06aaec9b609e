// The photographs that land in a watched folder, each told once it is whole: the writer has
// closed it (or moved it in under its name) and its size and modification time have stood still
// for the settle time. A camera's FTP upload or a tether program writes a frame in pieces, and a
// frame read half-written would give a wrong code, or none, for good.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

namespace brindle {

class FrameArrivals : public QObject {
    Q_OBJECT
  public:
    // Watches `folder` for files whose extension is among `extensions` (lower case, no dot).
    FrameArrivals(QString folder, QStringList extensions, qint64 settleMs);
    ~FrameArrivals() override;

    // Starts watching, then takes the photographs already in the folder as arrivals of their
    // own, so that none landing in between is missed. Returns why it cannot watch; empty when
    // it can.
    QString start();
    // Stops taking new files. The files already seen closed are still told once they settle;
    // those still being written are given up, and `settled` comes once none is left.
    void stop();
    // A name the session itself gave: its arrival is a rename of a frame already taken.
    void ignore(const QString& path) { _ignored.insert(path); }

    // Files seen and not yet whole, by path.
    QStringList unsettled() const { return _pending.keys(); }
    // Those given up by `stop`.
    const QStringList& givenUp() const { return _givenUp; }

  signals:
    // `path` is whole: told once, and again only when it is written again after that.
    void arrived(const QString& path);
    // After `stop`: nothing more will arrive.
    void settled();
    // The folder went away or the watch broke; nothing more will arrive.
    void failed(const QString& reason);

  private:
    struct Pending {
        qint64 size = -1;
        qint64 changedNs = -1;
        bool closed = false; // closed after writing, or moved in, since its last change
        QElapsedTimer still; // since its size and time last changed
    };

    void _readEvents();
    void _see(const QString& name, bool closed);
    void _check();
    void _forget(const QString& name);

    const QString _folder;
    const QStringList _extensions;
    const qint64 _settleMs;
    int _fd = -1;
    int _watch = -1;
    std::unique_ptr<QSocketNotifier> _notifier;
    QTimer _ticks;
    QHash<QString, Pending> _pending; // by path
    QSet<QString> _told;
    QSet<QString> _ignored;
    QStringList _givenUp;
    bool _stopped = false;
};

} // namespace brindle
