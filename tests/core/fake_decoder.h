// Test-side control of the fake libvornik: what each image answers, after how long, and the log
// of what the decoder was asked.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace fake_decoder {

struct Answer {
    QString fileName;
    int delayMs = 0;
    QString text;         // "<null>" and "<bad-utf8>" make the decoder misbehave
    QByteArray rawName{}; // the name's own bytes, for a name that is not UTF-8; else `fileName`
};

// Points the fake decoder at a table and a log in `folder`. Call before the first read.
inline void useFolder(const QString& folder) {
    qputenv("BRINDLE_FAKE_VORNIK_TABLE", QFile::encodeName(folder + "/answers.tsv"));
    qputenv("BRINDLE_FAKE_VORNIK_LOG", QFile::encodeName(folder + "/calls.tsv"));
}

// Replaces the table, and empties the log. Only while no read is in flight.
inline void answer(const QList<Answer>& answers) {
    QFile table(QFile::decodeName(qgetenv("BRINDLE_FAKE_VORNIK_TABLE")));
    if (!table.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write the table");
    for (const Answer& a : answers)
        table.write((a.rawName.isEmpty() ? a.fileName.toUtf8() : a.rawName) + '\t' +
                    QByteArray::number(a.delayMs) + '\t' + a.text.toUtf8() + '\n');
    QFile::remove(QFile::decodeName(qgetenv("BRINDLE_FAKE_VORNIK_LOG")));
}

// Every call since the last `answer`, as "path<TAB>option" lines of raw bytes.
inline QList<QByteArray> calls() {
    QFile log(QFile::decodeName(qgetenv("BRINDLE_FAKE_VORNIK_LOG")));
    if (!log.open(QIODevice::ReadOnly)) return {};
    QList<QByteArray> lines = log.readAll().split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

} // namespace fake_decoder
