#include "ui/drop_area.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QVBoxLayout>

namespace brindle {

DropArea::DropArea(QWidget* child, QWidget* parent) : QWidget(parent) {
    setAcceptDrops(true);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

void DropArea::setBackground(const QColor& color) {
    if (color == background()) return;
    QPalette colors = palette();
    colors.setColor(QPalette::Window, color);
    setPalette(colors);
}

QColor DropArea::background() const {
    return palette().color(QPalette::Window);
}

QStringList DropArea::localPaths(const QMimeData* mime) {
    QStringList paths;
    if (mime == nullptr) return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    return paths;
}

void DropArea::dragEnterEvent(QDragEnterEvent* event) {
    // Only a drag that brings files is taken, so text or a web link shows no highlight.
    if (localPaths(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    _hovering = true;
    emit dragEntered();
}

void DropArea::dragMoveEvent(QDragMoveEvent* event) {
    // Moves inside the area mean nothing; they only keep the drag accepted.
    event->acceptProposedAction();
}

void DropArea::dragLeaveEvent(QDragLeaveEvent* event) {
    event->accept();
    if (!_hovering) return;
    _hovering = false;
    emit dragExited();
}

void DropArea::dropEvent(QDropEvent* event) {
    const QStringList paths = localPaths(event->mimeData());
    // Qt ends a drop without a leave; the page counts on hearing one before every drop.
    _hovering = false;
    emit dragExited();
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit dropped(paths);
}

} // namespace brindle
