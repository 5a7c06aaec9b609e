// The file table: what each row shows and says for each record state, the groups' cards, its
// shape and headers, typing in a QR cell by mouse and keyboard, moving with the keyboard, and
// rebuilds that keep the scroll position and touch only the rows on show.
#include "core/page/page_state.h"
#include "in_process_decoder.h"
#include "screen_helpers.h"
#include "ui/brindle_page_view.h"
#include "ui/file_table_model.h"
#include "ui/file_table_view.h"
#include "ui/preview_pane.h"
#include "ui/row_filter.h"
#include "ui/ui_colors.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTranslator>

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
    void statusSaysWhyNotRenamed_data();
    void statusSaysWhyNotRenamed();
    void frameShowsItsCompanions_data();
    void frameShowsItsCompanions();
    void cardsOpenTheirGroups();
    void shape();
    void columnsKeepTheWidthsTheUserGave();
    void sentenceTakesASecondLine_data();
    void sentenceTakesASecondLine();
    void onlySentencesWrap();
    void unreadableCardReadsWhole_data();
    void unreadableCardReadsWhole();
    void keyboardMovesAndEdits();
    void keysJumpToProblemsAndCards_data();
    void keysJumpToProblemsAndCards();
    void filterShowsItsKind_data();
    void filterShowsItsKind();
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

// Ten rows: plain ones, cards (1, 3, 5, 8) and problems (3, 4, 6, 7): an unreadable card that
// holds the file after it, a name the plan refuses and a rename the disk refused.
QList<std::shared_ptr<brindle::UIFile>> cardsAndProblems() {
    using brindle::PlanKind;
    using brindle::ReadStatus;
    const auto named = [](const QString& qr) {
        return RecordState{.complete = true, .renamed = true, .dryRun = true, .qr = qr};
    };
    const RecordState rows[] = {
        {.complete = true, .plan = PlanKind::NoGroup},
        named("K1"),
        named(""),
        {.complete = true, .readStatus = ReadStatus::Undecodable, .held = true},
        {.complete = true, .held = true},
        named("K2"),
        {.complete = true, .plan = PlanKind::Refused},
        {.complete = true,
         .renamed = true,
         .diskRename = DiskRename::Failed,
         .renameError = "Read-only file system"},
        named("K3"),
        named(""),
    };
    QList<std::shared_ptr<brindle::UIFile>> files;
    for (const RecordState& row : rows)
        files.append(
            screen_test::record(QStringLiteral("/photos/IMG_%1.jpg").arg(files.size()), row));
    return files;
}

// The page over `cardsAndProblems`, as a run left it (the plan is not asked again), in an active
// window so that the page's keys reach it.
FileTableView* pageOfProblems(BrindlePageView& view, PageState& state) {
    view.resize(900, 600);
    view.show();
    if (!QTest::qWaitForWindowActive(&view)) return nullptr;
    state.files = cardsAndProblems();
    view.build();
    QCoreApplication::processEvents();
    return view.findChild<FileTableView*>("fileTable");
}

QList<int> shownRows(const FileTableView& table) {
    QList<int> rows;
    for (int row = 0; row < table.model()->rowCount(); ++row)
        if (!table.isRowHidden(row)) rows << row;
    return rows;
}

} // namespace

void TestFileTable::rowShowsRecordState_data() {
    QTest::addColumn<RecordState>("record");
    QTest::addColumn<QColor>("status");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QColor>("newNameColor");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("why"); // the status cell's tooltip

    const QColor text = palette(UIColors::text);
    const QColor toDo = palette(brindle::pendingStatusColor);
    const QColor unchanged = palette(UIColors::disabled);
    const QColor failed = palette(brindle::failedRenameColor);
    const QString target("/photos/K1 IMG_0.jpg");
    using brindle::ReadStatus;

    QTest::newRow("not processed")
        << RecordState{} << toDo << "unchanged" << unchanged << "circle_outline"
        << "Not read yet";
    QTest::newRow("grouped in dry run") << RecordState{.complete = true,
                                                       .renamed = true,
                                                       .dryRun = true,
                                                       .newPath = target,
                                                       .qr = "K1"}
                                        << toDo << "K1 IMG_0.jpg" << text << "preview"
                                        << "Run renames it to K1 IMG_0.jpg";
    QTest::newRow("renamed on disk")
        << RecordState{.complete = true,
                       .renamed = true,
                       .diskRename = DiskRename::Done,
                       .newPath = target,
                       .qr = "K1"}
        << palette(UIColors::green2) << "K1 IMG_0.jpg" << text << "check_circle"
        << "Renamed to K1 IMG_0.jpg";
    QTest::newRow("grouped, name kept")
        << RecordState{.complete = true, .renamed = true} << palette(UIColors::green2)
        << "unchanged" << unchanged << "check_circle"
        << "Same name: it already has the name its group gives";
    QTest::newRow("read, in no group")
        << RecordState{.complete = true, .plan = brindle::PlanKind::NoGroup}
        << palette(UIColors::blue) << "unchanged" << unchanged << "check_circle"
        << "No code before the first card: it keeps its name";
    // Not done until the file system says so.
    QTest::newRow("rename not confirmed yet")
        << RecordState{.complete = true,
                       .renamed = true,
                       .diskRename = DiskRename::Pending,
                       .newPath = target}
        << palette(UIColors::blue) << "K1 IMG_0.jpg" << text << "hourglass"
        << "Renaming to K1 IMG_0.jpg: waiting for the file system";
    QTest::newRow("rename refused") << RecordState{.complete = true,
                                                   .renamed = true,
                                                   .diskRename = DiskRename::Failed,
                                                   .newPath = target,
                                                   .renameError = "File exists"}
                                    << failed << "Rename failed: File exists" << failed << "error"
                                    << "Rename failed: File exists";
    QTest::newRow("rename refused, no new path")
        << RecordState{.diskRename = DiskRename::Failed, .renameError = "Permission denied"}
        << failed << "Rename failed: Permission denied" << failed << "error"
        << "Rename failed: Permission denied";
    // Undo's rename back refused: the file stays at its new name, and the row says so.
    QTest::newRow("rename back refused")
        << RecordState{.complete = true,
                       .renamed = true,
                       .diskRename = DiskRename::UndoFailed,
                       .newPath = target,
                       .renameError = "File exists",
                       .qr = "K1"}
        << failed << "Undo failed: File exists" << failed << "error"
        << "Undo failed: File exists";
    // A card that could not be read holds its group, and says what to do.
    const QString holds("Its code was not read, so its group is held: type the code into its QR "
                        "cell");
    QTest::newRow("card found, not decoded")
        << RecordState{.complete = true, .readStatus = ReadStatus::Undecodable, .held = true}
        << failed << QString::fromUtf8("Card found but unreadable — type its code") << failed
        << "warning" << holds;
    QTest::newRow("file could not be read")
        << RecordState{.complete = true,
                       .readStatus = ReadStatus::Failed,
                       .readError = "No such file or directory",
                       .held = true}
        << failed << "Could not read: No such file or directory" << failed << "warning" << holds;
    QTest::newRow("held by its card")
        << RecordState{.complete = true, .readStatus = ReadStatus::NoCode, .held = true}
        << palette(UIColors::blue) << "held: card unreadable" << palette(UIColors::blue)
        << "pause_circle"
        << "Held: its group's card could not be read. It keeps its name until the card has a code";
}

void TestFileTable::rowShowsRecordState() {
    QFETCH(RecordState, record);
    QFETCH(QColor, status);
    QFETCH(QString, newName);
    QFETCH(QColor, newNameColor);
    QFETCH(QString, icon);
    QFETCH(QString, why);

    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    state.files = {screen_test::record("/photos/IMG_0.jpg", record)};
    view.build();
    const FileTableModel& model = *view.fileTableModel();
    const auto cell = [&](int column, int role) { return model.index(0, column).data(role); };

    QCOMPARE(cell(FileTableModel::StatusColumn, FileTableModel::StatusColorRole).value<QColor>(),
             status);
    QCOMPARE(cell(FileTableModel::StatusColumn, FileTableModel::StatusIconRole).toString(), icon);
    QCOMPARE(cell(FileTableModel::StatusColumn, Qt::ToolTipRole).toString(), why);
    // The name it was listed under, also after a rename on disk.
    QCOMPARE(cell(FileTableModel::NameColumn, Qt::DisplayRole).toString(), QString("IMG_0.jpg"));
    QCOMPARE(cell(FileTableModel::QrColumn, Qt::DisplayRole).toString(), record.qr);
    QCOMPARE(cell(FileTableModel::NewNameColumn, Qt::DisplayRole).toString(), newName);
    QCOMPARE(cell(FileTableModel::NewNameColumn, Qt::ForegroundRole).value<QColor>(), newNameColor);
}

void TestFileTable::frameShowsItsCompanions_data() {
    QTest::addColumn<bool>("refused"); // the second sidecar's rename
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QColor>("newNameColor");
    QTest::newRow("all renamed") << false << QString::fromUtf8("K1 IMG_0.jpg + CR2 · 2 sidecars")
                                 << palette(UIColors::text);
    QTest::newRow("a sidecar refused")
        << true << QString::fromUtf8("K1 IMG_0.jpg + CR2 · 2 sidecars — companion not renamed")
        << palette(brindle::failedRenameColor);
}

// A RAW+JPEG frame is one row with both extensions; its sidecars are counted on it, and one that
// stayed behind turns the row to a failure that names it.
void TestFileTable::frameShowsItsCompanions() {
    QFETCH(bool, refused);
    const DiskRename sidecar = refused ? DiskRename::Failed : DiskRename::Done;
    QFETCH(QString, newName);
    QFETCH(QColor, newNameColor);

    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    const auto file =
        screen_test::record("/photos/IMG_0.jpg", RecordState{.complete = true,
                                                             .renamed = true,
                                                             .diskRename = DiskRename::Done,
                                                             .newPath = "/photos/K1 IMG_0.jpg",
                                                             .qr = "K1"});
    using Kind = brindle::Companion::Kind;
    file->companions = {{Kind::Partner,
                         "/photos/IMG_0.CR2",
                         ".CR2",
                         {},
                         "/photos/K1 IMG_0.CR2",
                         DiskRename::Done,
                         {}},
                        {Kind::FrameSidecar,
                         "/photos/IMG_0.xmp",
                         ".xmp",
                         {},
                         "/photos/K1 IMG_0.xmp",
                         DiskRename::Done,
                         {}},
                        {Kind::NameSidecar, "/photos/IMG_0.CR2.pp3", ".pp3", "IMG_0.CR2",
                         "/photos/K1 IMG_0.CR2.pp3", sidecar, "Operation not permitted"}};
    state.files = {file};
    view.build();
    const FileTableModel& model = *view.fileTableModel();
    const auto cell = [&](int column, int role) { return model.index(0, column).data(role); };
    QCOMPARE(cell(FileTableModel::NameColumn, Qt::DisplayRole).toString(), "IMG_0.jpg + CR2");
    QCOMPARE(cell(FileTableModel::NewNameColumn, Qt::DisplayRole).toString(), newName);
    QCOMPARE(cell(FileTableModel::NewNameColumn, Qt::ForegroundRole).value<QColor>(), newNameColor);
    const QString toolTip = cell(FileTableModel::NewNameColumn, Qt::ToolTipRole).toString();
    QVERIFY2(toolTip.contains("/photos/K1 IMG_0.CR2.pp3"), qPrintable(toolTip));
    QCOMPARE(toolTip.contains("IMG_0.CR2.pp3 not renamed: Operation not permitted"), refused);
}

void TestFileTable::statusSaysWhyNotRenamed_data() {
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("why");
    QTest::newRow("during the run") << true << "Read: waiting for its group to be complete";
    // Not the blue tick of a file with nothing to do: this one still has a name coming.
    QTest::newRow("after Stop") << false
                                << "Not named yet: files after it are not read. Run to continue";
}

void TestFileTable::statusSaysWhyNotRenamed() {
    QFETCH(bool, running);
    QFETCH(QString, why);
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    const RecordState read{true, false, false, DiskRename::None, {}, {}, {}};
    RecordState card = read;
    card.qr = "K1";
    state.files = {screen_test::record("/p/IMG_0.jpg", read),
                   screen_test::record("/p/IMG_1.jpg", card),
                   screen_test::record("/p/IMG_2.jpg", read)};
    state.files[0]->planKind = brindle::PlanKind::NoGroup;
    state.running = running;
    view.build();
    const FileTableModel& model = *view.fileTableModel();
    const auto status = [&](int row, int role) {
        return model.index(row, FileTableModel::StatusColumn).data(role);
    };
    QCOMPARE(status(0, FileTableModel::StatusColorRole).value<QColor>(), palette(UIColors::blue));
    QCOMPARE(status(2, FileTableModel::StatusIconRole).toString(), QString("circle_outline"));
    QCOMPARE(status(2, FileTableModel::StatusColorRole).value<QColor>(),
             palette(brindle::pendingStatusColor));
    QCOMPARE(status(2, Qt::ToolTipRole).toString(), why);
}

void TestFileTable::cardsOpenTheirGroups() {
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    const QStringList codes{"", "K1", "", "", "K2", ""};
    for (int i = 0; i < codes.size(); ++i) {
        RecordState s;
        s.qr = codes[i];
        state.files.append(screen_test::record(QStringLiteral("/p/IMG_%1.jpg").arg(i), s));
    }
    view.build();
    const FileTableModel& model = *view.fileTableModel();
    QList<qint64> sizes;
    for (int row = 0; row < codes.size(); ++row) {
        const QModelIndex index = model.index(row, FileTableModel::QrColumn);
        QCOMPARE(index.data(FileTableModel::CardRole).toBool(), !codes[row].isEmpty());
        sizes << index.data(FileTableModel::GroupSizeRole).toLongLong();
    }
    QCOMPARE(sizes, (QList<qint64>{0, 3, 0, 0, 2, 0}));

    // A code typed by hand makes a card at once, and splits the group it lands in.
    model.fileAt(2)->setQr("K9");
    view.build();
    QCOMPARE(model.index(1, 0).data(FileTableModel::GroupSizeRole).toLongLong(), 1);
    QCOMPARE(model.index(2, 0).data(FileTableModel::GroupSizeRole).toLongLong(), 2);
}

void TestFileTable::shape() {
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    auto* table = shownTable(view, state, 3);
    QVERIFY(table);
    QVERIFY(table->isVisible());
    QVERIFY(table->horizontalHeader()->isVisible());
    QStringList headers;
    for (int column = 0; column < 4; ++column)
        headers << table->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"Status", "File", "QR code", "New name"}));
    QVERIFY(table->verticalHeader()->isHidden());
    QVERIFY(!table->showGrid());
    QCOMPARE(table->model()->columnCount(), 4);
    QCOMPARE(table->columnWidth(0), FileTableView::statusColumnWidth);
    const int rest = table->viewport()->width() - FileTableView::statusColumnWidth;
    for (int column = 1; column < 4; ++column)
        QVERIFY2(std::abs(table->columnWidth(column) - rest / 3) <= 1,
                 qPrintable(QString::number(table->columnWidth(column))));
    // Only the QR cell can be edited.
    const auto editable = [&](int column) {
        return table->model()->flags(table->model()->index(0, column)).testFlag(Qt::ItemIsEditable);
    };
    QVERIFY(!editable(0) && !editable(1) && editable(2) && !editable(3));
}

// A long name or code gets room by dragging its column's edge, and keeps it when the window
// changes size; until then the columns share the width.
void TestFileTable::columnsKeepTheWidthsTheUserGave() {
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    auto* table = shownTable(view, state, 3);
    QVERIFY(table);
    QHeaderView* header = table->horizontalHeader();
    for (int column : {FileTableModel::NameColumn, FileTableModel::QrColumn})
        QCOMPARE(header->sectionResizeMode(column), QHeaderView::Interactive);
    const auto fillsTheRow = [&] {
        int sum = 0;
        for (int column = 0; column < FileTableModel::ColumnCount; ++column)
            sum += table->columnWidth(column);
        return sum == table->viewport()->width();
    };

    view.resize(1100, 600);
    QTRY_COMPARE(table->columnWidth(FileTableModel::NameColumn),
                 (table->viewport()->width() - FileTableView::statusColumnWidth + 1) / 3);
    QVERIFY(fillsTheRow());

    header->resizeSection(FileTableModel::NameColumn, 300); // what dragging its edge does
    const int qrWidth = table->columnWidth(FileTableModel::QrColumn);
    view.resize(1300, 600);
    QTRY_VERIFY(fillsTheRow());
    QCOMPARE(table->columnWidth(FileTableModel::NameColumn), 300);
    QCOMPARE(table->columnWidth(FileTableModel::QrColumn), qrWidth);
}

void TestFileTable::sentenceTakesASecondLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("widthOf");   // the cell is as wide as this text
    QTest::addColumn<QStringList>("lines"); // ending in "…": shown as far as it fits

    const QString card = QString::fromUtf8("Card found but unreadable — type its code");
    QTest::newRow("fits") << card << card << QStringList{card};
    QTest::newRow("two lines, broken at a blank")
        << card << "Card found but unreadable"
        << QStringList{"Card found but unreadable", QString::fromUtf8("— type its code")};
    QTest::newRow("second line too long")
        << card + " before the files after it are named"
        << "Card found but unreadable"
        << QStringList{"Card found but unreadable",
                       QString::fromUtf8("— type its code before the files after it are named…")};
    QTest::newRow("no blank early enough") << "Unreadable"
                                           << "Unrea" << QStringList{"Unr…"};
}

// The unreadable card's row said "Card found but unre…ble": a sentence breaks at a blank onto a
// second line, and loses letters only at the end of that.
void TestFileTable::sentenceTakesASecondLine() {
    QFETCH(QString, text);
    QFETCH(QString, widthOf);
    QFETCH(QStringList, lines);
    QFont font;
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(widthOf);
    const QStringList shown = brindle::FileTableDelegate::sentenceLines(text, metrics, width);
    QCOMPARE(shown.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QVERIFY2(metrics.horizontalAdvance(shown[i]) <= width, qPrintable(shown[i]));
        const bool elided = lines[i].endsWith(QChar(0x2026));
        QCOMPARE(shown[i].endsWith(QChar(0x2026)), elided);
        // Where letters go depends on the font; what stays is the start.
        if (elided)
            QVERIFY2(lines[i].startsWith(shown[i].chopped(1)) || shown[i].size() == 1,
                     qPrintable(shown[i]));
        else
            QCOMPARE(shown[i], lines[i]);
    }
}

// A file name keeps losing its middle, so its extension stays in view; what a row says about the
// file wraps and reads from its start.
void TestFileTable::onlySentencesWrap() {
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    state.files = {
        screen_test::record("/photos/IMG_0.jpg",
                            RecordState{.complete = true,
                                        .readStatus = brindle::ReadStatus::Undecodable,
                                        .held = true}),
        screen_test::record("/photos/IMG_1.jpg", RecordState{.complete = true,
                                                             .renamed = true,
                                                             .diskRename = DiskRename::Done,
                                                             .newPath = "/photos/K1 IMG_1.jpg",
                                                             .qr = "K1"})};
    view.build();
    const FileTableModel& model = *view.fileTableModel();
    const auto role = [&](int row, int column, int which) {
        return model.index(row, column).data(which);
    };
    QVERIFY(role(0, FileTableModel::NewNameColumn, FileTableModel::WrapRole).toBool());
    QCOMPARE(role(0, FileTableModel::NewNameColumn, FileTableModel::ElideRole).toInt(),
             int(Qt::ElideRight));
    QVERIFY(!role(1, FileTableModel::NewNameColumn, FileTableModel::WrapRole).toBool());
    QCOMPARE(role(1, FileTableModel::NewNameColumn, FileTableModel::ElideRole).toInt(),
             int(Qt::ElideMiddle));
    QVERIFY(!role(0, FileTableModel::NameColumn, FileTableModel::WrapRole).toBool());
}

void TestFileTable::unreadableCardReadsWhole_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("language");
    // The main window's first size and its smallest, in both languages the screen speaks.
    for (const QString language : {"en", "de"}) {
        QTest::addRow("first size, %s", qPrintable(language)) << QSize(960, 680) << language;
        QTest::addRow("smallest, %s", qPrintable(language)) << QSize(640, 480) << language;
    }
}

// The row of a card nobody could read is where the person learns what to do; a sentence that
// loses its end there ("type its c…") is one they must guess at.
void TestFileTable::unreadableCardReadsWhole() {
    QFETCH(QSize, size);
    QFETCH(QString, language);
    QTranslator german;
    if (language == "de") {
        QVERIFY(german.load(":/i18n/brindle_de.qm"));
        QCoreApplication::installTranslator(&german);
    }
    const auto english = qScopeGuard([&] { QCoreApplication::removeTranslator(&german); });
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // As a run leaves them: the plan is not asked again.
    const auto card = [](brindle::ReadStatus read) {
        return screen_test::record("/photos/IMG_0.jpg",
                                   RecordState{.complete = true,
                                               .readStatus = read,
                                               .readError = "Permission denied",
                                               .held = true});
    };
    state.files = {card(brindle::ReadStatus::Undecodable), card(brindle::ReadStatus::Failed)};
    view.build();
    QCoreApplication::processEvents();
    auto* table = view.findChild<FileTableView*>("fileTable");
    for (int row = 0; row < 2; ++row) {
        const QModelIndex cell = table->model()->index(row, FileTableModel::NewNameColumn);
        QVERIFY(cell.data(FileTableModel::WrapRole).toBool());
        const int width =
            table->visualRect(cell).width() - 2 * brindle::FileTableDelegate::cellPadding;
        const QStringList lines =
            brindle::FileTableDelegate::shownSentence(cell, table->fontMetrics(), width);
        const QString shown = lines.join(' ');
        QVERIFY2(lines.size() <= 2 && !shown.contains(QChar(0x2026)),
                 qPrintable(QStringLiteral("%1 px: %2").arg(width).arg(lines.join('|'))));
        QVERIFY(shown == cell.data().toString() ||
                shown == cell.data(FileTableModel::ShortTextRole).toString());
    }
}

void TestFileTable::keysJumpToProblemsAndCards_data() {
    QTest::addColumn<brindle::RowFilter>("filter");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QList<int>>("rows"); // the current row after each press, from the first row

    using brindle::RowFilter;
    const QKeyCombination f8(Qt::Key_F8), shiftF8(Qt::SHIFT | Qt::Key_F8);
    const QKeyCombination ctrlJ(Qt::CTRL | Qt::Key_J), ctrlK(Qt::CTRL | Qt::Key_K);
    QTest::newRow("next problem, round to the top")
        << RowFilter::All << f8 << QList<int>{3, 4, 6, 7, 3};
    QTest::newRow("previous problem, round to the bottom")
        << RowFilter::All << shiftF8 << QList<int>{7, 6, 4, 3, 7};
    QTest::newRow("next card") << RowFilter::All << ctrlJ << QList<int>{1, 3, 5, 8, 1};
    QTest::newRow("previous card") << RowFilter::All << ctrlK << QList<int>{8, 5, 3, 1, 8};
    // Through a filter the keys land only on the rows it shows; the filter starts the keyboard
    // on its first row.
    QTest::newRow("problems among the cards") << RowFilter::Cards << f8 << QList<int>{3, 3};
    QTest::newRow("previous card among the cards")
        << RowFilter::Cards << ctrlK << QList<int>{8, 5, 3, 1};
    QTest::newRow("next problem among the problems")
        << RowFilter::Problems << f8 << QList<int>{4, 6, 7, 3};
    QTest::newRow("previous problem among the problems")
        << RowFilter::Problems << shiftF8 << QList<int>{7, 6, 4, 3};
    QTest::newRow("cards among the problems") << RowFilter::Problems << ctrlJ << QList<int>{3, 3};
}

// F8 and Shift+F8 go through what needs the person, Ctrl+J and Ctrl+K through the cards, each
// round the end of the list, with the row in view and its picture beside the table.
void TestFileTable::keysJumpToProblemsAndCards() {
    QFETCH(brindle::RowFilter, filter);
    QFETCH(QKeyCombination, key);
    QFETCH(QList<int>, rows);
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    FileTableView* table = pageOfProblems(view, state);
    QVERIFY(table);
    view.resize(900, 300); // fewer rows than the list: a jump must scroll
    view.setRowFilter(filter);
    auto* pane = view.findChild<brindle::PreviewPane*>("previewPane");
    QList<int> visited;
    for (qsizetype press = 0; press < rows.size(); ++press) {
        QTest::keyClick(table, key.key(), key.keyboardModifiers());
        const int row = table->currentIndex().row();
        visited << row;
        QVERIFY(!table->isRowHidden(row));
        QVERIFY(table->viewport()->rect().contains(
            table->visualRect(table->model()->index(row, FileTableModel::NameColumn))));
        QCOMPARE(pane->path(), state.files.at(row)->path());
    }
    QCOMPARE(visited, rows);
    QCOMPARE(state.files.size(), 10); // moving through the list changes nothing in it
}

void TestFileTable::filterShowsItsKind_data() {
    QTest::addColumn<brindle::RowFilter>("filter");
    QTest::addColumn<QList<int>>("shown");
    using brindle::RowFilter;
    QTest::newRow("all") << RowFilter::All << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("cards") << RowFilter::Cards << QList<int>{1, 3, 5, 8};
    QTest::newRow("problems") << RowFilter::Problems << QList<int>{3, 4, 6, 7};
}

// The filter's buttons under the table show one kind of row; the keyboard and the picture go to
// its first row, and a row that stops being of the kind while the keyboard is on it (a rename
// retried, a code typed) stays until the keyboard leaves it. "All" brings every row back.
void TestFileTable::filterShowsItsKind() {
    QFETCH(brindle::RowFilter, filter);
    QFETCH(QList<int>, shown);
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    FileTableView* table = pageOfProblems(view, state);
    QVERIFY(table);
    const char* button = filter == brindle::RowFilter::Cards      ? "filterCards"
                         : filter == brindle::RowFilter::Problems ? "filterProblems"
                                                                  : "filterAll";
    QTest::mouseClick(view.findChild<QWidget*>(button), Qt::LeftButton);
    QCOMPARE(view.rowFilter(), filter);
    QCOMPARE(shownRows(*table), shown);
    QCOMPARE(table->currentIndex().row(), shown.first());
    auto* pane = view.findChild<brindle::PreviewPane*>("previewPane");
    QCOMPARE(pane->path(), state.files.at(shown.first())->path());

    // Rebuilds keep the filter.
    view.build();
    QCOMPARE(shownRows(*table), shown);

    if (filter == brindle::RowFilter::Problems) {
        // The refused rename goes through on a second try while the keyboard is on its row.
        table->setCurrentIndex(table->model()->index(7, FileTableModel::NameColumn));
        state.files.at(7)->diskRename = DiskRename::Done;
        view.build();
        QVERIFY(!table->isRowHidden(7));
        QTest::keyClick(table, Qt::Key_F8);
        QCOMPARE(table->currentIndex().row(), 3);
        QCOMPARE(shownRows(*table), (QList<int>{3, 4, 6}));
    }

    QTest::mouseClick(view.findChild<QWidget*>("filterAll"), Qt::LeftButton);
    QCOMPARE(shownRows(*table).size(), 10);
    QCOMPARE(state.files.size(), 10);
}

void TestFileTable::typingInQrCellSetsQr() {
    PageState state(in_process_decoder::read);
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
    QVERIFY(table->model()
                ->index(1, FileTableModel::StatusColumn)
                .data(Qt::ToolTipRole)
                .toString()
                .endsWith("(its code was typed by hand)"));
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

void TestFileTable::keyboardMovesAndEdits() {
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    auto* table = shownTable(view, state, 200);
    QVERIFY(table);
    QVERIFY(QTest::qWaitForWindowActive(&view));
    state.files.at(199)->setQr("Zoë Müller 2");
    QVERIFY(table->hasFocus()); // a new list takes the keyboard
    const auto row = [&] { return table->currentIndex().row(); };

    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(row(), 2);
    QTest::keyClick(table, Qt::Key_End);
    QCOMPARE(row(), 199);
    const auto [first, last] = table->visibleRows();
    QVERIFY(first <= 199 && 199 <= last);
    QVERIFY(table->findChild<QLineEdit*>("qrField") == nullptr); // moving opens no editor

    // F2 opens the row's code with all of it selected, so typing replaces it.
    QTest::keyClick(table, Qt::Key_F2);
    auto* field = table->findChild<QLineEdit*>("qrField");
    QVERIFY(field != nullptr);
    QCOMPARE(field->selectedText(), QString("Zoë Müller 2"));
    QTest::keyClicks(field, "K7");
    QCOMPARE(state.files.at(199)->qr(), QString("K7"));
    // Return closes the editor and the keyboard goes on in the list.
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_VERIFY(table->findChild<QLineEdit*>("qrField") == nullptr);
    QTest::keyClick(table, Qt::Key_Home);
    QCOMPARE(row(), 0);
    QTest::keyClick(table, Qt::Key_PageDown);
    QVERIFY(row() > 5);

    // Return opens the current row's code too; a double click in it selects the whole code,
    // not one word of it.
    state.files.at(row())->setQr("Anna K 12");
    QTest::keyClick(table, Qt::Key_Return);
    field = table->findChild<QLineEdit*>("qrField");
    QVERIFY(field != nullptr);
    field->deselect();
    QTest::mouseDClick(field, Qt::LeftButton, {}, QPoint(4, field->height() / 2));
    QCOMPARE(field->selectedText(), QString("Anna K 12"));
}

void TestFileTable::scrollSurvivesRebuilds() {
    PageState state(in_process_decoder::read);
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
        state.files.at(i)->readStatus = brindle::ReadStatus::NoCode;
        state.planInputsChanged();
        QCoreApplication::processEvents();
    }
    state.setState([&] {
        for (auto& file : state.files)
            file->readStatus = brindle::ReadStatus::NotRead;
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
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    auto* table = shownTable(view, state, 10000);
    QVERIFY(table);
    table->verticalScrollBar()->setValue(200000);
    const auto [first, last] = table->visibleRows();
    QVERIFY(first > 4000 && last - first < 30);

    QSignalSpy resets(table->model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(table->model(), &QAbstractItemModel::dataChanged);
    state.files.at(first + 1)->readStatus = brindle::ReadStatus::NoCode;
    state.files.at(first + 1)->planKind = brindle::PlanKind::NoGroup;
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
    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    QAbstractItemModelTester tester(view.fileTableModel(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    fill(state, 20);
    QCoreApplication::processEvents();
    state.files.at(3)->planKind = brindle::PlanKind::Kept;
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
