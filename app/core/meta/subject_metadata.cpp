/*
 * Turns the user's choices into what is to be written for one photograph, without touching any
 * file. metadataFieldNamed parses and checks each mapping by itself, metadataFieldsProblem checks
 * the mappings against the roster, and subjectMetadataOf then looks up the values for one code.
 * The last reports no problems and just leaves out what it cannot find, so the check belongs
 * before it.
 */
#include "core/meta/subject_metadata.h"

#include "core/fs/exiv2_access.h"
#include "core/naming/roster.h"

#include <exiv2/exiv2.hpp>

namespace brindle {

namespace {

const QString codeSource = QStringLiteral("qr");

} // namespace

QString metadataModeName(MetadataMode mode) {
    switch (mode) {
    case MetadataMode::Sidecar:
        return QStringLiteral("sidecar");
    case MetadataMode::Embed:
        return QStringLiteral("embed");
    case MetadataMode::Off:
        break;
    }
    return QStringLiteral("off");
}

// Compares with metadataModeName, so the two directions cannot drift apart; a new mode must join
// this list. The match is exact: "Sidecar" gives no value.
std::optional<MetadataMode> metadataModeNamed(const QString& name) {
    for (MetadataMode mode : {MetadataMode::Off, MetadataMode::Sidecar, MetadataMode::Embed})
        if (name == metadataModeName(mode)) return mode;
    return std::nullopt;
}

std::optional<MetadataField> metadataFieldNamed(const QString& text, QString* problem) {
    // The first '=' splits the text, and blanks around either part are dropped: "school =
    // Xmp.iptc.Location" gives "school" and "Xmp.iptc.Location".
    const qsizetype equals = text.indexOf(u'=');
    const QString source = text.left(equals).trimmed();
    const QString key = text.mid(equals + 1).trimmed();
    if (equals < 0 || source.isEmpty() || key.isEmpty()) {
        *problem = QStringLiteral("a metadata field is COLUMN=KEY, such as "
                                  "school=Xmp.iptc.Location, not \"%1\"")
                       .arg(text);
        return std::nullopt;
    }
    // The keyword list is the code's own: a column mapped there would mix names into it.
    bool known = key.startsWith(QLatin1String("Xmp.")) && key != u"Xmp.dc.subject";
    if (known) {
        const auto lock = lockExiv2();
        try {
            // The constructor throws for a malformed key or a namespace prefix that is not
            // registered.
            const Exiv2::XmpKey parsed(key.toStdString());
            known = !parsed.tagName().empty();
        } catch (const Exiv2::AnyError&) {
            known = false;
        }
    }
    if (!known) {
        *problem = QStringLiteral("\"%1\" is not an XMP property exiv2 knows (such as "
                                  "Xmp.iptc.Location or Xmp.dc.description; Xmp.dc.subject "
                                  "takes the code itself)")
                       .arg(key);
        return std::nullopt;
    }
    return MetadataField{source, key};
}

// Stops at the first problem. A null roster is fine as long as each field takes the code itself.
QString metadataFieldsProblem(const QList<MetadataField>& fields, const Roster* roster) {
    for (const MetadataField& field : fields) {
        if (field.source == codeSource) continue;
        if (roster == nullptr)
            return QStringLiteral("the metadata field %1 needs a roster").arg(field.source);
        if (!roster->columns().contains(field.source))
            return QStringLiteral("the roster has no column \"%1\"").arg(field.source);
    }
    return QString();
}

SubjectMetadata subjectMetadataOf(const QString& code, const QList<MetadataField>& fields,
                                  const Roster* roster) {
    SubjectMetadata subject{code, {}};
    for (const MetadataField& field : fields) {
        // The code wins over a roster column that is also called "qr".
        const QString value = field.source == codeSource
                                  ? code
                                  : (roster ? roster->value(code, field.source) : QString());
        // An empty value is skipped, so it cannot blank a property the photograph already has.
        if (!value.isEmpty()) subject.values.append({field.key, value});
    }
    return subject;
}

} // namespace brindle
