#include "ui/preview_pane.h"

#include "ui/flat_button.h"
#include "ui/ui_colors.h"
#include "ui/zoom_view.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace brindle {

namespace {

constexpr int margin = 12;
constexpr int captionHeight = 40;
// Large enough for the pane at any sensible width, small enough to load in a blink: JPEG
// decodes straight to a fraction of its size.
const QSize previewBound(1024, 1024);
// Every pixel of any camera's picture; beyond it (a stitched panorama) the detail is scaled down
// rather than taking gigabytes.
const QSize detailBound(12000, 12000);

void fillWith(QWidget* widget, QRgb background) {
    widget->setAutoFillBackground(true);
    QPalette colors = widget->palette();
    colors.setColor(QPalette::Window, color(background));
    widget->setPalette(colors);
}

void openWithDesktop(const QString& path) {
    if (!path.isEmpty()) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// The menu of a picture: the same on the pane and in its window.
void pictureMenu(QWidget* owner, const QPoint& at, const QString& path, ZoomView* view) {
    QMenu menu(owner);
    menu.addAction(PreviewPane::tr("Open in Default Viewer"), owner,
                   [path] { openWithDesktop(path); });
    menu.addSeparator();
    menu.addAction(PreviewPane::tr("Zoom In"), view, &ZoomView::zoomIn);
    menu.addAction(PreviewPane::tr("Zoom Out"), view, &ZoomView::zoomOut);
    menu.addAction(PreviewPane::tr("Fit"), view, &ZoomView::fit);
    menu.addAction(PreviewPane::tr("100 %"), view, &ZoomView::actualSize);
    menu.exec(at);
}

} // namespace

LoadedPicture LoadedPicture::load(const QString& path, const QSize& bound) {
    QImageReader reader(path);
    // The way the camera held it, as the photographer saw it.
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid() && (stored.width() > bound.width() || stored.height() > bound.height()))
        reader.setScaledSize(stored.scaled(bound, Qt::KeepAspectRatio));
    LoadedPicture result{reader.read(), stored, false};
    if (result.image.isNull()) return {};
    const QImageIOHandler::Transformations turn = reader.transformation();
    result.turned = turn != QImageIOHandler::TransformationNone;
    if (turn.testFlag(QImageIOHandler::TransformationRotate90)) result.fullSize.transpose();
    if (!result.fullSize.isValid()) result.fullSize = result.image.size();
    return result;
}

PreviewPane::PreviewPane(QWidget* keyScope, QWidget* parent)
    : QWidget(parent), _view(new ZoomView(this)),
      _bar(new ZoomBar(_view, keyScope != nullptr ? keyScope : this, this)),
      _openButton(
          _bar->addButton(QStringLiteral("open_external"), tr("Open in the default viewer"))) {
    setObjectName(QStringLiteral("previewPane"));
    fillWith(this, UIColors::gray1);
    setMinimumWidth(200);
    _view->setObjectName(QStringLiteral("previewZoom"));
    // Panned by dragging: scroll bars would take room from a narrow pane.
    _view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _view->setToolTip(tr("Wheel or +/− to zoom, drag to move, double-click for full size"));
    _openButton->setObjectName(QStringLiteral("openInViewerButton"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(6);
    column->addWidget(_view, 1);
    column->addWidget(_bar);
    // The caption is drawn by the pane below the bar.
    column->addSpacing(captionHeight);
    connect(&_watcher, &QFutureWatcher<LoadedPicture>::finished, this, &PreviewPane::takeLoaded);
    connect(&_detailWatcher, &QFutureWatcher<LoadedPicture>::finished, this,
            &PreviewPane::takeDetail);
    connect(_view, &ZoomView::zoomChanged, this, &PreviewPane::loadDetailIfZoomedPast);
    connect(_view, &ZoomView::doubleClicked, this, &PreviewPane::openWindow);
    connect(_openButton, &QAbstractButton::clicked, this, &PreviewPane::openInDefaultViewer);
    clear();
}

void PreviewPane::showPhoto(const QString& path, const QString& caption,
                            const QList<QPolygonF>& corners, const QSize& cornersIn) {
    _caption = caption;
    const bool outlineMoved = corners != _corners || cornersIn != _cornersIn;
    _corners = corners;
    _cornersIn = cornersIn;
    if (path != _path) {
        _path = path;
        _picture = {};
        _loading = true;
        _detailAsked = false;
        _view->showMessage(tr("Loading…"));
        _bar->setVisible(true);
        _openButton->setEnabled(true);
        // A load still under way for another row finishes unseen: only the last one counts.
        _watcher.setFuture(QtConcurrent::run(&LoadedPicture::load, path, previewBound));
    } else if (outlineMoved && !_picture.image.isNull()) {
        _view->setOutlines(outlines());
    }
    update();
}

void PreviewPane::clear() {
    _path.clear();
    _caption.clear();
    _corners.clear();
    _picture = {};
    _loading = false;
    _view->showMessage(tr("Select a photo to see it here"));
    _bar->setVisible(false);
    update();
}

const QImage& PreviewPane::picture() const {
    return _picture.image;
}

QList<QPolygonF> PreviewPane::outlines() const {
    if (_picture.turned || _picture.fullSize.isEmpty()) return {};
    // From the pixels the decoder read to those of the picture on disk.
    const QSize source = _cornersIn.isValid() ? _cornersIn : _picture.fullSize;
    const QTransform toPicture =
        QTransform::fromScale(double(_picture.fullSize.width()) / source.width(),
                              double(_picture.fullSize.height()) / source.height());
    QList<QPolygonF> outlines;
    for (const QPolygonF& corners : _corners)
        if (corners.size() >= 3) outlines.append(toPicture.map(corners));
    return outlines;
}

void PreviewPane::showPicture() {
    if (_picture.image.isNull())
        _view->showMessage(tr("No preview for this file"));
    else
        _view->setPicture(_picture.image, _picture.fullSize, outlines());
}

void PreviewPane::takeLoaded() {
    if (_watcher.isCanceled() || _path.isEmpty()) return;
    _picture = _watcher.result();
    _loading = false;
    showPicture();
    update();
    emit loaded(_path);
}

void PreviewPane::loadDetailIfZoomedPast() {
    const QImage& image = _picture.image;
    if (_detailAsked || image.isNull() || image.size() == _picture.fullSize) return;
    // More screen pixels than the preview holds: the rest of the picture's pixels are wanted.
    if (_view->scale() * _picture.fullSize.width() <= image.width()) return;
    _detailAsked = true;
    _detailPath = _path;
    _detailWatcher.setFuture(QtConcurrent::run(&LoadedPicture::load, _path, detailBound));
}

void PreviewPane::takeDetail() {
    // Asked for a row the keyboard has left: another photograph of the same camera would take
    // its pixels.
    if (_detailPath != _path) return;
    const LoadedPicture detail = _detailWatcher.result();
    // The file changed under the pane: the preview stays.
    if (detail.image.isNull() || detail.fullSize != _picture.fullSize) return;
    _picture = detail;
    showPicture();
}

QRect PreviewPane::pictureRect() const {
    const QRectF drawn = _view->pictureRect();
    if (drawn.isNull()) return {};
    return drawn.translated(_view->viewport()->mapTo(this, QPoint(0, 0))).toRect();
}

void PreviewPane::openInDefaultViewer() const {
    openWithDesktop(_path);
}

void PreviewPane::openWindow(QPointF spot) {
    if (_picture.image.isNull()) return;
    delete _window;
    _window = new PhotoWindow(_path, _picture, outlines(), this);
    _window->show();
    _window->zoomView()->actualSize();
    _window->zoomView()->centreOn(spot);
}

void PreviewPane::paintEvent(QPaintEvent*) {
    if (_path.isEmpty()) return;
    QPainter painter(this);
    painter.setPen(color(UIColors::text));
    const QRect caption(margin, height() - margin - captionHeight, width() - 2 * margin,
                        captionHeight);
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap,
                     painter.fontMetrics().elidedText(_caption, Qt::ElideMiddle, caption.width()));
}

void PreviewPane::contextMenuEvent(QContextMenuEvent* event) {
    if (_path.isEmpty()) return;
    pictureMenu(this, event->globalPos(), _path, _view);
}

PhotoWindow::PhotoWindow(const QString& path, const LoadedPicture& picture,
                         const QList<QPolygonF>& outlines, QWidget* parent)
    : QWidget(parent, Qt::Window), _path(path), _fullSize(picture.fullSize), _outlines(outlines),
      _view(new ZoomView(this)) {
    setObjectName(QStringLiteral("photoWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QFileInfo(path).fileName());
    fillWith(this, UIColors::gray1);
    _view->setObjectName(QStringLiteral("photoZoom"));
    auto* bar = new ZoomBar(_view, this, this);
    FlatButton* open =
        bar->addButton(QStringLiteral("open_external"), tr("Open in the default viewer"));
    connect(open, &QAbstractButton::clicked, this, [this] { openWithDesktop(_path); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    column->addWidget(_view, 1);
    column->addWidget(bar);
    _view->setPicture(picture.image, picture.fullSize, outlines);
    // Most of the screen: the point is to see more than the pane can.
    const QScreen* screen = parent != nullptr && parent->screen() != nullptr
                                ? parent->screen()
                                : QGuiApplication::primaryScreen();
    const QSize room = screen != nullptr ? screen->availableGeometry().size() : QSize(1280, 800);
    resize(room * 0.8);
    if (picture.image.size() == picture.fullSize) return;
    connect(&_watcher, &QFutureWatcher<LoadedPicture>::finished, this, [this] {
        const LoadedPicture detail = _watcher.result();
        if (!detail.image.isNull() && detail.fullSize == _fullSize)
            _view->setPicture(detail.image, detail.fullSize, _outlines);
    });
    _watcher.setFuture(QtConcurrent::run(&LoadedPicture::load, path, detailBound));
}

PhotoWindow::~PhotoWindow() {
    // Not waited for: the load finishes on its thread and its picture is dropped.
    _watcher.cancel();
}

void PhotoWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PhotoWindow::contextMenuEvent(QContextMenuEvent* event) {
    pictureMenu(this, event->globalPos(), _path, _view);
}

} // namespace brindle
