/*
 * Runs an import from the card on a worker thread and shows its progress and outcome. startImport
 * checks the input, has unread photographs read first, fixes the plan and starts the worker; the
 * worker sends progress back through queued calls, and the end of its future brings _finish onto
 * the dialog's thread. _import is set exactly while an import is under way, and it decides whether
 * a press of Import is ignored, whether closing means stopping, and whether a progress report
 * still counts.
 */
#include "ui/import_dialog.h"

#include "core/base/native_path.h"
#include "core/base/paths.h"
#include "core/fs/file_identity.h"
#include "core/ingest/card_eject.h"
#include "core/ingest/import_copies.h"
#include "core/ingest/import_sets.h"
#include "core/journal/run_journal.h"
#include "core/journal/run_undo.h"
#include "core/page/page_state.h"
#include "core/page/renamer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace brindle {

namespace {

QString sizeText(qint64 bytes) {
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

// True only when the import was not stopped and each outcome, for each set and destination, is a
// copy made now or found already made. It guards the ejection of the card.
bool everyCopyMade(const Import& import) {
    if (!import.stopped().isEmpty()) return false;
    for (qsizetype s = 0; s < import.sets().size(); ++s)
        for (qsizetype d = 0; d < import.destinations().size(); ++d)
            for (const CopyOutcome& outcome : import.outcomes(s, d))
                if (outcome.status != CopyOutcome::Status::Copied &&
                    outcome.status != CopyOutcome::Status::AlreadyCopied)
                    return false;
    return true;
}

} // namespace

ImportDialog::ImportDialog(PageState& state, QWidget* parent)
    : QDialog(parent), _state(state), _source(cardFolder(state)), _destination(new QLineEdit),
      _backup(new QLineEdit),
      _eject(new QCheckBox(tr("Eject the card when every copy is verified"))), _status(new QLabel),
      _bar(new QProgressBar), _details(new QPlainTextEdit),
      _buttons(new QDialogButtonBox(QDialogButtonBox::Close)) {
    setWindowTitle(tr("Import from Card"));
    setObjectName(QStringLiteral("importDialog"));
    auto* intro = new QLabel(
        tr("The photographs of %1 are copied under the names the list shows, with their RAW "
           "halves and sidecars. Each copy is read back and compared with the card before it "
           "takes its name; the card is only read.")
            .arg(displayPath(_source)));
    intro->setWordWrap(true);
    _destination->setObjectName(QStringLiteral("importDestination"));
    _backup->setObjectName(QStringLiteral("importBackup"));
    _backup->setPlaceholderText(tr("optional: a second disk"));
    auto* form = new QFormLayout;
    form->addRow(tr("Copy into:"), _folderRow(_destination, tr("Copy into")));
    form->addRow(tr("Backup:"), _folderRow(_backup, tr("Backup")));
    form->addRow(QString(), _eject);
    _status->setWordWrap(true);
    _status->setObjectName(QStringLiteral("importStatus"));
    _status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The bar counts in thousandths, not bytes, because its range is an int and a card's bytes
    // could overflow it.
    _bar->setRange(0, 1000);
    _bar->setValue(0);
    _bar->setTextVisible(false);
    // Two lines are kept for the progress and the outcome, so the dialog does not jump.
    _status->setMinimumHeight(2 * _status->fontMetrics().lineSpacing());
    _details->setReadOnly(true);
    _details->setObjectName(QStringLiteral("importDetails"));
    _details->hide();
    _importButton = _buttons->addButton(tr("Import"), QDialogButtonBox::AcceptRole);
    _importButton->setDefault(true);
    // The button's own click is connected and the box's accepted signal is not, so Import leaves
    // the dialog open.
    connect(_importButton, &QPushButton::clicked, this, &ImportDialog::startImport);
    connect(_buttons, &QDialogButtonBox::rejected, this, &ImportDialog::reject);
    connect(&_running, &QFutureWatcher<QString>::finished, this, &ImportDialog::_finish);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(_bar);
    layout->addWidget(_status);
    layout->addWidget(_details, 1);
    layout->addWidget(_buttons);
    resize(620, sizeHint().height());
}

ImportDialog::~ImportDialog() {
    // The worker holds the import and reports to this dialog: it must end first.
    if (_import) _import->requestStop();
    // The stop is only a request, so this can block until the worker has noticed it. With no
    // import started it returns at once.
    _running.waitForFinished();
}

// Finds the deepest folder that holds all the listed files. The first file's folder is the first
// guess, and it is shortened until it contains the next file's folder: /card/DCIM/100 and then
// /card/DCIM/101 give /card/DCIM. With no files the result is a null string.
QString ImportDialog::cardFolder(const PageState& state) {
    QString common;
    for (const std::shared_ptr<UIFile>& file : state.files) {
        const QString folder = folderOf(absolutePath(file->path()));
        if (common.isNull()) {
            common = folder;
            continue;
        }
        // The second test ends the climb at the root, whose parent is itself; without it, files on
        // different drives would loop forever.
        while (!folderPrefix(folder).startsWith(folderPrefix(common)) && folderOf(common) != common)
            common = folderOf(common);
    }
    return common;
}

QString ImportDialog::progressText(const ImportProgress& progress, qint64 elapsedMs) {
    QString text = tr("%1 of %2 files · %3 of %4")
                       .arg(progress.filesDone)
                       .arg(progress.files)
                       .arg(sizeText(progress.bytesDone), sizeText(progress.bytes));
    // The rate and the time left appear only once the rate is known. 125 seconds left read 2:05,
    // the seconds padded to two digits.
    if (const ImportRate rate = importRate(progress, elapsedMs); rate.known)
        text += tr(" · %1/s · %2:%3 left")
                    .arg(sizeText(rate.bytesPerSecond))
                    .arg(rate.secondsLeft / 60)
                    .arg(rate.secondsLeft % 60, 2, 10, QChar(u'0'));
    return text;
}

QWidget* ImportDialog::_folderRow(QLineEdit* field, const QString& title) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field, 1);
    auto* choose = new QPushButton(tr("Choose…"));
    layout->addWidget(choose);
    connect(choose, &QPushButton::clicked, this, [this, field, title] {
        const QString folder = QFileDialog::getExistingDirectory(this, title, field->text());
        // A cancelled chooser returns an empty string, and the field then keeps what it had.
        if (!folder.isEmpty()) field->setText(folder);
    });
    return row;
}

void ImportDialog::_showProblem(const QString& problem) {
    _status->setText(problem);
}

// Refusals come before anything is changed, cheapest first, and each leaves the dialog ready for
// another try. When codes are still to be read, this returns early and is called again after the
// reading, so every check is made anew.
void ImportDialog::startImport() {
    if (_import) return;
    const QString destination = _destination->text().trimmed();
    const QString backup = _backup->text().trimmed();
    if (_state.files.isEmpty()) return _showProblem(tr("No photographs are listed."));
    if (destination.isEmpty()) return _showProblem(tr("Choose the folder to copy into."));
    if (_state.running) return _showProblem(tr("Wait until the run has ended."));
    QStringList destinations{destination};
    if (!backup.isEmpty()) destinations.append(backup);
    if (const QString problem = importDestinationProblem(_source, destinations); !problem.isEmpty())
        return _showProblem(tr("Nothing copied: %1.").arg(problem));

    if (std::any_of(_state.files.cbegin(), _state.files.cend(),
                    [](const std::shared_ptr<UIFile>& file) { return !file->isRead(); }))
        return _readFirst();

    // The copies take the names of the plan as it stands on the disk now.
    _state.refreshPlan(PageState::AskDiskAgain::Yes);
    clearLeftCopies();
    const std::shared_ptr<RunJournal> journal =
        newImportJournal(_state.planSettings().nameTemplate, _source);
    auto import =
        std::make_shared<Import>(importSets(_state.files, _source), destinations, journal, _source);
    // Asked before _import is set, so that a refusal for lack of space leaves no import under way.
    if (const QString problem = import->spaceProblem(); !problem.isEmpty())
        return _showProblem(tr("Nothing copied: %1.").arg(problem));

    _import = import;
    _setFieldsEnabled(false);
    // Only the text changes. The button keeps its role, so a press still arrives in reject, which
    // stops the import while _import is set.
    _buttons->button(QDialogButtonBox::Close)->setText(tr("Stop"));
    _details->clear();
    _details->hide();
    _bar->setValue(0);
    _clock.start();
    _showProgress(import->progress());
    // Read here because the worker must not touch widgets; it gets copies of the choice and of the
    // folder.
    const bool eject = _eject->isChecked();
    const QString source = _source;
    // The lambda shares ownership of the import and the journal, so both outlive the work even
    // after the dialog lets go of its own pointer.
    _running.setFuture(QtConcurrent::run([this, import, journal, eject, source] {
        QElapsedTimer shown;
        shown.start();
        import->run([&](const ImportProgress& progress) {
            // At most about ten reports a second reach the dialog, so a quick import does not
            // flood its event queue. Reports made once all files are done pass regardless, so the
            // last state is shown.
            if (shown.elapsed() < 100 && progress.filesDone < progress.files) return;
        shown.restart();
        // This runs on the worker thread, while widgets belong to the dialog's. The queued call
        // carries its own copy of the progress across.
        QMetaObject::invokeMethod(
            this, [this, progress] { _showProgress(progress); }, Qt::QueuedConnection);
        });
        journal->end();
        // An empty string means there is nothing to say about the card, and _finish then adds no
        // line.
        if (!eject) return QString();
        // One failed or skipped copy is enough to keep the card mounted, so that the import can be
        // tried again.
        if (!everyCopyMade(*import))
            return tr("The card was not ejected: not every photograph was copied.");
        const EjectOutcome ejected = ejectCard(source);
        return ejected.unmounted ? ejected.message
                                 : tr("The card was not ejected: %1").arg(ejected.message);
}));
}

void ImportDialog::_readFirst() {
    // The names come from the codes: a dry run reads every photograph, renaming nothing, and the
    // page's own Dry Run choice is given back after it.
    const bool wasDryRun = _state.dryRun;
    // Set before startRun, so the run starts as a dry one. If the run is refused, runFinished
    // cannot be counted on to restore the choice, so that is done at once.
    _state.dryRun = true;
    if (!_state.startRun({_state.templateController.text(), {}, {}, _state.roster})) {
        _state.dryRun = wasDryRun;
        return _showProblem(tr("The photographs cannot be read with this template; mend it "
                               "first."));
    }
    _setFieldsEnabled(false);
    _status->setText(tr("Reading the photographs' codes first…"));
    // The page gets its choice back even when the dialog is closed before the reading ends.
    PageState* const state = &_state;
    // The page is the context object here, so this connection outlives the dialog. It is also made
    // before the one below, and Qt calls slots in the order of connection, so the choice is back
    // before startImport goes on.
    connect(
        state, &PageState::runFinished, state,
        [state, wasDryRun] { state->setState([state, wasDryRun] { state->dryRun = wasDryRun; }); },
        Qt::SingleShotConnection);
    // Tied to the dialog, so it vanishes when the dialog is destroyed. Single-shot, or every later
    // run of the page would start an import.
    connect(
        state, &PageState::runFinished, this,
        [this] {
            _setFieldsEnabled(true);
            startImport();
        },
        Qt::SingleShotConnection);
}

// The Close button is left out on purpose of this group: it must stay usable to stop an import.
void ImportDialog::_setFieldsEnabled(bool enabled) {
    _destination->setEnabled(enabled);
    _backup->setEnabled(enabled);
    _eject->setEnabled(enabled);
    _importButton->setEnabled(enabled);
}

void ImportDialog::_showProgress(const ImportProgress& progress) {
    // A queued report can arrive after _finish has written the summary; it is dropped here so that
    // it does not overwrite it.
    if (!_import) return;
    // Multiplied before dividing, to keep the fraction: 300 of 1200 bytes give 250. An import of
    // zero bytes shows an empty bar instead of dividing by zero.
    _bar->setValue(progress.bytes > 0 ? int(progress.bytesDone * 1000 / progress.bytes) : 0);
    _status->setText(progressText(progress, _clock.elapsed()));
}

void ImportDialog::_finish() {
    // Moving the pointer out marks the dialog as idle again, while the local copy keeps the
    // outcomes readable for the summary.
    const std::shared_ptr<Import> import = std::move(_import);
    if (!import) return;
    qint64 copied = 0, already = 0, failed = 0;
    QStringList failures;
    for (qsizetype s = 0; s < import->sets().size(); ++s)
        for (qsizetype d = 0; d < import->destinations().size(); ++d)
            for (const CopyOutcome& outcome : import->outcomes(s, d)) {
                if (outcome.status == CopyOutcome::Status::Copied) {
                    ++copied;
                    continue;
                }
                if (outcome.status == CopyOutcome::Status::AlreadyCopied) {
                    ++already;
                    continue;
                }
                // Whatever is neither copied nor already there counts as failed, including files
                // the import never reached; the text below tells the two apart.
                ++failed;
                failures.append(outcome.status == CopyOutcome::Status::Failed
                                    ? tr("%1 → %2: %3")
                                          .arg(displayPath(outcome.source),
                                               displayPath(outcome.target), outcome.error)
                                    : tr("%1: not copied, the import stopped before it")
                                          .arg(displayPath(outcome.source)));
            }
    const ImportProgress& progress = import->progress();
    const double seconds = double(_clock.elapsed()) / 1000.0;
    QString text = tr("%1 copied and verified, %2 already copied, %3 failed; %4 in %5 s.")
                       .arg(copied)
                       .arg(already)
                       .arg(failed)
                       .arg(sizeText(progress.bytesDone))
                       .arg(seconds, 0, 'f', 1);
    if (!import->stopped().isEmpty()) text += u' ' + tr("Stopped: %1.").arg(import->stopped());
    // The future has finished by now, so result returns the worker's message without waiting.
    if (const QString ejected = _running.result(); !ejected.isEmpty()) text += u'\n' + ejected;
    _status->setText(text);
    // Without failures the bar is filled even if the last report left it short, as with zero bytes
    // to copy. Otherwise it stays where the copying ended.
    _bar->setValue(failed == 0 ? 1000 : _bar->value());
    if (!failures.isEmpty()) {
        _details->setPlainText(failures.join(u'\n'));
        _details->show();
        // Makes room for the list of failures but never shrinks a dialog the user has made taller.
        resize(width(), std::max(height(), sizeHint().height()));
    }
    // A second import with the same folders copies only what is missing.
    _setFieldsEnabled(true);
    _importButton->setText(failed == 0 ? tr("Import") : tr("Import Again"));
    _buttons->button(QDialogButtonBox::Close)->setText(tr("Close"));
    emit importFinished();
}

// Close, Escape and the window's close button all end up here. During an import the dialog stays
// open and only asks for a stop; _finish then reports what was done, and the next press closes it.
void ImportDialog::reject() {
    if (!_import) return QDialog::reject();
    _import->requestStop();
    _status->setText(tr("Stopping after the copy under way…"));
}

} // namespace brindle
