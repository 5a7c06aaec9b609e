/*
 * Paints a button by hand and sizes it from its font. Setters that change the room it needs call
 * updateGeometry, so the parent layout asks for the size hint again; setters that change only its
 * looks call update. contentWidth is the shared measure: sizeHint adds padding to it and labelArea
 * centres it, so the painted row matches the size asked for. The hover and focus handlers only
 * record flags, which paintEvent turns into a tint or a ring.
 */
#include "ui/flat_button.h"

#include "ui/icons.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace brindle {

namespace {
constexpr int verticalPadding = 8;
constexpr int iconGap = 2; // the labels bring their own leading blanks
} // namespace

FlatButton::FlatButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab, but a click leaves the focus where it was: a chip pressed while typing
    // the template must not take the caret away.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    QFont labelFont = font();
    labelFont.setPixelSize(14);
    setFont(labelFont);
}

// An icon changes both the width of the row and the picture, hence both calls; the same name again
// costs no layout pass.
void FlatButton::setIconName(const QString& name) {
    if (name == _iconName) return;
    _iconName = name;
    updateGeometry();
    update();
}

void FlatButton::setContentColor(const QColor& color) {
    if (color == _contentColor) return;
    _contentColor = color;
    update();
}

void FlatButton::setBackground(std::optional<QColor> color) {
    _background = color;
    update();
}

void FlatButton::setCornerRadius(qreal radius) {
    _cornerRadius = radius;
    update();
}

void FlatButton::setLabelPixelSize(int pixels) {
    QFont labelFont = font();
    labelFont.setPixelSize(pixels);
    setFont(labelFont);
    updateGeometry();
}

void FlatButton::setSidePadding(int pixels) {
    _sidePadding = pixels;
    updateGeometry();
}

void FlatButton::setLabelsToFit(const QStringList& labels) {
    _labelsToFit = labels;
    updateGeometry();
}

// The icon follows the font: a line height of 16 gives 20. Zero means no icon, and the callers
// then leave out iconGap as well.
int FlatButton::iconSize() const {
    return _iconName.isEmpty() ? 0 : qRound(fontMetrics().height() * 1.25);
}

// The current text is measured along with the labels to fit. A text 30 wide, labels of 40 and 50
// and an icon of 20 give 20 + 2 + 50 = 72.
int FlatButton::contentWidth() const {
    const QFontMetrics metrics = fontMetrics();
    int label = metrics.horizontalAdvance(text());
    for (const QString& each : _labelsToFit)
        label = std::max(label, metrics.horizontalAdvance(each));
    const int icon = iconSize();
    return (icon > 0 ? icon + iconGap : 0) + label;
}

QSize FlatButton::sizeHint() const {
    const int height = std::max(iconSize(), fontMetrics().height()) + 2 * verticalPadding;
    return {contentWidth() + 2 * _sidePadding, height};
}

QRect FlatButton::labelArea() const {
    // The content row is centred; with labels to fit its start stays put.
    const int row = contentWidth();
    const int icon = iconSize();
    const int iconPart = icon > 0 ? icon + iconGap : 0;
    // In a button 100 wide, a row of 72 whose icon part is 22 starts at 14, so the label starts at
    // 36 and has 50.
    return {(width() - row) / 2 + iconPart, 0, row - iconPart, height()};
}

void FlatButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so that the antialiased one-pixel ring below falls on whole
    // pixels.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    if (_background) {
        QPainterPath shape;
        shape.addRoundedRect(frame, _cornerRadius, _cornerRadius);
        painter.fillPath(shape, *_background);
    }
    // Feedback tints the content colour over whatever is behind, so it never reads as a state.
    if (isDown() || _hovered) {
        QColor tint = _contentColor;
        // A pressed button is usually hovered too, so the press is tested first and gets the
        // stronger tint.
        tint.setAlphaF(isDown() ? 0.16f : 0.08f);
        QPainterPath shape;
        shape.addRoundedRect(frame, _cornerRadius, _cornerRadius);
        painter.fillPath(shape, tint);
    }
    if (hasFocus() && _keyboardFocus) {
        painter.setPen(QPen(_contentColor, 1));
        painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), _cornerRadius, _cornerRadius);
    }

    const QRect label = labelArea();
    const int icon = iconSize();
    if (icon > 0) {
        const QPixmap pixmap =
            icons::pixmap(_iconName, _contentColor, icon, painter.device()->devicePixelRatioF());
        painter.drawPixmap(label.left() - iconGap - icon, (height() - icon) / 2, pixmap);
    }
    painter.setPen(_contentColor);
    // The text may run on to the button's right edge, beyond labelArea.
    painter.drawText(QRect(label.left(), 0, width() - label.left(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

void FlatButton::focusInEvent(QFocusEvent* event) {
    // Focus that comes another way, as when the window becomes active again, shows no ring. The
    // flag is set before the base handler, which asks for the repaint.
    _keyboardFocus = event->reason() == Qt::TabFocusReason ||
                     event->reason() == Qt::BacktabFocusReason ||
                     event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void FlatButton::focusOutEvent(QFocusEvent* event) {
    _keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

void FlatButton::enterEvent(QEnterEvent* event) {
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FlatButton::leaveEvent(QEvent* event) {
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace brindle
