/*
 * Holds what is known of one listed file: its names and number, its code, and the outcome of
 * renames on it and its companions. The path sets the name, and the name before runs sets the
 * number that listedBefore sorts by. A code can come from the reader or by hand; both are stored
 * apart, so that the typed one wins and can be taken back. The queries on disk state only read the
 * fields that the plan and the run set.
 */
#include "core/record/ui_file.h"

#include "core/base/paths.h"

#include <QStringList>
#include <algorithm>

namespace brindle {

UIFile::UIFile(const QString& path) {
    setPath(path);
}

// Also resets the name before runs to the current name, so a name kept from before an earlier run
// has to be set after this call.
void UIFile::setPath(const QString& path) {
    _path = path;
    _name = lastComponent(path);
    _fileNumber = _extractFileNumber(path);
    setNameBeforeRuns(_name);
}

// Sets the sorting number only; the number as text stays that of the path. A name without digits,
// or with more than 64 bits can hold, gets 0.
void UIFile::setNameBeforeRuns(const QString& name) {
    _nameBeforeRuns = name;
    bool fits = false;
    const qint64 value = _extractFileNumber(name).toLongLong(&fits, 10);
    _intFileNumber = fits ? value : 0;
}

void UIFile::setQr(const QString& text) {
    _qr = text;
    qrController.setText(text);
}

// Stores the reader's text even while a typed code stands, so that setQrByHand can go back to the
// latest read.
void UIFile::setQrFromReader(const QString& text) {
    _readerQr = text;
    if (!_qrEdited) setQr(text);
}

// For codes "A" and "B" in reading order, All gives "A+B" and Hold gives an empty text. Otherwise
// the first code of the list is used, so the list must come with the largest code first. With
// fewer than two codes the rule plays no part.
void UIFile::setCodesFromReader(const QList<FoundCode>& codes, SeveralCodes rule) {
    _readCodes = codes;
    const bool several = codes.size() > 1;
    _severalHeld = several && rule == SeveralCodes::Hold;
    if (_severalHeld)
        setQrFromReader(QString());
    else if (several && rule == SeveralCodes::All)
        setQrFromReader(joinedInReadingOrder(codes, QStringLiteral("+")));
    else
        setQrFromReader(codes.isEmpty() ? QString() : codes.first().text);
}

void UIFile::setQrByHand(const QString& text) {
    // Empty text withdraws the typed code instead of setting an empty one: the reader's text
    // counts again, and later reads take effect.
    if (text.isEmpty()) {
        _qrEdited = false;
        _qr = _readerQr;
        qrController.setText(text);
        return;
    }
    _qrEdited = true;
    setQr(text);
}

bool UIFile::renamedOnDisk() const {
    // After a failed undo the file still has its new name, so it counts as renamed.
    return (diskRename == DiskRename::Done || diskRename == DiskRename::UndoFailed) &&
           !_newPath.isEmpty();
}

bool UIFile::renameRefused() const {
    return diskRename == DiskRename::Failed || diskRename == DiskRename::UndoFailed ||
           (planKind == PlanKind::Refused && diskRename == DiskRename::None) ||
           std::any_of(companions.cbegin(), companions.cend(), [](const Companion& c) {
               return c.diskRename == DiskRename::Failed || c.diskRename == DiskRename::UndoFailed;
           });
}

// Wider than renamedOnDisk: a pending rename counts too, and no new path is asked for.
bool UIFile::movedByEarlierRun() const {
    return diskRename == DiskRename::Done || diskRename == DiskRename::Pending ||
           diskRename == DiskRename::UndoFailed;
}

// The pointer leads into companions and holds only until that list changes.
const Companion* UIFile::partner() const {
    for (const Companion& companion : companions)
        if (companion.kind == Companion::Kind::Partner) return &companion;
    return nullptr;
}

QString UIFile::shownName() const {
    const Companion* other = partner();
    // The first character of the extension, its dot, is dropped: "a.jpg" with a partner ".cr3"
    // shows as "a.jpg + cr3".
    return other ? QStringLiteral("%1 + %2").arg(_name, other->extension.mid(1)) : _name;
}

qsizetype UIFile::companionsMoved() const {
    return std::count_if(companions.cbegin(), companions.cend(),
                         [](const Companion& c) { return c.diskRename == DiskRename::Done; });
}

QString UIFile::companionProblems() const {
    QStringList problems;
    for (const Companion& companion : companions)
        if (companion.diskRename == DiskRename::Failed ||
            companion.diskRename == DiskRename::UndoFailed)
            problems.append(QStringLiteral("%1 not %2: %3")
                                .arg(lastComponent(companion.path),
                                     companion.diskRename == DiskRename::Failed
                                         ? QStringLiteral("renamed")
                                         : QStringLiteral("brought back"),
                                     companion.renameError));
    return problems.join(QStringLiteral("; "));
}

// Clears the way for a new plan: sidecars are dropped, while the partner stays in the list without
// its target and outcome.
void UIFile::resetCompanions() {
    companions.removeIf([](const Companion& c) { return c.kind != Companion::Kind::Partner; });
    for (Companion& companion : companions) {
        companion.newPath.clear();
        companion.diskRename = DiskRename::None;
        companion.renameError.clear();
    }
}

// Takes the last run of digits in the name, leading zeros included: "DSC_0042b.jpg" gives "0042",
// and "a1-b2.jpg" gives "2". Without digits both ends meet at 0 and the result is empty.
QString UIFile::_extractFileNumber(const QString& path) {
    // ASCII digits only: a regular expression's \d would also take other scripts' digits. The
    // " (n)" of a taken name is no number of the picture's: read as one, it would move renamed
    // files away from their group when the folder is listed again.
    const QString base = splitCounter(withoutExtension(lastComponent(path))).stem;
    qsizetype end = base.size();
    while (end > 0 && !(base.at(end - 1) >= u'0' && base.at(end - 1) <= u'9'))
        --end;
    qsizetype start = end;
    while (start > 0 && base.at(start - 1) >= u'0' && base.at(start - 1) <= u'9')
        --start;
    return base.mid(start, end - start);
}

namespace {

// Compares code units, not by locale, so the order is the same on every machine; "Z" comes before
// "a".
bool beforeInUtf16(const QString& x, const QString& y) {
    return std::lexicographical_compare(x.utf16(), x.utf16() + x.size(), y.utf16(),
                                        y.utf16() + y.size());
}

} // namespace

// Sorts by number, then stem, counter, full name before runs, and current name, each deciding only
// when those before it are equal. Files without a number have 0 and come first.
bool listedBefore(const UIFile& a, const UIFile& b) {
    // Names that differ only in a rename's " (n)" follow the name without it in the order of n,
    // as the run gave them, so a group named by "{qr}" lists again card first, then its files.
    if (a.intFileNumber() != b.intFileNumber()) return a.intFileNumber() < b.intFileNumber();
    const CounterSplit x = splitCounter(withoutExtension(a.nameBeforeRuns()));
    const CounterSplit y = splitCounter(withoutExtension(b.nameBeforeRuns()));
    if (x.stem != y.stem) return beforeInUtf16(x.stem, y.stem);
    // Compared as numbers, so "ana (2).jpg" comes before "ana (10).jpg", which plain text order
    // would reverse.
    if (x.counter != y.counter) return x.counter < y.counter;
    if (a.nameBeforeRuns() != b.nameBeforeRuns())
        return beforeInUtf16(a.nameBeforeRuns(), b.nameBeforeRuns());
    return beforeInUtf16(a.name(), b.name());
}

} // namespace brindle
