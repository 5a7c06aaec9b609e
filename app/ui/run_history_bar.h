// A line above the file area that speaks of the run history only when there is something to say:
// the offer to undo the last run of an earlier session (also one cut short by a crash), how that
// undo went, and why a run stopped before its end. Hidden otherwise.
#pragma once

#include <QWidget>

class QLabel;

namespace brindle {

class FlatButton;
class PageState;
struct UndoReport;

class RunHistoryBar : public QWidget {
    Q_OBJECT
  public:
    // Looks at the user's last run once, now: the offer is for what was left by earlier sessions.
    explicit RunHistoryBar(PageState& state, QWidget* parent = nullptr);

    // "Undo last run (N files in FOLDER)".
    static QString offerText(qint64 files, const QString& folder);
    // What an undo achieved, for people.
    static QString undoText(const UndoReport& report);

  private:
    void _build();
    void _undoLastRun();
    void _showUndo(const UndoReport& report);

    PageState& _state;
    QLabel* _message;
    FlatButton* _undoButton;
    QString _offeredJournal; // empty once the offer is taken or gone
    QString _undoOutcome;
    bool _undoing = false;
    bool _outcomeIsFailure = false;
};

} // namespace brindle
