// RAW+JPEG frames: a camera set to shoot both writes each frame twice, "IMG_1.CR2" and
// "IMG_1.JPG", the JPEG being the raw's own picture developed. Such a pair is one frame: read
// once, placed once in its group, renamed together under one name.
#pragma once

#include "core/record/ui_file.h"

#include <QList>
#include <memory>

namespace brindle {

// Joins in `list` each raw file with the JPEG or HEIF file of the same folder and base into one
// record: the developed file's, which is read (it is the smaller file, and holds the same
// picture), with the raw file as its partner. Records that a run has touched are left alone.
// Keeps the order of the records that stay.
void joinRawPairs(QList<std::shared_ptr<UIFile>>& list);

} // namespace brindle
