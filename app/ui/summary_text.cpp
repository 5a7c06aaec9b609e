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
        QString line = facts.renaming ? tr("Renaming %1 / %2").arg(facts.done).arg(facts.total)
                                      : tr("Reading %1 / %2").arg(facts.done).arg(facts.total);
        if (facts.secondsLeft) line += QStringLiteral(" — ") + timeLeft(*facts.secondsLeft);
        return line;
    }
    case PagePhase::Stopped:
        return tr("%1 of %2 read — Run to continue").arg(s.read).arg(s.photos);
    case PagePhase::Finished: {
        QString line = finished(s);
        // Said where the plan is whole; each leads to the row it is about.
        if (facts.warnings > 0)
            line += separator + link(tr("%n warnings", nullptr, int(facts.warnings)), warningsLink,
                                     facts.warnings, warningStatusColor);
        return line;
    }
    case PagePhase::Watching: {
        QStringList parts{tr("Watching: %n subjects so far", nullptr, int(facts.subjects)),
                          tr("%n photos", nullptr, int(s.photos)), tr("Renamed %1").arg(s.renamed)};
        if (s.failed > 0)
            parts << link(tr("%n failed", nullptr, int(s.failed)), failedRowsLink, s.failed);
        parts << held(s, false);
        return parts.join(separator);
    }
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
    const bool touchedDisk = s.renamed > 0 || s.pending > 0;
    parts << (touchedDisk ? tr("Renamed %1").arg(s.renamed)
                          : tr("Preview: %n new names", nullptr, int(s.previewed)));
    if (touchedDisk || s.failed > 0)
        parts << link(tr("%n failed", nullptr, int(s.failed)), failedRowsLink, s.failed);
    // A photograph renamed without its sidecar has lost its edits until they are paired again:
    // as much a failure as its own rename.
    if (s.companionsFailed > 0)
        parts << link(tr("%n companion files not renamed", nullptr, int(s.companionsFailed)),
                      failedRowsLink, s.companionsFailed);
    if (s.pending > 0) parts << tr("%n waiting for the disk", nullptr, int(s.pending));
    if (touchedDisk && s.previewed > 0)
        parts << tr("%n still to rename — Run to continue", nullptr, int(s.previewed));
    parts << held(s, touchedDisk);
    return parts.join(separator);
}

QStringList SummaryText::held(const PageSummary& s, bool evenNone) {
    // Never only in the rows: a group left unnamed must be seen from the summary. The held count
    // takes in the cards, which are not renamed either. A group whose code the roster lacks is
    // held with its card read well, so it counts without an unreadable card.
    QStringList parts;
    // A card of several codes was read well: it waits for a pick, not for a better photograph.
    const qint64 unreadable = s.heldCards - s.severalCodesCards;
    if (unreadable > 0)
        parts << link(tr("%n unreadable", nullptr, int(unreadable)), heldCardsLink, unreadable);
    if (s.severalCodesCards > 0)
        parts << link(tr("%n with several codes", nullptr, int(s.severalCodesCards)), heldCardsLink,
                      s.severalCodesCards);
    if (s.heldCards > 0 || s.held > 0 || evenNone)
        parts << tr("%n held", nullptr, int(s.heldCards + s.held));
    return parts;
}

QString SummaryText::link(const QString& text, QLatin1StringView target, qint64 count,
                          QRgb rowColor) {
    if (count == 0) return text;
    // In the colour of the rows it leads to, which the default link blue is not.
    return QStringLiteral("<a href=\"%1\" style=\"color: %2\">%3</a>")
        .arg(target, color(rowColor).name(), text.toHtmlEscaped());
}

QString SummaryText::timeLeft(qint64 seconds) {
    if (seconds < 90) return tr("about %n s left", nullptr, int(seconds));
    return tr("about %n min left", nullptr, int((seconds + 59) / 60));
}

} // namespace brindle
