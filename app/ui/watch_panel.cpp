/*
 * Shows the folder being watched, the current subject in large type and thumbnails of the latest
 * frames. The constructor lays out the fixed widgets and connects only the stop button, so the
 * texts and frames change only when build is called. Each build reads the session and the file
 * list afresh, makes new frame tiles and swaps the thumbnail cache, which spares decoding again
 * the frames still on show.
 */
#include "ui/watch_panel.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"
#include "core/page/page_state.h"
#include "ui/flat_button.h"
#include "ui/plain_widgets.h"
#include "ui/ui_colors.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QVBoxLayout>

namespace brindle {

namespace {

constexpr int thumbnailHeight = 120;

} // namespace

WatchPanel::WatchPanel(PageState& state, QWidget* parent) : QWidget(parent), _state(state) {
    setObjectName(QStringLiteral("watchPanel"));
    setAutoFillBackground(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, color(UIColors::gray1));
    setPalette(colors);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);
    auto* head = new QHBoxLayout;
    _folder = textLabel(QString(), 13, this);
    _folder->setObjectName(QStringLiteral("watchFolderText"));
    _stopButton = new FlatButton(this);
    _stopButton->setObjectName(QStringLiteral("stopWatchingButton"));
    _stopButton->setIconName(QStringLiteral("stop"));
    _stopButton->setBackground(color(UIColors::gray3));
    _stopButton->setCornerRadius(6);
    connect(_stopButton, &QAbstractButton::clicked, this, [this] { _state._toggleWatching(); });
    head->addWidget(_folder, 1);
    head->addWidget(_stopButton);
    column->addLayout(head);
    // Large enough to read from a step away from the screen.
    _subject = textLabel(QString(), 32, this);
    _subject->setObjectName(QStringLiteral("watchSubject"));
    _subject->setTextFormat(Qt::PlainText);
    column->addWidget(_subject);
    // The tiles have a container of their own, so build can empty _frameRow without touching the
    // head line or the subject.
    _frames = new QWidget(this);
    _frameRow = new QHBoxLayout(_frames);
    _frameRow->setContentsMargins(0, 0, 0, 0);
    _frameRow->setSpacing(10);
    column->addWidget(_frames);
}

void WatchPanel::build() {
    const WatchSession* session = _state.watchSession();
    setVisible(session != nullptr);
    if (session == nullptr) {
        _thumbnails.clear();
        return;
    }
    const bool ending = session->ending();
    _folder->setText(ending ? tr("Ending the session: the last subject is renamed…")
                            : tr("Watching %1").arg(displayPath(_state.watchedFolder)));
    _stopButton->setText(QStringLiteral("  ") + tr("Stop Watching"));
    // The button toggles watching, so it takes no click while a session is already ending.
    _stopButton->setEnabled(!ending);
    _stopButton->setContentColor(color(ending ? UIColors::disabled : UIColors::text));
    _stopButton->setToolTip(tr("End the session; the last subject is renamed"));

    // The subject being shot: the group of the last frame in the list's order.
    const QList<std::shared_ptr<UIFile>>& files = _state.files;
    QString subject;
    qint64 frames = 0;
    // Walks back to the last file that has a plan group (0 is passed over) and stops there. With
    // groups 1, 1, 2, 2, 0 in list order, group 2 is chosen and frames becomes 2. A group without
    // a file that starts it leaves subject empty, shown as no card yet.
    for (qsizetype i = files.size() - 1; i >= 0; --i) {
        const UIFile& file = *files.at(i);
        if (file.planGroup == 0) continue;
        const qint64 group = file.planGroup;
        for (const std::shared_ptr<UIFile>& other : files)
            if (other->planGroup == group) ++frames;
        for (const std::shared_ptr<UIFile>& other : files)
            if (other->planGroup == group && other->startsGroup()) {
                subject = other->qr().isEmpty() ? tr("unreadable card") : other->qr();
                break;
            }
        break;
    }
    _subject->setText(subject.isEmpty() ? tr("No card yet")
                                        : tr("%1 — %n frames", nullptr, int(frames)).arg(subject));

    // The last frames to land, the newest first.
    const QList<std::shared_ptr<UIFile>> latest = session->latestFrames(frameCount);
    // takeAt hands the item over, and the item does not own its widget, so both are deleted. The
    // stretch at the end has no widget, and deleting null does nothing.
    while (QLayoutItem* item = _frameRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Collects this round's pixmaps only; replacing _thumbnails with it below drops frames that
    // have left the row, so the cache does not grow with the session.
    QHash<QString, QPixmap> kept;
    for (const std::shared_ptr<UIFile>& file : std::as_const(latest)) {
        auto* tile = new QWidget(_frames);
        auto* stack = new QVBoxLayout(tile);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(2);
        auto* picture = new QLabel(tile);
        const QPixmap thumbnail = _thumbnail(file->path());
        kept.insert(file->path(), thumbnail);
        picture->setPixmap(thumbnail);
        // The fixed height keeps the captions level even where a picture could not be read.
        picture->setFixedHeight(thumbnailHeight);
        // The new name is shown only once the rename on disk is done.
        const bool renamed = file->diskRename == DiskRename::Done;
        const QString name = renamed ? lastComponent(file->newPath()) : file->name();
        QLabel* caption = textLabel(displayPath(name), 12, tile);
        caption->setTextFormat(Qt::PlainText);
        caption->setMaximumWidth(thumbnailHeight * 3 / 2);
        stack->addWidget(picture);
        stack->addWidget(caption);
        _frameRow->addWidget(tile);
    }
    _frameRow->addStretch(1);
    _thumbnails = kept;
}

QPixmap WatchPanel::_thumbnail(const QString& path) {
    if (const auto found = _thumbnails.constFind(path); found != _thumbnails.cend()) return *found;
    // Scaled while decoding: a camera's JPEG is read at a fraction of its size.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The box is 180 by 120: a stored size of 6000 by 4000 is read as 180 by 120, one of 4000 by
    // 6000 as 80 by 120. Without a known size the picture is decoded in full.
    if (size.isValid() && size.height() > 0)
        reader.setScaledSize(
            size.scaled(thumbnailHeight * 3 / 2, thumbnailHeight, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

} // namespace brindle
