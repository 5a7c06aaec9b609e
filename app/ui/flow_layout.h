// A row of controls that goes on in a new line where the width ends, as text does: the token chips
// and the roster's columns are as many as the template and the roster make them, and each must
// stay whole and legible in the smallest window, in any language.
#pragma once

#include <QLayout>
#include <QList>

namespace brindle {

class FlowLayout : public QLayout {
  public:
    explicit FlowLayout(QWidget* parent = nullptr);
    ~FlowLayout() override;

    void setSpacings(int horizontal, int vertical);

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(_items.size()); }
    QLayoutItem* itemAt(int index) const override { return _items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // Its widest and its tallest control; the height its lines need at a width is heightForWidth.
    QSize minimumSize() const override;
    // Every control on one line.
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

  private:
    // Lays the items out in `rect` (only measures when `apply` is false); the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> _items;
    int _horizontal = 8;
    int _vertical = 6;
};

} // namespace brindle
