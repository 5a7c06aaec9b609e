// Runs over a shoot of several subjects: names from the roster, a group whose code the roster
// lacks held whole, the counters within and across groups, and the capture date with its
// fallback. Dry runs over the fake decoder.
#include "core/journal/run_undo.h"
#include "core/naming/roster.h"
#include "core/page/page_state.h"
#include "core/page/renamer.h"
#include "in_process_decoder.h"
#include "page_runs.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <exiv2/exiv2.hpp>
#include <utime.h>

using brindle::PageState;
using brindle::UIFile;

// Runs a PageState over small shoots in temporary folders, with the fake decoder supplying the QR
// codes, and checks the names planned or given. Two tests go through dryRun, which lists the
// files, sets the decoder's answers, starts the run and waits for its end; they then read the
// planned paths from the records. foldersAndUndo sets up its own run instead, because it renames
// on disk and then reverses the run from its journal.
class TestVolumeRuns : public QObject {
    Q_OBJECT
  private slots:
    void rosterAndCounters();
    void captureDateAndFallback();
    void foldersAndUndo();

  private:
    // Lists `names` in `dir` as image files whose reads find `codes`, and runs `request` dry.
    void dryRun(PageState& state, const QTemporaryDir& dir, const QStringList& names,
                const QStringList& codes, const brindle::RunRequest& request);
};

// The two lists run in parallel: codes[i] is what the read of names[i] finds, so codes needs an
// entry for every name. An empty code stands for a picture without a symbol.
void TestVolumeRuns::dryRun(PageState& state, const QTemporaryDir& dir, const QStringList& names,
                            const QStringList& codes, const brindle::RunRequest& request) {
    QList<fake_decoder::Answer> table;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString path = dir.filePath(names[i]);
        // A file the caller has already written, such as a JPEG with its Exif date, is kept; the
        // others are created empty, which is enough because the decoder's answers come from the
        // table.
        if (!QFile::exists(path)) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        state.files.append(std::make_shared<UIFile>(path));
        table.append({names[i], 0, codes[i]});
    }
    // The answers must be in place before startRun, as the reads look them up once the run is
    // going.
    in_process_decoder::answer(table);
    state.dryRun = true;
    QVERIFY(state.startRun(request));
    // The run goes on after startRun returns; this wait keeps the event loop turning until it
    // ends, for at most ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!state.running, 10000);
}

void TestVolumeRuns::rosterAndCounters() {
    QTemporaryDir dir;
    PageState state(in_process_decoder::read);
    brindle::RunRequest request;
    request.nameTemplate = "{group}-{seq:2} {roster:Last}";
    request.roster = brindle::Roster::parse("Code;Last\nA1;Brandt\nB2;Jones\n", "r.csv", nullptr);
    const QStringList names{"01.jpg", "02.jpg", "03.jpg", "04.jpg", "05.jpg", "06.jpg", "07.jpg"};
    // A code opens a group and the pictures without one follow it: 01 to 03 are group 1, 04 and 05
    // group 2 under Z9, 06 and 07 group 3. "B2 " still finds B2 in the roster despite its trailing
    // space.
    dryRun(state, dir, names, {"A1", "", "", "Z9", "", "B2 ", ""}, request);

    // The held group keeps its index, so a later run with the code added numbers alike.
    const QStringList expected{"1-01 Brandt.jpg", "1-02 Brandt.jpg", "1-03 Brandt.jpg", "", "",
                               "3-01 Jones.jpg",  "3-02 Jones.jpg"};
    for (qsizetype i = 0; i < names.size(); ++i) {
        const UIFile& file = *state.files[i];
        QCOMPARE(file.newPath(), expected[i].isEmpty() ? QString() : dir.filePath(expected[i]));
        QCOMPARE(file.held(), expected[i].isEmpty());
        QCOMPARE(file.planReason, expected[i].isEmpty() ? brindle::notInRosterReason() : QString());
    }
}

void TestVolumeRuns::captureDateAndFallback() {
    QTemporaryDir dir;
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QVERIFY(image.save(dir.filePath("card.jpg"), "JPG"));
    QVERIFY(image.save(dir.filePath("frame.jpg"), "JPG"));
    {
        auto file = Exiv2::ImageFactory::open(dir.filePath("frame.jpg").toStdString());
        file->readMetadata();
        Exiv2::ExifData exif = file->exifData();
        exif["Exif.Photo.DateTimeOriginal"] = "2024:05:31 14:25:01";
        file->setExifData(exif);
        file->writeMetadata();
    }
    const QDateTime modified(QDate(2023, 2, 3), QTime(4, 5, 6));
    const utimbuf times{modified.toSecsSinceEpoch(), modified.toSecsSinceEpoch()};
    // card.jpg has no Exif date, so its modification time is set to a known day for the fallback
    // to find.
    QCOMPARE(::utime(QFile::encodeName(dir.filePath("card.jpg")).constData(), &times), 0);

    PageState state(in_process_decoder::read);
    brindle::RunRequest request;
    request.nameTemplate = "{date:yyyyMMdd} {qr} {group:2}-{seq:3}";
    dryRun(state, dir, {"card.jpg", "frame.jpg"}, {"A1", ""}, request);

    using Source = brindle::CaptureTime::Source;
    // The date is 3 February 2023 from the file's time, {group:2} pads 1 to 01 and {seq:3} pads 1
    // to 001.
    QCOMPARE(state.files[0]->newPath(), dir.filePath("20230203 A1 01-001.jpg"));
    QCOMPARE(state.files[0]->nameDate.source, Source::ModifiedTime);
    // frame.jpg has no code of its own: {qr} gives its group's A1, and the counter moves on to
    // 002. Its date comes from Exif.
    QCOMPARE(state.files[1]->newPath(), dir.filePath("20240531 A1 01-002.jpg"));
    QCOMPARE(state.files[1]->nameDate.source, Source::Camera);
}

void TestVolumeRuns::foldersAndUndo() {
    QTemporaryDir dir;
    // "5B" is there before the run, and keeps what the user put in it.
    QVERIFY(QDir(dir.path()).mkpath("5B"));
    QFile kept(dir.filePath("5B/notes.txt"));
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.close();

    PageState state(in_process_decoder::read);
    brindle::RunRequest request;
    // Each slash in the template makes a folder level, so 01.jpg under A1 goes to
    // 5B/Brandt/01.jpg.
    request.nameTemplate = "{roster:Class}/{roster:Last}/{seq:2}";
    request.roster =
        brindle::Roster::parse("Code,Class,Last\nA1,5B,Brandt\nB2,6A,Jones\n", "r.csv", nullptr);
    QList<fake_decoder::Answer> table;
    const QStringList names{"01.jpg", "02.jpg", "03.jpg"};
    const QStringList codes{"A1", "", "B2"};
    for (qsizetype i = 0; i < names.size(); ++i) {
        QFile file(dir.filePath(names[i]));
        // Each file holds its own first name as content, so that after the undo the content shows
        // which file came back where.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(names[i].toUtf8()) > 0);
        file.close();
        state.files.append(std::make_shared<UIFile>(dir.filePath(names[i])));
        table.append({names[i], 0, codes[i]});
    }
    in_process_decoder::answer(table);
    // dryRun isn't set here, so this run moves the files on disk.
    QVERIFY(state.startRun(request));
    QVERIFY(runEnded(state, 10000));

    // 02.jpg has no code and follows A1 into Brandt's folder; B2 opens a new group, so its counter
    // starts again at 01.
    const QStringList placed{"5B/Brandt/01.jpg", "5B/Brandt/02.jpg", "6A/Jones/01.jpg"};
    for (qsizetype i = 0; i < names.size(); ++i) {
        QCOMPARE(state.files[i]->diskRename, brindle::DiskRename::Done);
        QVERIFY2(QFile::exists(dir.filePath(placed[i])), qPrintable(placed[i]));
    }

    const QStringList journals = state.renamer().journals();
    QCOMPARE(journals.size(), 1);
    const brindle::UndoReport report = brindle::undoJournal(journals.first());
    QVERIFY(report.ok());
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), name.toUtf8());
    }
    // Undo also removes the folders the run made, 5B/Brandt and the whole of 6A, but leaves 5B,
    // which was there before.
    QVERIFY(!QFileInfo::exists(dir.filePath("5B/Brandt")));
    QVERIFY(!QFileInfo::exists(dir.filePath("6A")));
    QVERIFY(QFileInfo::exists(dir.filePath("5B/notes.txt")));
}

QTEST_GUILESS_MAIN(TestVolumeRuns)
#include "tst_volume_runs.moc"
