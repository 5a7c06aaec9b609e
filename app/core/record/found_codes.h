// The codes one read found in a frame, and what the plan makes of a frame that shows several.
#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <array>
#include <optional>

namespace brindle {

// One code of a frame, as the decoder read it.
struct FoundCode {
    QString symbology; // "QR Code", "Code 128", ...
    QString text;
    std::array<QPoint, 4> corners{}; // in the pixels of the picture read
    bool operator==(const FoundCode&) const = default;
};

// What the plan does with a frame in which two or more distinct codes were read.
enum class SeveralCodes {
    Largest, // the largest code starts the group, as if it were alone
    All,     // one group, named by all the codes in reading order, joined by "+"
    Hold,    // the frame starts a group that is held until the user types the code to use
};

// "largest", "all" or "hold"; nothing for any other text.
std::optional<SeveralCodes> severalCodesNamed(const QString& text);
QString severalCodesName(SeveralCodes rule);

// The codes as a page is read: rows from top to bottom, each from left to right. A code is in
// the row of the codes above it when its centre lies within their height, so cards held side by
// side at slightly different heights are one row.
QList<FoundCode> inReadingOrder(QList<FoundCode> codes);

// The texts of `codes` in reading order, joined by `separator`.
QString joinedInReadingOrder(const QList<FoundCode>& codes, const QString& separator);

} // namespace brindle
