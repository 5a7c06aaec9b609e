/*
 * Draws a picture scaled and scrolled in a view, with outlines on top, and gives it a bar of zoom
 * controls. _scale, in view pixels per pixel of the full-size picture, and the two scroll bars fix
 * where the picture lies; pictureRect turns them into view coordinates for painting, outlines,
 * zooming about a point and double clicks. After a change of _scale, updateRanges has to run
 * before new scroll values are set, as a scroll bar cuts values to its range. The bar refreshes
 * its percentage on zoomChanged.
 */
#include "ui/zoom_view.h"

#include "ui/flat_button.h"
#include "ui/ui_colors.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace brindle {

namespace {

// The scroll range along one side: what of the scaled picture the viewport cannot hold.
int overhang(double content, int viewport) {
    // A fitted picture may come out a hair wider than its view in floating point; that hair
    // must not bring up a scroll bar, which would shrink the view and change the fit.
    return std::max(0, int(std::ceil(content - 0.01)) - viewport);
}

} // namespace

ZoomView::ZoomView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    // The owner's background shows around a picture smaller than the view.
    viewport()->setAutoFillBackground(false);
}

double ZoomView::fitScale() const {
    if (_fullSize.isEmpty()) return 1;
    const QSize room = viewport()->size();
    // The tighter side decides: 6000 by 4000 in a view of 900 by 800 gives 0.15 and 0.2, so 0.15.
    // The clamp below never enlarges a small picture, and its lower bound keeps the scale above
    // zero, since other methods divide by it.
    const double fit = std::min(double(room.width()) / _fullSize.width(),
                                double(room.height()) / _fullSize.height());
    return std::clamp(fit, 1e-3, 1.0);
}

void ZoomView::setPicture(const QImage& image, const QSize& fullSize,
                          const QList<QPolygonF>& outlines) {
    // Taken before the fields are overwritten. Sameness means equal full size, so a sharper image
    // can replace a coarse one without losing zoom and place. Without a valid fullSize the test
    // fails and the view returns to the fit.
    const bool samePicture = !_image.isNull() && fullSize == _fullSize;
    _image = image;
    // Scale, outlines and double clicks count in full-size pixels, even when the image itself
    // holds fewer.
    _fullSize = fullSize.isValid() ? fullSize : image.size();
    _outlines = outlines;
    _message.clear();
    if (!samePicture) {
        _fitted = true;
        _scale = fitScale();
        updateRanges();
        emit zoomChanged();
    }
    updateCursor();
    viewport()->update();
}

void ZoomView::setOutlines(const QList<QPolygonF>& outlines) {
    _outlines = outlines;
    viewport()->update();
}

void ZoomView::showMessage(const QString& message) {
    // The null image marks that a message is up: zoomTo and the wheel return at once on it, and
    // the next setPicture starts fitted.
    _image = QImage();
    _fullSize = QSize();
    _outlines.clear();
    _message = message;
    _fitted = true;
    _scale = 1;
    updateRanges();
    updateCursor();
    viewport()->update();
    emit zoomChanged();
}

// The picture's place in the viewport, null without an image. 6000 by 4000 at 0.15 measures 900 by
// 600; in a view of 900 by 800 it lands at x 0 and y 100, half of the spare 200.
QRectF ZoomView::pictureRect() const {
    if (_image.isNull()) return {};
    const QSizeF content = QSizeF(_fullSize) * _scale;
    const QSize room = viewport()->size();
    // A side smaller than the view is centred on it; a larger one starts where it is scrolled to.
    // On whole pixels, so that the picture's edges and the outline stay sharp.
    const double x = content.width() <= room.width()
                         ? std::floor((room.width() - content.width()) / 2)
                         : -horizontalScrollBar()->value();
    const double y = content.height() <= room.height()
                         ? std::floor((room.height() - content.height()) / 2)
                         : -verticalScrollBar()->value();
    return {QPointF(x, y), content};
}

QList<QPolygonF> ZoomView::shownOutlines() const {
    const QRectF drawn = pictureRect();
    if (drawn.isNull()) return {};
    // Scales a point first, then moves it: at scale 0.15 with the picture at (0, 100), outline
    // point (2000, 1000) is shown at (300, 250).
    const QTransform shown =
        QTransform::fromTranslate(drawn.left(), drawn.top()).scale(_scale, _scale);
    QList<QPolygonF> outlines;
    for (const QPolygonF& outline : _outlines)
        if (outline.size() >= 3) outlines.append(shown.map(outline));
    return outlines;
}

QPolygonF ZoomView::shownOutline() const {
    return shownOutlines().value(0);
}

QPointF ZoomView::viewCentre() const {
    // Through QRectF, because the centre of a QRect is rounded to whole pixels.
    return QRectF(viewport()->rect()).center();
}

bool ZoomView::pannable() const {
    return horizontalScrollBar()->maximum() > 0 || verticalScrollBar()->maximum() > 0;
}

void ZoomView::zoomIn() {
    zoomTo(_scale * zoomStep, viewCentre());
}

void ZoomView::zoomOut() {
    zoomTo(_scale / zoomStep, viewCentre());
}

void ZoomView::fit() {
    zoomTo(fitScale(), viewCentre());
}

void ZoomView::actualSize() {
    zoomTo(1, viewCentre());
}

void ZoomView::zoomTo(double scale, QPointF anchor) {
    if (_image.isNull()) return;
    const double fit = fitScale();
    // The upper limit is never below the lower one, which std::clamp requires.
    scale = std::clamp(scale, fit, std::max(maxScale, fit));
    // The point of the picture under the anchor, in the picture's pixels, before the change.
    const QRectF before = pictureRect();
    const QPointF spot = (anchor - before.topLeft()) / _scale;
    // Scale and _fitted are both set before updateRanges, which can show or hide a scroll bar and
    // so resize the viewport; resizeEvent would put the scale back to the fit if _fitted were
    // still true.
    _scale = scale;
    _fitted = std::abs(scale - fit) < 1e-9;
    updateRanges();
    // Puts spot back under the anchor. From scale 0.5 to 1, with the picture at (-100, -50) and
    // the anchor at (400, 300), spot is (1000, 700) and the bars go to 600 and 400. A side that
    // fits has range 0 and stays centred.
    horizontalScrollBar()->setValue(int(std::lround(spot.x() * scale - anchor.x())));
    verticalScrollBar()->setValue(int(std::lround(spot.y() * scale - anchor.y())));
    updateCursor();
    viewport()->update();
    emit zoomChanged();
}

// Takes spot in full-size picture pixels. Near an edge the bars stop at their limits, so spot then
// ends up off the centre.
void ZoomView::centreOn(QPointF spot) {
    const QPointF centre = viewCentre();
    horizontalScrollBar()->setValue(int(std::lround(spot.x() * _scale - centre.x())));
    verticalScrollBar()->setValue(int(std::lround(spot.y() * _scale - centre.y())));
}

void ZoomView::updateRanges() {
    const QSizeF content = QSizeF(_fullSize) * _scale;
    const QSize room = viewport()->size();
    // A side of 6000 at scale 0.2 is 1200 long, so a view of 900 gets a range of 0 to 300.
    horizontalScrollBar()->setRange(0,
                                    _image.isNull() ? 0 : overhang(content.width(), room.width()));
    verticalScrollBar()->setRange(0,
                                  _image.isNull() ? 0 : overhang(content.height(), room.height()));
    horizontalScrollBar()->setPageStep(room.width());
    verticalScrollBar()->setPageStep(room.height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

void ZoomView::updateCursor() {
    if (_dragging)
        viewport()->setCursor(Qt::ClosedHandCursor);
    else if (pannable())
        viewport()->setCursor(Qt::OpenHandCursor);
    else
        viewport()->unsetCursor();
}

// Also runs when a scroll bar comes or goes. A fitted picture follows the new size; one zoomed in
// keeps its scale unless the fit has grown past it.
void ZoomView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (_fitted && !_image.isNull()) {
        const double fit = fitScale();
        const bool changed = std::abs(fit - _scale) > 1e-9;
        _scale = fit;
        updateRanges();
        if (changed) emit zoomChanged();
    } else {
        // Zoomed in, the picture may now be smaller than a larger view: never below the fit.
        if (!_image.isNull() && _scale < fitScale()) {
            // Through zoomTo this already sets ranges and cursor and sends the signal, hence the
            // return.
            fit();
            return;
        }
        updateRanges();
    }
    updateCursor();
}

void ZoomView::scrollContentsBy(int, int) {
    // Nothing is moved here: painting reads the bars through pictureRect, so a repaint is enough.
    viewport()->update();
}

void ZoomView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    if (_image.isNull()) {
        painter.setPen(color(UIColors::text));
        painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap, _message);
        return;
    }
    const QRectF whole = pictureRect();
    const QRectF shown = whole.intersected(QRectF(viewport()->rect()));
    if (shown.isEmpty()) return;
    // Only what is in view is drawn: at eight times a 24 MP picture, the whole
    // would be a canvas of billions of pixels.
    const double across = _image.width() / whole.width();
    const double down = _image.height() / whole.height();
    const QRectF source((shown.left() - whole.left()) * across, (shown.top() - whole.top()) * down,
                        shown.width() * across, shown.height() * down);
    // Smoothed while an image pixel covers less than two screen pixels; beyond that the pixels
    // themselves are what a person zooms in to see.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, across > 0.5);
    painter.drawImage(shown, _image, source);
    const QList<QPolygonF> outlines = shownOutlines();
    if (outlines.isEmpty()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color(codeOutlineColor), 3));
    painter.setBrush(Qt::NoBrush);
    for (const QPolygonF& outline : outlines)
        painter.drawPolygon(outline);
}

void ZoomView::wheelEvent(QWheelEvent* event) {
    if (_image.isNull()) return;
    const int notches = event->angleDelta().y();
    if (notches == 0) return;
    // One wheel notch is 120, so a finer wheel sending 60 twice zooms as far as one full notch.
    // The pointer is the anchor.
    zoomTo(_scale * std::pow(zoomStep, notches / 120.0), event->position());
    event->accept();
}

void ZoomView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pannable()) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    _dragging = true;
    _dragStart = event->position().toPoint();
    // Moves are measured from these values rather than from the last move, so the cuts at the
    // bars' limits do not add up during a drag.
    _scrollAtDragStart = {horizontalScrollBar()->value(), verticalScrollBar()->value()};
    updateCursor();
    event->accept();
}

void ZoomView::mouseMoveEvent(QMouseEvent* event) {
    if (!_dragging) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // The picture follows the hand.
    const QPoint moved = event->position().toPoint() - _dragStart;
    // Subtracted, since a larger scroll value shifts the picture left: from 200, a move of 30 to
    // the right gives 170.
    horizontalScrollBar()->setValue(_scrollAtDragStart.x() - moved.x());
    verticalScrollBar()->setValue(_scrollAtDragStart.y() - moved.y());
    event->accept();
}

void ZoomView::mouseReleaseEvent(QMouseEvent* event) {
    if (_dragging && event->button() == Qt::LeftButton) {
        _dragging = false;
        updateCursor();
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void ZoomView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !_image.isNull()) {
        // Sends full-size picture pixels, the reverse of shownOutlines. A click beside the picture
        // is sent too, with a coordinate below zero or beyond the size.
        emit doubleClicked((event->position() - pictureRect().topLeft()) / _scale);
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

const QList<QKeySequence>& ZoomBar::zoomInKeys() {
    // "+" needs Shift on many keyboards, and "=" is the same key without it.
    static const QList<QKeySequence> keys{QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal),
                                          QKeySequence(QKeySequence::ZoomIn)};
    return keys;
}

const QList<QKeySequence>& ZoomBar::zoomOutKeys() {
    static const QList<QKeySequence> keys{QKeySequence(Qt::Key_Minus),
                                          QKeySequence(QKeySequence::ZoomOut)};
    return keys;
}

ZoomBar::ZoomBar(ZoomView* view, QWidget* keyScope, QWidget* parent)
    : QWidget(parent), _view(view), _scale(new QLabel(this)) {
    setObjectName(QStringLiteral("zoomBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    FlatButton* out = button(QStringLiteral("−"), tr("Zoom out (−)"));
    out->setObjectName(QStringLiteral("zoomOutButton"));
    FlatButton* in = button(QStringLiteral("+"), tr("Zoom in (+)"));
    in->setObjectName(QStringLiteral("zoomInButton"));
    FlatButton* fit = button(tr("Fit"), tr("The whole picture"));
    fit->setObjectName(QStringLiteral("zoomFitButton"));
    FlatButton* actual = button(tr("100 %"), tr("One pixel of the picture to one of the screen"));
    actual->setObjectName(QStringLiteral("zoomActualButton"));
    QFont small = _scale->font();
    small.setPixelSize(12);
    _scale->setFont(small);
    QPalette colors = _scale->palette();
    colors.setColor(QPalette::WindowText, color(UIColors::text));
    _scale->setPalette(colors);
    _scale->setObjectName(QStringLiteral("zoomScale"));
    // Wide enough for "800 %", so the buttons do not move as the figure changes.
    _scale->setMinimumWidth(_scale->fontMetrics().horizontalAdvance(QStringLiteral("800 %")) + 4);
    _scale->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    _scale->setAlignment(Qt::AlignCenter);
    row->addWidget(out);
    row->addWidget(_scale);
    row->addWidget(in);
    row->addWidget(fit);
    row->addWidget(actual);
    row->addStretch(1);
    connect(out, &QAbstractButton::clicked, view, &ZoomView::zoomOut);
    connect(in, &QAbstractButton::clicked, view, &ZoomView::zoomIn);
    connect(fit, &QAbstractButton::clicked, view, &ZoomView::fit);
    connect(actual, &QAbstractButton::clicked, view, &ZoomView::actualSize);
    connect(view, &ZoomView::zoomChanged, this, &ZoomBar::showScale);

    for (const auto& [keys, act] : {std::pair{zoomInKeys(), &ZoomView::zoomIn},
                                    std::pair{zoomOutKeys(), &ZoomView::zoomOut}}) {
        // The actions belong to keyScope and answer only while it or a child has the focus, so the
        // same keys typed elsewhere are left alone.
        auto* action = new QAction(keyScope);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, view, act);
        keyScope->addAction(action);
    }
    showScale();
}

FlatButton* ZoomBar::button(const QString& label, const QString& toolTip) {
    auto* made = new FlatButton(this);
    made->setText(label);
    made->setToolTip(toolTip);
    made->setLabelPixelSize(12);
    made->setBackground(color(UIColors::gray3));
    made->setContentColor(color(UIColors::text));
    made->setCornerRadius(4);
    made->setSidePadding(5);
    return made;
}

FlatButton* ZoomBar::addButton(const QString& icon, const QString& toolTip) {
    FlatButton* made = button(QString(), toolTip);
    made->setIconName(icon);
    // Lands after the stretch added in the constructor, so extra buttons stand at the far end of
    // the row.
    layout()->addWidget(made);
    return made;
}

void ZoomBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // In a pane too narrow for every control the figure gives way; the buttons all stay.
    const int spacing = static_cast<QHBoxLayout*>(layout())->spacing();
    // Sums what the row needs, added buttons included. With a figure of 50, four buttons of 40 and
    // a spacing of 2 it is 50 + 4 × 42 = 218, and a narrower bar hides the figure.
    int needed = _scale->minimumWidth();
    for (const FlatButton* each : findChildren<FlatButton*>())
        needed += each->sizeHint().width() + spacing;
    _scale->setVisible(width() >= needed);
}

QString ZoomBar::scaleText() const {
    return _scale->text();
}

void ZoomBar::showScale() {
    // Rounded to whole percent: a scale of 0.153 reads 15 %.
    _scale->setText(_view->image().isNull()
                        ? QString()
                        : QStringLiteral("%1 %").arg(std::lround(_view->scale() * 100)));
}

} // namespace brindle
