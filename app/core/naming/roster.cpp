/*
 * Reads a CSV table into a lookup keyed by its first column. Loading fetches the bytes and hands
 * them to parsing, which decodes them, cuts them into records, checks the header and the codes,
 * and then fills in the rows. A failure at any stage gives a null pointer and, where the caller
 * passed somewhere to put it, a sentence saying why. Codes and column names are trimmed as they
 * are stored, the other fields only when they are looked up.
 */
#include "core/naming/roster.h"

#include "core/base/native_path.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace brindle {

namespace {

// The window shows these in its own language; brindle-cli installs no translator and prints them
// as written here.
class RosterText {
    Q_DECLARE_TR_FUNCTIONS(RosterText)
};

// Windows-1252 at 0x80..0x9F, where it differs from Latin-1; the five unused places map to
// themselves as Latin-1 does.
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only the first line is counted, and nothing inside quotes: Code;"Last, First";Class gives two
// semicolons and no comma. On a tie the earlier candidate wins, so a header with a single column
// is read as comma-separated.
QChar separatorOf(const QString& text) {
    const QList<QChar> candidates{u',', u';', u'\t'};
    QList<int> counts(candidates.size(), 0);
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"') quoted = !quoted;
        if (!quoted && (c == u'\n' || c == u'\r')) break;
        if (quoted) continue;
        const qsizetype which = candidates.indexOf(c);
        if (which >= 0) ++counts[which];
    }
    qsizetype best = 0;
    for (qsizetype i = 1; i < candidates.size(); ++i)
        if (counts[i] > counts[best]) best = i;
    return candidates[best];
}

// A row of nothing but separators, such as ",,", counts as blank too.
bool isBlank(const QStringList& record) {
    return std::all_of(record.cbegin(), record.cend(),
                       [](const QString& field) { return field.trimmed().isEmpty(); });
}

} // namespace

QString decodeRosterText(const QByteArray& bytes) {
    // Stateless makes a sequence cut short at the end of the bytes an error, rather than something
    // held back for a next call; such bytes are then read as Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        // Left in, the mark would become the first character of the first column's name.
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        return text;
    }
    text.clear();
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        // Byte 0x80 takes entry 0, the euro sign; byte 0xE9 lies outside the table and is already
        // its own code point.
        text += code >= 0x80 && code < 0xA0 ? QChar(kWindows1252[code - 0x80]) : QChar(code);
    }
    return text;
}

// Quotes switch the state wherever they stand and are dropped, so ab"c"d reads as abcd. `problem`
// is written only for an open quote, so the caller must pass it in empty to tell the two outcomes
// apart.
QList<QStringList> parseCsv(const QString& text, QString* problem) {
    const QChar separator = separatorOf(text);
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    int line = 1;
    // Counted in lines of the text, not in records, as a quoted field can span several lines.
    int quoteLine = 0;
    const auto endRecord = [&] {
        record.append(field);
        field.clear();
        if (!isBlank(record)) records.append(record);
        record.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Must be tested before the closing quote: inside quotes, "" stands for one quote and
            // the field goes on, so "a ""b""" reads as a "b".
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                if (c == u'\n') ++line;
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
            quoteLine = line;
        } else if (c == separator) {
            record.append(field);
            field.clear();
        } else if (c == u'\r' || c == u'\n') {
            // CR LF is one line break; taken as two, it would put the line number in the message
            // too high.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
            ++line;
            endRecord();
        } else {
            field += c;
        }
    }
    if (quoted && problem)
        *problem = RosterText::tr("the quote opened on line %1 is never closed").arg(quoteLine);
    // A last line without a line break is still waiting here; after a final line break both are
    // empty and nothing is added.
    if (!field.isEmpty() || !record.isEmpty()) endRecord();
    return records;
}

std::shared_ptr<const Roster> Roster::load(const QString& path, QString* problem) {
    // Opened by its bytes: a name that is not UTF-8 stays the file's own name.
    const int fd = ::open(encodePath(path).constData(), O_RDONLY | O_CLOEXEC);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // Built before the close below, which may change errno. EIO is the reason given when the
        // descriptor was opened but QFile did not accept it.
        const QString why = QString::fromLocal8Bit(std::strerror(fd < 0 ? errno : EIO));
        if (fd >= 0) ::close(fd);
        if (problem)
            *problem = RosterText::tr("Cannot read the roster %1: %2.").arg(displayPath(path), why);
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    // readAll cannot report a failure itself: without this test, a file read halfway would pass
    // for a shorter roster.
    if (file.error() != QFileDevice::NoError) {
        if (problem)
            *problem = RosterText::tr("Cannot read the roster %1: %2.")
                           .arg(displayPath(path), file.errorString());
        return nullptr;
    }
    return parse(bytes, displayPath(path), problem, path);
}

std::shared_ptr<const Roster> Roster::parse(const QByteArray& bytes, const QString& name,
                                            QString* problem, const QString& path) {
    QString error;
    const QList<QStringList> records = parseCsv(decodeRosterText(bytes), &error);
    const auto refuse = [&](const QString& why) {
        if (problem) *problem = RosterText::tr("The roster %1 cannot be used: %2.").arg(name, why);
        return nullptr;
    };
    if (!error.isEmpty()) return refuse(error);
    // Each record holds at least one field, as parseCsv appends one before storing it, so first()
    // is valid here and in the loop below.
    if (records.isEmpty() || records.first().first().trimmed().isEmpty())
        return refuse(RosterText::tr("its first line must name the columns, the code first"));

    auto roster = std::make_shared<Roster>();
    roster->_path = path;
    for (const QString& column : records.first())
        roster->_columns.append(column.trimmed());
    // Needed only while parsing, to name the earlier row when a code comes up again.
    QHash<QString, qsizetype> firstRecord;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const QString code = records[r].first().trimmed();
        // A row with no code names nobody, as no card's code is empty.
        if (code.isEmpty()) continue;
        if (firstRecord.contains(code))
            return refuse(RosterText::tr("the code “%1” is in rows %2 and %3, so its cards could "
                                         "be either")
                              .arg(code)
                              .arg(firstRecord.value(code))
                              .arg(r + 1));
        // Numbered as a spreadsheet shows them, the header being row 1.
        firstRecord.insert(code, r + 1);
        roster->_rows.insert(code, records[r]);
        roster->_codes.append(code);
    }
    return roster;
}

bool Roster::contains(const QString& code) const {
    return _rows.contains(code.trimmed());
}

QString Roster::value(const QString& code, const QString& column) const {
    // The match is exact in letter case, and of two columns with the same name the first is used.
    const qsizetype index = _columns.indexOf(column.trimmed());
    if (index < 0) return QString();
    // A row may be shorter than the header: with columns Code, Name and Class, the row "A1,x" has
    // no index 2, and value() then gives an empty text instead of reading past the end.
    return _rows.value(code.trimmed()).value(index).trimmed();
}

} // namespace brindle
