// The screen's icons: small SVGs bundled as Qt resources, drawn in the colour a state asks for.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace brindle::icons {

// The icon `name` (a file ":/icons/<name>.svg" whose shapes are drawn in "currentColor") in
// `color`, `size` device-independent pixels square at `devicePixelRatio`. Drawn once per
// combination, then served from a cache, since the table asks for one on every row it paints.
// A name without a file gives a null pixmap.
QPixmap pixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio);

} // namespace brindle::icons
