/*
 * Turns a bundled SVG into a pixmap of a given colour, size and pixel ratio. There are two caches:
 * one keeps the SVG text by name, the other the finished pixmaps by all four arguments. A new
 * colour therefore costs a rendering but no second read of the resource.
 */
#include "ui/icons.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace brindle::icons {

namespace {

// A missing file is remembered as empty text, so its warning appears once per name and not at
// every paint.
QByteArray source(const QString& name) {
    static QHash<QString, QByteArray> sources;
    const auto found = sources.constFind(name);
    if (found != sources.cend()) return *found;
    QFile file(QStringLiteral(":/icons/%1.svg").arg(name));
    QByteArray svg;
    if (file.open(QIODevice::ReadOnly))
        svg = file.readAll();
    else
        qWarning().noquote() << "No bundled icon named" << name;
    sources.insert(name, svg);
    return svg;
}

// Pixmaps belong to the GUI application and must not outlive it: the cache empties itself when
// the application goes.
QHash<QString, QPixmap> cache;

void clearCache() {
    cache.clear();
}

} // namespace

QPixmap pixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio) {
    // The colour goes in with its alpha, since the same hue at another opacity is another picture.
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(name)
                            .arg(color.rgba(), 8, 16)
                            .arg(size)
                            .arg(devicePixelRatio);
    const auto found = cache.constFind(key);
    if (found != cache.cend()) return *found;

    QByteArray svg = source(name);
    QPixmap result;
    if (!svg.isEmpty()) {
        // QtSvg does not resolve currentColor, so the colour is written into the source.
        svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
        QSvgRenderer renderer(svg);
        // An icon of 20 at a ratio of 1.5 is drawn 30 pixels square; setting the ratio on the
        // result makes it 20 wide again on screen.
        const int pixels = qRound(size * devicePixelRatio);
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // The colour written into the SVG has no alpha, so the opacity is applied here.
        painter.setOpacity(color.alphaF());
        renderer.render(&painter);
        painter.end();
        result = QPixmap::fromImage(image);
        result.setDevicePixelRatio(devicePixelRatio);
    }
    // The first entry registers the clean-up; a null pixmap is stored as well, so a missing name
    // counts.
    if (cache.isEmpty()) qAddPostRoutine(clearCache);
    cache.insert(key, result);
    return result;
}

} // namespace brindle::icons
