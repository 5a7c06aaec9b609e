// A subject's write into XMP stopped at each of its steps, as a crash or kill -9 leaves it: the
// journal cut after its intent, after the digest of what was written, with the new file put in
// place or not, or whole. Undo must leave every file with its bytes from before, and the
// temporary file gone; a file changed since the write is left alone.
#include "core/journal/journaled_metadata.h"
#include "core/journal/run_journal.h"
#include "core/journal/run_undo.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace brindle;
using Kind = MetadataRestore::Kind;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

const char sidecarText[] = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                           "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/"
                           "1.0/\" xmp:Rating=\"2\"/></rdf:RDF></x:xmpmeta>\n";

} // namespace

class TestMetadataUndo : public QObject {
    Q_OBJECT
  private slots:
    void stoppedWrite_data();
    void stoppedWrite();
};

void TestMetadataUndo::stoppedWrite_data() {
    QTest::addColumn<QString>("what");
    // The journal's last line: "metadata" (the intent), "wrote" (the digest) or "" (whole).
    QTest::addColumn<QString>("lastLine");
    // What stands at the path: the bytes from before, the written ones, or someone's edit.
    QTest::addColumn<QString>("atPath");
    QTest::addColumn<bool>("tempLeft");
    QTest::addColumn<int>("expected");
    for (const char* what : {"embedded JPEG", "updated sidecar", "made sidecar"}) {
        QTest::addRow("%s, stopped after its intent", what)
            << what << "metadata"
            << "before" << true << int(Kind::InPlace);
        QTest::addRow("%s, stopped before taking its place", what)
            << what << "wrote"
            << "before" << true << int(Kind::InPlace);
        QTest::addRow("%s, stopped before its outcome", what)
            << what << "wrote"
            << "written" << false << int(Kind::Restored);
        QTest::addRow("%s, whole", what) << what << ""
                                         << "written" << false << int(Kind::Restored);
        QTest::addRow("%s, edited since", what) << what << ""
                                                << "edited" << false << int(Kind::Refused);
    }
}

void TestMetadataUndo::stoppedWrite() {
    QFETCH(QString, what);
    QFETCH(QString, lastLine);
    QFETCH(QString, atPath);
    QFETCH(bool, tempLeft);
    QFETCH(int, expected);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const bool made = what == u"made sidecar";
    const bool jpeg = what == u"embedded JPEG";
    const QString path = folder.filePath(jpeg ? "A-1 IMG_0001.jpg" : "A-1 IMG_0001.xmp");
    const QString image = jpeg ? path : folder.filePath("A-1 IMG_0001.CR2");
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(folder.filePath("A-1 IMG_0001.jpg"), "JPG"));
    if (!jpeg) writeAll(image, "raw");
    if (what == u"updated sidecar") writeAll(path, sidecarText);
    const QByteArray before = readAll(path); // empty for a sidecar to be made
    const QString journalFile = folder.filePath("journal/run.jsonl");
    QVERIFY(QDir().mkpath(folder.filePath("journal")));

    {
        RunJournal journal({"run", QDateTime::currentDateTimeUtc(), "{qr}", {folder.path()}},
                           {journalFile});
        const MetadataAnswer answer =
            writeSubjectJournaled(journal, jpeg ? MetadataMode::Embed : MetadataMode::Sidecar,
                                  {"A-1", {}}, {image}, made ? QStringList() : QStringList{path});
        QVERIFY2(answer.error.isEmpty(), qPrintable(answer.error));
        QCOMPARE(answer.written, QStringList{path});
    }
    const QByteArray written = readAll(path);
    QVERIFY(written != before);
    // The run as the stop left it: its journal cut short, and the disk as it stood then.
    QList<QByteArray> lines = readAll(journalFile).split('\n');
    if (!lastLine.isEmpty()) {
        while (!lines.isEmpty() && !lines.last().contains(("\"" + lastLine + "\"").toUtf8()))
            lines.removeLast();
        QVERIFY(!lines.isEmpty());
    }
    writeAll(journalFile, lines.join('\n') + '\n');
    const QString temp = folder.filePath(u'.' + QFileInfo(path).fileName() + ".brindle-xmp");
    if (tempLeft) writeAll(temp, written.left(written.size() / 2));
    if (atPath == u"before" && made) QFile::remove(path);
    if (atPath == u"before" && !made) writeAll(path, before);
    const QByteArray edited = written + "<!-- an editor's -->";
    if (atPath == u"edited") writeAll(path, edited);

    const UndoReport report = undoJournal(journalFile);
    QCOMPARE(report.metadata.size(), 1);
    QCOMPARE(int(report.metadata.first().kind), expected);
    QVERIFY(!QFileInfo::exists(temp));
    if (expected == int(Kind::Refused)) {
        QVERIFY(!report.ok());
        QCOMPARE(readAll(path), edited);
        return;
    }
    QVERIFY2(report.ok(), qPrintable(report.metadata.first().reason));
    QCOMPARE(QFileInfo::exists(path), !made);
    QCOMPARE(readAll(path), before);
    // Settled: a second undo finds nothing left to do.
    QVERIFY(undoJournal(journalFile).metadata.isEmpty());
}

QTEST_GUILESS_MAIN(TestMetadataUndo)
#include "tst_metadata_undo.moc"
