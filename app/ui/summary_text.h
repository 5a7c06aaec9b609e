// The texts of the summary line: what the page holds, how a run goes, what it did, and what Undo
// gave back. Counts that lead to rows (failed, held) are links the screen follows to the next
// such row.
#pragma once

#include "core/page/page_summary.h"
#include "ui/ui_colors.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <optional>

namespace brindle {

// Link targets in the summary's text.
inline constexpr QLatin1StringView failedRowsLink{"#failed"};
inline constexpr QLatin1StringView heldCardsLink{"#held"};
inline constexpr QLatin1StringView warningsLink{"#warnings"};

struct SummaryFacts {
    PagePhase phase = PagePhase::Empty;
    PageSummary summary;
    bool renaming = false;             // the run in progress has read and is renaming
    qint64 done = 0;                   // reads (or renames) the run in progress has made
    qint64 total = 0;                  // of those it has to make
    std::optional<qint64> secondsLeft; // of the run in progress
    qint64 restored = 0;               // names the last Undo gave back
    QString skipped{};   // what the last intake left out, "3 files skipped: …"; plain text
    qint64 warnings = 0; // of the plan: what may be a missing or misread card
    qint64 subjects = 0; // named by the watch session under way, the open one included
};

class SummaryText {
    Q_DECLARE_TR_FUNCTIONS(SummaryText)
  public:
    // Rich text (links and escaped file facts); empty when nothing is listed.
    static QString text(const SummaryFacts& facts);
    // "about 40 s left", "about 3 min left".
    static QString timeLeft(qint64 seconds);

  private:
    static QString listed(const PageSummary& summary);
    static QString finished(const PageSummary& summary);
    // "1 unreadable · 3 held" where a card holds its group; "0 held" only if `evenNone`.
    static QStringList held(const PageSummary& summary, bool evenNone);
    static QString link(const QString& text, QLatin1StringView target, qint64 count,
                        QRgb rowColor = failedRenameColor);
};

} // namespace brindle
