// The picture of the selected row, beside the table: large enough to read a card by eye, with the
// outline of the code where the decoder found one, so an unreadable card can be typed in by hand.
#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QPolygonF>
#include <QWidget>

class QLabel;

namespace brindle {

class PreviewPane : public QWidget {
    Q_OBJECT
  public:
    explicit PreviewPane(QWidget* parent = nullptr);

    // What to show. `corners` are the code's corners as the decoder gives them, in the pixels of
    // a picture of `cornersIn` (by default the full picture on disk; a raw's decoder reads its
    // embedded preview, which may be smaller); empty when there is no code or it was not
    // located. A path shown already is not loaded again.
    void showPhoto(const QString& path, const QString& caption, const QPolygonF& corners = {},
                   const QSize& cornersIn = {});
    void clear();

    const QString& path() const { return _path; }
    bool loading() const { return _loading; }
    // The picture as loaded (scaled down), null while loading or when it cannot be shown.
    const QImage& picture() const { return _picture; }
    // Where the picture is drawn in the pane, for the tests.
    QRect pictureRect() const;

    QSize sizeHint() const override { return {320, 320}; }

  signals:
    // The picture of `path` has been loaded, or has failed to load.
    void loaded(const QString& path);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Loaded {
        QImage image;
        QSize fullSize; // of the picture on disk, which the corners refer to
    };
    static Loaded load(const QString& path, const QSize& bound);
    void takeLoaded();

    QString _path;
    QString _caption;
    QPolygonF _corners;
    QSize _cornersIn;
    QImage _picture;
    QSize _fullSize;
    bool _loading = false;
    QFutureWatcher<Loaded> _watcher;
};

} // namespace brindle
