// PageState: rebuild requests apply at once and are announced once per turn of the event loop.
#include "core/page/page_state.h"
#include "in_process_decoder.h"

#include <QSignalSpy>
#include <QTest>

using brindle::PageState;

class TestPageState : public QObject {
    Q_OBJECT
  private slots:
    void rebuildRequestsCoalesce();
    void announcementDiesWithPage();
};

void TestPageState::rebuildRequestsCoalesce() {
    PageState state(in_process_decoder::read);
    QCOMPARE(state.progress, -1);
    QCOMPARE(state.templateController.text(), QString("{qr} {file-name}"));
    QSignalSpy changed(&state, &PageState::changed);

    state.setState([&] { state.dryRun = true; });
    QVERIFY(state.dryRun); // applied before the request returns
    state.outsideSetState();
    state.setState([&] { state.progress = 5; });
    QCOMPARE(changed.count(), 0);

    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 1);

    // A request after the announcement is announced anew.
    state.outsideSetState();
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 2);
}

void TestPageState::announcementDiesWithPage() {
    QObject listener; // outlives the page
    int announced = 0;
    auto state = std::make_unique<PageState>(in_process_decoder::read);
    connect(state.get(), &PageState::changed, &listener, [&] { ++announced; });
    state->outsideSetState();
    state.reset();
    QCoreApplication::processEvents(); // the queued announcement must not reach a dead page
    QCOMPARE(announced, 0);

    // The same request on a page that lives is announced, so the zero above means something.
    state = std::make_unique<PageState>(in_process_decoder::read);
    connect(state.get(), &PageState::changed, &listener, [&] { ++announced; });
    state->outsideSetState();
    QCoreApplication::processEvents();
    QCOMPARE(announced, 1);
}

QTEST_GUILESS_MAIN(TestPageState)
#include "tst_page_state.moc"
