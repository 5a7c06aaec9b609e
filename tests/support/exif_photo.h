// A small JPEG that says when, and by which camera, it was taken, as a camera writes it: for the
// tests of the list's order and of the warnings that read capture times. A test that includes it
// links Qt6::Gui and exiv2.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <exiv2/exiv2.hpp>

namespace exif_photo {

struct Taken {
    QDateTime when;   // DateTimeOriginal, and SubSecTimeOriginal for its milliseconds
    QString serial{}; // BodySerialNumber; none when empty
    QString model{};  // Make "Brindle" and this Model; none when empty
};

// Writes a 16×16 JPEG at `path` with `taken` in its EXIF. False when it cannot be written.
inline bool write(const QString& path, const Taken& taken) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::gray);
    if (!image.save(path, "JPG")) return false;
    try {
        auto file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        file->readMetadata();
        Exiv2::ExifData exif = file->exifData();
        exif["Exif.Photo.DateTimeOriginal"] =
            taken.when.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toStdString();
        exif["Exif.Photo.SubSecTimeOriginal"] =
            QString::number(taken.when.time().msec()).rightJustified(3, u'0').toStdString();
        if (!taken.serial.isEmpty())
            exif["Exif.Photo.BodySerialNumber"] = taken.serial.toStdString();
        if (!taken.model.isEmpty()) {
            exif["Exif.Image.Make"] = "Brindle";
            exif["Exif.Image.Model"] = taken.model.toStdString();
        }
        file->setExifData(exif);
        file->writeMetadata();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace exif_photo
