// How a run groups files: each code names the files after it up to the next code, files before
// the first code keep their names, a read without a code keeps the text a file already has, and
// a card that cannot be read holds its group until a code is typed for it. Dry runs over the fake
// decoder, so nothing here needs files on disk.
#include "core/page/page_state.h"
#include "core/page/renamer.h"
#include "in_process_decoder.h"
#include "listed_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using brindle::PageState;
using brindle::UIFile;

class TestRenamerGrouping : public QObject {
    Q_OBJECT
  private slots:
    void groups_data();
    void groups();
};

void TestRenamerGrouping::groups_data() {
    QTest::addColumn<QString>("nameTemplate");
    QTest::addColumn<QStringList>("answers");   // what each file's read yields, in list order
    QTest::addColumn<QStringList>("earlierQr"); // QR text an earlier read found
    QTest::addColumn<QStringList>("typedQr");   // QR text typed into a file's cell
    QTest::addColumn<QStringList>("newNames");  // "-": no new path
    QTest::addColumn<QString>("renamed");       // the `renamed` flag of each file
    QTest::addColumn<QString>("held");          // the `held` flag of each file
    const QStringList none;
    const QString unreadable = "<unreadable:No such file or directory>";

    QTest::newRow("files before the first code")
        << "{qr} {file-name}" << QStringList{"", "", "K1", "", "K2"} << none << none
        << QStringList{"-", "-", "K1 f2.jpg", "K1 f3.jpg", "K2 f4.jpg"} << "00111"
        << "00000";
    QTest::newRow("consecutive codes")
        << "{qr} {file-name}" << QStringList{"K1", "K2", "K2", ""} << none << none
        << QStringList{"K1 f0.jpg", "K2 f1.jpg", "K2 f2.jpg", "K2 f3.jpg"} << "1111"
        << "0000";
    QTest::newRow("no code at all") << "{qr} {file-name}" << QStringList{"", "", ""} << none << none
                                    << QStringList{"-", "-", "-"} << "000"
                                    << "000";
    // A file is read again only when it changed: what it held before says nothing of it now.
    QTest::newRow("empty read drops earlier text")
        << "{qr} {file-name}" << QStringList{"", "", "", "K2"} << QStringList{"", "OLD", "", ""}
        << none << QStringList{"-", "-", "-", "K2 f3.jpg"} << "0001"
        << "0000";
    QTest::newRow("a read replaces earlier text")
        << "{qr} {file-name}" << QStringList{"NEW", ""} << QStringList{"OLD", ""} << none
        << QStringList{"NEW f0.jpg", "NEW f1.jpg"} << "11"
        << "00";
    // Codes that the names happen to hold are no sign that a file is named already.
    QTest::newRow("template without qr token")
        << "{file-name} done" << QStringList{"0", "", "2"} << none << none
        << QStringList{"f0 done.jpg", "f1 done.jpg", "f2 done.jpg"} << "111"
        << "000";
    QTest::newRow("same name in one group")
        << "{qr}" << QStringList{"K", "", "", "J"} << none << none
        << QStringList{"K.jpg", "K (2).jpg", "K (3).jpg", "J.jpg"} << "1111"
        << "0000";
    // A code with "/" names its group with a name that stays in the folder.
    QTest::newRow("qr text leading out") << "{qr} {file-name}" << QStringList{"../K", ""} << none
                                         << none << QStringList{"K f0.jpg", "K f1.jpg"} << "11"
                                         << "00";
    QTest::newRow("url") << "{qr}" << QStringList{"https://example.com/K", ""} << none << none
                         << QStringList{"https:--example.com-K.jpg",
                                        "https:--example.com-K (2).jpg"}
                         << "11"
                         << "00";

    // A card found but not decoded, or a file that could not be read, starts a held group: its
    // files are not renamed, and above all do not join the group before.
    QTest::newRow("card found but not decoded")
        << "{qr} {file-name}" << QStringList{"K1", "", "<undecodable>", "", "", "K2", ""} << none
        << none << QStringList{"K1 f0.jpg", "K1 f1.jpg", "-", "-", "-", "K2 f5.jpg", "K2 f6.jpg"}
        << "1100011"
        << "0011100";
    QTest::newRow("card vanished before its read")
        << "{qr} {file-name}" << QStringList{"K1", "", unreadable, "", ""} << none << none
        << QStringList{"K1 f0.jpg", "K1 f1.jpg", "-", "-", "-"} << "11000"
        << "00111";
    QTest::newRow("decoder failures hold too")
        << "{qr}_{file-number}" << QStringList{"K1", "<null>", "<bad-utf8>", "K2"} << none << none
        << QStringList{"K1_0.jpg", "-", "-", "K2_3.jpg"} << "1001"
        << "0110";
    QTest::newRow("held card before the first code")
        << "{qr} {file-name}" << QStringList{"", "<undecodable>", "", "K"} << none << none
        << QStringList{"-", "-", "-", "K f3.jpg"} << "0001"
        << "0110";

    // A typed code is the group's text: it releases a held group and outweighs any read.
    QTest::newRow("typed code releases a held group")
        << "{qr} {file-name}" << QStringList{"K1", "<undecodable>", ""} << none
        << QStringList{"", "A-B 4B", ""}
        << QStringList{"K1 f0.jpg", "A-B 4B f1.jpg", "A-B 4B f2.jpg"} << "111"
        << "000";
    QTest::newRow("typed code outweighs a read")
        << "{qr} {file-name}" << QStringList{"a/b", ""} << none << QStringList{"A-B 4B", ""}
        << QStringList{"A-B 4B f0.jpg", "A-B 4B f1.jpg"} << "11"
        << "00";
    QTest::newRow("typed code on a photo starts a group")
        << "{qr} {file-name}" << QStringList{"K1", "", ""} << none << QStringList{"", "", "T"}
        << QStringList{"K1 f0.jpg", "K1 f1.jpg", "T f2.jpg"} << "111"
        << "000";
}

void TestRenamerGrouping::groups() {
    QFETCH(QString, nameTemplate);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, earlierQr);
    QFETCH(QStringList, typedQr);
    QFETCH(QStringList, newNames);
    QFETCH(QString, renamed);
    QFETCH(QString, held);

    QTemporaryDir photos;
    QList<fake_decoder::Answer> table;
    PageState state(in_process_decoder::read);
    for (qsizetype i = 0; i < answers.size(); ++i) {
        const QString name = QString("f%1.jpg").arg(i);
        disk_fixture::writeFile(photos.filePath(name), name.toUtf8());
        table.append({name, 0, answers[i]});
        state.files.append(std::make_shared<UIFile>(photos.filePath(name)));
        if (!earlierQr.value(i).isEmpty()) state.files.last()->setQrFromReader(earlierQr[i]);
        if (!typedQr.value(i).isEmpty()) state.files.last()->setQrByHand(typedQr[i]);
    }
    in_process_decoder::answer(table);

    state.dryRun = true;
    state.running = true;
    state.renamer().setWorkers(1);
    QVERIFY(startRun(state, nameTemplate));
    QTRY_VERIFY_WITH_TIMEOUT(!state.running, 10000);

    QCOMPARE(state.progress, 100);
    QCOMPARE(state.renamer().readsDone(), answers.size());
    for (qsizetype i = 0; i < answers.size(); ++i) {
        const UIFile& file = *state.files[i];
        QVERIFY(file.isRead());
        QCOMPARE(file.named(), renamed[i] == u'1');
        QCOMPARE(file.held(), held[i] == u'1');
        if (!typedQr.value(i).isEmpty()) {
            QCOMPARE(file.qr(), typedQr[i]);
            QCOMPARE(file.qrController.text(), typedQr[i]); // the cell still shows what was typed
        }
        QCOMPARE(file.newPath().isEmpty() ? QString("-") : file.newPath(),
                 newNames[i] == "-" ? newNames[i] : photos.filePath(newNames[i]));
        QCOMPARE(file.diskRename, brindle::DiskRename::None);
    }
    QCOMPARE(in_process_decoder::calls().size(), answers.size());
    // A dry run touches nothing.
    QStringList listed;
    for (qsizetype i = 0; i < answers.size(); ++i)
        listed.append(QString("f%1.jpg").arg(i));
    QCOMPARE(QDir(photos.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
             listed);
}

QTEST_GUILESS_MAIN(TestRenamerGrouping)
#include "tst_renamer_grouping.moc"
