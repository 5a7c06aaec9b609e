/*
 * Turns path bytes into a QString and back without loss, and asks the system about a path.
 * decodePath checks each non-ASCII sequence itself and maps a byte that fits none to one lone low
 * surrogate; encodePath and displayPath recognise those units by the same test and undo the
 * mapping, one to the raw byte, the other to a Latin-1 character. pathFacts encodes first, so the
 * system sees the original bytes.
 */
#include "core/base/native_path.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <system_error>

namespace brindle {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// The code point of the UTF-8 sequence at `bytes[i]`, and its length; a length of 0 when the
// bytes there are not valid UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
char32_t decodeOne(const QByteArray& bytes, qsizetype i, int& length) {
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    char32_t least = 0;
    char32_t value = 0;
    // C0, C1 and F5 to FF can start no valid sequence, and 80 to BF only continue one, so all of
    // them fall to the last branch. For C3 A9 the lead leaves 3, and the loop below makes 3 << 6 |
    // 0x29 = 0xE9.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, least = 0x80, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, least = 0x800, value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, least = 0x10000, value = lead & 0x07;
    } else {
        length = 0;
        return 0;
    }
    if (i + length > bytes.size()) {
        length = 0;
        return 0;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = at(i + k);
        if ((next & 0xC0) != 0x80) {
            length = 0;
            return 0;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // `least` rejects overlong forms: E0 80 80 gives 0, below 0x800. A sequence rejected here
    // still returns its value, so callers must test the length.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) length = 0;
    return value;
}

bool isEscapedByte(char16_t unit) {
    return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF;
}

} // namespace

QString decodePath(const QByteArray& bytes) {
    // A camera's names are ASCII, which reads as it is: a plan lists whole folders at every
    // keystroke.
    if (std::all_of(bytes.cbegin(), bytes.cend(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    QString path;
    path.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            path.append(QChar(byte));
            ++i;
            continue;
        }
        int length = 0;
        const char32_t value = decodeOne(bytes, i, length);
        if (length == 0) {
            path.append(QChar(char16_t(kEscapeBase + byte)));
            // Only one byte is consumed, so a valid sequence starting at the very next byte is
            // still found.
            ++i;
            continue;
        }
        path.append(QString::fromUcs4(&value, 1));
        i += length;
    }
    return path;
}

QByteArray encodePath(const QString& path) {
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype start = 0; // the run of ordinary text not yet written
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path.at(i).unicode();
        // A low surrogate after a high one is half of an ordinary character: U+1F480 is D83D DC80,
        // and its DC80 must not become the byte 80.
        const bool paired = i > 0 && QChar::isHighSurrogate(path.at(i - 1).unicode());
        if (!isEscapedByte(unit) || paired) continue;
        bytes.append(path.mid(start, i - start).toUtf8());
        bytes.append(static_cast<char>(unit - kEscapeBase));
        start = i + 1;
    }
    bytes.append(path.mid(start).toUtf8());
    return bytes;
}

bool isEscapedByteAt(const QString& path, qsizetype i) {
    const bool paired = i > 0 && QChar::isHighSurrogate(path.at(i - 1).unicode());
    return isEscapedByte(path.at(i).unicode()) && !paired;
}

QString displayPath(const QString& path) {
    QString shown = path;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (isEscapedByteAt(path, i))
            shown[i] = QChar(char16_t(path.at(i).unicode() - kEscapeBase));
    return shown;
}

PathFacts pathFacts(const QString& path) {
    PathFacts facts;
    const QByteArray bytes = encodePath(path);
    struct stat own {};
    if (::lstat(bytes.constData(), &own) != 0) {
        facts.error = QString::fromStdString(std::generic_category().message(errno));
        return facts;
    }
    facts.exists = true;
    facts.symlink = S_ISLNK(own.st_mode);
    facts.device = own.st_dev;
    facts.inode = own.st_ino;
    struct stat target = own;
    // The link itself exists, so `exists` stays true and `error` empty while `directory` and
    // `regularFile` stay false.
    if (facts.symlink && ::stat(bytes.constData(), &target) != 0) return facts; // a broken link
    facts.directory = S_ISDIR(target.st_mode);
    facts.regularFile = S_ISREG(target.st_mode);
    return facts;
}

} // namespace brindle
