// A whole shoot in the window in a real X server, by keyboard: 200 photographs with a card every
// twenty or so, dragged in from another program; a dry run (Ctrl+D, Ctrl+Return) reads every file
// once and touches nothing; the real run after it (Ctrl+D, Ctrl+Return) reads nothing again,
// renames exactly what the preview showed and ticks every renamed row; Ctrl+Z gives every name
// back with the same contents. The fake decoder answers and logs each read, so the reads of each
// run are counted, not guessed from the screen.
#include "brindle_application.h"
#include "core/page/page_state.h"
#include "core/page/renamer.h"
#include "disk_fixture.h"
#include "entry/brindle_page.h"
#include "entry/engine_view.h"
#include "fake_decoder.h"
#include "main_window.h"
#include "ui/drop_area.h"
#include "ui/file_table_model.h"
#include "ui/file_table_view.h"
#include "x_input.h"
#include "x_server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace brindle;

class TestShootInX : public QObject {
    Q_OBJECT
  public:
    explicit TestShootInX(host_test::XServer& x) : _x(x), _input(x.display()) {}

  private slots:
    void dryRunThenRunThenUndo();

  private:
    void dragFrom(qint64 sourcePid, const QWidget* target);

    host_test::XServer& _x;
    host_test::XInput _input;
};

namespace {

constexpr qsizetype shootSize = 200;
// Where the cards are, 0-based: about one in twenty, unevenly, with two photographs before the
// first card, which keep their names.
const QList<int> cardRows{2, 21, 43, 60, 82, 99, 121, 140, 163, 180};

QString photoName(int row) {
    return QStringLiteral("IMG_%1.jpg").arg(row + 1, 4, 10, QChar(u'0'));
}

struct Shoot {
    QList<fake_decoder::Answer> answers;
    // Each photograph's name after a run with the default template "{qr} {file-name}"; its own
    // name when it comes before the first card.
    QStringList renamed;
};

// Writes the shoot into `folder`: files of distinct contents under JPEG names, which the fake
// decoder never opens.
Shoot writeShoot(const QString& folder) {
    Shoot shoot;
    QString code;
    for (int row = 0; row < shootSize; ++row) {
        const QString name = photoName(row);
        disk_fixture::writeFile(folder + u'/' + name,
                                "frame " + QByteArray::number(row) + " of the shoot\n" +
                                    QByteArray(row % 7 + 1, char('a' + row % 26)));
        const bool card = cardRows.contains(row);
        if (card)
            code = QStringLiteral("Team %1").arg(cardRows.indexOf(row) + 1, 2, 10, QChar(u'0'));
        shoot.answers.append({name, 0, card ? code : QString()});
        shoot.renamed.append(code.isEmpty() ? name : code + u' ' + name);
    }
    return shoot;
}

// The contents of every file in `folder`, by name.
QMap<QString, QByteArray> hashesByName(const QString& folder) {
    QMap<QString, QByteArray> hashes;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(name));
        hashes.insert(name, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return hashes;
}

QString summaryOf(const QWidget* page) {
    return page->findChild<QLabel*>(QStringLiteral("summaryText"))->text();
}

qsizetype distinctPaths(const QList<QByteArray>& calls) {
    QSet<QByteArray> paths;
    for (const QByteArray& call : calls)
        paths.insert(call.left(call.indexOf('\t')));
    return paths.size();
}

} // namespace

// Presses on the source's window and moves, in steps as a hand does, to the middle of `target`.
void TestShootInX::dragFrom(qint64 sourcePid, const QWidget* target) {
    unsigned long source = 0;
    QTRY_VERIFY_WITH_TIMEOUT((source = _x.findWindow(sourcePid)) != 0, 20000);
    QTest::qWait(300); // mapped is not yet drawn and taking input
    const QPoint from = _x.geometry(source).center();
    const QPoint to = target->mapToGlobal(target->rect().center());
    _input.moveTo(from);
    QTest::qWait(100);
    _input.button(true);
    for (int step = 1; step <= 20; ++step) {
        QTest::qWait(50);
        _input.moveTo(from + (to - from) * step / 20);
    }
    QTest::qWait(300);
    _input.button(false);
}

void TestShootInX::dryRunThenRunThenUndo() {
    const fake_decoder::Folder decoder;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const Shoot shoot = writeShoot(folder.path());
    fake_decoder::answer(shoot.answers);
    const QMap<QString, QByteArray> before = hashesByName(folder.path());
    QCOMPARE(before.size(), shootSize);
    QStringList renamedNames; // only those a run moves
    for (int row = 0; row < shootSize; ++row)
        if (shoot.renamed[row] != photoName(row)) renamedNames.append(shoot.renamed[row]);
    const qsizetype toRename = renamedNames.size();
    QString error;
    QVERIFY2(_input.available(&error), qPrintable(error));

    const std::unique_ptr<MainWindow> window = MainWindow::fromSettings();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_VERIFY(window->engineView()->homePage() != nullptr);
    auto* page = qobject_cast<BrindlePage*>(window->engineView()->homePage());
    QVERIFY(page != nullptr && page->state() != nullptr);
    PageState& state = *page->state();
    // The names expected below are those of the default template, which a store of this run's
    // own keeps.
    QTRY_VERIFY(state.prefs() != nullptr);
    QCOMPARE(state.templateController.text(), QStringLiteral("{qr} {file-name}"));
    QVERIFY(!state.dryRun);
    auto* table = page->findChild<FileTableView*>(QStringLiteral("fileTable"));
    QVERIFY(table != nullptr);
    const auto* model = qobject_cast<const FileTableModel*>(table->model());
    QVERIFY(model != nullptr);
    QSignalSpy runsFinished(&state, &PageState::runFinished);
    QSignalSpy undosFinished(&state, &PageState::undoFinished);

    // 1. The folder, dragged from another program onto the drop zone: listed, and nothing read.
    QProcess source;
    source.start(QStringLiteral(BRINDLE_DRAG_SOURCE), {folder.path()});
    QVERIFY2(source.waitForStarted(10000), qPrintable(source.errorString()));
    const auto stopSource = qScopeGuard([&source] {
        source.kill();
        source.waitForFinished(5000);
    });
    dragFrom(source.processId(), page->findChild<DropArea*>(QStringLiteral("dropZone")));
    QTRY_COMPARE_WITH_TIMEOUT(state.files.size(), shootSize, 20000);
    QTRY_COMPARE(summaryOf(page), QStringLiteral("200 photos"));
    for (int row = 0; row < shootSize; ++row)
        QCOMPARE(state.files[row]->name(), photoName(row));
    QCOMPARE(fake_decoder::calls().size(), qsizetype(0));

    // 2. Ctrl+D, Ctrl+Return: a dry run reads every photograph once and previews the names.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    _input.moveTo(window->mapToGlobal(window->rect().center()));
    _input.keyClick("d", {"Control_L"});
    QTRY_VERIFY(state.dryRun);
    _input.keyClick("Return", {"Control_L"});
    QTRY_COMPARE_WITH_TIMEOUT(runsFinished.size(), qsizetype(1), 60000);
    QVERIFY(!state.running);
    const QList<QByteArray> dryCalls = fake_decoder::calls();
    qInfo("dry run: %lld decoder calls over %lld photos, %lld new names previewed",
          qlonglong(dryCalls.size()), qlonglong(distinctPaths(dryCalls)), qlonglong(toRename));
    QCOMPARE(dryCalls.size(), shootSize);
    QCOMPARE(distinctPaths(dryCalls), shootSize);
    QTRY_COMPARE(summaryOf(page), QStringLiteral("Preview: %1 new names").arg(toRename));
    for (int row = 0; row < shootSize; ++row) {
        const UIFile& file = *state.files[row];
        const bool named = shoot.renamed[row] != photoName(row);
        QCOMPARE(file.planKind, named ? PlanKind::Rename : PlanKind::NoGroup);
        QCOMPARE(file.diskRename, DiskRename::None);
        if (named) QCOMPARE(file.newPath(), folder.filePath(shoot.renamed[row]));
        QCOMPARE(model->index(row, FileTableModel::NewNameColumn).data().toString(),
                 named ? shoot.renamed[row] : QStringLiteral("unchanged"));
    }
    QCOMPARE(hashesByName(folder.path()), before);

    // 3. Ctrl+D, Ctrl+Return: the real run takes every read from the dry run, and renames.
    fake_decoder::answer(shoot.answers);
    _input.keyClick("d", {"Control_L"});
    QTRY_VERIFY(!state.dryRun);
    _input.keyClick("Return", {"Control_L"});
    QTRY_COMPARE_WITH_TIMEOUT(runsFinished.size(), qsizetype(2), 60000);
    QVERIFY(!state.running);
    QCOMPARE(state.renamer().pendingRenames(), qsizetype(0));
    const qsizetype runCalls = fake_decoder::calls().size();
    qsizetype renamedRows = 0;
    for (const std::shared_ptr<UIFile>& file : std::as_const(state.files))
        renamedRows += file->diskRename == DiskRename::Done ? 1 : 0;
    qInfo("real run: %lld decoder calls, %lld rows renamed", qlonglong(runCalls),
          qlonglong(renamedRows));
    QCOMPARE(runCalls, qsizetype(0));
    QTRY_COMPARE(summaryOf(page), QStringLiteral("Renamed %1 · 0 failed · 0 held").arg(toRename));
    for (int row = 0; row < shootSize; ++row) {
        const UIFile& file = *state.files[row];
        const QModelIndex status = model->index(row, FileTableModel::StatusColumn);
        const QString newName = model->index(row, FileTableModel::NewNameColumn).data().toString();
        if (shoot.renamed[row] == photoName(row)) {
            QCOMPARE(file.planKind, PlanKind::NoGroup);
            QCOMPARE(file.diskRename, DiskRename::None);
            QCOMPARE(newName, QStringLiteral("unchanged"));
            continue;
        }
        QVERIFY2(file.diskRename == DiskRename::Done, qPrintable(photoName(row)));
        QCOMPARE(file.planKind, PlanKind::Moved);
        QCOMPARE(status.data(FileTableModel::StatusIconRole).toString(),
                 QStringLiteral("check_circle"));
        QCOMPARE(file.newPath(), folder.filePath(shoot.renamed[row]));
        QCOMPARE(newName, shoot.renamed[row]);
    }
    // The disk holds the planned names, each with the contents of the photograph it was.
    const QMap<QString, QByteArray> afterRun = hashesByName(folder.path());
    QCOMPARE(afterRun.keys(), [&] {
        QStringList names = shoot.renamed;
        names.sort();
        return names;
    }());
    for (int row = 0; row < shootSize; ++row)
        QCOMPARE(afterRun.value(shoot.renamed[row]), before.value(photoName(row)));

    // The window as the run left it, for a person to look at.
    QDir().mkpath(QStringLiteral(BRINDLE_SCREENS_DIR));
    QCoreApplication::processEvents();
    const QImage shot = _x.grab(QRect(window->mapToGlobal(QPoint(0, 0)), window->size())
                                    .intersected(QRect(QPoint(0, 0), QSize(1600, 1000))));
    QVERIFY(shot.save(QStringLiteral(BRINDLE_SCREENS_DIR "/shoot-after-run.png")));

    // 4. Ctrl+Z: every name back, byte for byte.
    _input.keyClick("z", {"Control_L"});
    QTRY_COMPARE_WITH_TIMEOUT(undosFinished.size(), qsizetype(1), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(state.pendingRenamesBack(), qsizetype(0), 20000);
    qInfo("undo: %lld names restored (summary \"%s\")", qlonglong(state.restoredNames),
          qPrintable(summaryOf(page)));
    QCOMPARE(hashesByName(folder.path()), before);
    QCOMPARE(state.restoredNames, qint64(toRename));
    QTRY_COMPARE(summaryOf(page), QStringLiteral("Restored %1 names").arg(toRename));
    QCOMPARE(fake_decoder::calls().size(), qsizetype(0));
    window->close();
}

int main(int argc, char** argv) {
    // The X server first: the application connects to it when it is made.
    host_test::XServer x;
    QString error;
    if (!x.start(QSize(1600, 1000), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    qputenv("DISPLAY", x.name().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The texts compared below are the English ones, whatever this machine's language.
    qputenv("LC_ALL", "C.UTF-8");
    // The window remembers its frame, the page its template, the run its journal: in folders of
    // this run's own, never the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(home.filePath(QStringLiteral("state"))));
    BrindleApplication app(argc, argv);
    TestShootInX test(x);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shoot_in_x.moc"
