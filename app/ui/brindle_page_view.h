// The one screen, drawn from the page's state: top bar, template bar, token chips, the file area
// (drop zone or file table) and the bottom bar. The widgets are made once; every rebuild applies
// every visible property to them again, so what shows is always a function of the state.
#pragma once

#include "core/page/page_state.h"
#include "core/page/page_summary.h"
#include "ui/row_filter.h"

#include <QHash>
#include <QKeySequence>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QLineEdit;
class QProgressBar;
class QStackedWidget;

namespace brindle {

class WatchPanel;

class DropArea;
class FileTableModel;
class FileTableView;
class FlatButton;
class Roster;
class PreviewPane;
struct SummaryFacts;

class BrindlePageView : public QWidget {
    Q_OBJECT
  public:
    // `state` must outlive the view; it lives as long as the window.
    explicit BrindlePageView(PageState& state, QWidget* parent = nullptr);

    // Applies the whole state to the screen. The state's rebuild requests arrive here once per
    // turn of the event loop, however many were made in it.
    void build();
    qint64 buildCount() const { return _buildCount; }

    // Each part is made on its first call and brought up to the state on every call.
    QWidget* topBar();
    QWidget* templateBar();
    QWidget* templateGenerators();
    // The template field's tooltip: every token, with an example of what it gives.
    static QString templateHelp();
    QWidget* bottomBar();
    QWidget* openFilesBox();
    QWidget* fileTable();

    // The button of the bars and the drop zone. `enabledTest` decides its colour at each rebuild
    // and, asked again at the press, whether `action` runs; during a run it is not asked at all
    // and the button does nothing.
    FlatButton* barButton(std::function<bool()> enabledTest, const QString& icon,
                          std::function<void()> action, const QString& label);

    FileTableModel* fileTableModel() const { return _model; }
    // The Options menu as it stands now: order, card frames, sub-folders, the codes, the subject
    // report. Made afresh at each opening; the caller owns it.
    QMenu* optionsMenu();
    // Its "Codes" menu, added to `parent`: a check box for each symbology a card may carry.
    QMenu* codesMenu(QMenu* parent);

    // Asked when files are dropped onto a list that holds files: add them, replace the list with
    // them, or (no answer) leave the list alone. `discardsPreview`: the list holds a dry run's
    // names that replacing it would throw away.
    using DropQuestion = std::function<std::optional<Intake>(bool discardsPreview)>;
    void setDropQuestion(DropQuestion ask) { _askDrop = std::move(ask); }

    // Selects the next row, after the current one and round to the top, that a summary link
    // points to (`failedRowsLink`, `heldCardsLink`), and scrolls it into view.
    void showNextRow(const QString& link);

    // Shows only the rows of one kind (the current row stays until the keyboard leaves it, so a
    // card whose code is being typed does not vanish under the typing). A view of the list: the
    // plan and the run still take every file.
    void setRowFilter(RowFilter filter);
    RowFilter rowFilter() const { return _rowFilter; }
    // Selects the next row of a kind, after the current one and round to the top (`backward`:
    // before it and round to the bottom), among the rows the filter shows, and scrolls to it.
    void selectNextOf(bool (*kind)(const UIFile&), bool backward);

  private:
    void applyBarButton(FlatButton* button);
    void applyTemplateCheck();
    // The roster's button, its name and row count (or why it cannot be used) and one chip per
    // column, beside the token chips; remade when the page's roster changes.
    void applyRoster();
    FlatButton* tokenChip(const QString& label, const QString& token, QWidget* parent);
    QColor fileAreaBackground() const;
    SummaryFacts summaryFacts() const;
    QAction* shortcut(const QList<QKeySequence>& keys, const std::function<void()>& act);
    void installShortcuts();
    void applyShortcuts();
    void dropFiles(const QStringList& paths);
    static std::optional<Intake> askDropInABox(QWidget* page, bool discardsPreview);
    void showPreview();
    // The filter's buttons under the table, and the rows it hides.
    QWidget* filterBar();
    void applyRowFilter();

    PageState& _state;
    FileTableModel* _model;
    qint64 _buildCount = 0;
    PageSummary _summary; // of the state as the last rebuild found it
    DropQuestion _askDrop;
    QHash<const FlatButton*, std::function<bool()>> _enabledTests;

    QWidget* _topBar = nullptr;
    FlatButton* _closeFilesButton = nullptr;
    FlatButton* _undoButton = nullptr;
    FlatButton* _optionsButton = nullptr;
    void _showOptionsMenu();
    // Asks for the folder card frames move into, and sets it.
    void _askCardFolder();
    QWidget* _templateBar = nullptr;
    QLineEdit* _templateField = nullptr;
    QWidget* _templateProblem = nullptr;
    QWidget* _templateGenerators = nullptr;
    QWidget* _rosterArea = nullptr;
    FlatButton* _rosterButton = nullptr;
    QLabel* _rosterLabel = nullptr;
    QList<FlatButton*> _rosterChips;
    const Roster* _shownRoster = nullptr;
    QStackedWidget* _fileArea = nullptr;
    DropArea* _dropZone = nullptr;
    FlatButton* _openFilesButton = nullptr;
    FlatButton* _openFolderButton = nullptr;
    FlatButton* _watchFolderButton = nullptr;
    WatchPanel* _watchPanel = nullptr;
    DropArea* _tableArea = nullptr;
    FileTableView* _table = nullptr;
    PreviewPane* _preview = nullptr;
    QWidget* _filterBar = nullptr;
    QList<std::pair<RowFilter, FlatButton*>> _filterButtons;
    RowFilter _rowFilter = RowFilter::All;
    bool _rowsHidden = false;
    QWidget* _bottomBar = nullptr;
    QLabel* _summaryText = nullptr;
    QProgressBar* _runProgress = nullptr;
    FlatButton* _dryRunToggle = nullptr;
    FlatButton* _renameLogToggle = nullptr;
    FlatButton* _runButton = nullptr;
    QAction* _stopAction = nullptr;
};

} // namespace brindle
