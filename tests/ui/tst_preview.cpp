// The picture beside the table: it follows the current row, loads away from the screen's thread,
// draws the code's outline where the decoder's corners put it, and says so when a file cannot be
// shown.
#include "core/page/page_state.h"
#include "in_process_decoder.h"
#include "ui/brindle_page_view.h"
#include "ui/file_table_view.h"
#include "ui/preview_pane.h"
#include "ui/ui_colors.h"

#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using brindle::BrindlePageView;
using brindle::PageState;
using brindle::PreviewPane;

class TestPreview : public QObject {
    Q_OBJECT
  private slots:
    void followsTheCurrentRow();
    void outlinesTheCode();
};

namespace {

QString writePicture(const QString& path, QSize size, QColor fill) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    image.save(path);
    return path;
}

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

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
