// Reads that complete out of order, several at a time: every group is still named, and named as
// an in-order run would name it.
#include "core/page/page_state.h"
#include "core/page/renamer.h"
#include "in_process_decoder.h"
#include "listed_files.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using brindle::PageState;
using brindle::UIFile;

class TestRenamerOrder : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void everyGroupNamed_data();
    void everyGroupNamed();
};

namespace {

// Seven files in four groups, after one file without a group.
const QStringList codes{"", "K1", "", "K2", "K3", "", "K4"};
const QStringList expectedNames{"-",         "K1 f1.jpg", "K1 f2.jpg", "K2 f3.jpg",
                                "K3 f4.jpg", "K3 f5.jpg", "K4 f6.jpg"};

} // namespace

void TestRenamerOrder::initTestCase() {
    // Room for every read a test keeps in flight, whatever this machine's processor count.
    QThreadPool::globalInstance()->setMaxThreadCount(16);
}

void TestRenamerOrder::everyGroupNamed_data() {
    QTest::addColumn<qint64>("workers");
    QTest::addColumn<QList<int>>("delays"); // ms, per file

    // The file before every group answers last, so its completion makes all groups closable.
    QTest::newRow("reverse, all in flight")
        << qint64(7) << QList<int>{420, 360, 300, 240, 180, 120, 60};
    QTest::newRow("reverse, three in flight")
        << qint64(3) << QList<int>{300, 200, 100, 300, 200, 100, 50};
    QTest::newRow("codes last") << qint64(4) << QList<int>{50, 400, 50, 300, 350, 50, 200};
    QTest::newRow("in order") << qint64(2) << QList<int>{0, 0, 0, 0, 0, 0, 0};
}

void TestRenamerOrder::everyGroupNamed() {
    QFETCH(qint64, workers);
    QFETCH(QList<int>, delays);

    QTemporaryDir photos;
    QList<fake_decoder::Answer> table;
    PageState state(in_process_decoder::read);
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const QString name = QString("f%1.jpg").arg(i);
        disk_fixture::writeFile(photos.filePath(name), name.toUtf8());
        table.append({name, delays[i], codes[i]});
        state.files.append(std::make_shared<UIFile>(photos.filePath(name)));
    }
    in_process_decoder::answer(table);

    state.dryRun = true;
    state.running = true;
    state.renamer().setWorkers(workers);
    QVERIFY(startRun(state, "{qr} {file-name}"));
    QTRY_VERIFY_WITH_TIMEOUT(!state.running, 20000);

    QCOMPARE(state.progress, 100);
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const UIFile& file = *state.files[i];
        QCOMPARE(file.newPath().isEmpty() ? QString("-") : file.newPath(),
                 expectedNames[i] == "-" ? expectedNames[i] : photos.filePath(expectedNames[i]));
    }
}

QTEST_GUILESS_MAIN(TestRenamerOrder)
#include "tst_renamer_order.moc"
