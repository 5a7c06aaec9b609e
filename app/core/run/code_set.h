// The symbologies a read looks for, as the setting names them: "qr,code128".
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace brindle {

// A set of the decoder's symbology bits (vornik_symbology in vornik/read_qr.h).
using CodeSet = std::uint32_t;

// QR alone: a stray product code in the frame never starts a group unless the user asks for it.
CodeSet defaultCodeSet();

// One symbology as the setting names it.
struct CodeChoice {
    QString name;  // "qr", "datamatrix", ..., as --codes takes it
    QString label; // as the menu shows it: "QR Code", "Data Matrix", ...
    CodeSet bit;
};
const QList<CodeChoice>& codeChoices();

// "qr,code128": the names of codeChoices, in any order, separated by commas. Nothing, with why in
// `problem`, for a name it does not know or an empty list.
std::optional<CodeSet> codeSetNamed(const QString& text, QString* problem);
// The names of the set's symbologies in the order of codeChoices, joined by commas.
QString codeSetName(CodeSet set);
// The set holds a symbology other than QR Code.
bool beyondQr(CodeSet set);

} // namespace brindle
