// One call of the decoder's C entry point as the tests make it: a UTF-8 path in, the answer
// copied out at once, as the contract asks of every caller.
#pragma once

#include "vornik/read_qr.h"

#include <QByteArray>
#include <QString>

inline QByteArray readQr(const QString& path, const char* option = "0") {
    const QByteArray utf8 = path.toUtf8();
    const char* answer = vornik_read(utf8.constData(), option);
    return answer ? QByteArray(answer) : QByteArray("<null pointer>");
}
