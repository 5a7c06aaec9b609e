// "Import from Card…": the listed photographs copied, under the names the plan shows, into a
// destination and a backup, each copy verified; the card itself is only read, and may be ejected
// at the end. The copying runs on a worker thread, with files, bytes, speed and time left shown.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <memory>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace brindle {

class Import;
class PageState;
struct ImportProgress;

class ImportDialog : public QDialog {
    Q_OBJECT
  public:
    // `state` must outlive the dialog; its files are read as the plan stands when Import starts.
    explicit ImportDialog(PageState& state, QWidget* parent = nullptr);
    ~ImportDialog() override;

    // The folder the listed photographs come from: the deepest one that holds them all.
    static QString cardFolder(const PageState& state);
    // "12 of 41 files · 240.0 MB of 740.0 MB · 120.0 MB/s · 0:04 left".
    static QString progressText(const ImportProgress& progress, qint64 elapsedMs);

    QLineEdit* destinationField() const { return _destination; }
    QLineEdit* backupField() const { return _backup; }
    // Starts the import as the fields stand, after a dry run that reads the photographs not read
    // yet; a problem is shown in the dialog instead.
    void startImport();
    bool importing() const { return _import != nullptr; }

  signals:
    // The import has ended (or stopped); the dialog shows how it went.
    void importFinished();

  protected:
    void reject() override;

  private:
    QWidget* _folderRow(QLineEdit* field, const QString& title);
    void _showProblem(const QString& problem);
    // Photographs not read yet are read by a dry run, and the import starts when it ends.
    void _readFirst();
    void _setFieldsEnabled(bool enabled);
    void _showProgress(const ImportProgress& progress);
    void _finish();

    PageState& _state;
    QString _source;
    QLineEdit* _destination;
    QLineEdit* _backup;
    QCheckBox* _eject;
    QLabel* _status;
    QProgressBar* _bar;
    QPlainTextEdit* _details;
    QDialogButtonBox* _buttons;
    QPushButton* _importButton;
    std::shared_ptr<Import> _import;
    QFutureWatcher<QString> _running; // the worker's answer: how the eject went
    QElapsedTimer _clock;
};

} // namespace brindle
