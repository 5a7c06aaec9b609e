// A decoder inside the test's own process, for the tests of the core and of the screen that need
// only its answers: a page made with `in_process_decoder::read` (PageState(ReadFunction)) never
// opens the library, so these tests need no stand-in library on their path. It answers as the
// stand-in library does (fake_decoder.h), from a table the test sets, and logs every call.
#pragma once

#include "core/run/vornik.h"
#include "decoder_answer.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace in_process_decoder {

// The page's read, on a pool thread: it logs the call, waits as the table says and gives the
// table's answer for the file's name (see fake_decoder::Answer). An image not in the table, or
// answered "", has no code. "<null>" and "<bad-utf8>" make the read throw, as the bridge does for
// the library's null pointer and broken text. Before the first table is set, a file answers what
// its first line holds after "code:".
brindle::ReadResult read(const QString& path, const brindle::ReadRequest& request);

// Replaces the table, and empties the log. Only while no read is in flight.
void answer(const QList<fake_decoder::Answer>& answers);

// Every call since the last `answer`, as "path<TAB>option" lines of the path's raw bytes, with
// "<TAB>qr,code128" after them for a read asked for another set of symbologies than QR alone.
QList<QByteArray> calls();

} // namespace in_process_decoder
