// Without libvornik where the program's runpath points, the bridge refuses to be made, and with it
// the page, instead of failing at the first read.
#include "core/page/page_state.h"
#include "core/run/vornik.h"

#include <QTest>

class TestVornikMissing : public QObject {
    Q_OBJECT
  private slots:
    void refusesWithLoaderError();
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

QTEST_GUILESS_MAIN(TestVornikMissing)
#include "tst_vornik_missing.moc"
