// The screen while a folder is watched: the panel shows the subject being shot and the frames
// that landed last, the summary counts the subjects, and the panel's button ends the session,
// which names the last subject.
#include "core/page/page_state.h"
#include "disk_fixture.h"
#include "in_process_decoder.h"
#include "ui/brindle_page_view.h"
#include "ui/flat_button.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using brindle::BrindlePageView;
using brindle::FlatButton;
using brindle::PageState;
using namespace disk_fixture;

class TestWatchPanel : public QObject {
    Q_OBJECT
  private slots:
    void panelFollowsTheShoot();
};

void TestWatchPanel::panelFollowsTheShoot() {
    QTemporaryDir shoot;
    in_process_decoder::answer({{"IMG_1.jpg", 0, "Anna"}, {"IMG_3.jpg", 0, "Ben"}});
    PageState state(in_process_decoder::read);
    state.templateController.setText("{qr} {file-name}");
    state.watchSettleMs = 50;
    BrindlePageView view(state);
    view.resize(900, 700);
    view.show();
    auto* panel = view.findChild<QWidget*>("watchPanel");
    QVERIFY(panel != nullptr);
    QVERIFY(!panel->isVisible());

    QVERIFY(state._watchFolder(shoot.path()));
    QTRY_VERIFY(panel->isVisible());
    // Before any frame, the drop zone's button ends the session it started.
    QCOMPARE(view.findChild<FlatButton*>("watchFolderButton")->text().trimmed(),
             QStringLiteral("Stop Watching"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    for (const char* name : {"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_4.jpg", "IMG_5.jpg"})
        QVERIFY(picture.save(shoot.filePath(name), "JPEG"));

    auto* subject = view.findChild<QLabel*>("watchSubject");
    QTRY_COMPARE_WITH_TIMEOUT(subject->text(), QStringLiteral("Ben — 3 frames"), 10000);
    QTRY_VERIFY(view.findChild<QLabel*>("summaryText")->text().contains("Watching: 2 subjects"));
    // The newest frames, each with a picture to check by eye.
    QList<QLabel*> pictures;
    for (QLabel* label : panel->findChildren<QLabel*>())
        if (!label->pixmap().isNull()) pictures.append(label);
    QCOMPARE(pictures.size(), 5);

    view.findChild<FlatButton*>("stopWatchingButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!state.watching(), 10000);
    QTRY_VERIFY(!panel->isVisible());
    QCOMPARE(names(shoot.path()), (QStringList{"Anna IMG_1.jpg", "Anna IMG_2.jpg", "Ben IMG_3.jpg",
                                               "Ben IMG_4.jpg", "Ben IMG_5.jpg"}));
}

QTEST_MAIN(TestWatchPanel)
#include "tst_watch_panel.moc"
