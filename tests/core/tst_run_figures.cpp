// The run's figures: reads in flight per processor count, and the rounding of the percentage.
#include "core/run/run_figures.h"

#include <QTest>

// Checks two calculations against fixed tables, with no run started. The worker count follows the
// processor count but never falls below one in these rows, and the percentage is a whole number
// rounded to the nearest, with halves going up.
class TestRunFigures : public QObject {
    Q_OBJECT
  private slots:
    void workers_data();
    void workers();
    void progress_data();
    void progress();
};

void TestRunFigures::workers_data() {
    QTest::addColumn<qint64>("processors");
    QTest::addColumn<qint64>("workers");
    // Zero and -1 still give one worker, and nothing caps the count up to 32.
    const QList<std::pair<qint64, qint64>> table = {
        {0, 1}, {1, 1}, {2, 2}, {3, 3}, {8, 8}, {12, 12}, {32, 32}, {-1, 1},
    };
    for (const auto& [processors, workers] : table)
        QTest::addRow("%lld processors", processors) << processors << workers;
}

void TestRunFigures::workers() {
    QFETCH(qint64, processors);
    QFETCH(qint64, workers);
    QCOMPARE(brindle::workersFor(processors), workers);
}

void TestRunFigures::progress_data() {
    QTest::addColumn<qint64>("complete");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("percent");
    // Halves decide most rows: 1 of 8 is 12.5 and gives 13, while 1 of 1000 is 0.1 and gives 0. By
    // the same rule 199 of 200 is 99.5 and shows 100 before the last file is complete.
    const QList<std::tuple<qint64, qint64, qint64>> table = {
        {1, 3, 33},
        {2, 3, 67},
        {1, 8, 13},
        {3, 40, 8},
        {1, 1000, 0},
        {199, 200, 100},
        {200, 200, 100},
        {1, 200, 1},
        {5, 1000, 1},
        {0, 7, 0},
        // A late read counted in a run over an empty list.
        {1, 0, 100},
    };
    for (const auto& [complete, total, percent] : table)
        QTest::addRow("%lld of %lld", complete, total) << complete << total << percent;
}

void TestRunFigures::progress() {
    QFETCH(qint64, complete);
    QFETCH(qint64, total);
    QFETCH(qint64, percent);
    QCOMPARE(brindle::progressPercent(complete, total), percent);
}

QTEST_GUILESS_MAIN(TestRunFigures)
#include "tst_run_figures.moc"
