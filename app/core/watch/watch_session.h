// A watch session: the photographs landing in one folder while a shoot goes on, read as they
// land and put in the list's order, and each group renamed as soon as the next card closes it.
// The last group stays open until the next card, the end of the session, or an idle time without
// a new frame. A frame that lands late in a group already renamed is renamed into it. The whole
// session is one run of the history, journaled write-ahead as it goes, so that Undo (also
// `brindle-cli --undo`, also after a crash) takes every name back.
#pragma once

#include "core/intake/capture_order.h"
#include "core/journal/journaled_renames.h"
#include "core/plan/rename_plan.h"
#include "core/record/ui_file.h"
#include "core/run/vornik.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <memory>

namespace brindle {

class EarlierNames;
class FrameArrivals;
class RunJournal;
class Roster;

struct WatchSettings {
    QString folder;
    QString nameTemplate;
    std::shared_ptr<const Roster> roster; // for {roster:COLUMN}; none when null
    ListOrder order = ListOrder::Number;
    CardFrames cards{};
    // How long a closed file's size and time must stand still before it is read.
    qint64 settleMs = 2000;
    // The session ends after this long without a new frame; never when 0.
    qint64 idleMs = 0;
    QStringList journalCopies{}; // files that get every line of the session's journal too
};

class WatchSession : public QObject {
    Q_OBJECT
  public:
    WatchSession(WatchSettings settings, ReadFunction read);
    ~WatchSession() override;

    // Begins watching; the photographs already in the folder are taken first. Returns why the
    // folder cannot be watched; empty when it is.
    QString start();
    // Ends the session: nothing new is taken, the frames already whole are read, the last group
    // is closed and renamed, and `finished` follows once every rename has been answered.
    void finish();

    const QList<std::shared_ptr<UIFile>>& files() const { return _files; }
    // The last `count` frames taken, the newest first.
    QList<std::shared_ptr<UIFile>> latestFrames(qsizetype count) const;
    // The subjects (named groups) so far, and the group still open.
    qint64 subjects() const { return _subjects; }
    // The session's file in the history; empty while nothing has been renamed.
    QString journalFile() const { return _journalFile; }
    // Why renaming stopped (the journal could not be written); empty when it did not.
    const QString& runError() const { return _runError; }
    // Files left unread at the end because they were still being written.
    QStringList leftUnread() const;
    bool ending() const { return _ending; }

  signals:
    // A frame is whole and listed; its read follows.
    void frameTaken(const std::shared_ptr<brindle::UIFile>& file);
    // A frame's read is in.
    void frameRead(const std::shared_ptr<brindle::UIFile>& file);
    // The file system answered the rename of `file` (and its companions): its record says how.
    void renameAnswered(const std::shared_ptr<brindle::UIFile>& file);
    // A card that landed late split a group already renamed: `file` carries the name of
    // `namedAs`, though by the order it belongs to the group of `belongsTo`. It keeps its name:
    // the session never renames a file twice.
    void misplaced(const std::shared_ptr<brindle::UIFile>& file, const QString& namedAs,
                   const QString& belongsTo);
    // The session has ended; every rename it asked for has been answered.
    void finished();

  private:
    void _take(const QString& path);
    void _readNext();
    void _handleRead(const std::shared_ptr<UIFile>& file,
                     const std::optional<FileIdentity>& identity, const ReadResult& result);
    // Plans the list as it stands and renames every group that is closed, all of them at the end.
    void _advance();
    void _rename(const std::shared_ptr<UIFile>& file, const QString& code);
    void _handleRenames(const std::shared_ptr<UIFile>& file, const QList<RenameAnswer>& answers);
    RunJournal& _journalOf();
    void _maybeFinish();

    WatchSettings _settings;
    Vornik _reader;
    std::unique_ptr<EarlierNames> _earlier;
    std::unique_ptr<FrameArrivals> _arrivals;
    JournaledRenames _renames;
    std::shared_ptr<RunJournal> _journal;
    QString _journalFile;
    QList<std::shared_ptr<UIFile>> _files;  // in the list's order
    QList<std::shared_ptr<UIFile>> _toRead; // taken, waiting for a read slot
    QList<std::shared_ptr<UIFile>> _landed; // in the order they were taken
    qint64 _readsInFlight = 0;
    qint64 _readSlots = 2;
    qint64 _subjects = 0;
    QHash<const UIFile*, QString> _namedBy; // the code each renamed file was named by
    QSet<const UIFile*> _toldMisplaced;
    QTimer _idle;
    QString _runError;
    bool _ending = false;
    bool _arrivalsSettled = false;
    bool _closedAll = false;
    bool _finished = false;
};

} // namespace brindle
