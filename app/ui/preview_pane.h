// The picture of the selected row, beside the table: with the outline of the code where the
// decoder found one, and a zoom close enough to read a card by eye, so that an unreadable card can
// be typed in by hand. A double click shows the picture in a window of its own.
#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QPointer>
#include <QPolygonF>
#include <QWidget>

namespace brindle {

class FlatButton;
class PhotoWindow;
class ZoomBar;
class ZoomView;

// A picture as read for the screen.
struct LoadedPicture {
    QImage image;
    // The picture's own size, the way the camera held it; `image` may be smaller.
    QSize fullSize;
    // The picture was turned on loading: the decoder's corners, taken from it as stored, would
    // fall elsewhere.
    bool turned = false;

    // Reads `path` no larger than `bound`. Runs on any thread.
    static LoadedPicture load(const QString& path, const QSize& bound);
};

class PreviewPane : public QWidget {
    Q_OBJECT
  public:
    // The zoom's keys act while the focus is anywhere in `keyScope` (the pane itself by default):
    // the page's, so that "+" zooms while the keyboard is in the table.
    explicit PreviewPane(QWidget* keyScope = nullptr, QWidget* parent = nullptr);

    // What to show. `corners` are the corners of each code as the decoder gives them, in the
    // pixels of a picture of `cornersIn` (by default the full picture on disk; a raw's decoder
    // reads its embedded preview, which may be smaller); empty when there is no code or it was
    // not located. A path shown already is not loaded again.
    void showPhoto(const QString& path, const QString& caption,
                   const QList<QPolygonF>& corners = {}, const QSize& cornersIn = {});
    // The same for a picture of one code.
    void showPhoto(const QString& path, const QString& caption, const QPolygonF& corners,
                   const QSize& cornersIn = {}) {
        showPhoto(path, caption, QList<QPolygonF>{corners}, cornersIn);
    }
    void clear();

    const QString& path() const { return _path; }
    bool loading() const { return _loading; }
    // The picture as loaded (scaled down until a zoom asks for more), null while loading or when
    // it cannot be shown.
    const QImage& picture() const;
    // Where the whole picture is drawn in the pane, reaching past the view when zoomed.
    QRect pictureRect() const;
    ZoomView* zoomView() const { return _view; }
    // The window of the picture at full size, while one is open.
    PhotoWindow* photoWindow() const { return _window; }

    // Hands the picture to the application the desktop opens such files with.
    void openInDefaultViewer() const;
    // Shows the picture in a window of its own at 100 %, `spot` (in the picture's pixels) in its
    // middle.
    void openWindow(QPointF spot);

    QSize sizeHint() const override { return {320, 320}; }

  signals:
    // The picture of `path` has been loaded, or has failed to load.
    void loaded(const QString& path);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void takeLoaded();
    void takeDetail();
    void loadDetailIfZoomedPast();
    QList<QPolygonF> outlines() const;
    void showPicture();

    QString _path;
    QString _caption;
    QList<QPolygonF> _corners;
    QSize _cornersIn;
    LoadedPicture _picture;
    bool _loading = false;
    bool _detailAsked = false;
    QString _detailPath; // of the last load of every pixel
    ZoomView* _view;
    ZoomBar* _bar;
    FlatButton* _openButton;
    QPointer<PhotoWindow> _window;
    QFutureWatcher<LoadedPicture> _watcher;
    QFutureWatcher<LoadedPicture> _detailWatcher;
};

// The picture at full size in a window of its own, with the same zoom; Escape closes it.
class PhotoWindow : public QWidget {
    Q_OBJECT
  public:
    // Starts from what the pane has and loads every pixel of the picture meanwhile.
    PhotoWindow(const QString& path, const LoadedPicture& picture, const QList<QPolygonF>& outlines,
                QWidget* parent);
    ~PhotoWindow() override;

    ZoomView* zoomView() const { return _view; }
    const QString& path() const { return _path; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    QString _path;
    QSize _fullSize;
    QList<QPolygonF> _outlines;
    ZoomView* _view;
    QFutureWatcher<LoadedPicture> _watcher;
};

} // namespace brindle
