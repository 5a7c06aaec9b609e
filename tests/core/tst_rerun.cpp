// Running a template again over files that an earlier run named from their group renames nothing
// and regroups nothing; a file that a failed rename left behind still gets its name. Dry runs over
// the fake decoder, with the names as a folder listed again shows them.
#include "core/page/page_state.h"
#include "core/page/renamer.h"
#include "in_process_decoder.h"
#include "listed_files.h"

#include <QTemporaryDir>
#include <QTest>

using brindle::PageState;
using brindle::UIFile;

class TestRerun : public QObject {
    Q_OBJECT
  private slots:
    void namedFilesKeepTheirNames_data();
    void namedFilesKeepTheirNames();
};

void TestRerun::namedFilesKeepTheirNames_data() {
    QTest::addColumn<QString>("nameTemplate");
    QTest::addColumn<QStringList>("names");    // in list order
    QTest::addColumn<QStringList>("codes");    // what each read finds
    QTest::addColumn<QStringList>("newNames"); // "-": keeps its name

    QTest::newRow("code and file name")
        << "{qr} {file-name}" << QStringList{"Jones 7 IMG_0001.JPG", "Jones 7 IMG_0002.JPG"}
        << QStringList{"Jones 7", ""} << QStringList{"-", "-"};
    QTest::newRow("code alone, with counters")
        << "{qr}"
        << QStringList{"Alpha.JPG", "Alpha (2).JPG", "Alpha (3).JPG", "Beta 1.JPG",
                       "Beta 1 (2).JPG"}
        << QStringList{"Alpha", "", "", "Beta 1", ""} << QStringList{"-", "-", "-", "-", "-"};
    QTest::newRow("a file left behind by a failed rename")
        << "{qr}" << QStringList{"Alpha.JPG", "Alpha (2).JPG", "IMG_0003.JPG", "Beta 1.JPG"}
        << QStringList{"Alpha", "", "", "Beta 1"} << QStringList{"-", "-", "Alpha (3).JPG", "-"};
}

void TestRerun::namedFilesKeepTheirNames() {
    QFETCH(QString, nameTemplate);
    QFETCH(QStringList, names);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, newNames);

    QTemporaryDir photos;
    QList<fake_decoder::Answer> table;
    PageState state(in_process_decoder::read);
    for (qsizetype i = 0; i < names.size(); ++i) {
        QFile file(photos.filePath(names[i]));
        QVERIFY(file.open(QIODevice::WriteOnly));
        state.files.append(std::make_shared<UIFile>(photos.filePath(names[i])));
        table.append({names[i], 0, codes[i]});
    }
    in_process_decoder::answer(table);
    state.dryRun = true;
    state.running = true;
    QVERIFY(startRun(state, nameTemplate));
    QTRY_VERIFY_WITH_TIMEOUT(!state.running, 10000);

    for (qsizetype i = 0; i < names.size(); ++i) {
        const UIFile& file = *state.files[i];
        QVERIFY(file.named());
        QCOMPARE(file.newPath().isEmpty() ? QString("-") : file.newPath(),
                 newNames[i] == "-" ? newNames[i] : photos.filePath(newNames[i]));
    }
}

QTEST_GUILESS_MAIN(TestRerun)
#include "tst_rerun.moc"
