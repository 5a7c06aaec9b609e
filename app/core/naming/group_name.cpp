#include "core/naming/group_name.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"
#include "core/naming/name_template.h"

#include <QRegularExpression>
#include <QVarLengthArray>
#include <algorithm>

namespace brindle {

namespace {

// Stand-ins from the private use area: no QR text or file name the template machinery
// rewrites holds them, so where they land in the composed name the tokens were.
const QString kAnyName = QStringLiteral("\uE000");
const QString kAnyNumber = QStringLiteral("\uE001");

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// ASCII, or a byte of a name that is not UTF-8 as decodePath keeps it.
bool isAsciiOrEscapedByte(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i).unicode() >= 0x80 && !isEscapedByteAt(text, i)) return false;
    return true;
}

// The regular expression refuses a text that is not valid UTF-16: each byte that is not UTF-8
// becomes a replacement character, which only the stand-ins for any text can match, as the
// byte itself could.
QString withoutEscapedBytes(const QString& name) {
    QString text = name;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isEscapedByteAt(name, i)) text[i] = QChar::ReplacementCharacter;
    return text;
}

bool isAsciiOrStandIn(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x80 || c == kAnyName[0] || c == kAnyNumber[0];
    });
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

char16_t asciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool sameAscii(QStringView a, QStringView b, bool caseless) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && (!caseless || asciiLower(a[i].unicode()) != asciiLower(b[i].unicode())))
            return false;
    return true;
}

// The regular expression's answer, found without compiling one, where the name and the
// pattern's own text are all ASCII (letter case is then ASCII's alone): the stem's text, any text
// for the file name, digits for the file number, an optional " (n)", the extension. A plan asks
// this of every file at each keystroke, and compiling an expression per file was most of its time.
// Walks the pieces keeping every place in the name where the pieces so far can end, so no
// template, however many of its tokens stand for any text, makes it backtrack.
bool matchesAscii(QStringView name, QStringView stem, QStringView extension, bool caseless) {
    const qsizetype size = name.size();
    // reach[i]: the pieces so far can match name[0, i).
    QVarLengthArray<bool, 256> first(size + 1);
    QVarLengthArray<bool, 256> second(size + 1);
    bool* reach = first.data();
    bool* next = second.data();
    std::fill_n(reach, size + 1, false);
    reach[0] = true;
    qsizetype at = 0;
    while (at < stem.size()) {
        const QChar piece = stem[at];
        if (piece == kAnyName[0] || piece == kAnyNumber[0]) {
            const bool anyText = piece == kAnyName[0];
            bool reached = false;
            for (qsizetype i = 0; i <= size; ++i) {
                reached = reach[i] || (reached && (anyText || isDigit(name[i - 1])));
                next[i] = reached;
            }
            ++at;
        } else {
            qsizetype end = at;
            while (end < stem.size() && stem[end] != kAnyName[0] && stem[end] != kAnyNumber[0])
                ++end;
            const QStringView literal = stem.sliced(at, end - at);
            for (qsizetype i = 0; i <= size; ++i)
                next[i] =
                    i >= literal.size() && reach[i - literal.size()] &&
                    sameAscii(name.sliced(i - literal.size(), literal.size()), literal, caseless);
            at = end;
        }
        std::swap(reach, next);
    }
    // The collision counter sits between the stem and the extension.
    if (size < extension.size() || !sameAscii(name.last(extension.size()), extension, caseless))
        return false;
    const qsizetype stemEnd = size - extension.size();
    if (reach[stemEnd]) return true;
    const qsizetype close = stemEnd - 1;
    if (close < 3 || name[close] != u')') return false;
    qsizetype open = close;
    while (open > 0 && isDigit(name[open - 1]))
        --open;
    // " (" at least one digit ")"
    return open < close && open >= 2 && name[open - 1] == u'(' && name[open - 2] == u' ' &&
           reach[open - 2];
}

} // namespace

bool carriesGroupName(const QString& nameTemplate, const NameContext& context,
                      const NameTarget& target) {
    return GroupNameRule(nameTemplate).carries(context, target);
}

GroupNameRule::GroupNameRule(const QString& nameTemplate)
    : _composer(nameTemplate), _patternPerFile(_composer.uses(QStringLiteral("seq")) ||
                                               _composer.uses(QStringLiteral("date"))) {}

bool GroupNameRule::_composedFrom(const Pattern& pattern, const NameContext& context,
                                  const QString& extension, const NameTarget& target) const {
    // Beside the template, the stand-ins' composition reads the code, the group's number, the
    // roster, the file's extension and the target's rules: the file name and number are stand-ins.
    return !_patternPerFile && pattern.qr == context.qr && pattern.group == context.group &&
           pattern.roster == context.roster && pattern.extension == extension &&
           pattern.target.windowsCharacters == target.windowsCharacters &&
           pattern.target.caseInsensitive == target.caseInsensitive &&
           pattern.target.nameLimit == target.nameLimit;
}

bool GroupNameRule::carries(const NameContext& context, const NameTarget& target) {
    const QString& name = context.name;
    if (context.qr.isEmpty()) return false;
    const QString extension = extensionOf(name);
    if (!_last || !_composedFrom(*_last, context, extension, target)) {
        NameContext standIns = context;
        standIns.name = kAnyName + extension;
        standIns.fileNumber = kAnyNumber;
        Pattern pattern{context.qr, context.group, context.roster,
                        extension,  target,        _composer.compose(standIns, target)};
        pattern.ascii =
            isAsciiOrStandIn(pattern.composed.stem) && isAscii(pattern.composed.extension);
        _last = std::move(pattern);
    }
    const ComposedName& pattern = _last->composed;
    // A template with folders moves the photograph, however it is called where it lies.
    if (pattern.kind != ComposedName::Kind::Name || !pattern.folders.isEmpty()) return false;

    // Bytes that are not UTF-8 stand in the name as code units no pattern's own text holds: the
    // walk compares them as they are, where the regular expression would refuse the whole name.
    if (_last->ascii && isAsciiOrEscapedByte(name))
        return matchesAscii(name, pattern.stem, pattern.extension, target.caseInsensitive);

    if (!_last->regex) {
        QString expression = QRegularExpression::escape(pattern.stem);
        expression.replace(QRegularExpression::escape(kAnyName), QStringLiteral("(?:.*)"));
        expression.replace(QRegularExpression::escape(kAnyNumber), QStringLiteral("(?:[0-9]*)"));
        // The collision counter sits between the stem and the extension.
        expression +=
            QStringLiteral("(?: \\([0-9]+\\))?") + QRegularExpression::escape(pattern.extension);
        QRegularExpression::PatternOptions options = QRegularExpression::DotMatchesEverythingOption;
        if (target.caseInsensitive) options |= QRegularExpression::CaseInsensitiveOption;
        _last->regex.emplace(QRegularExpression::anchoredPattern(expression), options);
    }
    return _last->regex->match(withoutEscapedBytes(name)).hasMatch();
}

} // namespace brindle
