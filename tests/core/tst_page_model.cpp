// The page under random commands. Each sequence comes from a seed: list a folder, add files, Dry
// Run, Run, Run then Stop, Undo, type or clear a code, edit the template, load a roster, Close
// Files, and another program renaming or deleting a file. After every step:
// - no photograph is lost: the folder holds the same contents, less what the other program took;
// - every row's file is where the row says (its listed name, or the name a run gave it), unless
//   the row says that the rename failed or that the file is gone;
// - what the page shows is what a plan computed afresh over the same state gives;
// - every rename the page's journals hold as done and not undone is on disk, on its record;
// - Undo gives every file that the page's runs renamed its name back.
// A failing sequence is shrunk to the fewest steps that still fail, and printed with its seed.
// BRINDLE_MODEL_SEQUENCES and BRINDLE_MODEL_STEPS set how many and how long (bench/model_runs.sh
// runs ten thousand); BRINDLE_MODEL_SEED starts from another seed.
#include "core/journal/journal_format.h"
#include "core/naming/free_path.h"
#include "core/naming/roster.h"
#include "core/page/page_state.h"
#include "core/page/renamer.h"
#include "disk_fixture.h"
#include "in_process_decoder.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using brindle::DiskRename;
using brindle::PageState;
using brindle::PlanKind;
using brindle::UIFile;

namespace {

enum class Op {
    List,
    Add,
    DryRun,
    Run,
    RunThenStop,
    Undo,
    TypeCode,
    ClearCode,
    EditTemplate,
    LoadRoster,
    CloseFiles,
    OtherRenames,
    OtherDeletes,
};

struct Step {
    Op op;
    quint32 pick = 0; // which file, code, template, roster or moment, as the command needs
};

const QStringList templates{"{qr} {file-name}", "{qr}",
                            "{qr}-{seq:2}",     "{group:2} {qr}",
                            "{qr}/{file-name}", "{roster:Name} {seq}"};
const QStringList codes{"A", "B", "C", "Z"};

QString describe(const Step& step) {
    static const char* const names[] = {"list the folder",
                                        "add a file",
                                        "dry run",
                                        "run",
                                        "run then stop",
                                        "undo",
                                        "type code",
                                        "clear code",
                                        "template",
                                        "load roster",
                                        "close files",
                                        "another program renames",
                                        "another program deletes"};
    return QStringLiteral("%1 (%2)").arg(names[int(step.op)]).arg(step.pick);
}

QList<Step> sequenceOf(quint32 seed, int length) {
    QRandomGenerator random(seed);
    QList<Step> steps{{Op::List, 0}};
    while (steps.size() < length) {
        // Runs and edits more often than the rest, so that sequences reach deep states.
        static const Op weighted[] = {
            Op::List,       Op::Add,        Op::DryRun,       Op::DryRun,       Op::Run,
            Op::Run,        Op::Run,        Op::RunThenStop,  Op::RunThenStop,  Op::Undo,
            Op::Undo,       Op::TypeCode,   Op::ClearCode,    Op::EditTemplate, Op::EditTemplate,
            Op::LoadRoster, Op::CloseFiles, Op::OtherRenames, Op::OtherDeletes};
        const Op op = weighted[random.bounded(int(std::size(weighted)))];
        steps.append({op, random.generate()});
    }
    return steps;
}

// Waits for `done`, woken by each event rather than polling: a sequence waits for hundreds of
// reads and renames.
template <class Done> bool waitUntil(Done done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    QTimer wake; // so that a wait for a thread's answer cannot sleep past the time out
    wake.start(20);
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QString sha(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// One sequence over a folder of its own.
class Sequence {
  public:
    Sequence() {
        // The fake decoder reads its table by name: the cards keep their codes under the names
        // they are listed with.
        QList<fake_decoder::Answer> table;
        for (int i = 1; i <= 9; ++i) {
            const QString name = QStringLiteral("IMG_%1.jpg").arg(i);
            const QString code = i == 2 ? "A" : i == 5 ? "B" : i == 8 ? "C" : "";
            table.append({name, 0, code});
            if (i <= 7) _write(name);
        }
        in_process_decoder::answer(table);
        _writeRoster("Code,Name\nA,Anna\nB,Ben\n", "roster1.csv");
        _writeRoster("Code,Name\nA,Ada\nB,Bo\nC,Cy\nZ,Zed\n", "roster2.csv");
        _state.renamer().setWorkers(2);
    }

    // Empty when every step keeps every rule; else which step broke which.
    QString run(const QList<Step>& steps) {
        for (qsizetype i = 0; i < steps.size(); ++i) {
            _do(steps.at(i));
            if (const QString broken = _check(steps.at(i)); !broken.isEmpty())
                return QStringLiteral("step %1, %2: %3").arg(i).arg(describe(steps.at(i)), broken);
        }
        return QString();
    }

  private:
    void _write(const QString& name) {
        const QByteArray contents = "photo " + name.toUtf8() + ' ' + QByteArray::number(_made++);
        disk_fixture::writeFile(_photos.filePath(name), contents);
        _contents.append(sha(contents));
    }

    void _writeRoster(const QByteArray& text, const QString& name) {
        disk_fixture::writeFile(_other.filePath(name), text);
    }

    std::shared_ptr<UIFile> _pickFile(quint32 pick) const {
        if (_state.files.isEmpty()) return nullptr;
        return _state.files.at(qsizetype(pick % quint32(_state.files.size())));
    }

    // Every file under the photo folder, sidecars and folders the template made included.
    QStringList _onDisk() const {
        QStringList paths;
        QDirIterator it(_photos.path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths.append(it.next());
        paths.sort();
        return paths;
    }

    void _settle() {
        _settled = waitUntil(
            [this] {
                return !_state.running && _state.renamer().pendingRenames() == 0 &&
                       _state.pendingRenamesBack() == 0;
            },
            20000);
        // The last change is announced, and the plan computed, on the next turns of the loop.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    void _run(bool dryRun) {
        if (_state.running) return;
        _state.dryRun = dryRun;
        _state._toggleRunning();
    }

    void _do(const Step& step) {
        switch (step.op) {
        case Op::List:
            if (!_state.running) _state._handleFileDrop({_photos.path()});
            break;
        case Op::Add: {
            if (_state.running) break;
            const QString name = QStringLiteral("IMG_%1.jpg").arg(10 + _made);
            _write(name);
            _state._handleFileDrop({_photos.filePath(name)}, brindle::Intake::Add);
            break;
        }
        case Op::DryRun:
            _run(true);
            break;
        case Op::Run:
            _run(false);
            break;
        case Op::RunThenStop:
            _run(false);
            for (quint32 i = 0; i < step.pick % 4; ++i)
                QCoreApplication::processEvents();
            if (_state.running) _state._toggleRunning();
            break;
        case Op::Undo:
            _renamedBeforeUndo.clear();
            for (const auto& file : std::as_const(_state.files))
                if (file->renamedOnDisk()) _renamedBeforeUndo.append({file, file->newPath()});
            _state._undo();
            break;
        case Op::TypeCode:
            if (const auto file = _pickFile(step.pick))
                _state._typeQr(file, codes.at(qsizetype(step.pick % 4)));
            break;
        case Op::ClearCode:
            if (const auto file = _pickFile(step.pick)) _state._typeQr(file, QString());
            break;
        case Op::EditTemplate:
            _state.templateController.setText(templates.at(qsizetype(step.pick % 6)));
            break;
        case Op::LoadRoster:
            _state._loadRoster(_other.filePath(step.pick % 2 ? "roster1.csv" : "roster2.csv"));
            break;
        case Op::CloseFiles:
            if (!_state.running) _state._closeFiles();
            break;
        case Op::OtherRenames:
        case Op::OtherDeletes: {
            _settle();
            const QStringList paths = _onDisk();
            if (paths.isEmpty()) break;
            const QString path = paths.at(qsizetype(step.pick % quint32(paths.size())));
            _disturbed.insert(path);
            if (step.op == Op::OtherDeletes) {
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly)) break;
                _contents.removeOne(sha(file.readAll()));
                file.close();
                QFile::remove(path);
            } else {
                const QString to = _photos.filePath(QStringLiteral("other %1.jpg").arg(_made++));
                QFile::rename(path, to);
                _disturbed.insert(to);
            }
            // The page hears of it through its folder watch, as a window would: the checks wait
            // for the plan to catch up.
            break;
        }
        }
        _settle();
    }

    QString _check(const Step& step) {
        // No photograph lost or changed.
        QStringList hashes;
        for (const QString& path : _onDisk()) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) return "cannot read " + path;
            hashes.append(sha(file.readAll()));
        }
        hashes.sort();
        QStringList expected = _contents;
        expected.sort();
        if (hashes != expected) return QStringLiteral("the folder's contents changed");

        // What the page shows is what a fresh plan over the same state gives; the watch may take
        // a moment to hear of another program's change.
        if (!_settled) return QStringLiteral("the page did not settle");
        QString stale;
        const bool current = QTest::qWaitFor(
            [&] {
                stale = _planDiffers();
                if (!stale.isEmpty()) QCoreApplication::processEvents();
                return stale.isEmpty();
            },
            2000);
        if (!current) return stale;

        for (const auto& file : std::as_const(_state.files)) {
            // Each row's file is where the row says, or the row says why not.
            const QString where = file->renamedOnDisk() ? file->newPath() : file->path();
            const bool saysWhy = file->diskRename == DiskRename::Failed ||
                                 file->diskRename == DiskRename::UndoFailed ||
                                 file->planKind == PlanKind::Refused;
            if (!brindle::existsOnDisk(where) && !saysWhy)
                return QStringLiteral("the row of %1 shows %2, which is not on disk")
                    .arg(file->name(), where);
            if (file->diskRename == DiskRename::Pending)
                return QStringLiteral("%1 waits for an answer after the run settled")
                    .arg(file->name());
        }

        // The journals and the disk agree.
        for (const QString& journal : _state.renamer().journals())
            for (const brindle::JournalRun& run : brindle::readJournal(journal).runs)
                for (const brindle::JournalRename& rename : run.renames) {
                    if (rename.outcome != brindle::JournalRename::Outcome::Done || rename.undone ||
                        _disturbed.contains(rename.to) || _disturbed.contains(rename.from))
                        continue;
                    if (!brindle::existsOnDisk(rename.to))
                        return QStringLiteral("the journal has %1 renamed to %2, which is not on "
                                              "disk")
                            .arg(rename.from, rename.to);
                }

        // Undo gave every file that the page's runs renamed its name back.
        if (step.op == Op::Undo)
            for (const auto& [file, renamedTo] : std::as_const(_renamedBeforeUndo)) {
                if (_disturbed.contains(file->path()) || _disturbed.contains(renamedTo) ||
                    !_state.files.contains(file))
                    continue;
                if (file->renamedOnDisk() || !brindle::existsOnDisk(file->path()))
                    return QStringLiteral("Undo left %1 at %2").arg(file->name(), renamedTo);
            }
        return QString();
    }

    QString _planDiffers() {
        brindle::PlanDisk disk;
        const QList<brindle::PlannedFile> fresh =
            brindle::planRenames(_state.files, _state.planSettings(), disk);
        for (qsizetype i = 0; i < fresh.size(); ++i) {
            const UIFile& file = *_state.files.at(i);
            if (fresh.at(i).kind != file.planKind)
                return QStringLiteral("the row of %1 shows kind %2, a fresh plan %3")
                    .arg(file.name())
                    .arg(int(file.planKind))
                    .arg(int(fresh.at(i).kind));
            const bool shown = !file.movedByEarlierRun() && file.diskRename != DiskRename::Failed;
            if (shown && fresh.at(i).newPath != file.newPath())
                return QStringLiteral("the row of %1 shows the new name %2, a fresh plan %3")
                    .arg(file.name(), file.newPath(), fresh.at(i).newPath);
        }
        return QString();
    }

    QTemporaryDir _photos;
    QTemporaryDir _other;
    PageState _state{in_process_decoder::read};
    QStringList _contents; // hashes of what the folder must hold
    int _made = 0;
    QSet<QString> _disturbed; // paths another program took or made
    QList<std::pair<std::shared_ptr<UIFile>, QString>> _renamedBeforeUndo; // and where it was
    bool _settled = true;
};

QString runSequence(const QList<Step>& steps) {
    Sequence sequence;
    return sequence.run(steps);
}

// The fewest steps of `steps` that still break a rule: one step left out at a time, for as long
// as the rest still fails.
QList<Step> shrink(QList<Step> steps) {
    for (bool smaller = true; smaller;) {
        smaller = false;
        for (qsizetype i = steps.size() - 1; i > 0; --i) {
            QList<Step> fewer = steps;
            fewer.removeAt(i);
            if (!runSequence(fewer).isEmpty()) {
                steps = fewer;
                smaller = true;
            }
        }
    }
    return steps;
}

int setting(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

class TestPageModel : public QObject {
    Q_OBJECT
  private slots:
    void randomCommandsKeepThePageTrue();
};

void TestPageModel::randomCommandsKeepThePageTrue() {
    const int sequences = setting("BRINDLE_MODEL_SEQUENCES", 200);
    const int length = setting("BRINDLE_MODEL_STEPS", 50);
    const quint32 first = quint32(setting("BRINDLE_MODEL_SEED", 1));
    for (quint32 seed = first; seed < first + quint32(sequences); ++seed) {
        const QList<Step> steps = sequenceOf(seed, length);
        const QString broken = runSequence(steps);
        if (broken.isEmpty()) continue;
        QStringList shortest;
        for (const Step& step : shrink(steps))
            shortest.append(describe(step));
        QFAIL(qPrintable(QStringLiteral("seed %1: %2\nshortest failing sequence: %3")
                             .arg(seed)
                             .arg(broken, shortest.join(" → "))));
    }
}

QTEST_GUILESS_MAIN(TestPageModel)
#include "tst_page_model.moc"
