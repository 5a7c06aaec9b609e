// Test-side control of the stand-in libvornik (fakevornik/): what each image answers, after how
// long, and the log of what the decoder was asked. For the tests of loading the library and of
// the native call, and for the programs a test starts; a test that only needs answers reads
// through the in-process decoder (in_process_decoder.h) instead.
#pragma once

#include "decoder_answer.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace fake_decoder {

#ifdef FAKE_DECODER_DIR // the stand-in's folder, defined by brindle_use_fake_decoder
// `env` for a program the test starts (brindle-cli, a window session), whose loader then finds
// the stand-in library first.
inline QProcessEnvironment withStandIn(QProcessEnvironment env) {
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(FAKE_DECODER_DIR));
    return env;
}
#endif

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

// A folder of the test's own for the table and the log, with the fake decoder pointed at it from
// the moment it is made: as a member of the test object it is ready before the first test
// function, and it goes with the test.
class Folder {
  public:
    Folder() {
        if (!_folder.isValid())
            qFatal("no folder for the fake decoder: %s", qPrintable(_folder.errorString()));
        useFolder(_folder.path());
    }

    QString filePath(const QString& name) const { return _folder.filePath(name); }

  private:
    QTemporaryDir _folder;
};

} // namespace fake_decoder
