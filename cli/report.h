// What brindle-cli prints when a run ends: one line per file, tab-separated, or a JSON array.
#pragma once

#include "core/page_state.h"

#include <QString>
#include <QStringList>

namespace cli {

struct FileReport {
    QString path;
    QString qr;
    QString newPath; // empty when the file keeps its name
    QString status;  // "renamed", "unchanged", "dry run" or "failed: " and the reason
    bool failed = false;
};

// The outcome of each listed file, in list order, once the run and its renames have ended.
QList<FileReport> reportFiles(const brindle::PageState& page);

// The fields joined by tabs, each with backslashes, tabs and line breaks escaped as \\, \t, \n
// and \r, other control characters as \xHH (C0 and DEL) or \u00HH (C1), so that a QR text or a
// file name can neither break a line apart nor reach the terminal as a control sequence.
QString tabLine(const QStringList& fields);

QByteArray asTabLines(const QList<FileReport>& reports);
// Every control character escaped as \uXXXX, DEL and C1 included.
QByteArray asJson(const QList<FileReport>& reports);
QByteArray escapeJsonControls(const QByteArray& json);

void writeStdout(const QString& line);
void writeStdout(const QByteArray& bytes);

} // namespace cli
