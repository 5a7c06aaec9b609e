/*
 * Appends one row of old name, new name, code and local time per call to a CSV file, which is
 * opened at the first row and stays open for later ones.
 */
#include "core/rename_log.h"

#include "core/paths.h"

#include <QDateTime>
#include <QDebug>

namespace brindle {

RenameLog::RenameLog(const QString& fileName) : _file(fileName) {}

void RenameLog::append(const QString& from, const QString& to, const QString& qr) {
    // One failed open or write ends logging for this object, so the warning appears once rather
    // than for each rename.
    if (_failed) return;
    if (!_file.isOpen()) {
        if (!_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            _failed = true;
            qWarning().noquote() << "The rename log" << _file.fileName()
                                 << "cannot be written:" << _file.errorString();
            return;
        }
        // Rows are added to an existing file, so the header goes only into an empty one.
        if (_file.size() == 0) _file.write("old name,new name,code,time\r\n");
    }
    const QString line =
        QStringList{csvField(lastComponent(from)), csvField(lastComponent(to)), csvField(qr),
                    csvField(QDateTime::currentDateTime().toString(Qt::ISODate))}
            .join(u',') +
        QStringLiteral("\r\n");
    const QByteArray bytes = line.toUtf8();
    // Flushing each row hands it to the system at once instead of leaving it in QFile's buffer.
    if (_file.write(bytes) != bytes.size() || !_file.flush()) {
        _failed = true;
        qWarning().noquote() << "The rename log" << _file.fileName()
                             << "cannot be written:" << _file.errorString();
    }
}

QString RenameLog::csvField(const QString& text) {
    QString quoted = text;
    // Doubled quotes keep the field whole: a"b,c becomes "a""b,c".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString RenameLog::besidePhotos(const QString& folder) {
    return joinPath(folder, QStringLiteral("brindle-renames.csv"));
}

} // namespace brindle
