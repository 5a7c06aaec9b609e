// The one painted button of the screen: an optional rounded background, then an icon and a
// label in one content colour. The bar buttons, the chips, the dry-run toggle and Run/Stop are
// all drawn by it; what a press does and which colour means what belong to the page.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QStringList>
#include <optional>

namespace brindle {

class FlatButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit FlatButton(QWidget* parent = nullptr);

    // A bundled icon (see icons.h); empty for none.
    void setIconName(const QString& name);
    const QString& iconName() const { return _iconName; }
    // The colour of the icon and the label.
    void setContentColor(const QColor& color);
    const QColor& contentColor() const { return _contentColor; }
    // No background when empty.
    void setBackground(std::optional<QColor> color);
    void setCornerRadius(qreal radius);
    void setLabelPixelSize(int pixels);
    // Room left and right of the content; a row of small controls in a narrow pane takes less.
    void setSidePadding(int pixels);
    // The icon and label row is as wide as it is with the widest of `labels`, whichever is
    // shown, so swapping the label does not resize the button; none makes it as wide as its
    // content. Measured in the button's font, so a translation gets the room it needs.
    void setLabelsToFit(const QStringList& labels);

    // Where the label is drawn: the content row after the icon. Narrower than the label's text,
    // or reaching out of the button, only when the button is given less than its size hint.
    QRect labelArea() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    int iconSize() const;
    int contentWidth() const;

    QString _iconName;
    QColor _contentColor;
    std::optional<QColor> _background;
    qreal _cornerRadius = 4;
    QStringList _labelsToFit;
    int _sidePadding = 12;
    bool _hovered = false;
    bool _keyboardFocus = false; // a focus ring only for focus that came by keyboard
};

} // namespace brindle
