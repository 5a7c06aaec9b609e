// The summary's counts over a list, and the time a run has left at its pace.
#include "core/page/page_summary.h"
#include "core/record/ui_file.h"

#include <QTest>

using namespace brindle;

// Builds a small list of file records by hand and compares each total from summarize with a count
// worked out from those rows, then runs secondsLeft over a table of elapsed times and file counts.
// Neither test touches the disk or an event loop.
class TestPageSummary : public QObject {
    Q_OBJECT
  private slots:
    void counts();
    void secondsLeft_data();
    void secondsLeft();
};

void TestPageSummary::counts() {
    QList<std::shared_ptr<UIFile>> files;
    const auto add = [&](const QString& qr, bool read, DiskRename disk) {
        // The size is taken before the append, so the number in the name equals the row's index.
        auto file = std::make_shared<UIFile>(QStringLiteral("/p/IMG_%1.jpg").arg(files.size()));
        if (!qr.isEmpty()) file->setQr(qr);
        if (read) file->readStatus = qr.isEmpty() ? ReadStatus::NoCode : ReadStatus::Code;
        file->diskRename = disk;
        files.append(file);
    };
    add({}, true, DiskRename::None);
    add({}, true, DiskRename::None);
    add("K1", true, DiskRename::Done);
    add({}, true, DiskRename::Failed);
    add("K2", true, DiskRename::Pending);
    // The one unread row, which makes read 6 of 7; its failed undo counts under undoFailed, not
    // failed.
    add({}, false, DiskRename::UndoFailed);
    // Renamed, but one of its sidecars was refused.
    add({}, true, DiskRename::Done);
    Companion refused;
    refused.diskRename = DiskRename::Failed;
    // The row itself stays Done, so its refused companion adds to companionsFailed while failed
    // remains 1.
    files.last()->companions = {refused, Companion{}};

    const PageSummary s = summarize(files);
    QCOMPARE(s.photos, 7);
    QCOMPARE(s.cards, 2);
    // An index from zero: K1 is the third row.
    QCOMPARE(s.firstCard, 2);
    QCOMPARE(s.beforeFirstCard, 2);
    QCOMPARE(s.read, 6);
    QCOMPARE(s.renamed, 2);
    QCOMPARE(s.failed, 1);
    QCOMPARE(s.pending, 1);
    QCOMPARE(s.undoFailed, 1);
    QCOMPARE(s.companionsFailed, 1);
    QCOMPARE(s.previewed, 0);

    // No card yet: nothing is known to come before the first one.
    const PageSummary none = summarize(files.mid(0, 2));
    // Zero would mean that the first row is a card, so absence needs -1.
    QCOMPARE(none.firstCard, -1);
    QCOMPARE(none.beforeFirstCard, 0);
}

void TestPageSummary::secondsLeft_data() {
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("left"); // -1: no estimate

    QTest::newRow("nothing done yet") << qint64(5000) << qint64(0) << qint64(306) << qint64(-1);
    QTest::newRow("too early to tell") << qint64(900) << qint64(40) << qint64(306) << qint64(-1);
    // 12300 ms over 123 files is 100 ms each; the 183 left need 18.3 s, rounded up to 19.
    QTest::newRow("at a steady pace") << qint64(12300) << qint64(123) << qint64(306) << qint64(19);
    QTest::newRow("a part of a second rounds up")
        << qint64(2000) << qint64(2) << qint64(3) << qint64(1);
    QTest::newRow("all done") << qint64(9000) << qint64(306) << qint64(306) << qint64(-1);
}

void TestPageSummary::secondsLeft() {
    QFETCH(qint64, elapsedMs);
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(qint64, left);
    // Qualified because the test slot of the same name hides the function here, despite the using
    // directive.
    const std::optional<qint64> estimate = brindle::secondsLeft(elapsedMs, done, total);
    QCOMPARE(estimate.value_or(-1), left);
}

QTEST_GUILESS_MAIN(TestPageSummary)
#include "tst_page_summary.moc"
