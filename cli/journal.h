// The journal of a run's renames: one line for each rename the file system confirmed, written as
// it is confirmed, and the undoing of such a journal.
#pragma once

#include <QFile>
#include <QList>
#include <QString>

namespace cli {

struct JournalEntry {
    QString from; // the name the file had
    QString to;   // the name the run gave it
};

class JournalWriter {
  public:
    // Opens `fileName` for appending, so that a journal used for several runs keeps them all.
    // Returns the reason when it cannot.
    QString open(const QString& fileName);
    // Writes one entry and hands it to the system at once, so that the journal holds every
    // confirmed rename even if the program is then killed. Returns the reason when it cannot.
    QString append(const JournalEntry& entry);

  private:
    QFile _file;
};

struct JournalReading {
    QList<JournalEntry> entries;
    QStringList problems; // lines that are not entries, and a file that cannot be read
};

JournalReading readJournal(const QString& fileName);

// Renames every entry of `fileName` back, the last first, never over an existing file, and
// writes one line for each to stdout. Returns the exit status: 0 when every one came back.
int undoJournal(const QString& fileName);

} // namespace cli
