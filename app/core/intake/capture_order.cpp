#include "core/intake/capture_order.h"

#include <QHash>
#include <algorithm>
#include <limits>

namespace brindle {

namespace {

using FileList = QList<std::shared_ptr<UIFile>>;

// Milliseconds since the epoch; files without a time sort after those with one.
qint64 timeKey(const UIFile& file) {
    return file.captured.when.isValid() ? file.captured.when.toMSecsSinceEpoch()
                                        : std::numeric_limits<qint64>::max();
}

// Whether `number` is at the top of a counter's range: 9, 95, 9990, 9999.
bool nearTopOfRange(qint64 number) {
    if (number <= 0) return false;
    qint64 lead = number;
    while (lead >= 10)
        lead /= 10;
    return lead == 9;
}

// The place in `block` (in number order) where the counter wrapped: the photographs from there on
// were all taken before those up to it, and the last has a number at the top of the range. 0 when
// it did not wrap.
qsizetype wrapPoint(const FileList& block) {
    const qsizetype count = block.size();
    if (count < 2 || !nearTopOfRange(block.last()->intFileNumber())) return 0;
    for (const std::shared_ptr<UIFile>& file : block)
        if (file->captured.source != CaptureTime::Source::Camera) return 0;
    // The earliest capture of the files before each place, and the latest from it on.
    QList<qint64> earliestBefore(count + 1, std::numeric_limits<qint64>::max());
    for (qsizetype i = 0; i < count; ++i)
        earliestBefore[i + 1] = std::min(earliestBefore.at(i), timeKey(*block.at(i)));
    qint64 latestFrom = std::numeric_limits<qint64>::min();
    qsizetype wrap = 0;
    for (qsizetype i = count - 1; i > 0; --i) {
        latestFrom = std::max(latestFrom, timeKey(*block.at(i)));
        if (latestFrom < earliestBefore.at(i)) wrap = i;
    }
    return wrap;
}

} // namespace

QString listOrderName(ListOrder order) {
    return order == ListOrder::Time ? QStringLiteral("time") : QStringLiteral("number");
}

std::optional<ListOrder> listOrderNamed(const QString& name) {
    if (name == u"number") return ListOrder::Number;
    if (name == u"time") return ListOrder::Time;
    return std::nullopt;
}

void readCaptureFacts(const FileList& files) {
    // On the calling thread: a file's facts take a third of a millisecond, and exiv2 and the
    // time zone's conversions are not all safe to share between threads.
    for (const std::shared_ptr<UIFile>& file : files) {
        if (file->captured.source != CaptureTime::Source::None) continue;
        const CaptureFacts facts = captureFactsOf(file->path());
        file->captured = facts.captured;
        file->camera = facts.camera;
    }
}

void putInOrder(FileList& files, ListOrder order) {
    std::stable_sort(files.begin(), files.end(),
                     [](const auto& a, const auto& b) { return listedBefore(*a, *b); });
    // Each file's camera: its own, else that of the file before it, else of the first after it.
    const qsizetype count = files.size();
    QStringList cameraOf(count);
    QString last;
    for (qsizetype i = 0; i < count; ++i)
        cameraOf[i] = last = files.at(i)->camera.isEmpty() ? last : files.at(i)->camera;
    QString next;
    for (qsizetype i = count - 1; i >= 0; --i) {
        if (!cameraOf.at(i).isEmpty())
            next = cameraOf.at(i);
        else
            cameraOf[i] = next;
    }
    QList<QString> cameras;
    QHash<QString, FileList> blocks;
    for (qsizetype i = 0; i < count; ++i) {
        if (!blocks.contains(cameraOf.at(i))) cameras.append(cameraOf.at(i));
        blocks[cameraOf.at(i)].append(files.at(i));
    }
    for (FileList& block : blocks) {
        if (order == ListOrder::Time) {
            std::stable_sort(block.begin(), block.end(), [](const auto& a, const auto& b) {
                return timeKey(*a) < timeKey(*b);
            });
        } else if (const qsizetype wrap = wrapPoint(block); wrap > 0) {
            std::rotate(block.begin(), block.begin() + wrap, block.end());
        }
    }
    // Cameras in the order of their first photograph; a block without times keeps its place.
    const auto firstTaken = [&blocks](const QString& camera) {
        qint64 first = std::numeric_limits<qint64>::max();
        for (const std::shared_ptr<UIFile>& file : std::as_const(blocks[camera]))
            first = std::min(first, timeKey(*file));
        return first;
    };
    QHash<QString, qint64> firsts;
    for (const QString& camera : std::as_const(cameras))
        firsts.insert(camera, firstTaken(camera));
    std::stable_sort(cameras.begin(), cameras.end(), [&firsts](const QString& a, const QString& b) {
        return firsts.value(a) < firsts.value(b);
    });
    files.clear();
    for (const QString& camera : std::as_const(cameras))
        files += blocks.value(camera);
}

bool startsAnotherCamera(const UIFile& file, QString& camera) {
    if (file.camera.isEmpty()) return false;
    const bool another = !camera.isEmpty() && file.camera != camera;
    camera = file.camera;
    return another;
}

} // namespace brindle
