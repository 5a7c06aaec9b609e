// Subjects rather than files: the list in the order the photographs were taken (a counter that
// wrapped, several cameras, capture times), the warnings that catch a forgotten or misread card,
// what becomes of card frames, and the subject report. Dry runs over the in-process decoder, with
// small JPEGs whose EXIF says when and by which camera they were taken.
#include "core/naming/roster.h"
#include "core/page/page_state.h"
#include "core/page/renamer.h"
#include "core/plan/subject_report.h"
#include "exif_photo.h"
#include "in_process_decoder.h"
#include "page_runs.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using brindle::ListOrder;
using brindle::PageState;
using brindle::SubjectWarning;
using brindle::UIFile;

namespace {

// One frame of a made-up shoot, filled by position, so the order of the fields matters to the
// tables below. `camera` has a default because most rows stop after `seconds`, and `seconds` is a
// double so that two frames can lie within the same second.
struct Shot {
    QString name;     // below the shoot's folder: "IMG_1.jpg", "camB/IMG_1.jpg"
    QString code;     // the card's code; "" for a photograph of the subject
    double seconds;   // after the shoot's start
    QString camera{}; // the body's serial number; "" for none
};

using Shoot = QList<Shot>;

// A fixed date keeps capture times the same on every run, because shots are placed by their offset
// from it.
const QDateTime kStart(QDate(2024, 5, 31), QTime(10, 0));

// Writes `shoot` into `folder`, with the decoder answering each card's code.
bool writeShoot(const QString& folder, const Shoot& shoot) {
    QList<fake_decoder::Answer> answers;
    for (const Shot& shot : shoot) {
        const QString path = QDir(folder).filePath(shot.name);
        // A name such as "camB/IMG_1.jpg" needs its folder first; mkpath also succeeds when the
        // folder is already there.
        if (!QDir().mkpath(QFileInfo(path).path())) return false;
        // Milliseconds keep the fraction: 5.25 seconds becomes 5250 ms, which whole seconds would
        // cut to 5.
        const QDateTime when = kStart.addMSecs(static_cast<qint64>(shot.seconds * 1000));
        if (!exif_photo::write(path, {when, shot.camera})) return false;
        answers.append({QFileInfo(path).fileName(), 0, shot.code});
    }
    // The answers are handed over once every file is written, so this must run before a page reads
    // the folder. A failed write returns earlier and leaves the decoder without this shoot's
    // answers.
    in_process_decoder::answer(answers);
    return true;
}

// Each listed file, in list order, as "name:CODE", CODE being the code of the group it is in, "-"
// outside any group and "*" for a card frame that keeps its name.
QStringList grouped(const PageState& state, const QString& folder) {
    QStringList rows;
    QString code;
    qint64 group = 0;
    for (const std::shared_ptr<UIFile>& file : state.files) {
        // The code is read from the first listed file of a group and reused until the group number
        // changes, so this relies on a group's files standing together in the list. Starting from
        // 0 means leading files outside any group trigger no read; they print "-" regardless of
        // `code`.
        if (file->planGroup != group) {
            group = file->planGroup;
            code = file->qr();
        }
        const QString name = QDir(folder).relativeFilePath(file->path());
        rows.append(name + u':' + (file->planGroup == 0 ? QStringLiteral("-") : code));
    }
    return rows;
}

// Lists `paths` and runs `nameTemplate` dry over them.
void dryRun(PageState& state, const QStringList& paths, const QString& nameTemplate,
            std::shared_ptr<const brindle::Roster> roster = nullptr) {
    // QVERIFY returns from this helper alone, so after a failure here the calling test still
    // carries on with its next line. Callers set `listOrder` and similar options on the page
    // before calling, since listing happens at this point.
    QVERIFY(state._handleFileDrop(paths));
    state.dryRun = true;
    brindle::RunRequest request;
    request.nameTemplate = nameTemplate;
    request.roster = std::move(roster);
    QVERIFY(state.startRun(request));
    // The run has to be over before the caller looks at groups, names or warnings.
    QVERIFY(runEnded(state));
}

} // namespace

// Most tests here share one path: writeShoot puts JPEGs in a temporary folder and primes the
// decoder, a PageState lists the folder and runs a template, and the resulting list, warnings or
// report is compared with a table row. `cardFrames` differs by renaming on disk, and
// `cardFramesNamed` checks the option's text form without any photographs.
class TestSubjects : public QObject {
    Q_OBJECT
  private slots:
    void order_data();
    void order();
    void warnings_data();
    void warnings();
    void cardFrames_data();
    void cardFrames();
    void cardFramesNamed_data();
    void cardFramesNamed();
    void subjectReport();
    void subFolders();
};

void TestSubjects::order_data() {
    QTest::addColumn<Shoot>("shoot");
    QTest::addColumn<ListOrder>("order");
    QTest::addColumn<QStringList>("expected"); // "name:CODE" in list order

    // By number alone the list would open with IMG_0001.jpg. The capture times, 0 and 5 seconds
    // against 60 and 65, put 9998 and 9999 first.
    QTest::newRow("a counter that wrapped is followed")
        << Shoot{{"IMG_9998.jpg", "A", 0},
                 {"IMG_9999.jpg", "", 5},
                 {"IMG_0001.jpg", "B", 60},
                 {"IMG_0002.jpg", "", 65}}
        << ListOrder::Number
        << QStringList{"IMG_9998.jpg:A", "IMG_9999.jpg:A", "IMG_0001.jpg:B", "IMG_0002.jpg:B"};
    // The counterpart of the row above: the same gap in the numbers, but the times agree with
    // them, so plain number order must stand.
    QTest::newRow("low numbers taken first are no wrap")
        << Shoot{{"IMG_0001.jpg", "A", 0},
                 {"IMG_0002.jpg", "", 5},
                 {"IMG_9998.jpg", "B", 60},
                 {"IMG_9999.jpg", "", 65}}
        << ListOrder::Number
        << QStringList{"IMG_0001.jpg:A", "IMG_0002.jpg:A", "IMG_9998.jpg:B", "IMG_9999.jpg:B"};
    // Sorted by number across both cameras, X_0002.jpg would come after Y_0001.jpg, the card of B,
    // and be taken for B's. Listing one camera's frames after the other's keeps it with A.
    QTest::newRow("two cameras interleaved by number are kept apart")
        << Shoot{{"X_0001.jpg", "A", 0, "X1"},
                 {"Y_0001.jpg", "B", 3, "Y2"},
                 {"X_0002.jpg", "", 10, "X1"},
                 {"Y_0003.jpg", "", 12, "Y2"}}
        << ListOrder::Number
        << QStringList{"X_0001.jpg:A", "X_0002.jpg:A", "Y_0001.jpg:B", "Y_0003.jpg:B"};
    // Y_0001.jpg is listed straight after A's last frame. A group carried over from camera X1
    // would give it to A; it must stay outside any group until Y2 shows its own card.
    QTest::newRow("a camera's photographs before its first card join no other camera's group")
        << Shoot{{"X_0001.jpg", "A", 0, "X1"},
                 {"X_0002.jpg", "", 5, "X1"},
                 {"Y_0001.jpg", "", 1, "Y2"},
                 {"Y_0002.jpg", "B", 6, "Y2"},
                 {"Y_0003.jpg", "", 7, "Y2"}}
        << ListOrder::Number
        << QStringList{"X_0001.jpg:A", "X_0002.jpg:A", "Y_0001.jpg:-", "Y_0002.jpg:B",
                       "Y_0003.jpg:B"};
    // IMG_0004.jpg at 5.25 seconds comes before IMG_0001.jpg at 5.5. Compared in whole seconds the
    // two would tie, and the numbers would suggest the opposite order.
    QTest::newRow("capture time, to the fraction of a second")
        << Shoot{{"IMG_0003.jpg", "A", 0},
                 {"IMG_0001.jpg", "", 5.5},
                 {"IMG_0004.jpg", "", 5.25},
                 {"IMG_0002.jpg", "B", 60},
                 {"IMG_0005.jpg", "", 65}}
        << ListOrder::Time
        << QStringList{"IMG_0003.jpg:A", "IMG_0004.jpg:A", "IMG_0001.jpg:A", "IMG_0002.jpg:B",
                       "IMG_0005.jpg:B"};
    // Time order applies within a camera, not across them: X_0001.jpg at 4 seconds follows B's
    // card at 2 seconds, yet belongs to A. Numbers play no part, so 9999 before 0001 needs no
    // special handling.
    QTest::newRow("capture time, two cameras and a wrapped counter")
        << Shoot{{"X_9999.jpg", "A", 0, "X1"},
                 {"X_0001.jpg", "", 4, "X1"},
                 {"Y_0500.jpg", "B", 2, "Y2"},
                 {"Y_0501.jpg", "", 6, "Y2"},
                 {"X_0002.jpg", "C", 30, "X1"}}
        << ListOrder::Time
        << QStringList{"X_9999.jpg:A", "X_0001.jpg:A", "X_0002.jpg:C", "Y_0500.jpg:B",
                       "Y_0501.jpg:B"};
}

void TestSubjects::order() {
    QFETCH(Shoot, shoot);
    QFETCH(ListOrder, order);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    QVERIFY(writeShoot(dir.path(), shoot));
    PageState state(in_process_decoder::read);
    // The order is chosen before the drop inside dryRun.
    state.listOrder = order;
    dryRun(state, {dir.path()}, "{qr} {file-name}");
    QCOMPARE(grouped(state, dir.path()), expected);
}

void TestSubjects::warnings_data() {
    QTest::addColumn<Shoot>("shoot");
    QTest::addColumn<QStringList>("folders");  // dropped, below the shoot's folder; "" for itself
    QTest::addColumn<QByteArray>("roster");    // CSV; none when empty
    QTest::addColumn<QStringList>("expected"); // "kind@name" of each warning, in list order

    // Four subjects of a card and three frames, a few seconds apart, a minute between subjects.
    const auto subjects = [](const QStringList& codes, double start = 0, int number = 1) {
        Shoot shoot;
        double at = start;
        for (const QString& code : codes) {
            // The step of 3 is also added after the fourth frame, so with the 60 below the next
            // card comes 63 seconds after the last frame. From start 0 the cards fall at 0, 72,
            // 144 and 216 seconds, and numbers run on, making IMG_0005.jpg the second card.
            for (int frame = 0; frame < 4; ++frame, at += 3)
                shoot.append({QStringLiteral("IMG_%1.jpg").arg(number++, 4, 10, QChar(u'0')),
                              frame == 0 ? code : QString(), at});
            at += 60;
        }
        return shoot;
    };
    Shoot merged = subjects({"A", "B", "C", "D"});
    for (int i = 17; i <= 22; ++i) // the next child's six frames, after D's, with no card
        merged.append({QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QChar(u'0')), "",
                       240 + 60 + 3.0 * (i - 17)});
    // D's card is IMG_0013.jpg, and the six extra frames bring its group to 10 against 4 in the
    // others, hence the first warning. The second marks the frame after the pause: D's last frame
    // is at 225 seconds and IMG_0017.jpg at 300, with no card between them.
    QTest::newRow("a forgotten card: a large group and a long pause")
        << merged << QStringList{""} << QByteArray()
        << QStringList{"large-group@IMG_0013.jpg", "long-pause@IMG_0017.jpg"};
    // The 63-second pauses here each end at a card, so they must not count as long pauses.
    QTest::newRow("steady subjects give no warning")
        << subjects({"A", "B", "C", "D"}) << QStringList{""} << QByteArray() << QStringList{};
    // B's group lies between the two A cards; the warning sits on the second one, the ninth frame.
    QTest::newRow("a card seen again in a later group")
        << subjects({"A", "B", "A", "C"}) << QStringList{""} << QByteArray()
        << QStringList{"code-again@IMG_0009.jpg"};
    // A's card appears on frames 1 and 5 with no other code between, so it must not be reported as
    // seen again.
    QTest::newRow("a card shot twice in a row is one subject")
        << subjects({"A", "A", "B", "C"}) << QStringList{""} << QByteArray() << QStringList{};
    Shoot twoFolders;
    for (const Shot& shot : subjects({"A", "B"}))
        twoFolders.append({"camA/" + shot.name, shot.code, shot.seconds});
    // Numbering restarts at IMG_0001.jpg, while the start of 600 seconds places this folder well
    // after the first one's last frame at 81 seconds. All eight names therefore occur twice, yet
    // one warning is expected, on the first repeat.
    for (const Shot& shot : subjects({"C", "D"}, 600))
        twoFolders.append({"camB/" + shot.name, shot.code, shot.seconds});
    QTest::newRow("the same numbers from two folders, interleaved")
        << twoFolders << QStringList{"camA", "camB"} << QByteArray()
        << QStringList{"number-twice@camB/IMG_0001.jpg"};
    // Z is a card the roster lacks, so its warning points at that card. The missing subjects D and
    // E have no photograph to point at, which leaves the name after "@" empty.
    QTest::newRow("a roster's rows without photographs and a code it lacks")
        << subjects({"A", "Z", "B", "C"}) << QStringList{""}
        << QByteArray("Code,Name\nA,Ann\nB,Bo\nC,Cy\nD,Di\nE,Ed\n")
        << QStringList{"not-in-roster@IMG_0005.jpg", "roster-without-photos@"};
}

void TestSubjects::warnings() {
    QFETCH(Shoot, shoot);
    QFETCH(QStringList, folders);
    QFETCH(QByteArray, roster);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    QVERIFY(writeShoot(dir.path(), shoot));
    PageState state(in_process_decoder::read);
    QStringList paths;
    for (const QString& folder : folders)
        paths.append(folder.isEmpty() ? dir.path() : dir.filePath(folder));
    const auto table =
        roster.isEmpty() ? nullptr : brindle::Roster::parse(roster, "roster.csv", nullptr);
    // {roster:Name} needs a roster, so rows without one name files by code instead.
    dryRun(state, paths, roster.isEmpty() ? "{qr} {file-name}" : "{roster:Name} {file-name}",
           table);
    QStringList found;
    // A negative row means the warning belongs to no file; it must be caught before `at`, which
    // accepts valid indexes only.
    for (const SubjectWarning& warning : state.warnings)
        found.append(
            brindle::warningKindName(warning.kind) + u'@' +
            (warning.row < 0
                 ? QString()
                 : QDir(dir.path()).relativeFilePath(state.files.at(warning.row)->path())));
    QCOMPARE(found, expected);
    // `last` relies on the comparison above having passed: it proves that the list is not empty
    // and ends with the roster warning.
    if (!roster.isEmpty()) QCOMPARE(state.warnings.last().codes, QStringList({"D", "E"}));
    // Warnings never hold a group: every subject whose card the roster knows is named.
    for (const QString& row : grouped(state, dir.path()))
        if (!row.endsWith(u":Z")) {
            // Rows contain the path relative to the shoot, so they are unique and a row's position
            // is also the file's index in the list.
            const auto file = state.files.at(grouped(state, dir.path()).indexOf(row));
            QVERIFY2(file->named(), qPrintable(row));
        }
}

void TestSubjects::cardFrames_data() {
    QTest::addColumn<QString>("cards");
    QTest::addColumn<QStringList>("expected"); // the names after the run, in list order

    // The card takes a sequence number like any other frame, so A's first photograph becomes
    // A-2.jpg.
    QTest::newRow("keep") << "keep"
                          << QStringList{"A-1.jpg", "A-2.jpg", "A-3.jpg", "B-1.jpg", "B-2.jpg"};
    // A skipped card keeps its name and uses up no number, so IMG_0002.jpg becomes A-1.jpg.
    QTest::newRow("skip") << "skip"
                          << QStringList{"IMG_0001.jpg", "A-1.jpg", "A-2.jpg", "IMG_0004.jpg",
                                         "B-1.jpg"};
    // The card moves into the folder under its own name and again uses up no number.
    QTest::newRow("folder") << "folder:cards"
                            << QStringList{"cards/IMG_0001.jpg", "A-1.jpg", "A-2.jpg",
                                           "cards/IMG_0004.jpg", "B-1.jpg"};
}

void TestSubjects::cardFrames() {
    QFETCH(QString, cards);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    QVERIFY(writeShoot(dir.path(), {{"IMG_0001.jpg", "A", 0},
                                    {"IMG_0002.jpg", "", 3},
                                    {"IMG_0003.jpg", "", 6},
                                    {"IMG_0004.jpg", "B", 60},
                                    {"IMG_0005.jpg", "", 63}}));
    PageState state(in_process_decoder::read);
    // Dereferenced unchecked, so the table may hold only texts that cardFramesNamed accepts.
    state.cardFrames = *brindle::cardFramesNamed(cards, nullptr);
    QVERIFY(state._handleFileDrop({dir.path()}));
    // A real run, not a dry one: the loop below looks for the files on disk.
    runToEnd(state, "{qr}-{seq}");
    QStringList names;
    for (const std::shared_ptr<UIFile>& file : state.files) {
        // A skipped card was not renamed, so its place is still the original path.
        const QString path = file->renamedOnDisk() ? file->newPath() : file->path();
        QVERIFY2(QFile::exists(path), qPrintable(path));
        names.append(QDir(dir.path()).relativeFilePath(path));
    }
    QCOMPARE(names, expected);
}

void TestSubjects::cardFramesNamed_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");

    QTest::newRow("keep") << "keep" << true;
    // Blanks inside a folder name are allowed, and must survive the round trip to text.
    QTest::newRow("a folder") << "folder:Cards 2024" << true;
    QTest::newRow("no folder") << "folder:" << false;
    // The folder must be a single plain name: "..", like "a/b" below, would lead elsewhere.
    QTest::newRow("the folder above") << "folder:.." << false;
    QTest::newRow("a path") << "folder:a/b" << false;
    QTest::newRow("an unknown word") << "drop" << false;
}

void TestSubjects::cardFramesNamed() {
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QString problem;
    const std::optional<brindle::CardFrames> cards = brindle::cardFramesNamed(text, &problem);
    QCOMPARE(cards.has_value(), taken);
    // A reason is given exactly when the text is refused.
    QCOMPARE(problem.isEmpty(), taken);
    if (taken) QCOMPARE(brindle::cardFramesName(*cards), text);
}

void TestSubjects::subjectReport() {
    QTemporaryDir dir;
    QVERIFY(writeShoot(dir.path(), {{"IMG_0001.jpg", "A", 0},
                                    {"IMG_0002.jpg", "", 3},
                                    {"IMG_0003.jpg", "", 6},
                                    {"IMG_0004.jpg", "B", 60},
                                    {"IMG_0005.jpg", "", 63},
                                    {"IMG_0006.jpg", "A", 120},
                                    {"IMG_0007.jpg", "", 123}}));
    PageState state(in_process_decoder::read);
    // Semicolons separate this roster's columns, which leaves the quoted comma in "Birch, Jr." as
    // part of the name.
    const auto roster = brindle::Roster::parse(
        "Code;First;Last\nA;Ann;Ash\nB;Bo;\"Birch, Jr.\"\nC;Cy;Cole\n", "roster.csv", nullptr);
    dryRun(state, {dir.path()}, "{roster:Last}/{seq:2}", roster);
    const QString csv = QString::fromUtf8(
        brindle::subjectReportCsv(brindle::subjectRows(state.files, roster.get()), roster.get()));
    const QString a = dir.filePath("Ash");
    // The folder loses the name's final dot, while the report's Last column keeps it.
    const QString b = dir.filePath("Birch, Jr");
    // C has no photographs but still gets a row, with 0 frames and empty fields. The empty last
    // element comes from the line break that ends the report.
    QCOMPARE(csv.split(QStringLiteral("\r\n")),
             QStringList({"\"code\",\"First\",\"Last\",\"frames\",\"first\",\"last\",\"folder\"",
                          "\"A\",\"Ann\",\"Ash\",\"3\",\"02.jpg\",\"02 (2).jpg\",\"" + a + u'"',
                          "\"B\",\"Bo\",\"Birch, Jr.\",\"1\",\"02.jpg\",\"02.jpg\",\"" + b + u'"',
                          "\"C\",\"Cy\",\"Cole\",\"0\",\"\",\"\",\"\"", ""}));
}

void TestSubjects::subFolders() {
    QTemporaryDir dir;
    QVERIFY(writeShoot(dir.path(), {{"IMG_0001.jpg", "A", 0},
                                    {"IMG_0002.jpg", "", 3},
                                    {"retakes/IMG_0050.jpg", "B", 600},
                                    {"retakes/IMG_0051.jpg", "", 603}}));
    PageState state(in_process_decoder::read);
    QVERIFY(state._handleFileDrop({dir.path()}));
    QCOMPARE(state.files.size(), 2);
    QCOMPARE(state.skippedReport, QStringLiteral("1 file skipped: retakes/ (folder not entered)"));

    // Set between the two drops: the same page takes the same folder again, now with "retakes",
    // and must not list the first two files twice.
    state.takeSubFolders = true;
    state.listOrder = ListOrder::Time;
    dryRun(state, {dir.path()}, "{qr} {file-name}");
    QCOMPARE(grouped(state, dir.path()),
             QStringList({"IMG_0001.jpg:A", "IMG_0002.jpg:A", "retakes/IMG_0050.jpg:B",
                          "retakes/IMG_0051.jpg:B"}));
    // The second drop skipped nothing, so the earlier message must be gone.
    QVERIFY(state.skippedReport.isEmpty());
}

QTEST_GUILESS_MAIN(TestSubjects)
#include "tst_subjects.moc"
