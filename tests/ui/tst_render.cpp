// The picture test: the page drawn offscreen at a fixed size, empty, in the middle of a run, with
// a dry run's groups and a card's picture, and after a run with a refusal and a held group, checked
// against the palette where each part should be. The renders are saved in the build tree (renders/)
// for a person to look at; docs/ holds copies.
#include "core/page/page_state.h"
#include "in_process_decoder.h"
#include "screen_helpers.h"
#include "shoot_folder.h"
#include "ui/brindle_page_view.h"
#include "ui/file_table_model.h"
#include "ui/file_table_view.h"
#include "ui/preview_pane.h"
#include "ui/ui_colors.h"

#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using brindle::BrindlePageView;
using brindle::DiskRename;
using brindle::FileTableModel;
using brindle::FileTableView;
using brindle::FlatButton;
using brindle::PageState;
using brindle::UIColors;
using screen_test::ink;
using screen_test::near;
using screen_test::RecordState;

class TestRender : public QObject {
    Q_OBJECT
  private slots:
    void emptyList();
    void midRun();
    void groupsWithACard();
    void afterARunWithARefusalAndAHeldGroup();

  private:
    QImage render(BrindlePageView& view, const QString& name);
};

namespace {

const QSize windowSize(900, 600);

QColor palette(QRgb argb) {
    return QColor::fromRgba(argb);
}

// A rectangle of `child` in the page's coordinates.
QRect rectOf(const QWidget& page, const QWidget* child, QRect inner = {}) {
    if (inner.isNull()) inner = child->rect();
    return QRect(child->mapTo(&page, inner.topLeft()), inner.size());
}

QRect rectOf(const QWidget& page, const char* name) {
    return rectOf(page, page.findChild<QWidget*>(QLatin1String(name)));
}

// A point inside `area` that no content covers: its right end, halfway down.
QPoint bare(const QRect& area) {
    return {area.right() - 3, area.center().y()};
}

} // namespace

QImage TestRender::render(BrindlePageView& view, const QString& name) {
    view.setFixedSize(windowSize);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) return {};
    // The picture beside the table as it ends up, not while it loads.
    if (const auto* pane = view.findChild<brindle::PreviewPane*>("previewPane"))
        // One still loading after that shows as loading, which the comparison then reports.
        static_cast<void>(QTest::qWaitFor([pane] { return !pane->loading(); }, 5000));
    QCoreApplication::processEvents();
    const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(BRINDLE_RENDER_DIR);
    image.save(QStringLiteral(BRINDLE_RENDER_DIR "/%1.png").arg(name));
    return image;
}

void TestRender::emptyList() {
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    const QImage image = render(view, "screen-empty");
    QCOMPARE(image.size(), windowSize);

    // The bars from top to bottom, each on its own colour.
    QCOMPARE(image.pixelColor(bare(rectOf(view, "topBar"))), palette(UIColors::gray2));
    QCOMPARE(image.pixelColor(bare(rectOf(view, "templateBar"))), palette(UIColors::gray4));
    QCOMPARE(image.pixelColor(bare(rectOf(view, "templateGenerators"))), palette(UIColors::gray4));
    QCOMPARE(image.pixelColor(bare(rectOf(view, "dropZone"))), palette(UIColors::gray2));
    QCOMPARE(image.pixelColor(bare(rectOf(view, "bottomBar"))), palette(UIColors::gray1));
    QCOMPARE(rectOf(view, "templateBar").height(), 50);
    QVERIFY(rectOf(view, "dropZone").height() > 300); // the drop zone takes what the bars leave

    // Buttons on gray3: the top bar's drawn disabled, the drop zone's and Run in text.
    const struct {
        const char* button;
        QRgb content;
    } buttons[] = {{"closeFilesButton", UIColors::disabled},
                   {"undoButton", UIColors::disabled},
                   {"openFilesButton", UIColors::text},
                   {"openFolderButton", UIColors::text},
                   {"runButton", UIColors::disabled}, // nothing to run yet
                   {"qrDataChip", UIColors::text}};
    for (const auto& b : buttons) {
        const QRect area = rectOf(view, b.button);
        QCOMPARE(image.pixelColor(area.left() + 3, area.center().y()), palette(UIColors::gray3));
        // Inside the rounded corners, where the bar behind does not show.
        const QRect inside = area.adjusted(6, 6, -6, -6);
        QVERIFY2(near(ink(image, inside, palette(UIColors::gray3)), palette(b.content)), b.button);
    }
    // The dry-run toggle has no background of its own.
    const QRect dryRun = rectOf(view, "dryRunToggle");
    QCOMPARE(image.pixelColor(dryRun.left() + 2, dryRun.top() + 2), palette(UIColors::gray1));
    QVERIFY(near(ink(image, dryRun, palette(UIColors::gray1)), palette(UIColors::text)));
    // Nothing listed, nothing run: no summary and no progress bar.
    QCOMPARE(ink(image, rectOf(view, "summaryText"), palette(UIColors::gray1)),
             palette(UIColors::gray1));
    QCOMPARE(ink(image, rectOf(view, "runProgress"), palette(UIColors::gray1)),
             palette(UIColors::gray1));
}

void TestRender::midRun() {
    PageState state(in_process_decoder::read);
    const RecordState renamed{true, true, false, DiskRename::Done, {}, {}, {}};
    const RecordState read{.complete = true, .plan = brindle::PlanKind::NoGroup};
    const RecordState failed{true, true, false, DiskRename::Failed, {}, "File exists", {}};
    for (int i = 0; i < 40; ++i) {
        const QString path = QStringLiteral("/photos/DSC_%1.ARW").arg(1041 + i, 4, 10, QChar('0'));
        RecordState s;
        if (i == 0) s = read;
        if (i >= 1 && i <= 4) s = renamed;
        if (i == 5) s = failed;
        if (i == 6) s = renamed;
        if (i >= 1 && i <= 6)
            s.newPath = QStringLiteral("/photos/%1 DSC_%2.ARW")
                            .arg(i <= 5 ? "Anna K" : "Ben T")
                            .arg(1041 + i, 4, 10, QChar('0'));
        if (i == 1) s.qr = "Anna K";
        if (i == 6) s.qr = "Ben T";
        state.files.append(screen_test::record(path, s));
    }
    state.running = true;
    state.progress = 22;
    BrindlePageView view(state);
    const QImage image = render(view, "screen-running");

    auto* table = view.findChild<FileTableView*>("fileTable");
    const QColor background = palette(UIColors::gray2);
    // A cell without the line under it.
    const auto cell = [&](int row, int column) {
        return rectOf(view, table->viewport(),
                      table->visualRect(table->model()->index(row, column)).adjusted(0, 0, 0, -1));
    };
    const struct {
        int row;
        QRgb status;
    } rows[] = {{0, UIColors::blue},
                {1, UIColors::green2},
                {5, brindle::failedRenameColor},
                {6, UIColors::green2},
                {7, brindle::pendingStatusColor}};
    for (const auto& r : rows) {
        const QColor drawn = ink(image, cell(r.row, FileTableModel::StatusColumn), background);
        QVERIFY2(near(drawn, palette(r.status)), qPrintable(QString::number(r.row)));
    }
    // The refused rename says so in its own colour; a kept name says "unchanged", faintly.
    QVERIFY(near(ink(image, cell(5, FileTableModel::NewNameColumn), background),
                 palette(brindle::failedRenameColor)));
    QVERIFY(near(ink(image, cell(0, FileTableModel::NewNameColumn), background),
                 palette(UIColors::disabled)));
    QVERIFY(near(ink(image, cell(1, FileTableModel::NewNameColumn), background),
                 palette(UIColors::text)));

    // A green line under each row but no grid between columns.
    const QRect name = cell(2, FileTableModel::NameColumn);
    QCOMPARE(image.pixelColor(name.right() - 2, name.bottom() + 1), palette(UIColors::green1));
    QCOMPARE(image.pixelColor(name.right(), name.center().y()), background);
    QCOMPARE(image.pixelColor(name.right() + 1, name.center().y()), background);

    // During the run the top bar is inert, Run reads " Stop", the summary and the bar show how
    // far it is.
    QVERIFY(near(ink(image, rectOf(view, "closeFilesButton"), palette(UIColors::gray3)),
                 palette(UIColors::disabled)));
    QVERIFY(near(ink(image, rectOf(view, "dryRunToggle"), palette(UIColors::gray1)),
                 palette(UIColors::disabled)));
    QCOMPARE(view.findChild<FlatButton*>("runButton")->text(), QString(" Stop"));
    QVERIFY(view.findChild<QLabel*>("summaryText")->text().startsWith("Reading 0 / "));
    QVERIFY(near(ink(image, rectOf(view, "summaryText"), palette(UIColors::gray1)),
                 palette(UIColors::text)));
    const QRect bar = rectOf(view, "runProgress");
    QVERIFY(near(image.pixelColor(bar.left() + bar.width() / 10, bar.center().y()),
                 palette(brindle::runProgressColor)));
    QVERIFY(near(image.pixelColor(bar.left() + bar.width() / 2, bar.center().y()),
                 palette(UIColors::gray3)));
}

void TestRender::groupsWithACard() {
    QTemporaryDir folder;
    const QList<std::pair<QString, QString>> shoot{{"DSC_2040.JPG", ""},
                                                   {"DSC_2041.JPG", "Zoë Müller"},
                                                   {"DSC_2042.JPG", ""},
                                                   {"DSC_2043.JPG", ""},
                                                   {"DSC_2044.JPG", ""},
                                                   {"DSC_2045.JPG", "Anna Kowalski"},
                                                   {"DSC_2046.JPG", ""},
                                                   {"DSC_2047.JPG", ""},
                                                   {"DSC_2048.JPG", "Ben Torres"},
                                                   {"DSC_2049.JPG", ""},
                                                   {"DSC_2050.JPG", ""}};
    QVERIFY(fixtures::writeShoot(folder.path(), shoot));
    PageState state(in_process_decoder::read);
    state.dryRun = true;
    QVERIFY(state._handleFileDrop({folder.path()}));
    // As a dry run leaves them: codes read, new names computed, nothing renamed.
    QString card;
    for (qsizetype i = 0; i < shoot.size(); ++i) {
        auto& file = *state.files.at(i);
        file.readStatus =
            shoot[i].second.isEmpty() ? brindle::ReadStatus::NoCode : brindle::ReadStatus::Code;
        if (!shoot[i].second.isEmpty()) {
            file.setQr(shoot[i].second);
            card = shoot[i].second;
        }
        // Where the reader finds the first card's code: the fixture centres a code a little
        // under a quarter of the frame wide. Its outline is drawn on the picture.
        if (i == 1) {
            file.readSize = QImageReader(file.path()).size();
            const double x = file.readSize.width() / 2.0, y = file.readSize.height() / 2.0;
            const double half = file.readSize.width() * 0.11;
            file.readCorners = {{x - half, y - half},
                                {x + half, y - half},
                                {x + half, y + half},
                                {x - half, y + half}};
        }
        if (card.isEmpty()) continue;
        file.planKind = brindle::PlanKind::Rename;
        file.setNewPath(folder.filePath(card + ' ' + file.name()));
    }
    BrindlePageView view(state);
    view.setFixedSize(windowSize);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* table = view.findChild<FileTableView*>("fileTable");
    table->setCurrentIndex(table->model()->index(1, FileTableModel::NameColumn));
    auto* pane = view.findChild<brindle::PreviewPane*>("previewPane");
    QTRY_VERIFY(!pane->picture().isNull());
    const QImage image = render(view, "screen-groups");

    // The card's row is a band; the picture of the card is beside the table.
    const QRect band =
        rectOf(view, table->viewport(),
               table->visualRect(table->model()->index(5, FileTableModel::NewNameColumn)));
    QCOMPARE(image.pixelColor(band.right() - 2, band.center().y()),
             palette(brindle::cardBandColor));
    QCOMPARE(view.findChild<QLabel*>("summaryText")->text(), QString("Preview: 10 new names"));
    const QRect picture = rectOf(view, pane, pane->pictureRect());
    QVERIFY(picture.width() > 150);
    const QPoint outlineTop(picture.center().x(),
                            picture.center().y() - qRound(picture.width() * 0.11));
    QVERIFY(near(image.pixelColor(outlineTop), palette(brindle::codeOutlineColor)));
}

void TestRender::afterARunWithARefusalAndAHeldGroup() {
    PageState state(in_process_decoder::read);
    const QStringList codes{"", "Anna K", "", "", "Ben T", "", "", "Cleo D", "", "", "", ""};
    for (int i = 0; i < codes.size(); ++i) {
        const QString name = QStringLiteral("DSC_%1.ARW").arg(3100 + i);
        RecordState s{
            .complete = true, .renamed = true, .diskRename = DiskRename::Done, .qr = codes[i]};
        if (i == 0) s = RecordState{.complete = true};
        const QString group = i < 4 ? "Anna K" : i < 7 ? "Ben T" : "Cleo D";
        if (i > 0) s.newPath = QStringLiteral("/photos/%1 %2").arg(group, name);
        if (i == 5) {
            s.diskRename = DiskRename::Failed;
            s.renameError = "Read-only file system";
        }
        // The last card was found but not decoded: it holds its group.
        if (i >= 10) s = RecordState{.complete = true};
        if (i >= 10) s.held = true;
        if (i == 10) s.readStatus = brindle::ReadStatus::Undecodable;
        state.files.append(screen_test::record("/photos/" + name, s));
    }
    BrindlePageView view(state);
    const QImage image = render(view, "screen-after-run");
    QCOMPARE(view.findChild<QLabel*>("summaryText")->text(),
             QString("Renamed 8 · <a href=\"#failed\" style=\"color: #ef6f6c\">1 failed</a> · <a "
                     "href=\"#held\" style=\"color: #ef6f6c\">1 unreadable</a> · 2 held"));
    auto* table = view.findChild<FileTableView*>("fileTable");
    const QRect failed =
        rectOf(view, table->viewport(),
               table->visualRect(table->model()->index(5, FileTableModel::StatusColumn)));
    QVERIFY(
        near(ink(image, failed, palette(UIColors::gray2)), palette(brindle::failedRenameColor)));
}

QTEST_MAIN(TestRender)
#include "tst_render.moc"
