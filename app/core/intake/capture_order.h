// The order of a list: the order in which its photographs were taken, camera by camera, so that
// each card is followed by the photographs taken after it.
#pragma once

#include "core/record/ui_file.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace brindle {

enum class ListOrder {
    // By the number in the file's name. A counter that wrapped within one camera (IMG_9999, then
    // IMG_0001, and the capture times going on) is followed rather than sorted.
    Number,
    // By the capture time the camera recorded (to the fraction of a second it gives), else the
    // file's modification time; the number breaks ties.
    Time,
};

// "number" and "time", as the command line and the preferences write them.
QString listOrderName(ListOrder order);
std::optional<ListOrder> listOrderNamed(const QString& name);

// Reads the capture time and the camera of each file that has not been read yet.
void readCaptureFacts(const QList<std::shared_ptr<UIFile>>& files);

// Puts `files` in `order`. The photographs of each camera stay together, cameras in the order of
// their first photograph; a file that names no camera belongs with the one before it in number
// order. Stable: files alike in every respect keep the order they came in.
void putInOrder(QList<std::shared_ptr<UIFile>>& files, ListOrder order);

// Whether `file` is by another camera than the photographs before it in the list: the groups of
// one camera end before another camera's photographs begin. `camera` is the camera of the files
// before it, updated.
bool startsAnotherCamera(const UIFile& file, QString& camera);

} // namespace brindle
