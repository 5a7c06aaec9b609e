#include "core/journal/rename_log.h"

#include "core/base/paths.h"

#include <QDateTime>
#include <QDebug>
#include <QMutex>

namespace brindle {
namespace {

// The log belongs to the run, which ends before its caller decides the exit status; what failed
// outlives it here. Logs are written on the UI thread, but the lock keeps any reader safe.
QMutex incompleteMutex;
QStringList incomplete;

} // namespace

RenameLog::RenameLog(const QString& fileName) : _file(fileName) {}

void RenameLog::append(const QString& from, const QString& to, const QString& qr) {
    if (_failed) return;
    if (!_file.isOpen()) {
        if (!_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            _fail();
            return;
        }
        if (_file.size() == 0) _file.write("old name,new name,code,time\r\n");
    }
    const QString line =
        QStringList{csvField(lastComponent(from)), csvField(lastComponent(to)), csvField(qr),
                    csvField(QDateTime::currentDateTime().toString(Qt::ISODate))}
            .join(u',') +
        QStringLiteral("\r\n");
    const QByteArray bytes = line.toUtf8();
    if (_file.write(bytes) != bytes.size() || !_file.flush()) _fail();
}

void RenameLog::_fail() {
    _failed = true;
    qWarning().noquote() << "The rename log" << _file.fileName()
                         << "cannot be written:" << _file.errorString();
    const QMutexLocker lock(&incompleteMutex);
    incomplete.append(_file.fileName() + QStringLiteral(": ") + _file.errorString());
}

QStringList RenameLog::incompleteLogs() {
    const QMutexLocker lock(&incompleteMutex);
    return incomplete;
}

QString RenameLog::csvField(const QString& text) {
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += u'"';
    // A spreadsheet takes a cell that begins so for a formula, and a code is anyone's text.
    if (!text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front())) quoted += u'\'';
    for (const QChar c : text) {
        if (c == u'"') {
            quoted += QStringLiteral("\"\"");
        } else if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0)) {
            // A control character would break the line, or hide in it; its code stands instead.
            quoted += QStringLiteral("\\x") +
                      QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
        } else {
            quoted += c;
        }
    }
    quoted += u'"';
    return quoted;
}

QString RenameLog::besidePhotos(const QString& folder) {
    return joinPath(folder, QStringLiteral("brindle-renames.csv"));
}

} // namespace brindle
