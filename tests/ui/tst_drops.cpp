// Drops: the drop area's reports for synthetic drags, the page's highlight over both forms of
// the file area, the switch between the drop zone and the table, and the question a drop onto a
// listed page asks.
#include "core/page/page_state.h"
#include "in_process_decoder.h"
#include "screen_helpers.h"
#include "ui/brindle_page_view.h"
#include "ui/drop_area.h"
#include "ui/ui_colors.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using brindle::BrindlePageView;
using brindle::DropArea;
using brindle::PageState;
using brindle::UIColors;

class TestDrops : public QObject {
    Q_OBJECT
  private slots:
    void dropAreaReports_data();
    void dropAreaReports();
    void highlightOverEitherForm_data();
    void highlightOverEitherForm();
    void switchesBetweenDropZoneAndTable();
    void dropOntoListAsks_data();
    void dropOntoListAsks();
};

namespace {

enum class Drag { Enter, Leave, Drop };

// Sends one synthetic drag event carrying `urls` to `target` at `at`, as the window system
// would. Sent to a window, Qt finds the widget under `at` that takes drops, as in a real drag.
void send(QObject* target, Drag kind, const QList<QUrl>& urls = {}, QPoint at = {10, 10}) {
    QMimeData mime;
    mime.setUrls(urls);
    switch (kind) {
    case Drag::Enter: {
        QDragEnterEvent event(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
        break;
    }
    case Drag::Leave: {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(target, &event);
        break;
    }
    case Drag::Drop: {
        QDropEvent event(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
        break;
    }
    }
}

QColor shownBackground(BrindlePageView& view) {
    auto* area = view.findChild<QStackedWidget*>("fileArea");
    return view.grab().toImage().pixelColor(area->geometry().topLeft() + QPoint(3, 3));
}

} // namespace

void TestDrops::dropAreaReports_data() {
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<bool>("drop"); // else the drag leaves
    QTest::addColumn<QStringList>("reports");

    const QList<QUrl> mixed{QUrl::fromLocalFile("/photos/b 2.jpg"),
                            QUrl("https://example.org/a.jpg"), QUrl::fromLocalFile("/photos/dir/"),
                            QUrl::fromLocalFile("/photos/a.txt")};
    QTest::newRow("files hover and leave") << mixed << false << QStringList{"entered", "exited"};
    // The paths in the drag's order, web addresses left out, after an exit.
    QTest::newRow("files dropped")
        << mixed << true
        << QStringList{"entered", "exited", "dropped /photos/b 2.jpg|/photos/dir/|/photos/a.txt"};
    QTest::newRow("no local file")
        << QList<QUrl>{QUrl("https://example.org/a.jpg")} << true << QStringList{};
}

void TestDrops::dropAreaReports() {
    QFETCH(QList<QUrl>, urls);
    QFETCH(bool, drop);
    QFETCH(QStringList, reports);

    DropArea area(new QWidget);
    area.resize(200, 200);
    QStringList heard;
    connect(&area, &DropArea::dragEntered, [&] { heard << "entered"; });
    connect(&area, &DropArea::dragExited, [&] { heard << "exited"; });
    connect(&area, &DropArea::dropped,
            [&](const QStringList& paths) { heard << "dropped " + paths.join('|'); });

    send(&area, Drag::Enter, urls);
    // Qt delivers the rest of a drag only to a widget that took its start.
    if (!heard.isEmpty()) send(&area, drop ? Drag::Drop : Drag::Leave, urls);
    QCOMPARE(heard, reports);
}

void TestDrops::highlightOverEitherForm_data() {
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("form");
    QTest::newRow("drop zone") << 0 << "dropZone";
    // Over a row: the table and its cells must leave the drop to the area around them.
    QTest::newRow("table") << 3 << "tableArea";
}

void TestDrops::highlightOverEitherForm() {
    QFETCH(int, files);
    QFETCH(QString, form);

    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    view.setDropQuestion([](bool) { return std::nullopt; });
    view.resize(800, 500);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (int i = 0; i < files; ++i)
        state.files.append(screen_test::record(QStringLiteral("/photos/IMG_%1.jpg").arg(i)));
    view.build();
    auto* area = view.findChild<DropArea*>(form);
    QVERIFY(area->isVisible());
    QWindow* window = view.windowHandle();
    const QPoint over = area->mapTo(&view, QPoint(area->width() / 2, 20));
    const QList<QUrl> urls{QUrl::fromLocalFile("/photos/new.jpg")};
    const QColor idle = QColor::fromRgba(UIColors::gray2);
    const QColor lit = QColor::fromRgba(UIColors::green1);
    QCOMPARE(shownBackground(view), idle);

    send(window, Drag::Enter, urls, over);
    QVERIFY(state.dragging);
    QCoreApplication::processEvents();
    QCOMPARE(shownBackground(view), lit);
    send(window, Drag::Leave);
    QCoreApplication::processEvents();
    QCOMPARE(shownBackground(view), idle);

    // A drop hands the paths on and ends the highlight.
    QSignalSpy dropped(area, &DropArea::dropped);
    send(window, Drag::Enter, urls, over);
    send(window, Drag::Drop, urls, over);
    QCOMPARE(dropped.count(), 1);
    QCOMPARE(dropped.at(0).at(0).toStringList(), QStringList{"/photos/new.jpg"});
    QVERIFY(!state.dragging);
    QCoreApplication::processEvents();
    QCOMPARE(shownBackground(view), idle);

    // During a run a drag lights nothing.
    state.running = true;
    view.build();
    send(window, Drag::Enter, urls, over);
    QCoreApplication::processEvents();
    QCOMPARE(shownBackground(view), idle);
    send(window, Drag::Leave);
}

void TestDrops::switchesBetweenDropZoneAndTable() {
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    auto* fileArea = view.findChild<QStackedWidget*>("fileArea");
    const auto shown = [&] { return fileArea->currentWidget()->objectName(); };
    QCOMPARE(shown(), QString("dropZone"));

    state.setState([&] { state.files.append(screen_test::record("/photos/IMG_1.jpg")); });
    QCoreApplication::processEvents();
    QCOMPARE(shown(), QString("tableArea"));

    state.setState([&] { state.files.clear(); });
    QCoreApplication::processEvents();
    QCOMPARE(shown(), QString("dropZone"));
}

void TestDrops::dropOntoListAsks_data() {
    QTest::addColumn<bool>("preview"); // the listed files hold a dry run's names
    QTest::addColumn<std::optional<brindle::Intake>>("answer");
    QTest::addColumn<QStringList>("listed");

    const QStringList before{"IMG_2.jpg", "IMG_4.jpg"};
    QTest::newRow("add") << false << std::optional(brindle::Intake::Add)
                         << QStringList{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_4.jpg"};
    QTest::newRow("replace") << false << std::optional(brindle::Intake::Replace)
                             << QStringList{"IMG_1.jpg", "IMG_3.jpg", "IMG_4.jpg"};
    QTest::newRow("no answer") << false << std::optional<brindle::Intake>() << before;
    QTest::newRow("over a preview") << true << std::optional<brindle::Intake>() << before;
}

void TestDrops::dropOntoListAsks() {
    QFETCH(bool, preview);
    QFETCH(std::optional<brindle::Intake>, answer);
    QFETCH(QStringList, listed);

    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    QList<bool> asked;
    view.setDropQuestion([&](bool discardsPreview) {
        asked.append(discardsPreview);
        return answer;
    });
    // Dropped files are taken only when they are there.
    QTemporaryDir photos;
    for (const char* name : {"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "IMG_4.jpg", "IMG_9.jpg"}) {
        QFile file(photos.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const auto listedRecord = screen_test::record(photos.filePath("IMG_4.jpg"));
    state.setState([&] {
        state.files = {screen_test::record(photos.filePath("IMG_2.jpg")), listedRecord};
        if (preview) {
            for (auto& file : state.files)
                file->readStatus = brindle::ReadStatus::NoCode;
        }
    });
    QCoreApplication::processEvents();

    // IMG_4 is listed already: added again, it stays one row, the record it was.
    auto* area = view.findChild<DropArea*>("tableArea");
    emit area->dropped(
        {photos.filePath("IMG_3.jpg"), photos.filePath("IMG_1.jpg"), photos.filePath("IMG_4.jpg")});
    QVERIFY(asked.isEmpty()); // asked once the drop is over
    QCoreApplication::processEvents();
    QCOMPARE(asked, QList<bool>{preview});
    QCoreApplication::processEvents();
    QStringList names;
    for (const auto& file : std::as_const(state.files))
        names << file->name();
    QCOMPARE(names, listed);
    if (answer == brindle::Intake::Add) QCOMPARE(state.files.at(3), listedRecord);

    // An empty list is simply filled, without a question.
    state._closeFiles();
    QCoreApplication::processEvents();
    emit area->dropped({photos.filePath("IMG_9.jpg")});
    QCoreApplication::processEvents();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(state.files.size(), 1);
}

QTEST_MAIN(TestDrops)
#include "tst_drops.moc"
