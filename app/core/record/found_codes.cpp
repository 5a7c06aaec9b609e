/*
 * Orders the codes of one frame as a page is read, joins their texts, and turns the rule for
 * several codes into its name and back. Positions come from the upright box around a code's four
 * corners. Codes are sorted by height, cut into rows, and each row is then sorted from left to
 * right.
 */
#include "core/record/found_codes.h"

#include <QRect>
#include <QStringList>
#include <algorithm>

namespace brindle {

std::optional<SeveralCodes> severalCodesNamed(const QString& text) {
    if (text == u"largest") return SeveralCodes::Largest;
    if (text == u"all") return SeveralCodes::All;
    if (text == u"hold") return SeveralCodes::Hold;
    return std::nullopt;
}

QString severalCodesName(SeveralCodes rule) {
    switch (rule) {
    case SeveralCodes::All:
        return QStringLiteral("all");
    case SeveralCodes::Hold:
        return QStringLiteral("hold");
    // Leaves the switch for the return below, which also answers for a value outside the enum.
    case SeveralCodes::Largest:
        break;
    }
    return QStringLiteral("largest");
}

namespace {

// The corners may come in any order or from a tilted code, so all four are compared.
QRect boundsOf(const FoundCode& code) {
    int left = code.corners[0].x(), right = left, top = code.corners[0].y(), bottom = top;
    for (const QPoint& corner : code.corners) {
        left = std::min(left, corner.x());
        right = std::max(right, corner.x());
        top = std::min(top, corner.y());
        bottom = std::max(bottom, corner.y());
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

QList<FoundCode> inReadingOrder(QList<FoundCode> codes) {
    // Centres doubled, to stay in whole pixels.
    const auto centreY = [](const FoundCode& code) {
        const QRect b = boundsOf(code);
        return b.top() + b.bottom();
    };
    const auto centreX = [](const FoundCode& code) {
        const QRect b = boundsOf(code);
        return b.left() + b.right();
    };
    std::stable_sort(codes.begin(), codes.end(), [&](const FoundCode& a, const FoundCode& b) {
        return centreY(a) < centreY(b);
    });
    QList<FoundCode> ordered;
    for (qsizetype start = 0; start < codes.size();) {
        // Sorted by their centres, the codes after the row's first lie no higher than its centre.
        int rowBottom = boundsOf(codes.at(start)).bottom();
        qsizetype end = start + 1;
        // The centre is doubled, hence twice the bottom. The row's bottom grows as codes join:
        // after a code from 80 to 120, one from 70 to 150 joins (220 <= 240), and then one from
        // 130 to 150 does too (280 <= 300), though its centre lies below the first code.
        while (end < codes.size() && centreY(codes.at(end)) <= 2 * rowBottom) {
            rowBottom = std::max(rowBottom, boundsOf(codes.at(end)).bottom());
            ++end;
        }
        QList<FoundCode> row = codes.mid(start, end - start);
        std::stable_sort(row.begin(), row.end(), [&](const FoundCode& a, const FoundCode& b) {
            return centreX(a) < centreX(b);
        });
        ordered += row;
        start = end;
    }
    return ordered;
}

QString joinedInReadingOrder(const QList<FoundCode>& codes, const QString& separator) {
    QStringList texts;
    for (const FoundCode& code : inReadingOrder(codes))
        texts.append(code.text);
    return texts.join(separator);
}

} // namespace brindle
