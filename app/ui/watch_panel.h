// What a photographer looks at between shots while a folder is watched: the subject being shot,
// large, and the last frames that landed, each with the name it got; and the button that ends
// the session.
#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;
class QHBoxLayout;

namespace brindle {

class FlatButton;
class PageState;

class WatchPanel : public QWidget {
    Q_OBJECT
  public:
    WatchPanel(PageState& state, QWidget* parent);

    // Shown while a session is under way, from the page as it stands.
    void build();

    // How many of the last frames are shown.
    static constexpr int frameCount = 5;

  private:
    QPixmap _thumbnail(const QString& path);

    PageState& _state;
    QLabel* _folder = nullptr;
    QLabel* _subject = nullptr;
    QWidget* _frames = nullptr;
    QHBoxLayout* _frameRow = nullptr;
    FlatButton* _stopButton = nullptr;
    QHash<QString, QPixmap> _thumbnails; // of the frames shown, by path
};

} // namespace brindle
