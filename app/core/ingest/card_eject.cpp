/*
 * Ejects the disk under a folder by running udisksctl up to three times in a row: info, unmount,
 * power-off. Checks that need no tool come first, then the question whether the disk belongs to
 * the system, and the first refusal ends the call with nothing unmounted. Only the unmount decides
 * whether the card may be pulled out; what comes after it changes just the message.
 */
#include "core/ingest/card_eject.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"
#include "core/fs/file_identity.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>

namespace brindle {

namespace {

// Counted for each call of the tool, not for the whole eject; ejectCard blocks its caller all that
// while.
constexpr int toolTimeoutMs = 60'000;

struct ToolAnswer {
    bool ok = false;
    QString error;
    QString output;
};

// Runs the tool to its end and waits. Error text and normal output arrive merged, so on a failed
// exit the same text serves as `error` and `output`.
ToolAnswer runTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    // Also false when the program could not be started. After kill, the second wait lets the
    // process end before `tool` is destroyed.
    if (!tool.waitForFinished(toolTimeoutMs)) {
        tool.kill();
        tool.waitForFinished();
        return {false, QStringLiteral("udisksctl did not answer"), {}};
    }
    const QString output = QString::fromLocal8Bit(tool.readAll()).trimmed();
    if (tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0)
        return {true, {}, output};
    return {false, output, output};
}

// udisks marks the disks the system needs (fixed, not removable) with HintSystem; root would be
// allowed to unmount them, so the card's disk is asked first.
bool isSystemDisk(const QString& tool, const QString& device) {
    const ToolAnswer info =
        runTool(tool, {QStringLiteral("info"), QStringLiteral("--block-device"), device});
    // Any doubt counts as a system disk: a failed call here, and below an answer without a
    // HintSystem line, both make ejectCard refuse.
    if (!info.ok) return true;
    for (const QString& line : info.output.split(u'\n')) {
        const QString field = line.trimmed();
        if (field.startsWith(QStringLiteral("HintSystem:")))
            return !field.endsWith(QStringLiteral("false"));
    }
    return true;
}

} // namespace

EjectOutcome ejectCard(const QString& folder) {
    const QStorageInfo disk(absolutePath(folder));
    if (!disk.isValid() || !disk.isReady())
        return {false, QStringLiteral("cannot tell which disk holds %1").arg(displayPath(folder))};
    if (disk.isRoot())
        return {false, QStringLiteral("%1 is on the disk the system runs from, which is not "
                                      "ejected")
                           .arg(displayPath(folder))};
    const QString device = QString::fromLocal8Bit(disk.device());
    // Network shares and memory file systems name a device outside /dev, such as "tmpfs", which
    // udisksctl could not unmount as a block device.
    if (!device.startsWith(QStringLiteral("/dev/")))
        return {false, QStringLiteral("%1 is not on a disk that can be ejected (%2)")
                           .arg(displayPath(folder), device)};
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("udisksctl"));
    if (tool.isEmpty())
        return {false, QStringLiteral("udisksctl (Debian's udisks2) is not installed: unmount %1 "
                                      "before pulling the card")
                           .arg(disk.rootPath())};
    if (isSystemDisk(tool, device))
        return {false, QStringLiteral("%1 is a fixed disk of the system, not a card, or udisks "
                                      "does not know it; nothing was ejected")
                           .arg(device)};
    const ToolAnswer unmount =
        runTool(tool, {QStringLiteral("unmount"), QStringLiteral("--no-user-interaction"),
                       QStringLiteral("--block-device"), device});
    // A disk still in use typically fails here; power-off is then never tried, and the card stays
    // mounted.
    if (!unmount.ok)
        return {false, QStringLiteral("%1 could not be unmounted: %2").arg(device, unmount.error)};
    // Unmounted is safe to pull; powering the reader off is a courtesy that some readers refuse.
    const ToolAnswer off =
        runTool(tool, {QStringLiteral("power-off"), QStringLiteral("--no-user-interaction"),
                       QStringLiteral("--block-device"), device});
    if (!off.ok)
        return {true, QStringLiteral("%1 is unmounted and may be pulled out (its reader stays "
                                     "on: %2)")
                          .arg(device, off.error)};
    return {true, QStringLiteral("%1 is ejected and may be pulled out").arg(device)};
}

} // namespace brindle
