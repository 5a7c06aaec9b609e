// The decoder bridge, against the fake libvornik: what reaches the library, what comes back, that
// every read answers once on the UI thread, and that a bridge may go while a read is running.
#include "core/vornik.h"
#include "fake_decoder.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using brindle::ReadResult;
using brindle::Vornik;

class TestVornik : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void pathAndOptionReachDecoder();
    void answers_data();
    void answers();
    void destroyedWhileReading();

  private:
    QTemporaryDir _dir;
};

void TestVornik::initTestCase() {
    QVERIFY(_dir.isValid());
    fake_decoder::useFolder(_dir.path());
}

void TestVornik::pathAndOptionReachDecoder() {
    fake_decoder::answer({});
    Vornik vornik;
    const QString path = QString::fromUtf8("/фото/Île été/IMG_1 ✓.jpg");
    int answers = 0;
    vornik.read_qr(path, [&](const ReadResult&) { ++answers; });
    QTRY_COMPARE_WITH_TIMEOUT(answers, 1, 10000);
    QCOMPARE(fake_decoder::calls(), QList<QByteArray>{path.toUtf8() + "\t0"});
}

void TestVornik::answers_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("text");

    QTest::newRow("code") << "LOT7" << true << "LOT7";
    QTest::newRow("no code") << "" << true << "";
    QTest::newRow("not ascii") << QString::fromUtf8("Größe ✓ 写真") << true
                               << QString::fromUtf8("Größe ✓ 写真");
    QTest::newRow("byte-order mark kept")
        << QString::fromUtf8("\uFEFFK") << true << QString::fromUtf8("\uFEFFK");
    QTest::newRow("null pointer") << "<null>" << false << "";
    QTest::newRow("not utf-8") << "<bad-utf8>" << false << "";
}

void TestVornik::answers() {
    QFETCH(QString, answer);
    QFETCH(bool, ok);
    QFETCH(QString, text);
    fake_decoder::answer({{"a.jpg", 0, answer}});

    Vornik vornik;
    QList<ReadResult> results;
    bool onUiThread = true;
    vornik.read_qr(_dir.filePath("a.jpg"), [&](const ReadResult& result) {
        onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
        results.append(result);
    });
    QCOMPARE(vornik.pendingReads(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 10000);
    QVERIFY(onUiThread);
    QCOMPARE(results[0].ok, ok);
    QCOMPARE(results[0].text, text);
    QCOMPARE(results[0].error.isEmpty(), ok);
    QCOMPARE(vornik.pendingReads(), 0);
    QTest::qWait(50); // no second answer
    QCOMPARE(results.size(), 1);
}

void TestVornik::destroyedWhileReading() {
    fake_decoder::answer({{"slow.jpg", 300, "LOT7"}});
    bool answered = false;
    auto vornik = std::make_unique<Vornik>();
    vornik->read_qr(_dir.filePath("slow.jpg"), [&](const ReadResult&) { answered = true; });
    QTRY_COMPARE_WITH_TIMEOUT(fake_decoder::calls().size(), 1, 10000); // the read is running
    vornik.reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(!answered);
}

QTEST_GUILESS_MAIN(TestVornik)
#include "tst_vornik.moc"
