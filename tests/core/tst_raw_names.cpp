// Names that are not UTF-8 (Latin-1 from old cameras and Windows shares) are listed, read and
// renamed through their own bytes, and shown with those bytes read as Latin-1.
#include "core/base/native_path.h"
#include "core/page/page_state.h"
#include "disk_fixture.h"
#include "in_process_decoder.h"
#include "page_runs.h"

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

using namespace brindle;

// Checks file names at the byte level in two ways: a table of names goes through decodePath,
// encodePath and displayPath without touching the disk, and one page run over a real folder lists,
// renames and undoes. The helpers create and list files with POSIX calls, so each name is compared
// as the bytes the directory holds.
class TestRawNames : public QObject {
    Q_OBJECT
  private slots:
    void roundTrip_data();
    void roundTrip();
    void listedReadAndRenamed();
};

namespace {

// The raw names in `folder`, sorted.
QList<QByteArray> rawNames(const QString& folder) {
    QList<QByteArray> names;
    DIR* dir = ::opendir(encodePath(folder).constData());
    // A folder that cannot be opened gives an empty list. Each name is copied, since the next
    // readdir may reuse the entry.
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr)
        if (entry->d_name[0] != '.') names.append(QByteArray(entry->d_name));
    if (dir) ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

void writeRaw(const QString& folder, const QByteArray& name, const QByteArray& content) {
    // O_EXCL makes an existing name an error, so a file is never overwritten.
    const int fd =
        ::open((encodePath(folder) + '/' + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0 ||
        ::write(fd, content.constData(), static_cast<size_t>(content.size())) != content.size())
        qFatal("cannot write %s", name.constData());
    ::close(fd);
}

} // namespace

void TestRawNames::roundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("ascii") << QByteArray("IMG_0001.JPG") << "IMG_0001.JPG";
    QTest::newRow("utf-8") << QByteArray("Caf\xC3\xA9 \xF0\x9F\x98\x80.jpg")
                           << QString::fromUtf8("Café 😀.jpg");
    QTest::newRow("latin-1") << QByteArray("Caf\xE9_0003.JPG")
                             << QString::fromUtf8("Café_0003.JPG");
    // C0 AF is an overlong form of the slash, which UTF-8 forbids, so each byte is shown on its
    // own. The literal is split because "b" would otherwise extend the hex escape.
    QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF"
                                                  "b")
                                    << QString::fromUtf8("aÀ¯b");
    // These bytes would encode U+D800, which valid UTF-8 cannot hold.
    QTest::newRow("encoded surrogate")
        << QByteArray("\xED\xA0\x80") << QString::fromUtf8("í\u00A0\u0080");
    // E2 opens a three-byte sequence and the third byte is absent.
    QTest::newRow("cut sequence") << QByteArray("x\xE2\x82") << QString::fromUtf8("xâ\u0082");
}

void TestRawNames::roundTrip() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const QString path = decodePath(bytes);
    // Only the decoded path must lead back to the same bytes; the shown text cannot, as E9 and C3
    // A9 both appear as é.
    QCOMPARE(encodePath(path), bytes);
    QCOMPARE(displayPath(path), shown);
}

// A card named in Latin-1 starts its group, and both files are renamed through their own bytes.
void TestRawNames::listedReadAndRenamed() {
    QTemporaryDir photos;
    writeRaw(photos.path(), "Caf\xE9_0003.JPG", "card");
    writeRaw(photos.path(), "IMG_0004.JPG", "photo");
    // The second file answers with an empty code, so it takes K3 from the card before it.
    in_process_decoder::answer({{{}, 0, "K3", "Caf\xE9_0003.JPG"}, {"IMG_0004.JPG", 0, ""}});

    PageState state(in_process_decoder::read);
    QVERIFY(state._handleFileDrop({photos.path()}));
    QCOMPARE(state.files.size(), 2);
    QVERIFY(state.skippedReport.isEmpty());
    QCOMPARE(displayPath(state.files[0]->name()), QString::fromUtf8("Café_0003.JPG"));

    state.templateController.setText("{qr} {file-name}");
    state._toggleRunning();
    QVERIFY(runEnded(state));
    QCOMPARE(rawNames(photos.path()),
             QList<QByteArray>({"K3 Caf\xE9_0003.JPG", "K3 IMG_0004.JPG"}));

    state._undo();
    // Undo finishes later, so the folder is read only once no rename back is pending.
    QTRY_COMPARE_WITH_TIMEOUT(state.pendingRenamesBack(), 0, 20000);
    QCOMPARE(rawNames(photos.path()), QList<QByteArray>({"Caf\xE9_0003.JPG", "IMG_0004.JPG"}));
}

QTEST_GUILESS_MAIN(TestRawNames)
#include "tst_raw_names.moc"
