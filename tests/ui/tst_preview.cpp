// The picture beside the table: it follows the current row, loads away from the screen's thread,
// draws the code's outline where the decoder's corners put it, and says so when a file cannot be
// shown.
#include "core/page/page_state.h"
#include "in_process_decoder.h"
#include "ui/brindle_page_view.h"
#include "ui/file_table_model.h"
#include "ui/file_table_view.h"
#include "ui/preview_pane.h"
#include "ui/ui_colors.h"
#include "ui/zoom_view.h"

#include <QDesktopServices>
#include <QFile>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

using brindle::BrindlePageView;
using brindle::PageState;
using brindle::PreviewPane;
using brindle::ZoomView;

class TestPreview : public QObject {
    Q_OBJECT
  private slots:
    void followsTheCurrentRow();
    void outlinesTheCode();
    void outlinesEachCodeOfAFrame();
    void zoomsAndFits();
    void opensTheFileWhereItLivesNow();
};

namespace {

QString writePicture(const QString& path, QSize size, QColor fill) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    image.save(path);
    return path;
}

// The outline's corners as the pane draws them, in its own pixels.
QPolygonF outlineInPane(const PreviewPane& pane) {
    const ZoomView* view = pane.zoomView();
    return view->shownOutline().translated(view->viewport()->mapTo(&pane, QPoint(0, 0)));
}

void wheel(ZoomView* view, QPointF at, int notches) {
    QWheelEvent event(at, view->viewport()->mapToGlobal(at), {}, {0, 120 * notches}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &event);
}

// Records the files handed to the desktop.
class Desktop : public QObject {
    Q_OBJECT
  public:
    Desktop() { QDesktopServices::setUrlHandler("file", this, "open"); }
    ~Desktop() override { QDesktopServices::unsetUrlHandler("file"); }
    QList<QUrl> opened;
  public slots:
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace

void TestPreview::followsTheCurrentRow() {
    QTemporaryDir folder;
    const QString wide = writePicture(folder.filePath("IMG_1.jpg"), {2400, 1600}, Qt::darkCyan);
    const QString tall = writePicture(folder.filePath("IMG_2.png"), {300, 450}, Qt::darkRed);
    const QString raw = folder.filePath("IMG_3.ARW");
    QFile garbage(raw);
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a picture Qt can read");
    garbage.close();

    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    view.resize(1000, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QVERIFY(state._handleFileDrop({folder.path()}));
    QCoreApplication::processEvents();
    auto* pane = view.findChild<PreviewPane*>("previewPane");
    QVERIFY(pane != nullptr && pane->isVisible());

    // A new list shows its first file, scaled down as it is read.
    QCOMPARE(pane->path(), wide);
    QTRY_VERIFY(!pane->picture().isNull());
    QCOMPARE(pane->picture().size(), QSize(1024, 682));

    auto* table = view.findChild<brindle::FileTableView*>("fileTable");
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(pane->path(), tall);
    QTRY_COMPARE(pane->picture().size(), QSize(300, 450)); // small ones are not enlarged

    QSignalSpy loaded(pane, &PreviewPane::loaded);
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(pane->path(), raw);
    QVERIFY(loaded.wait(5000));
    QVERIFY(pane->picture().isNull()); // drawn as "No preview for this file"

    state._closeFiles();
    QCoreApplication::processEvents();
    QVERIFY(!pane->isVisible());
}

void TestPreview::outlinesTheCode() {
    QTemporaryDir folder;
    const QString card = writePicture(folder.filePath("card.png"), {800, 600}, Qt::black);
    PreviewPane pane;
    pane.resize(420, 360);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    // The code's corners in the full picture: a square in its middle.
    const QPolygonF corners({{300, 200}, {500, 200}, {500, 400}, {300, 400}});
    pane.showPhoto(card, "card.png — K1", corners);
    QTRY_VERIFY(!pane.picture().isNull());

    const QImage shot = pane.grab().toImage();
    const QRect drawn = pane.pictureRect();
    const double scale = double(drawn.width()) / 800;
    const QPoint topLeft = drawn.topLeft() + QPoint(qRound(300 * scale), qRound(200 * scale));
    const QColor outline = QColor::fromRgba(brindle::codeOutlineColor);
    QCOMPARE(shot.pixelColor(topLeft + QPoint(qRound(100 * scale), 0)), outline);
    QCOMPARE(shot.pixelColor(topLeft + QPoint(0, qRound(100 * scale))), outline);
    // Inside the code, the picture itself.
    QCOMPARE(shot.pixelColor(topLeft + QPoint(qRound(100 * scale), qRound(100 * scale))),
             QColor(Qt::black));
}

// A frame with two cards: the preview outlines both, and the QR cell lists both, in reading
// order, also while the frame is held for the pick.
void TestPreview::outlinesEachCodeOfAFrame() {
    QTemporaryDir folder;
    writePicture(folder.filePath("IMG_1.png"), {800, 600}, Qt::black);
    PageState state(in_process_decoder::read);
    state.severalCodes = brindle::SeveralCodes::Hold;
    BrindlePageView view(state);
    view.resize(1000, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QVERIFY(state._handleFileDrop({folder.path()}));
    // The read as the decoder gives it: the larger code, on the right, first.
    const brindle::FoundCode right{
        "QR Code", "SIB-A", {{{450, 200}, {650, 200}, {650, 400}, {450, 400}}}};
    const brindle::FoundCode left{
        "QR Code", "SIB-B", {{{100, 250}, {250, 250}, {250, 400}, {100, 400}}}};
    const std::shared_ptr<brindle::UIFile> file = state.files.first();
    file->readStatus = brindle::ReadStatus::Code;
    file->readSize = {800, 600};
    file->readCorners = QList<QPointF>(right.corners.cbegin(), right.corners.cend());
    file->setCodesFromReader({right, left}, state.severalCodes);
    state.planInputsChanged();
    auto* pane = view.findChild<PreviewPane*>("previewPane");
    QTRY_VERIFY(!pane->picture().isNull());
    QTRY_COMPARE(pane->zoomView()->shownOutlines().size(), 2);
    const QImage shot = pane->grab().toImage();
    const QRect drawn = pane->pictureRect();
    const double scale = double(drawn.width()) / 800;
    const QColor outline = QColor::fromRgba(brindle::codeOutlineColor);
    // The middle of each code's top edge.
    for (const brindle::FoundCode& code : {right, left}) {
        const QPointF top = (QPointF(code.corners[0]) + QPointF(code.corners[1])) / 2;
        QCOMPARE(shot.pixelColor(drawn.topLeft() + (top * scale).toPoint()), outline);
    }

    const QModelIndex qr = view.fileTableModel()->index(0, brindle::FileTableModel::QrColumn);
    QCOMPARE(qr.data(Qt::DisplayRole).toString(), "SIB-B | SIB-A");
    const QString listed = qr.data(Qt::ToolTipRole).toString();
    QVERIFY2(listed.contains("SIB-B (QR Code)\nSIB-A (QR Code)"), qPrintable(listed));
    QCOMPARE(file->planKind, brindle::PlanKind::Held);
}

// A card too small to read in the pane is read by zooming in on it: the wheel keeps the point
// under the pointer in place, the keys and buttons step, "100 %" shows the picture's own pixels
// (loading the ones the preview left out), Fit brings the whole picture back, and the code's
// outline stays on the code throughout. A double click shows it in a window of its own.
void TestPreview::zoomsAndFits() {
    QTemporaryDir folder;
    const QString card = writePicture(folder.filePath("card.png"), {2400, 1800}, Qt::black);
    PreviewPane pane;
    pane.resize(420, 400);
    pane.show();
    QVERIFY(QTest::qWaitForWindowActive(&pane));
    // The code's corners as the decoder read them, from a picture of half the size.
    const QPolygonF corners({{300, 200}, {500, 200}, {500, 400}, {300, 400}});
    pane.showPhoto(card, "card.png — K1", corners, {1200, 900});
    QTRY_VERIFY(!pane.picture().isNull());
    ZoomView* view = pane.zoomView();
    QVERIFY(view->fitted());
    const double fit = view->scale();
    QVERIFY(fit < 0.2);
    QCOMPARE(pane.pictureRect().width(), qRound(2400 * fit));

    const auto outlineOnTheCode = [&] {
        const QPolygonF shown = outlineInPane(pane);
        const QPointF origin = QRectF(pane.pictureRect()).topLeft();
        for (int i = 0; i < 4; ++i)
            if ((shown[i] - (origin + corners[i] * 2 * view->scale())).manhattanLength() > 1.5)
                return false;
        return true;
    };
    QVERIFY(outlineOnTheCode());

    // The wheel, over the code's top left corner: that corner stays under the pointer.
    const QPointF corner = view->shownOutline().at(0);
    wheel(view, corner, 2);
    QVERIFY(!view->fitted());
    QCOMPARE(view->scale(), fit * ZoomView::zoomStep * ZoomView::zoomStep);
    QVERIFY((view->shownOutline().at(0) - corner).manhattanLength() < 1.5);
    QVERIFY(outlineOnTheCode());

    // The keys step; "-" past the fit stops at it.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Plus);
    QCOMPARE(view->scale(), fit * std::pow(ZoomView::zoomStep, 3));
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(view, Qt::Key_Minus);
    QVERIFY(view->fitted());
    QCOMPARE(view->scale(), fit);

    // One pixel for one: the picture's own pixels are loaded, and the outline drawn on them.
    QTest::mouseClick(pane.findChild<QWidget*>("zoomActualButton"), Qt::LeftButton);
    QCOMPARE(view->scale(), 1.0);
    QCOMPARE(pane.pictureRect().size(), QSize(2400, 1800));
    QTRY_COMPARE(pane.picture().size(), QSize(2400, 1800));
    QCOMPARE(view->scale(), 1.0);
    QVERIFY(outlineOnTheCode());
    // Dragged to the code, it is drawn where the outline says.
    view->horizontalScrollBar()->setValue(500);
    view->verticalScrollBar()->setValue(300);
    QVERIFY(outlineOnTheCode());
    const QImage shot = pane.grab().toImage();
    const QPolygonF shown = outlineInPane(pane);
    const QPointF topEdge = (shown[0] + shown[1]) / 2;
    QCOMPARE(shot.pixelColor(topEdge.toPoint()), QColor::fromRgba(brindle::codeOutlineColor));

    QTest::mouseClick(pane.findChild<QWidget*>("zoomFitButton"), Qt::LeftButton);
    QVERIFY(view->fitted());
    QCOMPARE(view->scale(), fit);
    QCOMPARE(pane.pictureRect().width(), qRound(2400 * fit));
    QVERIFY(outlineOnTheCode());

    // A double click on the code opens the picture at 100 % with the code in the middle.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                       view->shownOutline().boundingRect().center().toPoint());
    brindle::PhotoWindow* window = pane.photoWindow();
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    ZoomView* big = window->zoomView();
    QCOMPARE(big->scale(), 1.0);
    const QPointF middle = QRectF(big->viewport()->rect()).center();
    QVERIFY((big->shownOutline().boundingRect().center() - middle).manhattanLength() < 2 * 8);
    QTest::keyClick(big, Qt::Key_Escape);
    QTRY_VERIFY(pane.photoWindow() == nullptr);
}

// "Open in default viewer" hands the desktop the file as it is named on disk now: after a run,
// under its new name.
void TestPreview::opensTheFileWhereItLivesNow() {
    QTemporaryDir folder;
    writePicture(folder.filePath("K1 IMG_1.png"), {64, 48}, Qt::darkGreen);
    PageState state(in_process_decoder::read);
    auto file = std::make_shared<brindle::UIFile>(folder.filePath("IMG_1.png"));
    file->setQr("K1");
    file->planKind = brindle::PlanKind::Moved;
    file->setNewPath(folder.filePath("K1 IMG_1.png"));
    file->diskRename = brindle::DiskRename::Done;
    state.files = {file};
    BrindlePageView view(state);
    view.resize(1000, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* pane = view.findChild<PreviewPane*>("previewPane");
    QTRY_VERIFY(!pane->picture().isNull());
    Desktop desktop;
    QTest::mouseClick(pane->findChild<QWidget*>("openInViewerButton"), Qt::LeftButton);
    QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(folder.filePath("K1 IMG_1.png"))});
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
