/*
 * Adds a subject's code and values to the XMP of an image or sidecar through exiv2, reads the code
 * back, and hashes the image data apart from the metadata, so that digests taken before and after
 * a write can be compared. addSubject, holdsSubject and the TIFF digest hold the exiv2 lock while
 * they use the library; the small helpers take none and rely on their caller's. Exceptions from
 * exiv2 are caught in those same functions and become a reason or a plain false.
 */
#include "core/meta/xmp_writer.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"
#include "core/fs/content_digest.h"
#include "core/fs/exiv2_access.h"
#include "core/meta/metadata_files.h"

#include <QMap>
#include <exiv2/exiv2.hpp>

namespace brindle {

namespace {

// exiv2 0.27 hands images out as auto_ptr; only its pointer is kept here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
using ImagePtr = Exiv2::Image::AutoPtr;
// Throws when exiv2 cannot open the file or does not know its format, so it must be called inside
// a try block.
ImagePtr openImage(const QString& path) {
    return Exiv2::ImageFactory::open(encodePath(path).toStdString());
}
// Creates the file on the disk at once and empties one that already stands there, so it is only
// for a path with nothing to keep.
ImagePtr newSidecarAt(const QString& path) {
    return Exiv2::ImageFactory::create(Exiv2::ImageType::xmp, encodePath(path).toStdString());
}
#pragma GCC diagnostic pop

// Compares whole items exactly, case included: "A12" is not found in a list that holds only "a12".
bool listHolds(const Exiv2::Value& value, const std::string& item) {
    for (long i = 0; i < value.count(); ++i)
        if (value.toString(i) == item) return true;
    return false;
}

// Adds `item` to the list property `key`, unless it holds it already.
void addToList(Exiv2::XmpData& xmp, const std::string& key, const std::string& item,
               Exiv2::TypeId listType) {
    const Exiv2::XmpKey xmpKey(key);
    auto found = xmp.findKey(xmpKey);
    if (found == xmp.end()) {
        // auto_ptr again, as above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Exiv2::Value::AutoPtr value = Exiv2::Value::create(listType);
#pragma GCC diagnostic pop
        // The value is fresh, so this makes it a list of one item. add stores its own copy, and
        // the pointer may go out of scope afterwards.
        value->read(item);
        xmp.add(xmpKey, value.get());
        return;
    }
    // A list's read adds an item to it.
    if (!listHolds(found->value(), item)) found->setValue(item);
}

void putValue(Exiv2::XmpData& xmp, const MetadataValue& value) {
    const std::string key = value.key.toStdString();
    const std::string text = value.value.toStdString();
    // The property's type in exiv2's tables decides how it is written; one they do not list counts
    // as plain text and is simply set below.
    const Exiv2::TypeId type = Exiv2::XmpProperties::propertyType(Exiv2::XmpKey(key));
    if (type == Exiv2::xmpBag || type == Exiv2::xmpSeq || type == Exiv2::xmpAlt) {
        addToList(xmp, key, text, type);
    } else if (type == Exiv2::langAlt) {
        // The explicit prefix keeps a text that itself begins with "lang=" from being taken for a
        // language qualifier.
        const Exiv2::LangAltValue alternative("lang=x-default " + text);
        auto found = xmp.findKey(Exiv2::XmpKey(key));
        // A language alternative's read replaces the default and keeps the other languages.
        if (found != xmp.end())
            found->setValue("lang=x-default " + text);
        else
            xmp.add(Exiv2::XmpKey(key), &alternative);
    } else {
        // Makes the property or replaces its value, unlike the lists above, which keep what they
        // hold.
        xmp[key] = text;
    }
}

QString exiv2Reason(const std::exception& error) {
    return QStringLiteral("exiv2: %1").arg(QString::fromLocal8Bit(error.what()));
}

// Hashes `length` bytes of `file` from `offset` into `digest`; false when they are not there.
bool addBytes(const QByteArray& file, qint64 offset, qint64 length, ContentDigest& digest) {
    // A length of zero passes and adds nothing; in a file of 100 bytes, offset 90 with length 20
    // is refused.
    if (offset < 0 || length < 0 || offset + length > file.size()) return false;
    digest.add(file.constData() + offset, length);
    return true;
}

// Each image of a TIFF by its IFD's group ("Image", "SubImage1", ...): where its strips or tiles
// lie. exiv2 gives the offsets as the file holds them.
struct ImagePieces {
    std::vector<qint64> offsets;
    std::vector<qint64> sizes;
};

// Works in two passes: exiv2 names the pieces of each image, then their bytes are hashed from the
// file as read whole into memory. The offsets are not hashed, so strips that a rewrite has moved
// still give the same digest. The map is sorted by group name, which makes the result independent
// of the order of the tags.
std::optional<QByteArray> tiffImageDataDigest(const QString& path, QString* error) {
    QMap<QString, ImagePieces> images;
    {
        // The inner block ends the lock before the file is read and hashed, which needs no exiv2.
        const auto lock = lockExiv2();
        try {
            ImagePtr image = openImage(path);
            if (image.get() == nullptr) throw Exiv2::Error(Exiv2::kerFileOpenFailed);
            image->readMetadata();
            for (const Exiv2::Exifdatum& datum : image->exifData()) {
                const std::string tag = datum.tagName();
                const bool offsets = tag == "StripOffsets" || tag == "TileOffsets";
                if (!offsets && tag != "StripByteCounts" && tag != "TileByteCounts") continue;
                ImagePieces& pieces = images[QString::fromStdString(datum.groupName())];
                std::vector<qint64>& into = offsets ? pieces.offsets : pieces.sizes;
                // One tag holds an entry for each strip or tile, so offsets and sizes pair up by
                // index.
                for (long i = 0; i < datum.count(); ++i)
                    into.push_back(qint64(datum.toLong(i)));
            }
        } catch (const std::exception& failure) {
            *error = exiv2Reason(failure);
            return std::nullopt;
        }
    }
    if (images.isEmpty()) {
        *error = QStringLiteral("it names no image data");
        return std::nullopt;
    }
    const std::optional<QByteArray> file = readWholeFile(path, error);
    if (!file) return std::nullopt;
    ContentDigest digest;
    for (auto image = images.cbegin(); image != images.cend(); ++image) {
        const ImagePieces& pieces = image.value();
        // The closing zero byte marks where the name ends and the image bytes begin.
        const QByteArray name = image.key().toUtf8() + '\0';
        digest.add(name.constData(), name.size());
        // An offset without a size, or the reverse, leaves a piece undefined, so unequal counts
        // fail before anything is hashed.
        bool whole = pieces.offsets.size() == pieces.sizes.size();
        for (size_t i = 0; whole && i < pieces.offsets.size(); ++i)
            whole = addBytes(*file, pieces.offsets[i], pieces.sizes[i], digest);
        if (!whole) {
            *error = QStringLiteral("its image %1 lies outside the file").arg(image.key());
            return std::nullopt;
        }
    }
    return digest.hex();
}

} // namespace

bool isJpegName(const QString& path) {
    const QString extension = extensionOf(path).toLower();
    return extension == u".jpg" || extension == u".jpeg" || extension == u".jpe";
}

bool embeddable(const QString& path) {
    const QString extension = extensionOf(path).toLower();
    return isJpegName(path) || extension == u".tif" || extension == u".tiff" ||
           extension == u".dng";
}

// Changes a copy of the XMP and hands it back whole. An existing file is not written before
// writeMetadata, so a failure while reading it or setting a value leaves it as it was.
QString addSubject(const QString& path, const SubjectMetadata& subject, bool newSidecar) {
    const auto lock = lockExiv2();
    try {
        ImagePtr image = newSidecar ? newSidecarAt(path) : openImage(path);
        if (image.get() == nullptr) return QStringLiteral("exiv2 cannot open it");
        if (!newSidecar) image->readMetadata();
        Exiv2::XmpData xmp = image->xmpData();
        addToList(xmp, "Xmp.dc.subject", subject.code.toStdString(), Exiv2::xmpBag);
        for (const MetadataValue& value : subject.values)
            putValue(xmp, value);
        image->setXmpData(xmp);
        // The XMP is encoded from the properties, not from the packet read.
        image->writeXmpFromPacket(false);
        image->writeMetadata();
    } catch (const std::exception& failure) {
        return exiv2Reason(failure);
    }
    return QString();
}

// Looks for the code only and does not compare subject.values. False also stands for a file that
// cannot be opened or read.
bool holdsSubject(const QString& path, const SubjectMetadata& subject) {
    const auto lock = lockExiv2();
    try {
        ImagePtr image = openImage(path);
        if (image.get() == nullptr) return false;
        image->readMetadata();
        const Exiv2::XmpData& xmp = image->xmpData();
        const auto keywords = xmp.findKey(Exiv2::XmpKey("Xmp.dc.subject"));
        return keywords != xmp.end() && listHolds(keywords->value(), subject.code.toStdString());
    } catch (const std::exception&) {
        return false;
    }
}

// Steps from segment to segment without decoding, and gives the offset of the first start-of-scan
// marker. No value means that the bytes do not begin as a JPEG, that a marker is not where one is
// due, or that the data ends first.
std::optional<qint64> jpegScanStart(const QByteArray& bytes) {
    // char may be signed, and 0xFF would then compare as -1.
    const auto byteAt = [&bytes](qint64 i) { return quint8(bytes.at(i)); };
    if (bytes.size() < 4 || byteAt(0) != 0xFF || byteAt(1) != 0xD8) return std::nullopt;
    qint64 at = 2;
    // Four bytes cover a marker and its length, so the reads below stay in bounds even after a
    // length that points past the end.
    while (at + 4 <= bytes.size()) {
        if (byteAt(at) != 0xFF) return std::nullopt;
        const quint8 marker = byteAt(at + 1);
        // Fill bytes before a marker.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xDA) return at;
        // Markers without a length: TEM and the restart markers.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker: at offset 2, length bytes 00 10
        // lead to 2 + 2 + 16 = 20.
        at += 2 + (qint64(byteAt(at + 2)) << 8 | byteAt(at + 3));
    }
    return std::nullopt;
}

// The caller states the format, so the path may carry another extension, as a temporary file's
// does.
std::optional<QByteArray> imageDataDigest(const QString& path, bool jpeg, QString* error) {
    if (!jpeg) return tiffImageDataDigest(path, error);
    const std::optional<QByteArray> file = readWholeFile(path, error);
    if (!file) return std::nullopt;
    const std::optional<qint64> scan = jpegScanStart(*file);
    ContentDigest digest;
    // Hashes from the scan marker to the end of the file. The segments before it, where XMP is
    // stored, may grow or shrink without changing the digest.
    if (!scan || !addBytes(*file, *scan, file->size() - *scan, digest)) {
        *error = QStringLiteral("no JPEG scan found");
        return std::nullopt;
    }
    return digest.hex();
}

} // namespace brindle
