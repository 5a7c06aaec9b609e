// What is written into a renamed photograph's XMP: its code as a keyword, and the roster's
// columns in the XMP properties the user maps them to; and where it goes (a sidecar, or the file
// itself).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace brindle {

class Roster;

enum class MetadataMode {
    Off,     // nothing is written
    Sidecar, // the photograph's .xmp sidecar, made or updated
    Embed,   // JPEG, TIFF and DNG themselves; other formats get a sidecar
};

QString metadataModeName(MetadataMode mode);
std::optional<MetadataMode> metadataModeNamed(const QString& name);

// One mapping "SOURCE=KEY": the roster's column SOURCE, or the code itself for "qr", into the
// XMP property KEY in exiv2's spelling ("Xmp.iptc.Location", "Xmp.dc.description").
struct MetadataField {
    QString source;
    QString key;
};

// Reads "SOURCE=KEY"; no value, with the reason in `problem`, for a text that is not one or a
// key exiv2 does not know.
std::optional<MetadataField> metadataFieldNamed(const QString& text, QString* problem);

// The reason `fields` cannot be used with `roster` (a column it lacks); empty when they can.
QString metadataFieldsProblem(const QList<MetadataField>& fields, const Roster* roster);

struct MetadataValue {
    QString key;
    QString value;
};

// What one photograph gets: `code` is added to dc:subject, each value set in its property (a
// list property gets it added, a language alternative as its default).
struct SubjectMetadata {
    QString code;
    QList<MetadataValue> values;
};

// The metadata of the group named by `code`; a mapped column the roster has no value for is left
// out.
SubjectMetadata subjectMetadataOf(const QString& code, const QList<MetadataField>& fields,
                                  const Roster* roster);

} // namespace brindle
