// The file table: what each row shows for each record state, its shape, typing in a QR cell,
// and rebuilds that keep the scroll position and touch only the rows on show.
#include "core/page_state.h"
#include "screen_helpers.h"
#include "ui/brindle_page_view.h"
#include "ui/file_table_model.h"
#include "ui/file_table_view.h"
#include "ui/ui_colors.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using brindle::BrindlePageView;
using brindle::DiskRename;
using brindle::FileTableModel;
using brindle::FileTableView;
using brindle::PageState;
using brindle::UIColors;
using screen_test::RecordState;

class TestFileTable : public QObject {
    Q_OBJECT
  private slots:
    void rowShowsRecordState_data();
    void rowShowsRecordState();
    void shape();
    void typingInQrCellSetsQr();
    void scrollSurvivesRebuilds();
    void rebuildTouchesOnlyRowsOnShow();
    void modelStaysConsistent();
};

namespace {

QColor palette(QRgb argb) {
    return QColor::fromRgba(argb);
}

void fill(PageState& state, int count, const RecordState& each = {}) {
    QList<std::shared_ptr<brindle::UIFile>> files;
    for (int i = 0; i < count; ++i)
        files.append(screen_test::record(QStringLiteral("/photos/IMG_%1.jpg").arg(i), each));
    state.setState([&] { state.files = files; });
}

// Shows the page in a window with `count` files listed and returns its table, or nullptr when
// the window never appeared.
FileTableView* shownTable(BrindlePageView& view, PageState& state, int count) {
    view.resize(900, 600);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) return nullptr;
    fill(state, count);
    QCoreApplication::processEvents();
    return view.findChild<FileTableView*>("fileTable");
}

} // namespace

void TestFileTable::rowShowsRecordState_data() {
    QTest::addColumn<RecordState>("record");
    QTest::addColumn<QColor>("status");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QColor>("newNameColor");

    const QColor text = palette(UIColors::text);
    const QColor unchanged = palette(UIColors::disabled);
    const QColor failed = palette(brindle::failedRenameColor);
    const QString target("/photos/K1 IMG_0.jpg");
    const QString none("circle_outline");
    using brindle::ReadStatus;

    QTest::newRow("not processed")
        << RecordState{} << palette(UIColors::gray3) << none << "unchanged" << unchanged;
    // A tick is for a rename the file system confirmed, and for nothing else.
    QTest::newRow("grouped in dry run")
        << RecordState{true, true, true, DiskRename::None, target, {}, "K1"}
        << palette(UIColors::gray3) << none << "K1 IMG_0.jpg" << text;
    QTest::newRow("renamed on disk")
        << RecordState{true, true, false, DiskRename::Done, target, {}, "K1"}
        << palette(UIColors::green2) << "check_circle"
        << "K1 IMG_0.jpg" << text;
    QTest::newRow("grouped, name kept")
        << RecordState{true, true, false, DiskRename::None, {}, {}, {}} << palette(UIColors::green2)
        << none << "unchanged" << unchanged;
    QTest::newRow("read, in no group")
        << RecordState{true, false, false, DiskRename::None, {}, {}, {}} << palette(UIColors::blue)
        << none << "unchanged" << unchanged;
    // Not done until the file system says so.
    QTest::newRow("rename not confirmed yet")
        << RecordState{true, true, false, DiskRename::Pending, target, {}, {}}
        << palette(UIColors::blue) << "hourglass"
        << "K1 IMG_0.jpg" << text;
    QTest::newRow("rename refused")
        << RecordState{true, true, false, DiskRename::Failed, target, "File exists", {}} << failed
        << "error"
        << "Rename failed: File exists" << failed;
    QTest::newRow("rename refused, no new path")
        << RecordState{false, false, false, DiskRename::Failed, {}, "Permission denied", {}}
        << failed << "error"
        << "Rename failed: Permission denied" << failed;
    // Undo's rename back refused: the file stays at its new name, and the row says so.
    QTest::newRow("rename back refused")
        << RecordState{true, true, false, DiskRename::UndoFailed, target, "File exists", "K1"}
        << failed << "error"
        << "Undo failed: File exists" << failed;
    // A card that could not be read holds its group, and says what to do.
    QTest::newRow("card found, not decoded")
        << RecordState{true, false, false, DiskRename::None, {}, {}, {}, ReadStatus::Undecodable,
                       {},   true}
        << failed << "warning" << QString::fromUtf8("Card found but unreadable — type its code")
        << failed;
    QTest::newRow("file could not be read")
        << RecordState{true,
                       false,
                       false,
                       DiskRename::None,
                       {},
                       {},
                       {},
                       ReadStatus::Failed,
                       "No such file or directory",
                       true}
        << failed << "warning"
        << "Could not read: No such file or directory" << failed;
    QTest::newRow("held by its card")
        << RecordState{true, false, false, DiskRename::None, {}, {}, {}, ReadStatus::NoCode,
                       {},   true}
        << palette(UIColors::blue) << "pause_circle"
        << "held: card unreadable" << palette(UIColors::blue);
}

void TestFileTable::rowShowsRecordState() {
    QFETCH(RecordState, record);
    QFETCH(QColor, status);
    QFETCH(QString, icon);
    QFETCH(QString, newName);
    QFETCH(QColor, newNameColor);

    PageState state;
    BrindlePageView view(state);
    state.files = {screen_test::record("/photos/IMG_0.jpg", record)};
    view.build();
    const FileTableModel& model = *view.fileTableModel();
    const auto cell = [&](int column, int role) { return model.index(0, column).data(role); };

    QCOMPARE(cell(FileTableModel::StatusColumn, FileTableModel::StatusColorRole).value<QColor>(),
             status);
    QCOMPARE(cell(FileTableModel::StatusColumn, FileTableModel::StatusIconRole).toString(), icon);
    // The name it was listed under, also after a rename on disk.
    QCOMPARE(cell(FileTableModel::NameColumn, Qt::DisplayRole).toString(), QString("IMG_0.jpg"));
    QCOMPARE(cell(FileTableModel::QrColumn, Qt::DisplayRole).toString(), record.qr);
    QCOMPARE(cell(FileTableModel::NewNameColumn, Qt::DisplayRole).toString(), newName);
    QCOMPARE(cell(FileTableModel::NewNameColumn, Qt::ForegroundRole).value<QColor>(), newNameColor);
}

void TestFileTable::shape() {
    PageState state;
    BrindlePageView view(state);
    auto* table = shownTable(view, state, 3);
    QVERIFY(table);
    QVERIFY(table->isVisible());
    QVERIFY(table->horizontalHeader()->isHidden());
    QVERIFY(table->verticalHeader()->isHidden());
    QVERIFY(!table->showGrid());
    QCOMPARE(table->model()->columnCount(), 4);
    QCOMPARE(table->columnWidth(0), 36);
    const int rest = table->viewport()->width() - 36;
    for (int column = 1; column < 4; ++column)
        QVERIFY2(std::abs(table->columnWidth(column) - rest / 3) <= 1,
                 qPrintable(QString::number(table->columnWidth(column))));
    // Only the QR cell can be edited.
    const auto editable = [&](int column) {
        return table->model()->flags(table->model()->index(0, column)).testFlag(Qt::ItemIsEditable);
    };
    QVERIFY(!editable(0) && !editable(1) && editable(2) && !editable(3));
}

void TestFileTable::typingInQrCellSetsQr() {
    PageState state;
    BrindlePageView view(state);
    auto* table = shownTable(view, state, 3);
    QVERIFY(table);
    const std::shared_ptr<brindle::UIFile> file = state.files.at(1);
    file->setQr("K1");

    // One click in the cell, as in a text field, also during a run.
    state.running = true;
    const QRect cell = table->visualRect(table->model()->index(1, FileTableModel::QrColumn));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    auto* field = table->findChild<QLineEdit*>("qrField");
    QVERIFY(field != nullptr);
    QCOMPARE(field->text(), QString("K1"));

    field->end(false);
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(file->qr(), QString("K")); // at once, before any rebuild
    QTest::keyClicks(field, "2-a");
    QCOMPARE(file->qr(), QString("K2-a"));
    QCOMPARE(file->qrController.text(), QString("K2-a"));

    // Rebuilds while typing leave the text and the caret alone.
    field->setCursorPosition(2);
    QCoreApplication::processEvents();
    QCOMPARE(field->text(), QString("K2-a"));
    QCOMPARE(field->cursorPosition(), 2);

    // What was typed is marked, and a code read meanwhile does not replace it.
    const QModelIndex qrCell = table->model()->index(1, FileTableModel::QrColumn);
    QVERIFY(qrCell.data(FileTableModel::QrEditedRole).toBool());
    QCOMPARE(qrCell.data(Qt::ForegroundRole).value<QColor>(), palette(brindle::typedCodeColor));
    file->setQrFromReader("K9");
    QCOMPARE(field->text(), QString("K2-a"));
    QCOMPARE(file->qr(), QString("K2-a"));
    QCOMPARE(state.files.at(0)->qr(), QString()); // the other rows are untouched

    // Emptied, the cell gives the file what the reader found, and leaves the typing alone.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(file->qr(), QString("K9"));
    QVERIFY(!qrCell.data(FileTableModel::QrEditedRole).toBool());
    QCOMPARE(field->text(), QString());
}

void TestFileTable::scrollSurvivesRebuilds() {
    PageState state;
    BrindlePageView view(state);
    auto* table = shownTable(view, state, 500);
    QVERIFY(table);
    QScrollBar* bar = table->verticalScrollBar();
    QVERIFY(bar->maximum() > 5000);

    bar->setValue(4321); // as the user's wheel or drag would
    QCOMPARE(state.scrollController.offset, 4321);

    // A run completing files, then a command that walks the list by reference (which detaches
    // the list without changing it), and a window resize that leaves room for it.
    state.running = true;
    for (int i = 0; i < 5; ++i) {
        state.files.at(i)->complete = true;
        state.outsideSetState();
        QCoreApplication::processEvents();
    }
    state.setState([&] {
        for (auto& file : state.files)
            file->complete = false;
    });
    QCoreApplication::processEvents();
    view.resize(900, 620);
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), 4321);
    QCOMPARE(state.scrollController.offset, 4321);

    // A new list starts at its top.
    fill(state, 400);
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), 0);
    QCOMPARE(state.scrollController.offset, 0);
}

void TestFileTable::rebuildTouchesOnlyRowsOnShow() {
    PageState state;
    BrindlePageView view(state);
    auto* table = shownTable(view, state, 10000);
    QVERIFY(table);
    table->verticalScrollBar()->setValue(200000);
    const auto [first, last] = table->visibleRows();
    QVERIFY(first > 4000 && last - first < 30);

    QSignalSpy resets(table->model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(table->model(), &QAbstractItemModel::dataChanged);
    state.files.at(first + 1)->complete = true;
    state.outsideSetState();
    QCoreApplication::processEvents();

    QCOMPARE(resets.count(), 0);
    QCOMPARE(changes.count(), 1);
    const auto topLeft = changes.at(0).at(0).value<QModelIndex>();
    const auto bottomRight = changes.at(0).at(1).value<QModelIndex>();
    QCOMPARE(topLeft.row(), first);
    QCOMPARE(bottomRight.row(), last);
    QCOMPARE(table->model()
                 ->index(first + 1, FileTableModel::StatusColumn)
                 .data(FileTableModel::StatusColorRole)
                 .value<QColor>(),
             palette(UIColors::blue));
}

void TestFileTable::modelStaysConsistent() {
    PageState state;
    BrindlePageView view(state);
    QAbstractItemModelTester tester(view.fileTableModel(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    fill(state, 20);
    QCoreApplication::processEvents();
    state.files.at(3)->renamed = true;
    state.outsideSetState();
    QCoreApplication::processEvents();
    fill(state, 5);
    QCoreApplication::processEvents();
    QVERIFY(view.fileTableModel()->setData(view.fileTableModel()->index(2, 2), "typed"));
    QCOMPARE(state.files.at(2)->qr(), QString("typed"));
    state._closeFiles();
    QCoreApplication::processEvents();
    QCOMPARE(view.fileTableModel()->rowCount(), 0);
}

QTEST_MAIN(TestFileTable)
#include "tst_file_table.moc"
