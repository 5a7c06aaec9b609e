// What a test's decoder says of one image, for either of the tests' decoders: the stand-in
// library (fake_decoder.h) and the in-process one (in_process_decoder.h).
#pragma once

#include <QByteArray>
#include <QString>

namespace fake_decoder {

struct Answer {
    QString fileName;
    int delayMs = 0;
    // The code's text, "" for no code, or: "<undecodable>" a located symbol that could not be
    // decoded, "<unreadable:REASON>" a file that could not be read, and "<null>" and "<bad-utf8>"
    // a decoder that misbehaves.
    QString text;
    QByteArray rawName{}; // the name's own bytes, for a name that is not UTF-8; else `fileName`
};

} // namespace fake_decoder
