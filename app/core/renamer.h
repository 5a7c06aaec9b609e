// The rename run: hands the page's files to QR reads, a few at a time, groups each file with the
// last code read before it, and gives every member of a group its new name, on disk unless dry
// run is on.
#pragma once

#include "core/disk_rename.h"
#include "core/free_path.h"
#include "core/name_target.h"
#include "core/vornik.h"

#include <QHash>
#include <QString>
#include <memory>

namespace brindle {

class PageState;
class UIFile;

class Renamer {
  public:
    // Opens the decoder through its Vornik; throws VornikLoadError when that fails.
    explicit Renamer(PageState& state);
    Renamer(const Renamer&) = delete;
    Renamer& operator=(const Renamer&) = delete;

    // Starts a run over the page's files with the name template `format`. The page's `running`
    // is already true; the run ends by clearing it when the last file completes.
    void start(const QString& format);

    const QString& format() const { return _format; }
    qint64 workers() const { return _workers; }
    // For the command line and the tests, which choose the number of reads in flight.
    void setWorkers(qint64 workers);
    qint64 nextToRead() const { return _nextToRead; }
    qint64 completeCount() const { return _completeCount; }
    qint64 nextToRename() const { return _nextToRename; }
    Vornik& reader() { return _reader; }
    // Disk renames asked for and not answered yet; they are answered also after a run has ended.
    qsizetype pendingRenames() const { return _diskRenames.pending(); }

  private:
    void _renameOne();
    void _handleRead(const std::shared_ptr<UIFile>& file, const ReadResult& result);
    void _handleFileComplete();
    void _incrementComplete();
    void _maybeStopRunning();
    void _stopRunning();
    void _maybeRename();
    bool _closeNextGroup();
    void _renameFile(const std::shared_ptr<UIFile>& file, const QString& qr);
    void _refuseName(const std::shared_ptr<UIFile>& file, const QString& reason);
    // What the file system of `folder` can hold, found out once per folder and run.
    NameTarget _targetOf(const QString& folder, const QString& listedName);
    void _handleDiskRename(const std::shared_ptr<UIFile>& file, const QString& to,
                           const QString& error);

    PageState& _state;
    QString _format;
    qint64 _workers = 1;
    qint64 _nextToRead = 0;
    qint64 _completeCount = 0;
    qint64 _nextToRename = 0;
    quint64 _run = 0; // counts the runs started, so that a read knows which run it belongs to
    Vornik _reader;
    DiskRenames _diskRenames;
    // New paths given in this run, so that two records never get the same one, even before
    // either file has moved, and so that a dry run shows the names a real run would give.
    FreeNames _givenPaths;
    QHash<QString, NameTarget> _targets;
};

} // namespace brindle
