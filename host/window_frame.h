// The main window's own settings: its title, the frame it opens with the first time, and the
// smallest size at which every control still works.
#pragma once

#include <QLatin1StringView>
#include <QRect>
#include <QSize>

namespace brindle {

inline constexpr QLatin1StringView mainWindowTitle{"Brindle"};
inline constexpr QSize mainWindowSize{960, 680};
// The bars' buttons side by side, the template field, the summary beside Dry Run and Run, and a
// few rows of the table, also when the chips take two lines (German, or a roster's columns).
inline constexpr QSize mainWindowMinimumSize{640, 480};

// The frame the window opens with on a screen whose free area is `available`: its size, shrunk
// where the screen is smaller, centred on that area. Without a known screen, its size at the
// origin.
inline QRect configuredFrame(const QRect& available) {
    if (available.isEmpty()) return {QPoint(0, 0), mainWindowSize};
    QRect frame(QPoint(0, 0), mainWindowSize.boundedTo(available.size()));
    frame.moveCenter(available.center());
    return frame;
}

} // namespace brindle
