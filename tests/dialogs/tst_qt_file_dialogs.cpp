// QtFileDialogs: what each dialog offers, and what reaches the page when the user confirms,
// cancels, or the page goes while the dialog is open.
#include "core/page/preferences.h"
#include "dialogs/qt_file_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

using brindle::QtFileDialogs;

class TestQtFileDialogs : public QObject {
    Q_OBJECT
  private slots:
    void openFiles_data();
    void openFiles();
    void chooseFolder_data();
    void chooseFolder();
    void receiverGoneFirst();
    void nextDialogOpensWhereTheLastChose();
};

namespace {

QFileDialog* openDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

void TestQtFileDialogs::openFiles_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void TestQtFileDialogs::openFiles() {
    QFETCH(bool, accept);
    QTemporaryDir folder;
    QFile photo(folder.filePath("IMG_1.JPG"));
    QVERIFY(photo.open(QIODevice::WriteOnly));
    photo.close();

    QtFileDialogs dialogs;
    QObject receiver;
    std::optional<QStringList> chosen;
    dialogs.openFiles("images", {"jpg", "png"}, &receiver,
                      [&](const QStringList& paths) { chosen = paths; });
    QFileDialog* dialog = openDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
    QCOMPARE(dialog->nameFilters(), QStringList{"images (*.jpg *.JPG *.png *.PNG)"});

    dialog->setDirectory(folder.path());
    dialog->selectFile(photo.fileName());
    if (accept)
        static_cast<QDialog*>(dialog)->accept(); // as the confirm button does
    else
        dialog->reject();
    QTRY_VERIFY(chosen.has_value());
    QCOMPARE(*chosen, accept ? QStringList{photo.fileName()} : QStringList{});
}

void TestQtFileDialogs::chooseFolder_data() {
    openFiles_data();
}

void TestQtFileDialogs::chooseFolder() {
    QFETCH(bool, accept);
    QTemporaryDir folder;

    QtFileDialogs dialogs;
    QObject receiver;
    bool answered = false;
    std::optional<QString> chosen;
    dialogs.chooseFolder(&receiver, [&](const std::optional<QString>& path) {
        answered = true;
        chosen = path;
    });
    QFileDialog* dialog = openDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->fileMode(), QFileDialog::Directory);

    dialog->setDirectory(folder.path());
    dialog->selectFile(folder.path());
    if (accept)
        static_cast<QDialog*>(dialog)->accept(); // as the confirm button does
    else
        dialog->reject();
    QTRY_VERIFY(answered);
    QCOMPARE(chosen, accept ? std::optional<QString>(folder.path()) : std::nullopt);
}

void TestQtFileDialogs::receiverGoneFirst() {
    QtFileDialogs dialogs;
    auto receiver = std::make_unique<QObject>();
    bool answered = false;
    dialogs.chooseFolder(receiver.get(), [&](const std::optional<QString>&) { answered = true; });
    QPointer<QFileDialog> dialog = openDialog();
    QVERIFY(dialog);

    receiver.reset();
    QTRY_VERIFY(dialog.isNull()); // the dialog goes with the page that asked
    QVERIFY(!answered);
}

// Photographs come folder after folder: the next dialog opens where the last one chose, in a new
// launch too (another QtFileDialogs reads the same store), and not in a folder that is gone.
void TestQtFileDialogs::nextDialogOpensWhereTheLastChose() {
    brindle::SettingsPreferences().setString(brindle::lastFolderKey, QString());
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath("card A") && QDir(root.path()).mkpath("card B"));
    const QString cardA = root.filePath("card A");
    const QString cardB = root.filePath("card B");
    QFile photo(cardA + "/IMG_1.JPG");
    QVERIFY(photo.open(QIODevice::WriteOnly));
    photo.close();
    QObject receiver;
    const auto answer = [](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->accept(); };

    bool answered = false;
    QtFileDialogs().openFiles("images", {"jpg"}, &receiver,
                              [&](const QStringList&) { answered = true; });
    QFileDialog* dialog = openDialog();
    QVERIFY(dialog);
    dialog->setDirectory(cardA);
    dialog->selectFile(photo.fileName());
    answer(dialog);
    QTRY_VERIFY(answered);

    // The next folder dialog shows the last folder among its neighbours, selected.
    answered = false;
    QtFileDialogs().chooseFolder(&receiver,
                                 [&](const std::optional<QString>&) { answered = true; });
    QTRY_VERIFY((dialog = openDialog()) != nullptr);
    QCOMPARE(dialog->directory().absolutePath(), root.path());
    QCOMPARE(dialog->selectedFiles(), QStringList{cardA});
    dialog->selectFile(cardB);
    answer(dialog);
    QTRY_VERIFY(answered);

    // The files dialog opens in the folder chosen last, not among the files chosen before it.
    QtFileDialogs().openFiles("images", {"jpg"}, &receiver, [](const QStringList&) {});
    QTRY_VERIFY((dialog = openDialog()) != nullptr);
    QCOMPARE(dialog->directory().absolutePath(), cardB);
    dialog->reject();
    QTRY_VERIFY(openDialog() == nullptr);

    QVERIFY(QDir(cardB).removeRecursively());
    QtFileDialogs().openFiles("images", {"jpg"}, &receiver, [](const QStringList&) {});
    QTRY_VERIFY((dialog = openDialog()) != nullptr);
    QVERIFY(dialog->directory().absolutePath() != cardB);
    dialog->reject();
}

QTEST_MAIN(TestQtFileDialogs)
#include "tst_qt_file_dialogs.moc"
