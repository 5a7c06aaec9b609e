// A roster: the table, exported from a school's or a booking system's records, that says who
// each card's code stands for. Its first column is the code; the name template's
// {roster:COLUMN} takes the other columns of the row whose code is the group's.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

namespace brindle {

class Roster {
  public:
    // The roster in `path`: CSV with a header row, UTF-8 (with or without a byte order mark) or
    // Windows-1252 when it is not valid UTF-8, separated by commas, semicolons or tabs, whichever
    // its header shows, with fields quoted as RFC 4180 writes them. Returns null and sets
    // `problem` to a sentence for the person when the file cannot be read, has no code column,
    // or gives one code to two rows.
    static std::shared_ptr<const Roster> load(const QString& path, QString* problem);
    // The same from the file's bytes; `name` is the file's name, for the sentences, and `path`
    // where it was read from.
    static std::shared_ptr<const Roster> parse(const QByteArray& bytes, const QString& name,
                                               QString* problem, const QString& path = {});

    const QString& path() const { return _path; }
    // The header's names, the code column first, blanks around them trimmed.
    const QStringList& columns() const { return _columns; }
    qsizetype rowCount() const { return _rows.size(); }
    // Every row's code, trimmed, in the file's order.
    const QStringList& codes() const { return _codes; }
    // Whether a row has `code`, compared after trimming blanks on both sides.
    bool contains(const QString& code) const;
    // `column` of the row whose code is `code`; empty when there is no such row or column.
    QString value(const QString& code, const QString& column) const;

  private:
    QString _path;
    QStringList _columns;
    QHash<QString, QStringList> _rows; // by trimmed code
    QStringList _codes;
};

// The text of a roster file: UTF-8 without its byte order mark, or Windows-1252 when the bytes are
// not valid UTF-8.
QString decodeRosterText(const QByteArray& bytes);

// The records of CSV `text`, each a list of fields: the separator is the one of `,` `;` and tab
// that the first line holds most often outside quotes; a quoted field may hold separators, line
// breaks and doubled quotes. Blank lines are left out. `problem` is set for a quote left open.
QList<QStringList> parseCsv(const QString& text, QString* problem);

} // namespace brindle
