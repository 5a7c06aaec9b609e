// The template guard on the screen: the reason under the template field, Run drawn disabled and
// inert, and unknown tokens marked in red in the field, all following the template as it is typed.
#include "core/page/page_state.h"
#include "in_process_decoder.h"
#include "screen_helpers.h"
#include "ui/brindle_page_view.h"
#include "ui/ui_colors.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using brindle::BrindlePageView;
using brindle::PageState;
using brindle::UIColors;

class TestTemplateGuardView : public QObject {
    Q_OBJECT
  private slots:
    void followsTheTemplate_data();
    void followsTheTemplate();
};

namespace {

// Pixels of the field drawn in the failure red, or close to it.
int redPixels(QLineEdit* field) {
    const QImage image = field->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 170 && c.green() < 130 && c.blue() < 130;
        }
    return count;
}

} // namespace

void TestTemplateGuardView::followsTheTemplate_data() {
    QTest::addColumn<QString>("nameTemplate");
    QTest::addColumn<QString>("problem"); // empty when the template may run
    QTest::addColumn<bool>("marked");     // a token drawn in red

    QTest::newRow("fine") << "{qr} {file-name}"
                          << "" << false;
    QTest::newRow("empty") << ""
                           << "The template is empty" << false;
    QTest::newRow("unknown token") << "{qr} {filename}"
                                   << "Unknown token {filename}." << true;
    QTest::newRow("no name for a file") << "{file-number}"
                                        << "leaves “card.jpg” without a name" << false;
}

void TestTemplateGuardView::followsTheTemplate() {
    QFETCH(QString, nameTemplate);
    QFETCH(QString, problem);
    QFETCH(bool, marked);
    PageState state(in_process_decoder::read);
    state.files = {screen_test::record("/shoot/IMG_1.jpg"), screen_test::record("/shoot/card.jpg")};
    BrindlePageView view(state);
    view.resize(900, 500);
    view.show();
    auto* field = view.findChild<QLineEdit*>("templateField");
    auto* line = view.findChild<QLabel*>("templateProblem");
    auto* chips = view.findChild<QWidget*>("templateGenerators");
    QVERIFY(field && line && chips);
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const int chipsAt = chips->mapTo(&view, QPoint()).y();

    // Typed, as a person would: the guard answers before any rebuild.
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, nameTemplate);
    QCOMPARE(state.templateController.text(), nameTemplate);
    QCOMPARE(line->isVisibleTo(&view), !problem.isEmpty());
    QVERIFY2(line->text().contains(problem), qPrintable(line->text()));
    QCOMPARE(screen_test::contentColor(view, "runButton"),
             brindle::color(problem.isEmpty() ? UIColors::text : UIColors::disabled));
    QCOMPARE(redPixels(field) > 0, marked);
    // The reason takes no room from what is under it: the next click on a chip lands on it.
    QCoreApplication::processEvents();
    QCOMPARE(chips->mapTo(&view, QPoint()).y(), chipsAt);

    if (problem.isEmpty()) return;
    QTest::mouseClick(view.findChild<QWidget*>("runButton"), Qt::LeftButton);
    QVERIFY(!state.running);
    // A rebuild keeps it all as it is.
    view.build();
    QVERIFY(line->isVisibleTo(&view));
    QCOMPARE(redPixels(field) > 0, marked);
}

QTEST_MAIN(TestTemplateGuardView)
#include "tst_template_guard_view.moc"
