/*
 * Builds a label and a filled widget, each by copying the new widget's font or palette, changing
 * one entry and setting the copy back.
 */
#include "ui/plain_widgets.h"

#include "ui/ui_colors.h"

#include <QLabel>
#include <QWidget>

namespace brindle {

QLabel* textLabel(const QString& text, int pixelSize, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, color(UIColors::text));
    label->setPalette(colors);
    return label;
}

QWidget* filledWidget(QRgb background, QWidget* parent) {
    auto* widget = new QWidget(parent);
    // Without this a plain child widget leaves its background unpainted, and the colour below
    // would not show.
    widget->setAutoFillBackground(true);
    QPalette colors = widget->palette();
    colors.setColor(QPalette::Window, color(background));
    widget->setPalette(colors);
    return widget;
}

} // namespace brindle
