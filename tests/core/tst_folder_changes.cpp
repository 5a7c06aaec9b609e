// A folder that changes after it was listed: a photograph that comes into a group's range, or a
// listed one that leaves, holds that group with the reason, so that a card still being copied in
// never finds its photographs named after the child before; one that comes among the listed ones
// holds every group of the folder. Files picked one by one and sidecars change no group.
#include "core/page/page_state.h"
#include "core/page/renamer.h"
#include "core/plan/rename_plan.h"
#include "disk_fixture.h"
#include "in_process_decoder.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

using brindle::PageState;
using brindle::PlanKind;
using namespace disk_fixture;

class TestFolderChanges : public QObject {
    Q_OBJECT
  private slots:
    void changeHoldsItsGroup_data();
    void changeHoldsItsGroup();
    void folderFilledWhileTheRunReads();
};

namespace {

void settle(PageState& state) {
    QVERIFY(QTest::qWaitFor([&] { return !state.running && state.renamer().pendingRenames() == 0; },
                            30000));
    QCoreApplication::processEvents();
}

void press(PageState& state, bool dryRun) {
    state.dryRun = dryRun;
    state.templateController.setText("{qr} {file-name}");
    state._toggleRunning();
    settle(state);
}

} // namespace

void TestFolderChanges::changeHoldsItsGroup_data() {
    QTest::addColumn<bool>("wholeFolder"); // listed as a folder, or file by file
    QTest::addColumn<QString>("added");    // a file put in the folder after the dry run
    QTest::addColumn<QString>("removed");  // a listed file taken away after the dry run
    QTest::addColumn<QString>("kinds");    // the plan afterwards: one letter a file
    QTest::addColumn<QString>("reason");   // of the held files

    // IMG_1 comes before the first card; K1 is IMG_2 and IMG_3, K2 is IMG_4 and IMG_5. N: no
    // group, R: renamed, H: held, F: refused.
    const QString oneNew = "the folder changed since it was listed: 1 new file";
    QTest::newRow("nothing changed") << true << ""
                                     << ""
                                     << "NRRRR"
                                     << "";
    // Among the listed ones, a newcomer means the folder is filled out of order, as a copy
    // does: a card still to come could split any group, so every group of the folder waits.
    QTest::newRow("a photograph comes into a group") << true << "IMG_3a.jpg"
                                                     << ""
                                                     << "NHHHH" << oneNew;
    QTest::newRow("a photograph comes at the end") << true << "IMG_9.jpg"
                                                   << ""
                                                   << "NRRHH" << oneNew;
    QTest::newRow("a photograph comes before the first card") << true << "IMG_0.jpg"
                                                              << ""
                                                              << "NHHHH" << oneNew;
    QTest::newRow("a sidecar comes") << true << "IMG_3.xmp"
                                     << ""
                                     << "NRRRR"
                                     << "";
    QTest::newRow("a listed photograph leaves")
        << true << ""
        << "IMG_3.jpg"
        << "NHFRR"
        << "the folder changed since it was listed: 1 file gone";
    QTest::newRow("files picked one by one") << false << "IMG_3a.jpg"
                                             << ""
                                             << "NRRRR"
                                             << "";
}

void TestFolderChanges::changeHoldsItsGroup() {
    QFETCH(bool, wholeFolder);
    QFETCH(QString, added);
    QFETCH(QString, removed);
    QFETCH(QString, kinds);
    QFETCH(QString, reason);

    QTemporaryDir photos;
    const QStringList shoot{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_4.jpg", "IMG_5.jpg"};
    QStringList paths;
    for (const QString& name : shoot) {
        writeFile(photos.filePath(name), "photo " + name.toUtf8());
        paths.append(photos.filePath(name));
    }
    in_process_decoder::answer({{"IMG_2.jpg", 0, "K1"}, {"IMG_4.jpg", 0, "K2"}});
    PageState state(in_process_decoder::read);
    QVERIFY(state._handleFileDrop(wholeFolder ? QStringList{photos.path()} : paths));
    press(state, true);

    if (!added.isEmpty()) writeFile(photos.filePath(added), "late");
    if (!removed.isEmpty()) QVERIFY(QFile::remove(photos.filePath(removed)));
    state.refreshPlan(PageState::AskDiskAgain::Yes);

    const QMap<QChar, PlanKind> letters{{'N', PlanKind::NoGroup},
                                        {'R', PlanKind::Rename},
                                        {'H', PlanKind::Held},
                                        {'F', PlanKind::Refused}};
    QCOMPARE(state.files.size(), shoot.size());
    for (qsizetype i = 0; i < shoot.size(); ++i) {
        QCOMPARE(state.files[i]->planKind, letters.value(kinds[i]));
        if (kinds[i] == 'H') QCOMPARE(state.files[i]->planReason, reason);
    }
    // What Run then does is what the plan says: the held group keeps its names.
    press(state, false);
    for (qsizetype i = 0; i < shoot.size(); ++i)
        QCOMPARE(QFile::exists(paths[i]), kinds[i] != 'R' && paths[i] != photos.filePath(removed));
}

// A card is copied in while the run reads what was listed: whatever the timing, no photograph is
// named after a child other than its own, and the group the newcomers fall in is held.
void TestFolderChanges::folderFilledWhileTheRunReads() {
    QTemporaryDir photos;
    // Every fourth photograph is a card; the code is the child's number.
    const auto nameOf = [](int n) {
        return QStringLiteral("IMG_%1.jpg").arg(n, 4, 10, QChar('0'));
    };
    QList<fake_decoder::Answer> table;
    for (int n = 1; n <= 16; ++n)
        table.append({nameOf(n), 40, n % 4 == 1 ? QStringLiteral("K%1").arg(n / 4 + 1) : ""});
    in_process_decoder::answer(table);
    for (int n = 1; n <= 6; ++n)
        writeFile(photos.filePath(nameOf(n)), "photo " + nameOf(n).toUtf8());
    PageState state(in_process_decoder::read);
    QVERIFY(state._handleFileDrop({photos.path()}));
    state.renamer().setWorkers(1);

    std::thread copier([&photos, &nameOf] {
        for (int n = 7; n <= 16; ++n) {
            writeFile(photos.filePath(nameOf(n)), "photo " + nameOf(n).toUtf8());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    press(state, false);
    copier.join();

    // K1 is IMG_0001 to IMG_0004, K2 starts at IMG_0005: the listed IMG_0006 is K2's, and so are
    // IMG_0007 and IMG_0008, which came while it was read.
    const QRegularExpression named("^(K\\d+) IMG_(\\d{4})\\.jpg$");
    qsizetype renamed = 0;
    for (const QString& name : names(photos.path())) {
        const QRegularExpressionMatch match = named.match(name);
        if (!match.hasMatch()) continue;
        ++renamed;
        QCOMPARE(match.captured(1),
                 QStringLiteral("K%1").arg((match.captured(2).toInt() - 1) / 4 + 1));
    }
    QCOMPARE(renamed, 4); // K1's four
    QCOMPARE(state.files[5]->planKind, PlanKind::Held);
    QVERIFY2(state.files[5]->planReason.startsWith("the folder changed since it was listed"),
             qPrintable(state.files[5]->planReason));
}

QTEST_GUILESS_MAIN(TestFolderChanges)
#include "tst_folder_changes.moc"
