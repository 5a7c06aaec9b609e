// A photograph looked at closely: fitted to its view until the person zooms (the wheel, around
// the pointer; the keys and buttons of a ZoomBar), dragged to pan once it is larger than the view,
// and the outline of a code drawn over it at whatever scale it is shown.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QKeySequence>
#include <QList>
#include <QPolygonF>

class QLabel;

namespace brindle {

class FlatButton;

class ZoomView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    // Far enough to count the modules of a code from a card a few pixels wide.
    static constexpr double maxScale = 8.0;
    // One wheel notch, one key press, one button press.
    static constexpr double zoomStep = 1.25;

    explicit ZoomView(QWidget* parent = nullptr);

    // `image` may hold fewer pixels than the picture (a preview decoded at a fraction of its size):
    // `fullSize` is the picture's own size, in whose pixels the scale and `outlines` are given:
    // one for each code in the picture.
    // A new picture is fitted; the same picture with more pixels (`fullSize` unchanged) keeps the
    // zoom and the place the person is looking at.
    void setPicture(const QImage& image, const QSize& fullSize,
                    const QList<QPolygonF>& outlines = {});
    void setOutlines(const QList<QPolygonF>& outlines);
    // No picture: `message` is said in its place.
    void showMessage(const QString& message);

    const QImage& image() const { return _image; }
    const QSize& fullSize() const { return _fullSize; }
    // Screen pixels per pixel of the picture: 1 is "100 %".
    double scale() const { return _scale; }
    // The scale at which the whole picture fits the view, never above 1: a small picture stays
    // sharp.
    double fitScale() const;
    bool fitted() const { return _fitted; }
    // Where the whole picture lies in the viewport's coordinates, reaching past it when zoomed.
    QRectF pictureRect() const;
    // The outlines as drawn, in the viewport's coordinates; and the first of them, or none.
    QList<QPolygonF> shownOutlines() const;
    QPolygonF shownOutline() const;

  public slots:
    void zoomIn();
    void zoomOut();
    void fit();
    void actualSize();
    // To `scale`, keeping the point of the picture under `anchor` (viewport coordinates) there.
    void zoomTo(double scale, QPointF anchor);
    // Scrolls the point `spot` of the picture (in its pixels) to the middle of the view, as far
    // as the picture reaches.
    void centreOn(QPointF spot);

  signals:
    void zoomChanged();
    // At `spot` of the picture, in its pixels.
    void doubleClicked(QPointF spot);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    QPointF viewCentre() const;
    bool pannable() const;
    void updateRanges();
    void updateCursor();

    QImage _image;
    QSize _fullSize;
    QList<QPolygonF> _outlines;
    QString _message;
    double _scale = 1;
    bool _fitted = true;
    bool _dragging = false;
    QPoint _dragStart;
    QPoint _scrollAtDragStart;
};

// The zoom's controls in a row: out, the scale, in, Fit and "100 %", with room after them for the
// owner's own buttons; small enough for the narrowest picture pane. Its keys act on the view while
// focus is anywhere in `keyScope`, but not in a text field, which keeps its own "+" and "-".
class ZoomBar : public QWidget {
    Q_OBJECT
  public:
    static const QList<QKeySequence>& zoomInKeys();
    static const QList<QKeySequence>& zoomOutKeys();

    ZoomBar(ZoomView* view, QWidget* keyScope, QWidget* parent = nullptr);

    // A button with a bundled icon, in the bar's style, after the zoom's own.
    FlatButton* addButton(const QString& icon, const QString& toolTip);
    QString scaleText() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    FlatButton* button(const QString& label, const QString& toolTip);
    void showScale();

    ZoomView* _view;
    QLabel* _scale;
};

} // namespace brindle
