#include "cli_run.h"

#include "core/renamer.h"
#include "report.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace cli {

QString readProblem(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (QFileInfo(path).isDir()) {
        DIR* dir = ::opendir(name.constData());
        if (dir == nullptr) return QString::fromLocal8Bit(std::strerror(errno));
        ::closedir(dir);
        return QString();
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return QString();
}

CliRun::CliRun(brindle::PageState& page, RunOptions options, JournalWriter* journal)
    : _page(page), _options(std::move(options)), _journal(journal) {
    installMessageHandler(&_bar);
}

void CliRun::begin() {
    if (_options.format) _page.formatController.setText(*_options.format);
    if (_options.dryRun != _page.dryRun) _page._toggleDryrun();
    if (!_page._handleFileDrop(_options.paths)) {
        QCoreApplication::exit(1);
        return;
    }
    // The same guard as the window's Run: a template that cannot name the files is a usage error.
    if (const brindle::TemplateCheck& check = _page.templateCheck(); !check.ok()) {
        qWarning().noquote() << QStringLiteral("cannot use the template “%1”: %2")
                                    .arg(_page.formatController.text(), check.problem);
        QCoreApplication::exit(usageError);
        return;
    }
    if (_page.files.isEmpty()) {
        // A run over no files would never end: the page's run ends when its last file does.
        qWarning("no image files in the paths given");
        writeStdout(_options.json ? asJson({}) : QByteArray());
        QCoreApplication::exit(0);
        return;
    }
    connect(&_page, &brindle::PageState::changed, this, &CliRun::_update);
    _page._toggleRunning();
}

void CliRun::_update() {
    if (_finished) return;
    _journalConfirmed();
    _bar.show(std::max<qint64>(_page.progress, 0), _page.renamer().completeCount(),
              _page.files.size());
    if (!_page.running && _page.renamer().pendingRenames() == 0) _finish();
}

void CliRun::_journalConfirmed() {
    if (_journal == nullptr) return;
    for (const std::shared_ptr<brindle::UIFile>& file : std::as_const(_page.files)) {
        if (file->diskRename != brindle::DiskRename::Done || _journaled.contains(file.get()))
            continue;
        _journaled.insert(file.get());
        if (_journalFailed) continue;
        const QString error = _journal->append({file->path(), file->newPath()});
        if (error.isEmpty()) continue;
        // Renaming on without a way back is not what the journal was asked for.
        _journalFailed = true;
        qWarning().noquote() << error << "- stopping the run";
        if (_page.running) _page._toggleRunning();
    }
}

void CliRun::_finish() {
    _finished = true;
    _bar.finish();
    const QList<FileReport> reports = reportFiles(_page);
    writeStdout(_options.json ? asJson(reports) : asTabLines(reports));
    const bool anyFailed =
        std::any_of(reports.cbegin(), reports.cend(), [](const auto& r) { return r.failed; });
    QCoreApplication::exit(anyFailed || _journalFailed ? 1 : 0);
}

} // namespace cli
