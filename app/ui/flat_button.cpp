#include "ui/flat_button.h"

#include "ui/icons.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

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

void FlatButton::setContentWidth(int pixels) {
    _contentWidth = pixels;
    updateGeometry();
}

int FlatButton::iconSize() const {
    return _iconName.isEmpty() ? 0 : qRound(fontMetrics().height() * 1.25);
}

int FlatButton::contentWidth() const {
    if (_contentWidth > 0) return _contentWidth;
    const int icon = iconSize();
    return (icon > 0 ? icon + iconGap : 0) + fontMetrics().horizontalAdvance(text());
}

QSize FlatButton::sizeHint() const {
    const int height = std::max(iconSize(), fontMetrics().height()) + 2 * verticalPadding;
    return {contentWidth() + 2 * _sidePadding, height};
}

void FlatButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    if (_background) {
        QPainterPath shape;
        shape.addRoundedRect(frame, _cornerRadius, _cornerRadius);
        painter.fillPath(shape, *_background);
    }
    // Feedback tints the content colour over whatever is behind, so it never reads as a state.
    if (isDown() || _hovered) {
        QColor tint = _contentColor;
        tint.setAlphaF(isDown() ? 0.16f : 0.08f);
        QPainterPath shape;
        shape.addRoundedRect(frame, _cornerRadius, _cornerRadius);
        painter.fillPath(shape, tint);
    }
    if (hasFocus() && _keyboardFocus) {
        painter.setPen(QPen(_contentColor, 1));
        painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), _cornerRadius, _cornerRadius);
    }

    // The content row is centred; with a fixed content width its start stays put.
    int x = (width() - contentWidth()) / 2;
    const int icon = iconSize();
    if (icon > 0) {
        const QPixmap pixmap =
            icons::pixmap(_iconName, _contentColor, icon, painter.device()->devicePixelRatioF());
        painter.drawPixmap(x, (height() - icon) / 2, pixmap);
        x += icon + iconGap;
    }
    painter.setPen(_contentColor);
    painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void FlatButton::focusInEvent(QFocusEvent* event) {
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
