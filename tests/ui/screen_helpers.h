// What the screen tests share: records in a chosen state, and reading colours off a render.
#pragma once

#include "core/record/ui_file.h"
#include "ui/flat_button.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <memory>

namespace screen_test {

// In the words of a run: read (`complete`), in a named group (`renamed`), by a dry run (`dryRun`:
// the plan's rename, not yet made), in a held group (`held`).
struct RecordState {
    bool complete = false;
    bool renamed = false;
    bool dryRun = false;
    brindle::DiskRename diskRename = brindle::DiskRename::None;
    QString newPath{};
    QString renameError{};
    QString qr{};
    brindle::ReadStatus readStatus = brindle::ReadStatus::NotRead;
    QString readError{};
    bool held = false;
    // Else what the words above give.
    brindle::PlanKind plan = brindle::PlanKind::Unread;
};

inline std::shared_ptr<brindle::UIFile> record(const QString& path, const RecordState& s = {}) {
    auto file = std::make_shared<brindle::UIFile>(path);
    // The plan's word, as a page that read the file and planned it would leave it.
    using brindle::PlanKind;
    if (s.plan != PlanKind::Unread)
        file->planKind = s.plan;
    else if (s.held)
        file->planKind = PlanKind::Held;
    else if (s.renamed && s.dryRun)
        file->planKind = PlanKind::Rename;
    else if (s.renamed)
        file->planKind = s.newPath.isEmpty() ? PlanKind::Kept : PlanKind::Moved;
    file->diskRename = s.diskRename;
    file->setNewPath(s.newPath);
    file->renameError = s.renameError;
    if (!s.qr.isEmpty()) file->setQr(s.qr);
    file->readStatus = s.readStatus;
    if (s.complete && s.readStatus == brindle::ReadStatus::NotRead)
        file->readStatus = s.qr.isEmpty() ? brindle::ReadStatus::NoCode : brindle::ReadStatus::Code;
    file->readError = s.readError;
    return file;
}

inline QColor contentColor(const QWidget& page, const char* button) {
    const auto* found = page.findChild<brindle::FlatButton*>(QLatin1String(button));
    return found != nullptr ? found->contentColor() : QColor();
}

// The pixel of `area` farthest from `background`: where a glyph or an icon is fully inked, so
// antialiased edges do not blur the colour it was drawn in.
inline QColor ink(const QImage& image, const QRect& area, const QColor& background) {
    QColor farthest = background;
    int best = -1;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int d = std::abs(c.red() - background.red()) +
                          std::abs(c.green() - background.green()) +
                          std::abs(c.blue() - background.blue());
            if (d > best) {
                best = d;
                farthest = c;
            }
        }
    return farthest;
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace screen_test
