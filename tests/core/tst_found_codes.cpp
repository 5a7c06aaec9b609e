// The codes of a frame in reading order, which names a group under the "all" rule; and the names
// of the symbologies that --codes and the preferences take.
#include "core/record/found_codes.h"
#include "core/run/code_set.h"

#include <QTest>

using brindle::FoundCode;

Q_DECLARE_METATYPE(QList<FoundCode>)

class TestFoundCodes : public QObject {
    Q_OBJECT
  private slots:
    void readingOrder_data();
    void readingOrder();
    void codeSetNames_data();
    void codeSetNames();
};

namespace {

// A square code of side `side` with its top-left corner at (x, y).
FoundCode at(const char* text, int x, int y, int side = 100) {
    return {QStringLiteral("QR Code"),
            QString::fromUtf8(text),
            {{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}}};
}

} // namespace

void TestFoundCodes::readingOrder_data() {
    QTest::addColumn<QList<FoundCode>>("codes"); // as the decoder gives them: largest first
    QTest::addColumn<QString>("joined");
    QTest::newRow("side by side") << QList<FoundCode>{at("R", 600, 100, 200), at("L", 100, 120)}
                                  << "L+R";
    // Held at different heights, they are still one row while the centre of one lies within
    // the height of the other.
    QTest::newRow("side by side, one higher")
        << QList<FoundCode>{at("R", 600, 60), at("L", 100, 100)} << "L+R";
    QTest::newRow("one above the other")
        << QList<FoundCode>{at("LOW", 100, 400), at("HIGH", 400, 100)} << "HIGH+LOW";
    QTest::newRow("two rows of two") << QList<FoundCode>{at("D", 400, 400), at("A", 100, 100),
                                                         at("C", 100, 420), at("B", 410, 90)}
                                     << "A+B+C+D";
    QTest::newRow("one") << QList<FoundCode>{at("ONE", 10, 10)} << "ONE";
}

void TestFoundCodes::readingOrder() {
    QFETCH(QList<FoundCode>, codes);
    QFETCH(QString, joined);
    QCOMPARE(brindle::joinedInReadingOrder(codes, QStringLiteral("+")), joined);
}

void TestFoundCodes::codeSetNames_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("set"); // as codeSetName gives it back; "-" for refused
    QTest::newRow("qr") << "qr"
                        << "qr";
    QTest::newRow("any order, spaces, capitals") << "EAN, code128 ,qr"
                                                 << "qr,code128,ean";
    QTest::newRow("every one")
        << "qr,microqr,datamatrix,aztec,pdf417,code128,code39,code93,codabar,itf,ean"
        << "qr,microqr,datamatrix,aztec,pdf417,code128,code39,code93,codabar,itf,ean";
    QTest::newRow("without qr") << "datamatrix"
                                << "datamatrix";
    QTest::newRow("unknown") << "qr,code-128"
                             << "-";
    QTest::newRow("empty") << ""
                           << "-";
    QTest::newRow("empty item") << "qr,,"
                                << "-";
}

void TestFoundCodes::codeSetNames() {
    QFETCH(QString, text);
    QFETCH(QString, set);
    QString problem;
    const std::optional<brindle::CodeSet> parsed = brindle::codeSetNamed(text, &problem);
    QCOMPARE(parsed ? brindle::codeSetName(*parsed) : QStringLiteral("-"), set);
    QCOMPARE(problem.isEmpty(), parsed.has_value());
    if (!parsed) QVERIFY2(problem.contains("code128"), qPrintable(problem)); // names the choices
}

QTEST_GUILESS_MAIN(TestFoundCodes)
#include "tst_found_codes.moc"
