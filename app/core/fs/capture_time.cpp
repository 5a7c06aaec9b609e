#include "core/fs/capture_time.h"

#include "core/base/native_path.h"

#include <QFileInfo>
#include <exiv2/exiv2.hpp>
#include <mutex>
#include <sys/stat.h>

namespace brindle {

namespace {

void setUpExiv2() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Its warnings about makers' notes are of no use to a person renaming photographs.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
#ifdef EXV_ENABLE_BMFF
        Exiv2::enableBMFF(true);
#endif
    });
}

QString cameraTimeText(const QString& path) {
    setUpExiv2();
    try {
        // exiv2 0.27 hands the image out as an auto_ptr; only its pointer is kept here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(encodePath(path).toStdString());
#pragma GCC diagnostic pop
        if (image.get() == nullptr) return QString();
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        for (const char* key : {"Exif.Photo.DateTimeOriginal", "Exif.Image.DateTimeOriginal"}) {
            const auto found = exif.findKey(Exiv2::ExifKey(key));
            if (found != exif.end()) return QString::fromStdString(found->toString()).trimmed();
        }
    } catch (const Exiv2::AnyError&) {
        // Not a format exiv2 knows, or damaged metadata: the file has no capture date to give.
    } catch (const std::exception&) {
    }
    return QString();
}

QDateTime modifiedTime(const QString& path) {
    struct stat facts {};
    if (::stat(encodePath(path).constData(), &facts) != 0) return QDateTime();
    return QDateTime::fromSecsSinceEpoch(facts.st_mtim.tv_sec);
}

} // namespace

QDateTime parseExifTime(const QString& text) {
    QDateTime when = QDateTime::fromString(text.left(19), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!when.isValid())
        when = QDateTime::fromString(text.left(16), QStringLiteral("yyyy:MM:dd HH:mm"));
    return when;
}

CaptureTime captureTimeOf(const QString& path) {
    const QDateTime camera = parseExifTime(cameraTimeText(path));
    if (camera.isValid()) return {camera, CaptureTime::Source::Camera};
    const QDateTime modified = modifiedTime(path);
    if (modified.isValid()) return {modified, CaptureTime::Source::ModifiedTime};
    return {};
}

} // namespace brindle
