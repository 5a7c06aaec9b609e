// The decoder bridge, against the fake libvornik: what reaches the library, what comes back, that
// every read answers once on the UI thread, and that a bridge may go before its answer arrives.
#include "core/run/vornik.h"
#include "fake_decoder.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using brindle::ReadResult;
using brindle::ReadStatus;
using brindle::Vornik;

Q_DECLARE_METATYPE(brindle::ReadStatus)

class TestVornik : public QObject {
    Q_OBJECT
  private slots:
    void pathAndOptionReachDecoder();
    void answers_data();
    void answers();
    void destroyedBeforeTheAnswer_data();
    void destroyedBeforeTheAnswer();

  private:
    fake_decoder::Folder _decoder;
};

void TestVornik::pathAndOptionReachDecoder() {
    fake_decoder::answer({});
    Vornik vornik;
    const QString path = QString::fromUtf8("/фото/Île été/IMG_1 ✓.jpg");
    int answers = 0;
    vornik.read_qr(path, {}, [&](const ReadResult&) { ++answers; });
    QTRY_COMPARE_WITH_TIMEOUT(answers, 1, 10000);
    QCOMPARE(fake_decoder::calls(), QList<QByteArray>{path.toUtf8() + "\t0"});
}

void TestVornik::answers_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<ReadStatus>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");

    QTest::newRow("code") << "LOT7" << ReadStatus::Code << "LOT7"
                          << "";
    QTest::newRow("no code") << "" << ReadStatus::NoCode << ""
                             << "";
    QTest::newRow("not ascii") << QString::fromUtf8("Größe ✓ 写真") << ReadStatus::Code
                               << QString::fromUtf8("Größe ✓ 写真") << "";
    QTest::newRow("byte-order mark kept")
        << QString::fromUtf8("\uFEFFK") << ReadStatus::Code << QString::fromUtf8("\uFEFFK") << "";
    QTest::newRow("located, not decoded") << "<undecodable>" << ReadStatus::Undecodable << ""
                                          << "";
    QTest::newRow("unreadable file")
        << "<unreadable:No such file or directory>" << ReadStatus::Failed << ""
        << "No such file or directory";
    QTest::newRow("null pointer") << "<null>" << ReadStatus::Failed << ""
                                  << "the QR decoder answered with a null pointer";
    QTest::newRow("not utf-8") << "<bad-utf8>" << ReadStatus::Failed << ""
                               << "the QR decoder answered with text that is not UTF-8";
}

void TestVornik::answers() {
    QFETCH(QString, answer);
    QFETCH(ReadStatus, status);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    fake_decoder::answer({{"a.jpg", 0, answer}});

    Vornik vornik;
    QList<ReadResult> results;
    bool onUiThread = true;
    vornik.read_qr(_decoder.filePath("a.jpg"), {}, [&](const ReadResult& result) {
        onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
        results.append(result);
    });
    QCOMPARE(vornik.pendingReads(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 10000);
    QVERIFY(onUiThread);
    QCOMPARE(results[0].status, status);
    QCOMPARE(results[0].text, text);
    QCOMPARE(results[0].reason, reason);
    // Where the symbol is, for what was located; nothing for a file that could not be read.
    const bool located = status == ReadStatus::Code || status == ReadStatus::Undecodable;
    QCOMPARE(results[0].corners[2], located ? QPoint(100, 100) : QPoint());
    QCOMPARE(results[0].imageSize.isEmpty(), status == ReadStatus::Failed);
    QCOMPARE(vornik.pendingReads(), 0);
    QTest::qWait(50); // no second answer
    QCOMPARE(results.size(), 1);
}

// The bridge goes while its read runs, or after the answer is posted but before it is delivered:
// either way the answer dies unrun, on the UI thread, and never reaches the callback.
void TestVornik::destroyedBeforeTheAnswer_data() {
    QTest::addColumn<int>("readMs");
    QTest::addColumn<bool>("answerPosted");
    QTest::newRow("read still running") << 300 << false;
    QTest::newRow("answer posted, not delivered") << 0 << true;
}

void TestVornik::destroyedBeforeTheAnswer() {
    QFETCH(int, readMs);
    QFETCH(bool, answerPosted);
    fake_decoder::answer({{"slow.jpg", readMs, "LOT7"}});
    bool answered = false;
    auto vornik = std::make_unique<Vornik>();
    vornik->read_qr(_decoder.filePath("slow.jpg"), {}, [&](const ReadResult&) { answered = true; });
    if (answerPosted)
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000)); // runs no events
    else
        QTRY_COMPARE_WITH_TIMEOUT(fake_decoder::calls().size(), 1, 10000); // the read is running
    vornik.reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(!answered);
}

QTEST_GUILESS_MAIN(TestVornik)
#include "tst_vornik.moc"
