#include "core/fs/capture_time.h"

#include "core/base/native_path.h"
#include "core/fs/exiv2_access.h"

#include <QFileInfo>
#include <exiv2/exiv2.hpp>
#include <initializer_list>
#include <sys/stat.h>

namespace brindle {

namespace {

// What the camera wrote of a photograph: its capture time as text, the fraction of a second,
// and its identity.
struct CameraRecord {
    QString time;
    QString subSeconds;
    QString camera;
};

QString firstOf(const Exiv2::ExifData& exif, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const auto found = exif.findKey(Exiv2::ExifKey(key));
        if (found == exif.end()) continue;
        const QString text = QString::fromStdString(found->toString()).trimmed();
        if (!text.isEmpty()) return text;
    }
    return QString();
}

CameraRecord cameraRecordOf(const QString& path) {
    const auto lock = lockExiv2();
    CameraRecord record;
    try {
        // exiv2 0.27 hands the image out as an auto_ptr; only its pointer is kept here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(encodePath(path).toStdString());
#pragma GCC diagnostic pop
        if (image.get() == nullptr) return record;
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        record.time = firstOf(exif, {"Exif.Photo.DateTimeOriginal", "Exif.Image.DateTimeOriginal"});
        record.subSeconds = firstOf(exif, {"Exif.Photo.SubSecTimeOriginal"});
        record.camera =
            firstOf(exif, {"Exif.Photo.BodySerialNumber", "Exif.Image.CameraSerialNumber",
                           "Exif.Canon.SerialNumber", "Exif.Nikon3.SerialNumber",
                           "Exif.Fujifilm.SerialNumber", "Exif.Sony1.SerialNumber",
                           "Exif.Olympus.SerialNumber", "Exif.Pentax.SerialNumber",
                           "Exif.Panasonic.InternalSerialNumber"});
        if (!record.camera.isEmpty()) {
            record.camera.prepend(u'#');
        } else {
            const QString make = firstOf(exif, {"Exif.Image.Make"});
            const QString model = firstOf(exif, {"Exif.Image.Model"});
            if (!make.isEmpty() || !model.isEmpty())
                record.camera = (make + u' ' + model).trimmed();
        }
    } catch (const Exiv2::AnyError&) {
        // Not a format exiv2 knows, or damaged metadata: the file has no camera record to give.
    } catch (const std::exception&) {
    }
    return record;
}

QDateTime modifiedTime(const QString& path) {
    struct stat facts {};
    if (::stat(encodePath(path).constData(), &facts) != 0) return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(qint64{facts.st_mtim.tv_sec} * 1000 +
                                          facts.st_mtim.tv_nsec / 1000000);
}

} // namespace

QDateTime parseExifTime(const QString& text) {
    QDateTime when = QDateTime::fromString(text.left(19), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!when.isValid())
        when = QDateTime::fromString(text.left(16), QStringLiteral("yyyy:MM:dd HH:mm"));
    return when;
}

CaptureFacts captureFactsOf(const QString& path) {
    const CameraRecord record = cameraRecordOf(path);
    CaptureFacts facts;
    facts.camera = record.camera;
    QDateTime camera = parseExifTime(record.time);
    if (camera.isValid()) {
        // "SubSecTimeOriginal" holds the digits of the fraction: "5" is half a second, "05" a
        // twentieth. Frames of a burst share their second and differ only there.
        bool digits = false;
        const QString fraction = record.subSeconds.left(3);
        const int value = fraction.toInt(&digits);
        if (digits && value >= 0) {
            int ms = value;
            for (qsizetype i = fraction.size(); i < 3; ++i)
                ms *= 10;
            camera = camera.addMSecs(ms);
        }
        facts.captured = {camera, CaptureTime::Source::Camera};
        return facts;
    }
    const QDateTime modified = modifiedTime(path);
    if (modified.isValid()) facts.captured = {modified, CaptureTime::Source::ModifiedTime};
    return facts;
}

CaptureTime captureTimeOf(const QString& path) {
    return captureFactsOf(path).captured;
}

} // namespace brindle
