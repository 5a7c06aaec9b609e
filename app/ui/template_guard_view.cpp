#include "ui/template_guard_view.h"

#include "ui/plain_widgets.h"
#include "ui/ui_colors.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextCharFormat>

namespace brindle {

namespace {

constexpr int linePixelSize = 12;

// QLineEdit takes character formats only through an input method event, at positions counted
// from its cursor; an event without a preedit text changes nothing else. Sent only when the marks
// change, so a rebuild leaves the field alone.
void markTokens(QLineEdit* field, const QList<TokenUse>& tokens) {
    QString marks = field->text();
    for (const TokenUse& token : tokens)
        marks += QStringLiteral("\n%1+%2").arg(token.start).arg(token.length);
    if (field->property("brindleTokenMarks").toString() == marks) return;
    field->setProperty("brindleTokenMarks", marks);
    QList<QInputMethodEvent::Attribute> formats;
    QTextCharFormat marked;
    marked.setForeground(color(failedRenameColor));
    marked.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    marked.setUnderlineColor(color(failedRenameColor));
    for (const TokenUse& token : tokens)
        formats.append(QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat,
                                                    int(token.start) - field->cursorPosition(),
                                                    int(token.length), marked));
    QInputMethodEvent event(QString(), formats);
    QCoreApplication::sendEvent(field, &event);
}

} // namespace

QWidget* templateProblemLine(QWidget* parent) {
    QWidget* line = filledWidget(UIColors::gray4, parent);
    line->setObjectName(QStringLiteral("templateProblemLine"));
    QLabel* text = textLabel(QString(), linePixelSize, line);
    text->setObjectName(QStringLiteral("templateProblem"));
    text->setWordWrap(true);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, color(failedRenameColor));
    text->setPalette(palette);
    auto* layout = new QHBoxLayout(line);
    const int bottomMargin = 6;
    layout->setContentsMargins(12, 0, 12, bottomMargin);
    layout->addWidget(text);
    // The line keeps the room of one line of text while the template is fine, so that the chips
    // under it stay where the pointer is when a reason comes or goes.
    line->setMinimumHeight(text->fontMetrics().height() + bottomMargin);
    text->hide();
    return line;
}

void showTemplateCheck(const TemplateCheck& check, QLineEdit* field, QWidget* line) {
    auto* text = line->findChild<QLabel*>(QStringLiteral("templateProblem"));
    text->setText(check.problem);
    text->setVisible(!check.ok());
    markTokens(field, check.unknown);
}

} // namespace brindle
