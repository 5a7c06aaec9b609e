// File intake: drops and the two dialogs build one list, sorted by file number, that replaces the
// old one; folders give their accepted files one level deep; dropped files are filtered like a
// folder's; symbolic links and a file reached twice are skipped, and every skip is reported.
#include "core/page/page_state.h"
#include "core/page/plugins.h"
#include "disk_fixture.h"
#include "in_process_decoder.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <dirent.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>

using namespace brindle;

// The tests drive PageState directly, without a window. initTestCase builds one folder tree under
// _root, which the later tests only read; the test of an unreadable folder makes a tree of its own
// besides. Most of them start from a list with one record from "/before", outside the tree, so
// that a list that was replaced, one that was emptied and one that was left alone can be told
// apart. The dialogs are played by FakeDialogs, which keeps the page's callback until the test
// answers it.
class TestIntake : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void drop_data();
    void drop();
    void unreadableFolder();
    void dragDuringRun();
    void dialogs_data();
    void dialogs();
    void sortByFileNumber_data();
    void sortByFileNumber();

  private:
    QTemporaryDir _root;
};

namespace {

// Paths of the records, relative to `root`.
QStringList relative(const FileList& files, const QString& root) {
    // Cuts the root and the one slash after it by length alone: "/before/IMG_9.jpg" with root
    // "/before" gives "IMG_9.jpg". The root must therefore come without a trailing slash, and
    // every file must lie below it.
    QStringList paths;
    for (const auto& file : files)
        paths.append(file->path().mid(root.size() + 1));
    return paths;
}

// Takes away this thread's power to read past permission bits, which root has, until destroyed.
class PermissionBitsBind {
  public:
    PermissionBitsBind() {
        // If the current sets cannot be read, _set stays false and the destructor leaves the
        // thread as it is.
        if (::syscall(SYS_capget, &_header, _saved) != 0) return;
        // Version 3 of the interface spreads the capability bits over two 32-bit elements, so both
        // must be read and written. The two bits cleared here are numbers 1 and 2, which lie in
        // the first element.
        __user_cap_data_struct reduced[2] = {_saved[0], _saved[1]};
        // Only the effective set is reduced. The permitted set keeps both bits, and that is what
        // allows the destructor to raise them again.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        _set = ::syscall(SYS_capset, &_header, reduced) == 0;
    }
    ~PermissionBitsBind() {
        if (_set) ::syscall(SYS_capset, &_header, _saved);
    }
    // A copy would restore the saved sets a second time, at a moment nobody chose.
    PermissionBitsBind(const PermissionBitsBind&) = delete;
    PermissionBitsBind& operator=(const PermissionBitsBind&) = delete;

  private:
    // The 0 is the process id, which stands for the calling thread.
    __user_cap_header_struct _header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct _saved[2] = {};
    bool _set = false;
};

// Answers the page's dialogs when the test says.
class FakeDialogs : public FileDialogs {
  public:
    // Only records the request, as a real dialog returns before the user has chosen; the callback
    // runs later, from answer().
    void openFiles(const QString& askedLabel, const QStringList& askedExtensions, QObject* receiver,
                   std::function<void(const QStringList&)> chosen) override {
        label = askedLabel;
        extensions = askedExtensions;
        _receiver = receiver;
        _files = std::move(chosen);
    }
    void chooseFolder(QObject* receiver,
                      std::function<void(const std::optional<QString>&)> chosen) override {
        _receiver = receiver;
        _folder = std::move(chosen);
    }
    // The user's choice: the paths, or none for Cancel.
    void answer(const QStringList& paths) {
        // The page may be gone by the time the answer comes. The QPointer is null then, and the
        // callback, which may refer to the page, must not run.
        if (!_receiver) return;
        // The member is emptied before the call, so one request is answered once, and a callback
        // that opens another dialog can store its own without it being wiped afterwards.
        if (_files) std::exchange(_files, {})(paths);
        if (_folder)
            std::exchange(_folder, {})(paths.isEmpty() ? std::nullopt
                                                       : std::optional<QString>(paths.first()));
    }

    QString label;
    QStringList extensions;

  private:
    QPointer<QObject> _receiver;
    std::function<void(const QStringList&)> _files;
    std::function<void(const std::optional<QString>&)> _folder;
};

// The path lies outside the fixture and the tests never create it; the record only has to be
// recognised in the list afterwards.
FileList oneRecord() {
    return {std::make_shared<UIFile>("/before/IMG_9.jpg")};
}

} // namespace

void TestIntake::initTestCase() {
    QVERIFY(_root.isValid());
    const QDir root(_root.path());
    QVERIFY(root.mkpath("shoot/sub") && root.mkpath("nothing accepted"));
    // Each file's content is its own name. The picture in sub has an accepted extension but lies
    // one level too deep, so no row lists it when shoot is dropped.
    for (const char* name :
         {"IMG_10.jpg", "IMG_2.JPG", "b.Jpeg", ".IMG_5.png", "IMG_7.txt.jpg", // accepted
          "notes.txt", ".jpg", "archive.jpg.txt", "noextension", "sub/IMG_1.jpg"})
        disk_fixture::writeFile(root.filePath(QString("shoot/") + name), name);
    QVERIFY(root.mkpath("today"));
    // Upper and lower case extensions are mixed on purpose: IMG_1.tif and IMG_2.TIF must both be
    // accepted.
    for (const char* name :
         {"IMG_1.tif", "IMG_2.TIF", "IMG_3.dng", "IMG_4.CR3", "IMG_5.heic", "IMG_6.HEIF",
          "IMG_7.avif", "IMG_8.rwl", "IMG_9.fff", "IMG_10.RAW", "IMG_11.x3f"})
        disk_fixture::writeFile(root.filePath(QString("today/") + name), name);
    QVERIFY(root.mkpath("pairs"));
    // The thirteen files divide into seven listed records, two raw partners (IMG_1.CR2 and
    // IMG_4.dng), two sidecars that go unmentioned and two files reported as skipped.
    for (const char* name : {"IMG_1.CR2", "IMG_1.JPG", "IMG_1.xmp", "IMG_1.CR2.xmp", "IMG_2.NEF",
                             "IMG_3.JPG", "IMG_3.HEIC", "IMG_4.dng", "IMG_4.heic", "IMG_5.cr2",
                             "img_5.jpg", "IMG_6.WAV", "orphan.xmp"})
        disk_fixture::writeFile(root.filePath(QString("pairs/") + name), name);
    disk_fixture::writeFile(root.filePath("loose.txt"), "text");
    disk_fixture::writeFile(root.filePath("nothing accepted/readme.md"), "text");
    // Link targets are relative to the folder that holds the link, so this one leads to
    // shoot/IMG_2.JPG, a file that is listed under its own name anyway.
    QVERIFY(QFile::link("IMG_2.JPG", root.filePath("shoot/link.png")));
    // No gone.jpg is ever created, so this link dangles; it must still be reported as a link and
    // not as a missing file.
    QVERIFY(QFile::link("gone.jpg", root.filePath("shoot/broken.jpg")));
    // A folder behind a name with an image extension: neither the name nor the target may hide
    // that it is a link.
    QVERIFY(QFile::link("sub", root.filePath("shoot/folder.jpg")));
    QVERIFY(QFile::link("shoot", root.filePath("link to shoot")));
    QVERIFY(QFile::link("gone.jpg", root.filePath("broken alone.jpg")));
}

void TestIntake::drop_data() {
    QTest::addColumn<QStringList>("dropped"); // relative to the fixture's root
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("skipped"); // the page's report of what it left out

    // Numbers first (none counts as 0), then names by code unit.
    const QStringList shoot{"b.Jpeg", "IMG_2.JPG", ".IMG_5.png", "IMG_7.txt.jpg", "IMG_10.jpg"};
    // The eight are four names that are no images, three links, and one entry that can only come
    // from sub. The report sorts them by code unit, names the first five and ends with an ellipsis
    // for the rest.
    const QString shootSkipped =
        "8 files skipped: .jpg (not an image), archive.jpg.txt (not an image), broken.jpg "
        "(symbolic link), folder.jpg (symbolic link), link.png (symbolic link), …";
    QStringList throughLink;
    for (const QString& name : shoot)
        throughLink.append("link to shoot/" + name);
    QStringList shootPaths;
    for (const QString& name : shoot)
        shootPaths.append("shoot/" + name);

    // A link inside a folder would be renamed beside its target and left dangling; a folder
    // dropped through a link gives its own files, which are no links.
    QTest::newRow("folder") << QStringList{"shoot"} << shootPaths << shootSkipped;
    // The records keep the path through the link, not the path of the folder it leads to.
    QTest::newRow("link to a folder")
        << QStringList{"link to shoot"} << throughLink << shootSkipped;
    QTest::newRow("dropped file filtered like a folder's")
        << QStringList{"loose.txt", "shoot/IMG_2.JPG"} << QStringList{"shoot/IMG_2.JPG"}
        << "1 file skipped: loose.txt (not an image)";
    // Dropped in the other order: the report is sorted by name, not by the order of the drop.
    QTest::newRow("dropped link")
        << QStringList{"shoot/link.png", "broken alone.jpg"} << QStringList{}
        << "2 files skipped: broken alone.jpg (symbolic link), link.png (symbolic link)";
    QTest::newRow("missing path") << QStringList{"missing.jpg"} << QStringList{}
                                  << "1 file skipped: missing.jpg (No such file or directory)";
    // IMG_10.jpg is met again inside shoot, and IMG_2.JPG again through the linked folder, where
    // its path differs although the file is the same. Each stays listed under the path that
    // reached it first, and the two repeats raise the folder's eight skipped entries to ten.
    QTest::newRow("the same file twice")
        << QStringList{"shoot/IMG_10.jpg", "shoot", "link to shoot/IMG_2.JPG"}
        << QStringList{"shoot/b.Jpeg", "shoot/IMG_2.JPG", "shoot/.IMG_5.png", "shoot/IMG_7.txt.jpg",
                       "shoot/IMG_10.jpg"}
        << "10 files skipped: .jpg (not an image), IMG_10.jpg (listed twice), IMG_2.JPG (listed "
           "twice), archive.jpg.txt (not an image), broken.jpg (symbolic link), …";
    // Today's cameras and scanners; Sigma's X3F is one LibRaw here cannot read.
    QTest::newRow("today's formats")
        << QStringList{"today"}
        << QStringList{"today/IMG_1.tif",  "today/IMG_2.TIF",  "today/IMG_3.dng",
                       "today/IMG_4.CR3",  "today/IMG_5.heic", "today/IMG_6.HEIF",
                       "today/IMG_7.avif", "today/IMG_8.rwl",  "today/IMG_9.fff",
                       "today/IMG_10.RAW"}
        << "1 file skipped: IMG_11.x3f (not an image)";
    // A raw file and a JPEG or HEIF file of one base are one frame, listed by the file that is
    // read; bases differing in letter case are none. Sidecars of a listed photograph travel with
    // it unlisted and unreported; one of nobody's is reported.
    QTest::newRow("RAW+JPEG frames and sidecars")
        << QStringList{"pairs"}
        << QStringList{"pairs/IMG_1.JPG",  "pairs/IMG_2.NEF", "pairs/IMG_3.HEIC", "pairs/IMG_3.JPG",
                       "pairs/IMG_4.heic", "pairs/IMG_5.cr2", "pairs/img_5.jpg"}
        << "2 files skipped: IMG_6.WAV (not an image), orphan.xmp (not an image)";
    QTest::newRow("folder without accepted files")
        << QStringList{"nothing accepted"} << QStringList{}
        << "1 file skipped: readme.md (not an image)";
}

void TestIntake::drop() {
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, listed);
    QStringList paths;
    for (const QString& path : dropped)
        paths.append(_root.filePath(path));

    QFETCH(QString, skipped);
    PageState state(in_process_decoder::read);
    // Rows that list nothing expect an empty list, so the record from before must go even when the
    // drop brings no picture.
    state.files = oneRecord();
    state._onDrop(paths);
    QCOMPARE(relative(state.files, _root.path()), listed);
    QCOMPARE(state.skippedReport, skipped);
    // The raw half of each frame rides on its record.
    for (const auto& file : std::as_const(state.files))
        if (const brindle::Companion* partner = file->partner())
            QCOMPARE(QFileInfo(partner->path).completeBaseName(),
                     QFileInfo(file->path()).completeBaseName());
}

void TestIntake::unreadableFolder() {
    QTemporaryDir root;
    const QString locked = root.filePath("locked");
    QVERIFY(QDir().mkpath(locked));
    disk_fixture::writeFile(locked + "/IMG_1.jpg", "photo");
    QVERIFY(::chmod(QFile::encodeName(locked).constData(), 0) == 0);
    // Declared after the temporary folder and so destroyed before it: the thread has its
    // capabilities back when the folder is removed.
    const PermissionBitsBind bind;
    // Asks the system itself whether the folder is closed to this process. Where it still opens,
    // the test would prove nothing.
    if (DIR* dir = ::opendir(QFile::encodeName(locked).constData())) {
        ::closedir(dir);
        QSKIP("permission bits do not stop this process from reading a folder");
    }

    PageState state(in_process_decoder::read);
    state.files = oneRecord();
    // Must stand before the call that logs. Qt Test also fails the test if the announced warning
    // never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot list .*locked"));
    // The readable folder is dropped together with the locked one. One folder that cannot be
    // listed refuses the whole drop, so shoot must not replace the list either.
    QVERIFY(!state._handleFileDrop({_root.filePath("shoot"), locked}));
    QCOMPARE(relative(state.files, "/before"), QStringList{"IMG_9.jpg"});
    ::chmod(QFile::encodeName(locked).constData(), 0700);
}

void TestIntake::dragDuringRun() {
    PageState state(in_process_decoder::read);
    state._onDragEntered();
    QVERIFY(state.dragging);
    state._onDragExited();
    QVERIFY(!state.dragging);

    state.files = oneRecord();
    state.running = true;
    state._onDragEntered();
    QVERIFY(!state.dragging);
    // The drop is sent although dragging was never set: the handler must refuse it by itself
    // during a run, and not rely on the drag having been turned away.
    state._onDrop({_root.filePath("shoot")});
    QCOMPARE(relative(state.files, "/before"), QStringList{"IMG_9.jpg"});
}

void TestIntake::dialogs_data() {
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QStringList>("answer"); // empty: cancelled
    QTest::addColumn<QStringList>("listed"); // "-": the list as it was

    // Chosen as 10, then 2, and listed as 2, then 10: the dialog's order does not count.
    QTest::newRow("files chosen") << false << QStringList{"shoot/IMG_10.jpg", "shoot/IMG_2.JPG"}
                                  << QStringList{"shoot/IMG_2.JPG", "shoot/IMG_10.jpg"};
    QTest::newRow("files cancelled") << false << QStringList{} << QStringList{"-"};
    QTest::newRow("folder chosen")
        << true << QStringList{"shoot"}
        << QStringList{"shoot/b.Jpeg", "shoot/IMG_2.JPG", "shoot/.IMG_5.png", "shoot/IMG_7.txt.jpg",
                       "shoot/IMG_10.jpg"};
    // A folder that was chosen but holds no picture empties the list, while Cancel in the next row
    // leaves it as it was.
    QTest::newRow("folder without accepted files")
        << true << QStringList{"nothing accepted"} << QStringList{};
    QTest::newRow("folder cancelled") << true << QStringList{} << QStringList{"-"};
}

void TestIntake::dialogs() {
    QFETCH(bool, folder);
    QFETCH(QStringList, answer);
    QFETCH(QStringList, listed);
    const auto fake = std::make_shared<FakeDialogs>();
    // The page asks the registered object, so the fake has to be in place before either browse
    // call.
    plugins::registerFileDialogs(fake);

    PageState state(in_process_decoder::read);
    state.files = oneRecord();
    if (folder) {
        state._browseDirectory();
    } else {
        state._browseFiles();
        QCOMPARE(fake->label, QString("images"));
        QCOMPARE(fake->extensions, state.extensions);
    }
    QStringList paths;
    for (const QString& path : answer)
        paths.append(_root.filePath(path));
    fake->answer(paths);

    if (listed == QStringList{"-"})
        QCOMPARE(relative(state.files, "/before"), QStringList{"IMG_9.jpg"});
    else
        QCOMPARE(relative(state.files, _root.path()), listed);
    // The registration outlives this PageState, so the fake is taken out again for whatever runs
    // next.
    plugins::registerFileDialogs(nullptr);
}

void TestIntake::sortByFileNumber_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");

    // Compared as text, the order would be 007, 10, 2; as integers it is 2, 7, 10.
    QTest::newRow("numbers as integers") << QStringList{"IMG_10.jpg", "IMG_2.jpg", "IMG_007.jpg"}
                                         << QStringList{"IMG_2.jpg", "IMG_007.jpg", "IMG_10.jpg"};
    // A name without a number counts as 0 and so ties with IMG_0.jpg; the names then decide, and
    // "I" comes before "s".
    QTest::newRow("unnumbered first") << QStringList{"IMG_1.jpg", "scan.jpg", "IMG_0.jpg"}
                                      << QStringList{"IMG_0.jpg", "scan.jpg", "IMG_1.jpg"};
    QTest::newRow("same number: capitals first, a prefix first")
        << QStringList{"b1.jpg", "a1.jpg.bak", "B1.jpg", "a1.jpg"}
        << QStringList{"B1.jpg", "a1.jpg", "a1.jpg.bak", "b1.jpg"};
    // Its first code unit is 0xD83D, below 0xFF21, while its code point 0x1F600 is above it. The
    // two ways of comparing give opposite orders for this pair.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80 1.jpg"); // U+1F600, two code units
    const QString fullWidthA = QString(QChar(0xFF21)) + " 1.jpg";
    QTest::newRow("code units, not code points")
        << QStringList{fullWidthA, emoji} << QStringList{emoji, fullWidthA};
    // Twenty nines exceed the largest unsigned 64-bit value, about 1.8 times 10 to the 19th. The
    // name then counts as 0 and comes before a1.jpg.
    QTest::newRow("number beyond 64 bits sorts as unnumbered")
        << QStringList{"a1.jpg", "n99999999999999999999.jpg"}
        << QStringList{"n99999999999999999999.jpg", "a1.jpg"};
    // A rename's " (n)" is no number of the picture's: "{qr}" names list again card first, then
    // the group's files in the order they were given.
    QTest::newRow("rename counter is no file number")
        << QStringList{"Beta 1 (2).JPG", "Alpha (3).JPG", "Beta 1.JPG",
                       "Alpha (10).JPG", "Alpha.JPG",     "Alpha (2).JPG"}
        << QStringList{"Alpha.JPG",      "Alpha (2).JPG", "Alpha (3).JPG",
                       "Alpha (10).JPG", "Beta 1.JPG",    "Beta 1 (2).JPG"};
    // The first name has file number 12, not 2. It ties with "K IMG_0012.png", and plain text
    // order would put it first, since a blank sorts before a dot; the counter must therefore be
    // weighed apart from the name.
    QTest::newRow("rename counter after a number")
        << QStringList{"K IMG_0012 (2).png", "K IMG_0013.png", "K IMG_0012.png"}
        << QStringList{"K IMG_0012.png", "K IMG_0012 (2).png", "K IMG_0013.png"};
}

void TestIntake::sortByFileNumber() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    FileList list;
    for (const QString& name : names)
        list.append(std::make_shared<UIFile>("/p/" + name));
    // Sorts the list in place and needs no page; the files do not exist, so only their paths can
    // decide.
    PageState::_sortByFileNumber(list);
    QCOMPARE(relative(list, "/p"), sorted);
}

QTEST_GUILESS_MAIN(TestIntake)
#include "tst_intake.moc"
