// QtFileDialogs: what each dialog offers, and what reaches the page when the user confirms,
// cancels, or the page goes while the dialog is open.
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

QTEST_MAIN(TestQtFileDialogs)
#include "tst_qt_file_dialogs.moc"
