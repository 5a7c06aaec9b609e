/*
 * Makes a composed stem fit to stand as a name in the target folder, in two steps that keep no
 * state. cleanStem replaces refused characters, collapses blanks and trims both ends; fitBase then
 * shortens the stem, leaving suffix and extension whole. Cleaning has to come first, since fitBase
 * trims the end only when it cuts and replaces nothing.
 */
#include "core/naming/file_name_rules.h"

#include <QStringView>

namespace brindle {

namespace {

bool refused(QChar c, const NameTarget& target) {
    if (c == u'/') return true;
    return target.windowsCharacters && QStringView(u":*?\"<>|\\").contains(c);
}

bool isBlank(QChar c) {
    return isControl(c.unicode()) || c.isSpace();
}

QString trimmedEnd(QString name) {
    qsizetype end = name.size();
    while (end > 0 && (name.at(end - 1) == u'.' || name.at(end - 1).isSpace()))
        --end;
    name.truncate(end);
    return name;
}

qsizetype utf8Length(QStringView text) {
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                   QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            // A surrogate pair is one character of four bytes, so its second half is skipped;
            // counted again it would add three more.
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

// Whether cleanStem would give `stem` back as it is, as it does for most names: then a plan
// composing ten thousand names need not copy them one character at a time.
bool alreadyClean(const QString& stem, const NameTarget& target) {
    // Also guards front() and back() below, which must not be called on an empty string.
    if (stem.isEmpty()) return false;
    for (qsizetype i = 0; i < stem.size(); ++i) {
        const QChar c = stem.at(i);
        if (refused(c, target)) return false;
        if (isBlank(c) &&
            (isControl(c.unicode()) || (i + 1 < stem.size() && isBlank(stem.at(i + 1)))))
            return false;
    }
    // These tests mirror the trimming in cleanStem; a rule added there has to be added here too,
    // or this shortcut would skip it.
    const QChar first = stem.front();
    const QChar last = stem.back();
    return first != u'.' && first != u'-' && !first.isSpace() && last != u'.' && !last.isSpace();
}

} // namespace

QString cleanStem(const QString& stem, const NameTarget& target) {
    if (alreadyClean(stem, target)) return stem;
    QString clean;
    clean.reserve(stem.size());
    for (qsizetype i = 0; i < stem.size();) {
        if (!isBlank(stem.at(i))) {
            clean += refused(stem.at(i), target) ? QChar(nameSubstitute) : stem.at(i);
            ++i;
            continue;
        }
        // A lone blank stays as it is (a no-break space, say); a run, or a control character,
        // becomes one space.
        qsizetype end = i + 1;
        while (end < stem.size() && isBlank(stem.at(end)))
            ++end;
        const bool lone = end == i + 1 && !isControl(stem.at(i).unicode());
        clean += lone ? stem.at(i) : QChar(u' ');
        i = end;
    }
    // Trimmed after the substitution, so a dash put in at the front goes as well: "/cat" becomes
    // "-cat", then "cat".
    qsizetype start = 0;
    while (start < clean.size() &&
           (clean.at(start) == u'.' || clean.at(start) == u'-' || clean.at(start).isSpace()))
        ++start;
    return trimmedEnd(clean.mid(start));
}

QString fitName(const QString& stem, const QString& suffix, const QString& extension,
                const NameTarget& target) {
    const std::optional<QString> base = fitBase(stem, suffix, extension, target);
    return base ? *base + extension : QString();
}

std::optional<QString> fitBase(const QString& stem, const QString& suffix, const QString& extension,
                               const NameTarget& target) {
    // With a limit of 255, " (2)" and ".jpg" leave 247 bytes, so a stem of 100 three-byte
    // characters keeps 82. A negative room keeps nothing and ends in no value.
    const qsizetype room = target.nameLimit - utf8Length(suffix) - utf8Length(extension);
    if (utf8Length(stem) <= room) return suffix.isEmpty() ? stem : stem + suffix;
    qsizetype bytes = 0;
    qsizetype cut = 0;
    while (cut < stem.size()) {
        // Steps over a surrogate pair as a whole, so the cut never leaves half a character.
        const qsizetype step = stem.at(cut).isHighSurrogate() && cut + 1 < stem.size() ? 2 : 1;
        const qsizetype next = utf8Length(QStringView(stem).mid(cut, step));
        if (bytes + next > room) break;
        bytes += next;
        cut += step;
    }
    const QString kept = trimmedEnd(stem.left(cut));
    if (kept.isEmpty()) return std::nullopt;
    return kept + suffix;
}

} // namespace brindle
