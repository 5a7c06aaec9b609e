// What an import copies, and under which names: a name that the plan gives must stay inside the
// destination, whatever a record says, and a file the plan does not name keeps its own name and
// its sidecars.
#include "core/ingest/import_sets.h"
#include "disk_fixture.h"

#include <QTemporaryDir>
#include <QTest>

// Each test puts small files in a temporary folder that stands for the card, builds UIFile records
// with planKind set by hand, and passes them to importSets with the folder's path. The assertions
// read only the returned list: refused is filled for a name that was turned down, files holds the
// names relative to the destination, and ownName marks a set that keeps its names.
class TestImportSets : public QObject {
    Q_OBJECT
  private slots:
    void namesStayInside_data();
    void namesStayInside();
    void unnamedFileKeepsItsSidecars();
};

void TestImportSets::namesStayInside_data() {
    QTest::addColumn<QString>("newName");  // relative to the card's folder; "/" starts an absolute
    QTest::addColumn<QString>("relative"); // empty when refused

    QTest::newRow("beside it") << "Anna IMG_1.JPG"
                               << "Anna IMG_1.JPG";
    QTest::newRow("in a folder of the template") << "Anna/IMG_1.JPG"
                                                 << "Anna/IMG_1.JPG";
    QTest::newRow("up and out") << "../IMG_1.JPG" << QString();
    // One folder down and two up ends beside the card's folder, although the name does not begin
    // with "..", so the path has to be judged as a whole.
    QTest::newRow("down, then up and out") << "Anna/../../IMG_1.JPG" << QString();
    QTest::newRow("a dot, which names the same folder") << "./IMG_1.JPG"
                                                        << "IMG_1.JPG";
    QTest::newRow("a doubled separator") << "Anna//IMG_1.JPG"
                                         << "Anna/IMG_1.JPG";
    QTest::newRow("elsewhere") << "/elsewhere/IMG_1.JPG" << QString();
}

void TestImportSets::namesStayInside() {
    QFETCH(QString, newName);
    QFETCH(QString, relative);

    QTemporaryDir card;
    disk_fixture::writeFile(card.filePath("IMG_1.JPG"), "photo");
    auto file = std::make_shared<brindle::UIFile>(card.filePath("IMG_1.JPG"));
    file->planKind = brindle::PlanKind::Rename;
    // Joined as plain text, so "..", "." and "//" reach this call unresolved.
    file->setNewPath(newName.startsWith('/') ? newName : card.path() + '/' + newName);

    const QList<brindle::ImportSet> sets = brindle::importSets({file}, card.path());
    QCOMPARE(sets.size(), 1);
    // Checked in both directions: a reason must be there exactly when the row expects a refusal,
    // and even a refused file still has its one set.
    QCOMPARE(sets[0].refused.isEmpty(), !relative.isEmpty());
    if (!relative.isEmpty()) QCOMPARE(sets[0].files[0].relative, relative);
}

void TestImportSets::unnamedFileKeepsItsSidecars() {
    QTemporaryDir card;
    for (const char* name : {"IMG_1.JPG", "IMG_1.xmp", "IMG_1.JPG.pp3", "IMG_2.JPG"})
        disk_fixture::writeFile(card.filePath(name), name);
    auto first = std::make_shared<brindle::UIFile>(card.filePath("IMG_1.JPG"));
    first->planKind = brindle::PlanKind::NoGroup;
    auto second = std::make_shared<brindle::UIFile>(card.filePath("IMG_2.JPG"));
    second->planKind = brindle::PlanKind::Held;

    const QList<brindle::ImportSet> sets = brindle::importSets({first, second}, card.path());
    QCOMPARE(sets.size(), 2);
    QStringList names;
    for (const brindle::ImportFile& file : sets[0].files)
        names.append(file.relative);
    // The photograph comes first, then both forms of sidecar: one named after the base, one after
    // the full file name.
    QCOMPARE(names, (QStringList{"IMG_1.JPG", "IMG_1.xmp", "IMG_1.JPG.pp3"}));
    QVERIFY(sets[0].ownName);
    // The second photograph has no sidecar, and those of IMG_1 must not end up in its set.
    QCOMPARE(sets[1].files.size(), 1);
    QVERIFY(sets[1].ownName);
}

QTEST_GUILESS_MAIN(TestImportSets)
#include "tst_import_sets.moc"
