// A drop target for files and folders from the desktop: wraps one child, fills itself with a
// background colour, and reports a drag entering, a drag leaving and the dropped paths. Every
// drop is reported as a leave first, so whoever lit up on the enter is told to go dark.
#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

class QMimeData;

namespace brindle {

class DropArea : public QWidget {
    Q_OBJECT
  public:
    explicit DropArea(QWidget* child, QWidget* parent = nullptr);

    void setBackground(const QColor& color);
    QColor background() const;

    // The local paths of a drag's items, in the order the drag lists them; items that are not
    // local files (a web address, say) are left out.
    static QStringList localPaths(const QMimeData* mime);

  signals:
    void dragEntered();
    void dragExited();
    void dropped(const QStringList& paths);

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    bool _hovering = false;
};

} // namespace brindle
