/*
 * Translates between the setting's comma-separated symbology names and the decoder's bit set. One
 * static table pairs each name with its bit: parsing looks names up in it and ORs their bits
 * together, and writing walks it in order, so "code128,qr" comes back as "qr,code128".
 */
#include "core/run/code_set.h"

#include "vornik/read_qr.h"

#include <algorithm>

namespace brindle {

CodeSet defaultCodeSet() {
    return VORNIK_QR_CODE;
}

const QList<CodeChoice>& codeChoices() {
    static const QList<CodeChoice> choices{
        {QStringLiteral("qr"), QStringLiteral("QR Code"), VORNIK_QR_CODE},
        {QStringLiteral("microqr"), QStringLiteral("Micro QR Code"), VORNIK_MICRO_QR_CODE},
        {QStringLiteral("datamatrix"), QStringLiteral("Data Matrix"), VORNIK_DATA_MATRIX},
        {QStringLiteral("aztec"), QStringLiteral("Aztec"), VORNIK_AZTEC},
        {QStringLiteral("pdf417"), QStringLiteral("PDF417"), VORNIK_PDF417},
        {QStringLiteral("code128"), QStringLiteral("Code 128"), VORNIK_CODE_128},
        {QStringLiteral("code39"), QStringLiteral("Code 39"), VORNIK_CODE_39},
        {QStringLiteral("code93"), QStringLiteral("Code 93"), VORNIK_CODE_93},
        {QStringLiteral("codabar"), QStringLiteral("Codabar"), VORNIK_CODABAR},
        {QStringLiteral("itf"), QStringLiteral("ITF"), VORNIK_ITF},
        {QStringLiteral("ean"), QStringLiteral("EAN/UPC"), VORNIK_EAN_UPC},
    };
    return choices;
}

std::optional<CodeSet> codeSetNamed(const QString& text, QString* problem) {
    CodeSet set = 0;
    // The split keeps empty parts, so "", "qr," and "qr,,itf" each yield an empty name, which
    // matches no choice and is refused.
    for (const QString& part : text.split(u',')) {
        const QString name = part.trimmed().toLower();
        const auto known = std::find_if(codeChoices().cbegin(), codeChoices().cend(),
                                        [&name](const CodeChoice& c) { return c.name == name; });
        if (known == codeChoices().cend()) {
            if (problem != nullptr) {
                QStringList names;
                for (const CodeChoice& choice : codeChoices())
                    names.append(choice.name);
                *problem = QStringLiteral("\"%1\" is no symbology; the codes are any of %2, "
                                          "separated by commas")
                               .arg(part.trimmed(), names.join(QStringLiteral(", ")));
            }
            return std::nullopt;
        }
        // A name given twice sets the same bit again, so "qr,qr" equals "qr".
        set |= known->bit;
    }
    return set;
}

// Bits that no choice carries are left out, and an empty set gives an empty string, which
// codeSetNamed refuses.
QString codeSetName(CodeSet set) {
    QStringList names;
    for (const CodeChoice& choice : codeChoices())
        if ((set & choice.bit) != 0) names.append(choice.name);
    return names.join(u',');
}

bool beyondQr(CodeSet set) {
    // An empty set gives false; QR together with another bit gives true.
    return (set & ~CodeSet{VORNIK_QR_CODE}) != 0;
}

} // namespace brindle
