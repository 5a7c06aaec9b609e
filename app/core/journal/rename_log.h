// The rename log for people: a CSV file of the renames a run made (old name, new name, code,
// time), since labs and clients ask what was renamed. Unlike the journal it is no safety net:
// a log that cannot be written is said on the console and the run goes on, but the log is
// remembered as incomplete, so that a caller who asked for it can fail the run at its end.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace brindle {

class RenameLog {
  public:
    // Adds to `fileName`, which is made, with a line of column names, when it does not exist.
    explicit RenameLog(const QString& fileName);

    void append(const QString& from, const QString& to, const QString& qr);

    // What the code column says on the line of a rename that Undo took back (old name: the name
    // the run gave, new name: the one given back).
    static QString undoneCode() { return QStringLiteral("(undone)"); }

    // The field as CSV holds it: quoted, with its quotes doubled, a `'` before a first character
    // that a spreadsheet would take for a formula (=, +, -, @, tab, CR), and every control
    // character written as \xHH.
    static QString csvField(const QString& text);

    // The log that the window's setting writes beside the photographs of `folder`.
    static QString besidePhotos(const QString& folder);

    // Every log of this process that lost a line, each as "FILE: why", in the order they failed.
    static QStringList incompleteLogs();

  private:
    QFile _file;
    bool _failed = false;

    void _fail();
};

} // namespace brindle
