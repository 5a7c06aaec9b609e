// Without libvornik on the program's runpath the window still opens, with its frame and title, and
// shows in place of the page what is missing and what the loader said; it closes as usual.
#include "console_lines.h"
#include "entry/brindle_page.h"
#include "entry/engine_view.h"
#include "main_window.h"
#include "ui/drop_area.h"

#include <QLabel>
#include <QTest>
#include <dlfcn.h>

using namespace brindle;

class TestDecoderMissing : public QObject {
    Q_OBJECT
  private slots:
    void showsTheMessageInsteadOfThePage();
};

void TestDecoderMissing::showsTheMessageInsteadOfThePage() {
    // What the loader says about this library on this system.
    QVERIFY(dlopen("libvornik.so.1", RTLD_NOW | RTLD_LOCAL) == nullptr);
    const QString loaderError = QString::fromLocal8Bit(dlerror());

    host_test::ConsoleLines console;
    const QRect frame(50, 40, 900, 600);
    MainWindow window(frame);
    window.setUp();
    window.show();
    QTRY_VERIFY(window.engineView()->homePage() != nullptr);

    auto* page = qobject_cast<BrindlePage*>(window.engineView()->homePage());
    QVERIFY(page != nullptr);
    QVERIFY(page->state() == nullptr);
    QVERIFY(page->findChild<DropArea*>() == nullptr);
    const auto* message = page->findChild<QWidget*>(QStringLiteral("decoderMissing"));
    QVERIFY(message != nullptr);
    QTRY_VERIFY(message->isVisible());
    const QStringList texts = [message] {
        QStringList all;
        for (const QLabel* label : message->findChildren<QLabel*>())
            all.append(label->text());
        return all;
    }();
    QVERIFY2(!texts.filter(QStringLiteral("libvornik.so.1 could not be loaded")).isEmpty(),
             qPrintable(texts.join('\n')));
    const auto* detail = message->findChild<QLabel*>(QStringLiteral("loaderError"));
    QVERIFY(detail != nullptr);
    QVERIFY2(detail->text().contains(loaderError), qPrintable(detail->text()));

    // One console line, naming the library and giving the loader's error.
    const QStringList lines = console.containing(QStringLiteral("libvornik.so.1"));
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(loaderError), qPrintable(lines[0]));

    QCOMPARE(window.windowTitle(), QStringLiteral("Brindle"));
    QCOMPARE(window.geometry(), frame);
    QVERIFY(window.close());
}

QTEST_MAIN(TestDecoderMissing)
#include "tst_decoder_missing.moc"
