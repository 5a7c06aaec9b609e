// The counters, capture date and roster tokens of the name template: their values, the arguments
// the guard refuses, and where the capture date comes from when a photograph has none.
#include "core/fs/capture_time.h"
#include "core/naming/name_template.h"
#include "core/naming/roster.h"
#include "core/naming/template_guard.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <exiv2/exiv2.hpp>
#include <utime.h>

using brindle::CaptureTime;

// Checks how a name template turns counters, dates and roster columns into a file name, what the
// guard says of templates that cannot run, and which date a photograph is given. The first two
// checks run once for each row that the matching _data function adds, and an expected "!" stands
// for no name at all. They share one small roster, built with the test object and only read. The
// capture date check works on real files in a temporary folder and sets their times itself.
class TestNameTokens : public QObject {
    Q_OBJECT
  private slots:
    void values_data();
    void values();
    void guardArguments_data();
    void guardArguments();
    void captureTime();

  private:
    // The context and the guard get only a bare pointer to this roster, so the test object has to
    // own it while the rows run. Code A1 matches the code that values() sets; 5/B and .. are there
    // as values that would change the path if they were written unaltered.
    std::shared_ptr<const brindle::Roster> _roster = brindle::Roster::parse(
        "Code,First,Last,Class,Up\nA1,Zoe,Brandt,5/B,..\n", "roster.csv", nullptr);
};

void TestNameTokens::values_data() {
    QTest::addColumn<QString>("nameTemplate");
    QTest::addColumn<qint64>("seq");
    QTest::addColumn<qint64>("group");
    QTest::addColumn<QString>("expected");

    QTest::newRow("seq") << "{qr} {seq}" << qint64(7) << qint64(1) << "A1 7.jpg";
    QTest::newRow("seq padded") << "{qr} {seq:3}" << qint64(7) << qint64(1) << "A1 007.jpg";
    // Padding is a minimum: the 1234th frame is never cut to "234".
    QTest::newRow("seq wider than padding") << "{seq:3}" << qint64(1234) << qint64(1) << "1234.jpg";
    // The counters differ, 12 and 4, and so do the widths, so that a swapped pair would show:
    // 04-012, not 12-004.
    QTest::newRow("group and seq")
        << "{group:2}-{seq:3}" << qint64(12) << qint64(4) << "04-012.jpg";
    QTest::newRow("date") << "{date} {qr}" << qint64(1) << qint64(1) << "2024-05-31 A1.jpg";
    QTest::newRow("date format") << "{date:yyyyMMdd-HHmmss}" << qint64(1) << qint64(1)
                                 << "20240531-142501.jpg";
    // A "/" a date format writes is the date's, not a folder: the naming rule cleans it.
    QTest::newRow("date format with slash")
        << "{date:yyyy/MM} {qr}" << qint64(1) << qint64(1) << "2024-05 A1.jpg";
    QTest::newRow("roster") << "{roster:Last} {roster:First} {seq:2}" << qint64(3) << qint64(1)
                            << "Brandt Zoe 03.jpg";
    QTest::newRow("folders") << "{date:yyyy}/{qr}/{seq:2}" << qint64(3) << qint64(1)
                             << "2024/A1/03.jpg";
    // A "/" in a value is the value's: the class "5/B" is one folder.
    QTest::newRow("slash in a value")
        << "{roster:Class}/{roster:Last}" << qint64(1) << qint64(1) << "5-B/Brandt.jpg";
    // A value of ".." must not climb out of the photograph's folder.
    QTest::newRow("way up in a value") << "{roster:Up}/{qr}" << qint64(1) << qint64(1) << "!";
}

void TestNameTokens::values() {
    QFETCH(QString, nameTemplate);
    QFETCH(qint64, seq);
    QFETCH(qint64, group);
    QFETCH(QString, expected);
    brindle::NameContext context;
    context.name = "IMG_0001.jpg";
    context.fileNumber = "0001";
    context.qr = "A1";
    context.seq = seq;
    context.group = group;
    // A fixed moment keeps the date rows independent of the clock, and an hour past noon tells HH
    // from a 12-hour reading: 142501, not 022501.
    context.captured = QDateTime(QDate(2024, 5, 31), QTime(14, 25, 1));
    context.roster = _roster.get();
    const brindle::ComposedName name =
        brindle::composeName(nameTemplate, context, brindle::NameTarget());
    // A template that leaves nothing has no parts to join, so it is compared as "!"; a row that
    // expected a real name then fails with both texts shown.
    if (name.kind == brindle::ComposedName::Kind::Empty)
        QCOMPARE(QString("!"), expected);
    else
        QCOMPARE(QStringList(name.folders + QStringList{name.stem + name.extension}).join('/'),
                 expected);
}

void TestNameTokens::guardArguments_data() {
    QTest::addColumn<QString>("nameTemplate");
    QTest::addColumn<bool>("withRoster");
    QTest::addColumn<QString>("problem"); // empty: the template may run

    QTest::newRow("counters") << "{group:2}-{seq:3} {seq} {group}" << false << QString();
    // Expected problems are fragments of the message. Zero, a letter and 10 are refused as widths,
    // while the 2 and 3 above pass.
    QTest::newRow("zero digits") << "{seq:0}" << false << "{seq:0}: the number of digits";
    QTest::newRow("not a number") << "{group:x}" << false << "{group:x}: the number of digits";
    QTest::newRow("too wide") << "{seq:10}" << false << "{seq:10}: the number of digits";
    QTest::newRow("empty date format") << "{date:}" << false << "give a date format";
    QTest::newRow("roster column") << "{roster:Last} {roster:Code}" << true << QString();
    QTest::newRow("no such column") << "{roster:Grade}" << true
                                    << "the roster has no column “Grade”; its columns are "
                                       "Code, First, Last, Class, Up";
    QTest::newRow("no roster loaded") << "{roster:Last}" << false << "load a roster first";
    QTest::newRow("folders") << "{roster:Class}/{date:yyyy/MM}/{qr}" << true << QString();
    QTest::newRow("absolute") << "/tmp/{qr}" << false << "starts with “/”";
    QTest::newRow("no file name") << "{qr}/" << false << "ends with “/”";
    QTest::newRow("empty folder") << "{qr}//{seq}" << false << "has “//”";
    QTest::newRow("way up") << "{qr}/../{seq}" << false << "the folder “..”";
}

void TestNameTokens::guardArguments() {
    QFETCH(QString, nameTemplate);
    QFETCH(bool, withRoster);
    QFETCH(QString, problem);
    const brindle::TemplateCheck check =
        brindle::checkTemplate(nameTemplate, {}, withRoster ? _roster.get() : nullptr);
    // Every text contains the empty one, so a row without a problem needs its own branch: through
    // contains() it would pass whatever the guard said.
    if (problem.isEmpty())
        QVERIFY2(check.ok(), qPrintable(check.problem));
    else
        QVERIFY2(check.problem.contains(problem), qPrintable(check.problem));
}

void TestNameTokens::captureTime() {
    QTemporaryDir dir;
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::gray);
    const QString dated = dir.filePath("dated.jpg");
    const QString undated = dir.filePath("undated.jpg");
    const QString notImage = dir.filePath("notes.jpg");
    QVERIFY(image.save(dated, "JPG") && image.save(undated, "JPG"));
    QFile text(notImage);
    QVERIFY(text.open(QIODevice::WriteOnly) && text.write("not a photograph") > 0);
    // Closing writes out the buffered text now; a later flush would move the modified time set
    // below.
    text.close();
    {
        // Metadata is written before the times are set, since writeMetadata() changes the file and
        // with it its modified time.
        auto file = Exiv2::ImageFactory::open(dated.toStdString());
        file->readMetadata();
        Exiv2::ExifData exif = file->exifData();
        exif["Exif.Photo.DateTimeOriginal"] = "2024:05:31 14:25:01";
        // The time the camera last wrote the file is not when it was taken.
        exif["Exif.Image.DateTime"] = "2025:01:01 00:00:00";
        file->setExifData(exif);
        file->writeMetadata();
    }
    // Three different years, 2024 and 2025 in the metadata and 2023 here, tell which source an
    // answer came from. Whole seconds are used because utimbuf holds no finer part.
    const QDateTime modified(QDate(2023, 2, 3), QTime(4, 5, 6));
    for (const QString& path : {dated, undated, notImage}) {
        const utimbuf times{modified.toSecsSinceEpoch(), modified.toSecsSinceEpoch()};
        QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
    }

    // The dated file has the 2023 modified time as well, so this shows that the camera's date
    // wins.
    const CaptureTime camera = brindle::captureTimeOf(dated);
    QCOMPARE(camera.source, CaptureTime::Source::Camera);
    QCOMPARE(camera.when, QDateTime(QDate(2024, 5, 31), QTime(14, 25, 1)));
    // One file has no date in its metadata, the other is plain text under a .jpg name: both fall
    // back instead of failing.
    for (const QString& path : {undated, notImage}) {
        const CaptureTime fallback = brindle::captureTimeOf(path);
        QCOMPARE(fallback.source, CaptureTime::Source::ModifiedTime);
        QCOMPARE(fallback.when, modified);
    }
    QCOMPARE(brindle::captureTimeOf(dir.filePath("gone.jpg")).source, CaptureTime::Source::None);
    // A camera whose clock was never set writes zeros: that is no date.
    QVERIFY(!brindle::parseExifTime("0000:00:00 00:00:00").isValid());
}

QTEST_GUILESS_MAIN(TestNameTokens)
#include "tst_name_tokens.moc"
