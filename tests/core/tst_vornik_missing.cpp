// Without libvornik where the program's runpath points, the bridge refuses to be made, and with it
// the page, instead of failing at the first read; a bridge or a page that brings its own read
// works without it.
#include "core/page/page_state.h"
#include "core/run/vornik.h"

#include <QTest>
#include <QThread>
#include <algorithm>
#include <stdexcept>

using brindle::ReadResult;
using brindle::ReadStatus;

class TestVornikMissing : public QObject {
    Q_OBJECT
  private slots:
    void refusesWithLoaderError();
    void readOfItsOwnNeedsNoLibrary();
};

void TestVornikMissing::refusesWithLoaderError() {
    try {
        brindle::Vornik vornik;
        QFAIL("a Vornik was made without the decoder");
    } catch (const brindle::VornikLoadError& error) {
        QVERIFY2(QByteArray(error.what()).contains("libvornik"), error.what());
    }
    QVERIFY_THROWS_EXCEPTION(brindle::VornikLoadError, brindle::PageState());
}

void TestVornikMissing::readOfItsOwnNeedsNoLibrary() {
    brindle::Vornik vornik([](const QString& path, const brindle::ReadRequest& request) {
        if (path == "broken.jpg") throw std::runtime_error("the reader broke");
        ReadResult result;
        result.status = ReadStatus::Code;
        result.text = path + ' ' + QString::number(request.option) + ' ' +
                      brindle::codeSetName(request.codes);
        return result;
    });
    QList<ReadResult> results;
    bool onUiThread = true;
    for (const char* name : {"a.jpg", "broken.jpg"})
        vornik.read_qr(name, {}, [&](const ReadResult& result) {
            onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
            results.append(result);
        });
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 2, 10000);
    QVERIFY(onUiThread);
    std::sort(results.begin(), results.end(),
              [](const ReadResult& a, const ReadResult& b) { return a.status < b.status; });
    // What the read gave, with the option and the set every read of a run asks for by default.
    QCOMPARE(results[0].status, ReadStatus::Code);
    QCOMPARE(results[0].text, "a.jpg 0 qr");
    // A read that throws fails with its reason, as the library's own misbehaviour does.
    QCOMPARE(results[1].status, ReadStatus::Failed);
    QCOMPARE(results[1].reason, "the reader broke");

    QVERIFY_THROWS_NO_EXCEPTION(brindle::PageState(
        [](const QString&, const brindle::ReadRequest&) { return ReadResult(); }));
}

QTEST_GUILESS_MAIN(TestVornikMissing)
#include "tst_vornik_missing.moc"
