// brindle-cli --plan and --apply over the fake decoder: a plan made without renaming anything,
// applied later only to the files that are still the files planned, never over another file and
// never outside a file's folder, journaled so that --undo gives every name back.
#include "cli_process.h"
#include "disk_fixture.h"
#include "fake_decoder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace disk_fixture;

// Runs the command-line program in a prepared environment and judges it by its exit code, its two
// output streams and the names left on disk. Qt Test calls init() before each test and each data
// row, so no folder is shared between them. A test writes a shoot, has a plan made, then changes
// the disk or the plan and applies it. entryOf() looks a file up in the plan and lineOf() in the
// report, so that both can be held against the disk. In these tests exit code 1 goes with files
// that failed or were held, and 2 with a plan refused as a whole.
class TestCliPlan : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void applyWhatIsStillPlannedThenUndo();
    void planSaysWhyNot();
    void secondApplyRenamesNothing();
    void brokenPlan_data();
    void brokenPlan();
    void takenTargetIsKept_data();
    void takenTargetIsKept();
    void newPathOutsideTheFolder_data();
    void newPathOutsideTheFolder();

  private:
    cli_process::Result cli(const QStringList& arguments);
    // IMG_1.jpg ... IMG_6.jpg and IMG_5.xmp, the sidecar of IMG_5; IMG_1 holds "Alpha" and IMG_4
    // "Beta". Returns the folder's names.
    QStringList makeShoot();
    // The plan lies in the work folder, not among the photographs, so it never shows up in the
    // name lists that the tests compare.
    QString planPath() const { return _work->filePath("p.json"); }
    QJsonObject readPlan() const;
    void writePlan(const QJsonObject& plan) const;

    fake_decoder::Folder _decoder;
    std::unique_ptr<QTemporaryDir> _work; // the settings, the history and the plan
    std::unique_ptr<QTemporaryDir> _photos;
};

namespace {

// The file of the plan whose path ends in `name`.
QJsonObject entryOf(const QJsonObject& plan, const QString& name) {
    // The slash before the name makes the match cover the whole file name: "IMG_1.jpg" does not
    // match a path that ends in "/XIMG_1.jpg".
    for (const QJsonValue& file : plan.value("files").toArray())
        if (file.toObject().value("path").toString().endsWith(u'/' + name)) return file.toObject();
    // A file missing from the plan ends the whole test program, so callers can use the entry
    // without checking it. The return after it only satisfies the compiler.
    qFatal("no %s in the plan", qPrintable(name));
    return {};
}

// The report's line of `name`, split at its tabs.
QList<QByteArray> lineOf(const QByteArray& out, const QString& name) {
    // The tests read the split line by position: field 0 is the old path, 2 the new path and 3 the
    // status.
    for (const QByteArray& line : cli_process::lines(out))
        if (line.split('\t').first().endsWith(u'/' + name.toUtf8())) return line.split('\t');
    // With no matching line the list is empty. Callers read it with value(), which then gives an
    // empty QByteArray, so a missing line shows up as a failed comparison and not as an access out
    // of range.
    return {};
}

} // namespace

void TestCliPlan::init() {
    // Assigning a new QTemporaryDir destroys the one of the test before, which deletes that folder
    // and what is in it.
    _work = std::make_unique<QTemporaryDir>();
    _photos = std::make_unique<QTemporaryDir>();
    QVERIFY(_work->isValid() && _photos->isValid());
    // Two cards split the six photographs of makeShoot() into two groups: IMG_1 to IMG_3 under
    // "Alpha" and IMG_4 to IMG_6 under "Beta".
    fake_decoder::answer({{"IMG_1.jpg", 0, "Alpha"}, {"IMG_4.jpg", 0, "Beta"}});
}

cli_process::Result TestCliPlan::cli(const QStringList& arguments) {
    // The settings folder is the same for each call within a test, so a later --undo or --history
    // finds the run that an earlier --apply recorded.
    QProcessEnvironment env =
        fake_decoder::withStandIn(cli_process::environment(_work->filePath("config")));
    return cli_process::run(arguments, env);
}

QStringList TestCliPlan::makeShoot() {
    // The digit gives each photograph its own content, so a swap of two files would show in the
    // content. Each one is 7 bytes long, a size the plan test relies on.
    for (int i = 1; i <= 6; ++i)
        writeFile(_photos->filePath(QStringLiteral("IMG_%1.jpg").arg(i)),
                  "photo " + QByteArray::number(i));
    writeFile(_photos->filePath("IMG_5.xmp"), "<x:xmpmeta/>");
    return names(_photos->path());
}

QJsonObject TestCliPlan::readPlan() const {
    QFile file(planPath());
    // Reached when --plan wrote no file. Stopping here keeps a missing plan from being taken for
    // an empty object.
    if (!file.open(QIODevice::ReadOnly)) qFatal("no plan");
    return QJsonDocument::fromJson(file.readAll()).object();
}

void TestCliPlan::writePlan(const QJsonObject& plan) const {
    writeFile(planPath(), QJsonDocument(plan).toJson());
}

void TestCliPlan::applyWhatIsStillPlannedThenUndo() {
    const QStringList original = makeShoot();
    // Names alone would not reveal two files that had traded places, so the contents are recorded
    // as well.
    const QStringList hashes = contentHashes(_photos->path());

    cli_process::Result result =
        cli({"--plan", planPath(), "--template", "{qr} {seq}", _photos->path()});
    QCOMPARE(result.exitCode, 0);
    // Making the plan must leave the folder as it was.
    QCOMPARE(names(_photos->path()), original);
    // The report is a dry run's.
    QCOMPARE(lineOf(result.out, "IMG_2.jpg").value(3), QByteArray("dry run"));

    const QJsonObject plan = readPlan();
    QCOMPARE(plan.value("version").toInteger(), 1);
    QCOMPARE(plan.value("template").toString(), QStringLiteral("{qr} {seq}"));
    // Six entries for seven files: the sidecar IMG_5.xmp has no entry of its own but is listed
    // under the companions of IMG_5.jpg.
    QCOMPARE(plan.value("files").toArray().size(), 6);
    const QJsonObject card = entryOf(plan, "IMG_4.jpg");
    QCOMPARE(card.value("kind").toString(), QStringLiteral("rename"));
    QCOMPARE(card.value("status").toString(), QStringLiteral("code"));
    QCOMPARE(card.value("qr").toString(), QStringLiteral("Beta"));
    // {seq} counts within a group: IMG_4 is the first file of "Beta" and becomes "Beta 1.jpg",
    // though it is the fourth of the shoot.
    QCOMPARE(card.value("newPath").toString(), _photos->filePath("Beta 1.jpg"));
    // "photo 4" is 7 bytes. The plan keeps the size as a string, like the three values below; a
    // JSON number read as a double is exact only up to 2^53.
    QCOMPARE(card.value("size").toString(), QStringLiteral("7"));
    // toULongLong() gives 0 for a missing key as well as for text that is no number, so this one
    // test covers presence and form.
    for (const char* key : {"device", "inode", "mtimeNs"})
        QVERIFY2(card.value(key).toString().toULongLong() > 0, key);
    const QJsonArray companions = entryOf(plan, "IMG_5.jpg").value("companions").toArray();
    QCOMPARE(companions.size(), 1);
    // The sidecar takes the base name of its photograph: IMG_5 is second in "Beta", so the pair
    // becomes "Beta 2.jpg" and "Beta 2.xmp".
    QCOMPARE(companions[0].toObject().value("newPath").toString(), _photos->filePath("Beta 2.xmp"));

    // One file renamed by hand and one rewritten since the plan: neither is the file planned.
    QVERIFY(QFile::rename(_photos->filePath("IMG_3.jpg"), _photos->filePath("by hand.jpg")));
    // The new text is 14 bytes where the plan recorded 7, so the change can be seen from the size
    // and does not hang on how finely the disk keeps time.
    writeFile(_photos->filePath("IMG_6.jpg"), "edited photo 6");
    // Taken again after the two changes by hand, because undo has to lead back to this state and
    // not to the one before the plan.
    const QStringList beforeApply = names(_photos->path());
    const QStringList hashesBeforeApply = contentHashes(_photos->path());

    result = cli({"--apply", planPath()});
    // Two files that could not be renamed make the exit code 1, although the other four were
    // renamed.
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(lineOf(result.out, "IMG_3.jpg").value(3), QByteArray("failed: gone since the plan"));
    QCOMPARE(lineOf(result.out, "IMG_6.jpg").value(3),
             QByteArray("failed: changed since the plan"));
    QVERIFY2(result.err.contains("IMG_3.jpg"), result.err.constData());
    // IMG_3 is gone, yet no number moves up: the names come from the plan and are not counted
    // anew. The parentheses around the list keep the macro from splitting it at its commas.
    QCOMPARE(names(_photos->path()),
             (QStringList{"Alpha 1.jpg", "Alpha 2.jpg", "Beta 1.jpg", "Beta 2.jpg", "Beta 2.xmp",
                          "IMG_6.jpg", "by hand.jpg"}));
    for (const QString& name : QStringList{"IMG_1.jpg", "IMG_2.jpg", "IMG_4.jpg", "IMG_5.jpg"}) {
        const QList<QByteArray> line = lineOf(result.out, name);
        QCOMPARE(line.value(3), QByteArray("renamed"));
        // The reported new path must be the very one in the plan, which shows that --apply took
        // the stored target.
        QCOMPARE(QString::fromUtf8(line.value(2)), entryOf(plan, name).value("newPath").toString());
    }

    result = cli({"--undo"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(names(_photos->path()), beforeApply);
    QCOMPARE(contentHashes(_photos->path()), hashesBeforeApply);
    // Takes back the two changes made by hand, which were not part of the run, so that the folder
    // can be compared with its very first state.
    QVERIFY(QFile::rename(_photos->filePath("by hand.jpg"), _photos->filePath("IMG_3.jpg")));
    writeFile(_photos->filePath("IMG_6.jpg"), "photo 6");
    QCOMPARE(names(_photos->path()), original);
    QCOMPARE(contentHashes(_photos->path()), hashes);
}

void TestCliPlan::planSaysWhyNot() {
    // A file before the first card, a card that cannot be decoded and the file it holds.
    writeFile(_photos->filePath("IMG_1.jpg"), "photo 1");
    writeFile(_photos->filePath("IMG_2.jpg"), "photo 2");
    writeFile(_photos->filePath("IMG_3.jpg"), "photo 3");
    writeFile(_photos->filePath("IMG_4.jpg"), "photo 4");
    // These answers stand in place of those from init(): IMG_1 is no card here, and IMG_3 is a
    // card whose code cannot be read.
    fake_decoder::answer({{"IMG_2.jpg", 0, "Alpha"}, {"IMG_3.jpg", 0, "<undecodable>"}});

    cli_process::Result result = cli({"--plan", planPath(), "--json", _photos->path()});
    // The unreadable card makes the exit code 1, but the plan is written all the same and is read
    // below.
    QCOMPARE(result.exitCode, 1);
    const QJsonArray report = QJsonDocument::fromJson(result.out).array();
    QCOMPARE(report.size(), 4);
    QCOMPARE(report[2].toObject().value("status").toString(), QStringLiteral("unreadable"));

    const QJsonObject plan = readPlan();
    struct Expected {
        const char* name;
        const char* kind;
        const char* status;
        const char* reason;
    };
    // IMG_4 follows the unreadable card and is held with it; falling back to "Alpha", the last
    // code that was read, would put it under a subject it may not belong to.
    for (const Expected& expected :
         {Expected{"IMG_1.jpg", "no-group", "no code", "before the first card"},
          Expected{"IMG_2.jpg", "rename", "code", ""},
          Expected{"IMG_3.jpg", "held", "unreadable", "card found but unreadable"},
          Expected{"IMG_4.jpg", "held", "no code", "card found but unreadable"}}) {
        const QJsonObject entry = entryOf(plan, expected.name);
        QCOMPARE(entry.value("kind").toString(), QString(expected.kind));
        QCOMPARE(entry.value("status").toString(), QString(expected.status));
        // A missing key reads as an empty string, so the row of IMG_2 accepts an entry with no
        // reason at all.
        QCOMPARE(entry.value("reason").toString(), QString(expected.reason));
        // Only an entry to be renamed may carry a target; a held file or one without a group must
        // have no such key.
        QCOMPARE(entry.contains("newPath"), QByteArray(expected.kind) == "rename");
    }

    // Applied, the held files stay held, as in a run.
    result = cli({"--apply", planPath()});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(lineOf(result.out, "IMG_3.jpg").value(3), QByteArray("unreadable"));
    // The plan gives IMG_4 the status "no code" with the kind "held"; the report of --apply shows
    // "held".
    QCOMPARE(lineOf(result.out, "IMG_4.jpg").value(3), QByteArray("held"));
    // IMG_2 is the only file renamed. No template was given, and the default puts the code before
    // the old name.
    QCOMPARE(names(_photos->path()),
             (QStringList{"Alpha IMG_2.jpg", "IMG_1.jpg", "IMG_3.jpg", "IMG_4.jpg"}));
}

void TestCliPlan::secondApplyRenamesNothing() {
    makeShoot();
    QCOMPARE(cli({"--plan", planPath(), _photos->path()}).exitCode, 0);
    QCOMPARE(cli({"--apply", planPath()}).exitCode, 0);
    const QStringList applied = names(_photos->path());

    // The disk is as the plan says: no failure, and no new run in the history.
    const cli_process::Result result = cli({"--apply", planPath(), "--json"});
    QCOMPARE(result.exitCode, 0);
    // The count is of photographs: the shoot has seven files, but the sidecar goes with IMG_5 and
    // is not counted.
    QVERIFY2(result.err.contains("nothing renamed: 6 file(s) of the plan have their new names"),
             result.err.constData());
    QCOMPARE(names(_photos->path()), applied);
    for (const QJsonValue& file : QJsonDocument::fromJson(result.out).array())
        QCOMPARE(file.toObject().value("status").toString(), QStringLiteral("already renamed"));
    // The report keeps the order of the shoot, so index 4 is IMG_5, the one photograph with a
    // sidecar.
    const QJsonArray companions =
        QJsonDocument::fromJson(result.out).array()[4].toObject().value("companions").toArray();
    QCOMPARE(companions[0].toObject().value("status").toString(),
             QStringLiteral("already renamed"));
    // One line for three commands: only the first --apply renamed anything, so neither the plan
    // nor the second --apply may add a run.
    QCOMPARE(cli_process::lines(cli({"--history"}).out).size(), 1);
}

// Each row breaks one rule and keeps the others as far as it can, so that the message can be tied
// to that rule: the row without files has a version, and the row without a version has a list.
void TestCliPlan::brokenPlan_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("problem");

    QTest::newRow("not JSON") << QByteArray("{\"version\": 1, \"files\": [")
                              << QByteArray("not JSON");
    QTest::newRow("no files") << QByteArray("{\"version\": 1}") << QByteArray("no list of files");
    QTest::newRow("no version") << QByteArray("{\"files\": []}") << QByteArray("version (none)");
    QTest::newRow("later version")
        << QByteArray("{\"version\": 2, \"files\": []}") << QByteArray("version 2");
    // Files are numbered from 1 in the message, so the first entry of the array is "file 1".
    QTest::newRow("unknown kind")
        << QByteArray("{\"version\": 1, \"files\": [{\"path\": \"/a.jpg\", \"kind\": \"copy\"}]}")
        << QByteArray("file 1 of the plan has no kind");
    QTest::newRow("rename without identity")
        << QByteArray("{\"version\": 1, \"files\": [{\"path\": \"/a.jpg\", \"kind\": \"rename\", "
                      "\"newPath\": \"/b.jpg\"}]}")
        << QByteArray("without the file's device");
}

void TestCliPlan::brokenPlan() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, problem);
    writeFile(planPath(), text);

    const cli_process::Result result = cli({"--apply", planPath()});
    // A plan that cannot be used gives 2, apart from the 1 of a usable plan with files that fail.
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains("cannot use the plan"), result.err.constData());
    QVERIFY2(result.err.contains(problem), result.err.constData());
    // No report line at all: the plan is refused before any file is handled.
    QVERIFY(result.out.isEmpty());
}

void TestCliPlan::takenTargetIsKept_data() {
    QTest::addColumn<QString>("taken");

    QTest::newRow("the photograph's") << "Beta 2.jpg";
    // The set goes whole or not at all: the photograph keeps its sidecar.
    QTest::newRow("its sidecar's") << "Beta 2.xmp";
}

void TestCliPlan::takenTargetIsKept() {
    QFETCH(QString, taken);
    makeShoot();
    QCOMPARE(cli({"--plan", planPath(), "--template", "{qr} {seq}", _photos->path()}).exitCode, 0);
    // Written after the plan, since a file already there would have been known when the target was
    // chosen. Both rows block IMG_5, whose planned names are "Beta 2.jpg" and "Beta 2.xmp".
    writeFile(_photos->filePath(taken), "another file");

    const cli_process::Result result = cli({"--apply", planPath()});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(lineOf(result.out, "IMG_5.jpg").value(3),
             ("failed: " + taken + " is taken since the plan").toUtf8());
    QFile squatter(_photos->filePath(taken));
    QVERIFY(squatter.open(QIODevice::ReadOnly));
    // That the name still exists proves little; the content shows that the file was not
    // overwritten.
    QCOMPARE(squatter.readAll(), QByteArray("another file"));
    QVERIFY(QFile::exists(_photos->filePath("IMG_5.jpg")));
    QVERIFY(QFile::exists(_photos->filePath("IMG_5.xmp")));
    // The next file in the same group still gets its name, so one taken target does not stop the
    // run.
    QCOMPARE(lineOf(result.out, "IMG_6.jpg").value(3), QByteArray("renamed"));
}

void TestCliPlan::newPathOutsideTheFolder_data() {
    QTest::addColumn<QString>("newPath"); // with %1 the photographs' folder, %2 another folder
    QTest::addColumn<QByteArray>("problem");

    QTest::newRow("up and out") << "%1/../out.jpg" << QByteArray("not a plain absolute path");
    QTest::newRow("another folder") << "%2/out.jpg" << QByteArray("leaves the folder");
    QTest::newRow("relative") << "out.jpg" << QByteArray("not a plain absolute path");
    // The folder's path is a plain text prefix of this one: "/tmp/ab-x/out.jpg" begins with
    // "/tmp/ab". A check that ignored the separator would let it through.
    QTest::newRow("a folder named like it") << "%1-x/out.jpg" << QByteArray("leaves the folder");
    // By its text this path stays inside the folder; only a look at the disk shows that "link"
    // leads elsewhere.
    QTest::newRow("through a link") << "%1/link/out.jpg" << QByteArray("goes through the link");
}

void TestCliPlan::newPathOutsideTheFolder() {
    QFETCH(QString, newPath);
    QFETCH(QByteArray, problem);
    makeShoot();
    QCOMPARE(cli({"--plan", planPath(), _photos->path()}).exitCode, 0);
    QTemporaryDir elsewhere;
    // The link is made for each row, but only the row "through a link" has a target that uses it.
    QVERIFY(QFile::link(elsewhere.path(), _photos->filePath("link")));

    QJsonObject plan = readPlan();
    QJsonArray files = plan.value("files").toArray();
    // Qt's JSON values are copies, so the changed entry has to go back into the array, and the
    // array into the plan, before the plan is written. Index 1 is IMG_2.
    QJsonObject second = files[1].toObject();
    second.insert("newPath",
                  QString(newPath).replace("%1", _photos->path()).replace("%2", elsewhere.path()));
    files[1] = second;
    plan.insert("files", files);
    writePlan(plan);

    const cli_process::Result result = cli({"--apply", planPath()});
    // The exit code is 1 and not 2: the plan itself is accepted, and only the entry with the bad
    // target fails.
    QCOMPARE(result.exitCode, 1);
    const QList<QByteArray> line = lineOf(result.out, "IMG_2.jpg");
    QVERIFY2(line.value(3).startsWith("failed: ") && line.value(3).contains(problem),
             line.value(3).constData());
    QVERIFY(QFile::exists(_photos->filePath("IMG_2.jpg")));
    QVERIFY(names(elsewhere.path()).isEmpty());
    // Looks in the parent of the photographs' folder, where the row "up and out" would have put
    // the file.
    QVERIFY(!QFile::exists(_photos->filePath("../out.jpg")));
    QCOMPARE(lineOf(result.out, "IMG_3.jpg").value(3), QByteArray("renamed"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCliPlan)
#include "tst_cli_plan.moc"
