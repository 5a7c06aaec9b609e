#include "ui/preview_pane.h"

#include "ui/ui_colors.h"

#include <QImageReader>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace brindle {

namespace {

constexpr int margin = 12;
constexpr int captionHeight = 40;
// Large enough for the pane at any sensible width, small enough to load in a blink: JPEG
// decodes straight to a fraction of its size.
const QSize loadBound(1024, 1024);

} // namespace

PreviewPane::PreviewPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("previewPane"));
    setAutoFillBackground(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, color(UIColors::gray1));
    setPalette(colors);
    setMinimumWidth(200);
    connect(&_watcher, &QFutureWatcher<Loaded>::finished, this, &PreviewPane::takeLoaded);
}

PreviewPane::Loaded PreviewPane::load(const QString& path, const QSize& bound) {
    QImageReader reader(path);
    // The way the camera held it, as the photographer saw it.
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > bound.width() || full.height() > bound.height()))
        reader.setScaledSize(full.scaled(bound, Qt::KeepAspectRatio));
    Loaded result{reader.read(), full};
    // The corners are in the picture as stored; a turned picture would put them elsewhere.
    if (!result.image.isNull() && reader.transformation() != QImageIOHandler::TransformationNone)
        result.fullSize = QSize();
    return result;
}

void PreviewPane::showPhoto(const QString& path, const QString& caption, const QPolygonF& corners,
                            const QSize& cornersIn) {
    _caption = caption;
    _corners = corners;
    _cornersIn = cornersIn;
    if (path != _path) {
        _path = path;
        _picture = QImage();
        _fullSize = QSize();
        _loading = true;
        // A load still under way for another row finishes unseen: only the last one counts.
        _watcher.setFuture(QtConcurrent::run(&PreviewPane::load, path, loadBound));
    }
    update();
}

void PreviewPane::clear() {
    _path.clear();
    _caption.clear();
    _corners.clear();
    _picture = QImage();
    _loading = false;
    update();
}

void PreviewPane::takeLoaded() {
    if (_watcher.isCanceled() || _path.isEmpty()) return;
    const Loaded result = _watcher.result();
    _picture = result.image;
    _fullSize = result.fullSize;
    _loading = false;
    update();
    emit loaded(_path);
}

QRect PreviewPane::pictureRect() const {
    if (_picture.isNull()) return {};
    const QRect room = rect().adjusted(margin, margin, -margin, -margin - captionHeight);
    QSize size = _picture.size().scaled(room.size(), Qt::KeepAspectRatio);
    // Never drawn larger than loaded: a small picture stays sharp.
    if (size.width() > _picture.width()) size = _picture.size();
    QRect drawn(QPoint(0, 0), size);
    drawn.moveCenter(room.center());
    return drawn;
}

void PreviewPane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(color(UIColors::text));
    const QRect text = rect().adjusted(margin, margin, -margin, -margin);
    if (_path.isEmpty()) {
        painter.drawText(text, Qt::AlignCenter | Qt::TextWordWrap,
                         tr("Select a photo to see it here"));
        return;
    }
    const QRect caption(text.left(), text.bottom() - captionHeight, text.width(), captionHeight);
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap,
                     painter.fontMetrics().elidedText(_caption, Qt::ElideMiddle, caption.width()));
    if (_picture.isNull()) {
        painter.drawText(text.adjusted(0, 0, 0, -captionHeight), Qt::AlignCenter | Qt::TextWordWrap,
                         _loading ? tr("Loading…") : tr("No preview for this file"));
        return;
    }
    const QRect drawn = pictureRect();
    painter.drawImage(drawn, _picture);
    if (_corners.size() < 3 || !_fullSize.isValid()) return;
    const QSize source = _cornersIn.isValid() ? _cornersIn : _fullSize;
    const QTransform toPane = QTransform::fromTranslate(drawn.left(), drawn.top())
                                  .scale(double(drawn.width()) / source.width(),
                                         double(drawn.height()) / source.height());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color(codeOutlineColor), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(toPane.map(_corners));
}

} // namespace brindle
