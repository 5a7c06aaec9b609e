// How a run groups files: each code names the files after it up to the next code, files before
// the first code keep their names, and a read without a code keeps the text a file already has.
// Dry runs over the fake decoder, so nothing here needs files on disk.
#include "core/page_state.h"
#include "core/renamer.h"
#include "fake_decoder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using brindle::PageState;
using brindle::UIFile;

class TestRenamerGrouping : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void groups_data();
    void groups();

  private:
    QTemporaryDir _decoderDir;
};

void TestRenamerGrouping::initTestCase() {
    QVERIFY(_decoderDir.isValid());
    fake_decoder::useFolder(_decoderDir.path());
}

void TestRenamerGrouping::groups_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("answers");   // what each file's read yields, in list order
    QTest::addColumn<QStringList>("earlierQr"); // QR text a file holds before the run
    QTest::addColumn<QStringList>("newNames");  // "-": no new path
    QTest::addColumn<QString>("renamed");       // the `renamed` flag of each file

    QTest::newRow("files before the first code")
        << "{qr} {file-name}" << QStringList{"", "", "K1", "", "K2"} << QStringList{}
        << QStringList{"-", "-", "K1 f2.jpg", "K1 f3.jpg", "K2 f4.jpg"} << "00111";
    QTest::newRow("consecutive codes")
        << "{qr} {file-name}" << QStringList{"K1", "K2", "K2", ""} << QStringList{}
        << QStringList{"K1 f0.jpg", "K2 f1.jpg", "K2 f2.jpg", "K2 f3.jpg"} << "1111";
    QTest::newRow("no code at all") << "{qr} {file-name}" << QStringList{"", "", ""}
                                    << QStringList{} << QStringList{"-", "-", "-"} << "000";
    QTest::newRow("empty read keeps earlier text")
        << "{qr} {file-name}" << QStringList{"", "", "", "K2"} << QStringList{"", "TYPED", "", ""}
        << QStringList{"-", "TYPED f1.jpg", "TYPED f2.jpg", "K2 f3.jpg"} << "0111";
    QTest::newRow("a read replaces earlier text")
        << "{qr} {file-name}" << QStringList{"NEW", ""} << QStringList{"OLD", ""}
        << QStringList{"NEW f0.jpg", "NEW f1.jpg"} << "11";
    QTest::newRow("failed read counts as no code")
        << "{qr}_{file-number}" << QStringList{"K1", "<null>", "<bad-utf8>", "K2"} << QStringList{}
        << QStringList{"K1_0.jpg", "K1_1.jpg", "K1_2.jpg", "K2_3.jpg"} << "1111";
    QTest::newRow("template without qr token")
        << "{file-name} done" << QStringList{"0", "", "2"} << QStringList{}
        << QStringList{"-", "f1 done.jpg", "-"} << "111";
    QTest::newRow("same name in one group")
        << "{qr}" << QStringList{"K", "", "", "J"} << QStringList{}
        << QStringList{"K.jpg", "K (2).jpg", "K (3).jpg", "J.jpg"} << "1111";
    // A code with "/" names its group with a name that stays in the folder.
    QTest::newRow("qr text leading out")
        << "{qr} {file-name}" << QStringList{"../K", ""} << QStringList{}
        << QStringList{"K f0.jpg", "K f1.jpg"} << "11";
    QTest::newRow("url") << "{qr}" << QStringList{"https://example.com/K", ""} << QStringList{}
                         << QStringList{"https:--example.com-K.jpg",
                                        "https:--example.com-K (2).jpg"}
                         << "11";
}

void TestRenamerGrouping::groups() {
    QFETCH(QString, format);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, earlierQr);
    QFETCH(QStringList, newNames);
    QFETCH(QString, renamed);

    QTemporaryDir photos; // stays empty: a dry run touches nothing
    QList<fake_decoder::Answer> table;
    PageState state;
    for (qsizetype i = 0; i < answers.size(); ++i) {
        const QString name = QString("f%1.jpg").arg(i);
        table.append({name, 0, answers[i]});
        state.files.append(std::make_shared<UIFile>(photos.filePath(name)));
        if (i < earlierQr.size()) state.files.last()->setQr(earlierQr[i]);
    }
    fake_decoder::answer(table);

    state.dryRun = true;
    state.running = true;
    state.renamer().setWorkers(1);
    state.renamer().start(format);
    QTRY_VERIFY_WITH_TIMEOUT(!state.running, 10000);

    QCOMPARE(state.progress, 100);
    QCOMPARE(state.renamer().completeCount(), answers.size());
    for (qsizetype i = 0; i < answers.size(); ++i) {
        const UIFile& file = *state.files[i];
        QVERIFY(file.complete);
        QVERIFY(file.dryRun);
        QCOMPARE(file.renamed, renamed[i] == u'1');
        QCOMPARE(file.newPath().isEmpty() ? QString("-") : file.newPath(),
                 newNames[i] == "-" ? newNames[i] : photos.filePath(newNames[i]));
        QCOMPARE(file.diskRename, brindle::DiskRename::None);
    }
    QCOMPARE(fake_decoder::calls().size(), answers.size());
    QCOMPARE(QDir(photos.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(TestRenamerGrouping)
#include "tst_renamer_grouping.moc"
