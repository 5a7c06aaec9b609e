#include "ui/summary_text.h"

#include "ui/ui_colors.h"

#include <QStringList>

namespace brindle {

namespace {

const QString separator = QStringLiteral(" · ");

} // namespace

QString SummaryText::text(const SummaryFacts& facts) {
    const PageSummary& s = facts.summary;
    switch (facts.phase) {
    case PagePhase::Empty:
        return QString();
    case PagePhase::Listed: {
        // Said once, where the list is first seen: nothing left out goes unmentioned.
        QString line = listed(s);
        if (!facts.skipped.isEmpty()) line += separator + facts.skipped.toHtmlEscaped();
        return line;
    }
    case PagePhase::Running: {
        QString line = tr("Reading %1 / %2").arg(facts.read).arg(s.photos);
        if (facts.secondsLeft) line += QStringLiteral(" — ") + timeLeft(*facts.secondsLeft);
        return line;
    }
    case PagePhase::Stopped:
        return tr("%1 of %2 done — Run to continue").arg(s.complete).arg(s.photos);
    case PagePhase::Finished:
        return finished(s);
    case PagePhase::Restored: {
        QStringList parts{tr("Restored %n names", nullptr, int(facts.restored))};
        if (s.pending > 0) parts << tr("%n still moving", nullptr, int(s.pending));
        if (s.undoFailed > 0)
            parts << link(tr("%n could not be restored", nullptr, int(s.undoFailed)),
                          failedRowsLink, s.undoFailed);
        return parts.join(separator);
    }
    }
    return QString();
}

QString SummaryText::listed(const PageSummary& s) {
    QStringList parts{tr("%n photos", nullptr, int(s.photos))};
    if (s.cards > 0) {
        parts << tr("%n cards", nullptr, int(s.cards));
        if (s.beforeFirstCard > 0)
            parts << tr("%n before the first card", nullptr, int(s.beforeFirstCard));
    }
    parts << held(s, false);
    return parts.join(separator);
}

QString SummaryText::finished(const PageSummary& s) {
    QStringList parts;
    if (s.readInDryRun > 0) {
        parts << tr("Preview: %n new names", nullptr, int(s.previewed));
    } else {
        parts << tr("Renamed %1").arg(s.renamed);
        parts << link(tr("%n failed", nullptr, int(s.failed)), failedRowsLink, s.failed);
        if (s.pending > 0) parts << tr("%n waiting for the disk", nullptr, int(s.pending));
    }
    parts << held(s, s.readInDryRun == 0);
    return parts.join(separator);
}

QStringList SummaryText::held(const PageSummary& s, bool evenNone) {
    // Never only in the rows: a group left unnamed must be seen from the summary. The held count
    // takes in the cards, which are not renamed either. A group whose code the roster lacks is
    // held with its card read well, so it counts without an unreadable card.
    QStringList parts;
    if (s.heldCards > 0)
        parts << link(tr("%n unreadable", nullptr, int(s.heldCards)), heldCardsLink, s.heldCards);
    if (s.heldCards > 0 || s.held > 0 || evenNone)
        parts << tr("%n held", nullptr, int(s.heldCards + s.held));
    return parts;
}

QString SummaryText::link(const QString& text, QLatin1StringView target, qint64 count) {
    if (count == 0) return text;
    // In the colour of the rows it leads to, which the default link blue is not.
    return QStringLiteral("<a href=\"%1\" style=\"color: %2\">%3</a>")
        .arg(target, color(failedRenameColor).name(), text.toHtmlEscaped());
}

QString SummaryText::timeLeft(qint64 seconds) {
    if (seconds < 90) return tr("about %n s left", nullptr, int(seconds));
    return tr("about %n min left", nullptr, int((seconds + 59) / 60));
}

} // namespace brindle
