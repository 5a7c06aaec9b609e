// When a photograph was taken, for the name template's date and the list's capture order: the
// camera's own record where the file carries one, else the file's modification time, and which of
// the two it is; and which camera took it.
#pragma once

#include <QDateTime>
#include <QString>

namespace brindle {

struct CaptureTime {
    enum class Source {
        None,         // neither could be read; `when` is invalid
        Camera,       // the EXIF DateTimeOriginal
        ModifiedTime, // the file has no capture date: its modification time stands in
    };
    QDateTime when; // local time, as the camera's clock wrote it, to the millisecond it gives
    Source source = Source::None;
};

// What the list's order needs of a photograph, read in one opening of the file.
struct CaptureFacts {
    CaptureTime captured;
    // The camera's serial number as its maker writes it, else its make and model; empty when the
    // file names no camera. Two bodies of one model without serial numbers look alike.
    QString camera;
};

// Reads `path` (JPEG, TIFF, HEIF, DNG and the camera raw formats exiv2 knows).
CaptureTime captureTimeOf(const QString& path);
// The same, with the camera.
CaptureFacts captureFactsOf(const QString& path);

// The camera's text "yyyy:MM:dd HH:mm:ss" as a time; invalid for a blank or broken one, as
// cameras without a set clock write "0000:00:00 00:00:00".
QDateTime parseExifTime(const QString& text);

} // namespace brindle
