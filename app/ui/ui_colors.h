// The palette every state-signalling colour of the screen is drawn from.
#pragma once

#include <QColor>
#include <QRgb>

namespace brindle {

class UIColors {
  public:
    static constexpr QRgb gray1 = 0xFF0F1113;    // bottom bar
    static constexpr QRgb gray2 = 0xFF191B1F;    // top bar; file area while no drag hovers
    static constexpr QRgb gray3 = 0xFF2B2F35;    // buttons and chips; a file not yet done
    static constexpr QRgb gray4 = 0xFF3C4047;    // template bar and chip row
    static constexpr QRgb text = 0xFFAEBCCE;     // ordinary text; a control that will act
    static constexpr QRgb disabled = 0xFF474C53; // a control that will not act; "unchanged"
    static constexpr QRgb green1 = 0xFF437D6C;   // file area under a drag; lines between rows
    static constexpr QRgb green2 = 0xFF00B27D;   // a file placed in a rename group
    static constexpr QRgb blue = 0xFF1FB4C4;     // a file read but left out of every group
};

// A rename the file system refused. Kept out of the palette: none of its nine colours says
// "failed", and a refusal drawn in `text` would read as a new name, in `disabled` as "unchanged"
// and too faint to read. A soft red, 5.9:1 against `gray2`, so the reason stays legible.
inline constexpr QRgb failedRenameColor = 0xFFEF6F6C;

// The filled part of the run's progress bar: calm, and unlike every state colour of the rows.
inline constexpr QRgb runProgressColor = 0xFF5C8DB8;
// The status mark of a file with something still to do: not read yet, waiting for its group,
// or a dry run's preview. Light enough to see on the table (4.7:1 on `gray2`), and not a tick.
inline constexpr QRgb pendingStatusColor = 0xFF7D8694;
// A row a warning points at (a card that may be missing or misread): amber, which says "look"
// without saying "failed", since the run names it all the same.
inline constexpr QRgb warningStatusColor = 0xFFE8A33D;
// A card's row, where its group begins: a band a shade off the table.
inline constexpr QRgb cardBandColor = 0xFF1F2A2A;
// The outline of a code in the preview: bright on any photograph, and no state's colour.
inline constexpr QRgb codeOutlineColor = 0xFFFFC247;
// Behind the row the keyboard is on: a step lighter than the table, so the row's own colours
// still read.
inline constexpr QRgb selectedRowColor = 0xFF2A323C;

// A code typed into a QR cell by hand, which no read replaces: a warm yellow, unlike every state
// colour and 9.2:1 against `gray2`, so a correction stands out from what the reader found.
inline constexpr QRgb typedCodeColor = 0xFFE0B95C;

inline QColor color(QRgb argb) {
    return QColor::fromRgba(argb);
}

} // namespace brindle
