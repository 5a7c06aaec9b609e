// What the name template's tokens draw on for each file of a run: its place in its group, the
// group's place in the run, its capture time and the roster's row for the group's code.
#include "core/capture_time.h"
#include "core/renamer.h"
#include "core/roster.h"
#include "core/ui_file.h"

namespace brindle {

QString notInRosterReason() {
    return QStringLiteral("code not in the roster");
}

bool Renamer::_missingFromRoster(const QString& qr) const {
    return _usesRoster && (_roster == nullptr || !_roster->contains(qr));
}

NameContext Renamer::_contextOf(const std::shared_ptr<UIFile>& file, const QString& qr, qint64 seq,
                                qint64 group) {
    NameContext context;
    context.name = file->name();
    context.fileNumber = file->fileNumber();
    context.qr = qr;
    context.seq = seq;
    context.group = group;
    context.roster = _roster.get();
    if (_usesDate) {
        file->captured = captureTimeOf(file->path());
        context.captured = file->captured.when;
    }
    return context;
}

} // namespace brindle
