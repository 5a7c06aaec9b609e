// The two plain widgets every part of the screen is built from: a label in the screen's text
// colour at a pixel size, and a widget filled with one palette colour.
#pragma once

#include <QRgb>
#include <QString>

class QLabel;
class QWidget;

namespace brindle {

QLabel* textLabel(const QString& text, int pixelSize, QWidget* parent);
QWidget* filledWidget(QRgb background, QWidget* parent);

} // namespace brindle
