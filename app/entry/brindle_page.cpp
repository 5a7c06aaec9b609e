#include "entry/brindle_page.h"

#include "core/page/page_state.h"
#include "core/run/vornik.h"
#include "ui/brindle_page_view.h"
#include "ui/icons.h"
#include "ui/plain_widgets.h"
#include "ui/ui_colors.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace brindle {

namespace {

QLabel* messageLine(const QString& text, int pixelSize, QWidget* parent) {
    QLabel* label = textLabel(QString(), pixelSize, parent);
    // The loader's error is shown as it stands, never taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// What shows in place of the screen when the decoder cannot be opened: the page could never run,
// so it says which library is missing and what the loader answered, and offers nothing to press.
QWidget* decoderMissingMessage(const QString& loaderError, QWidget* parent) {
    QWidget* message = filledWidget(UIColors::gray2, parent);
    message->setObjectName(QStringLiteral("decoderMissing"));

    auto* icon = new QLabel(message);
    icon->setAlignment(Qt::AlignHCenter);
    icon->setPixmap(icons::pixmap(QStringLiteral("error"), color(failedRenameColor), 48,
                                  qApp->devicePixelRatio()));
    auto* headline = messageLine(BrindlePage::tr("Brindle cannot read QR codes"), 24, message);
    auto* explanation = messageLine(
        BrindlePage::tr("The QR decoder %1 could not be loaded, so no photograph can be read or "
                        "renamed. Installing Brindle again puts the decoder back in place.")
            .arg(QString::fromLatin1(Vornik::libraryFileName())),
        14, message);
    auto* detail =
        messageLine(BrindlePage::tr("The loader said: %1").arg(loaderError), 13, message);
    detail->setObjectName(QStringLiteral("loaderError"));
    // Selectable, so the error can be copied into a report.
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* column = new QVBoxLayout;
    column->setSpacing(12);
    column->addWidget(icon);
    column->addWidget(headline);
    column->addWidget(explanation);
    column->addWidget(detail);
    auto* centre = new QWidget(message);
    centre->setLayout(column);
    // As wide as reads well, and narrower only when the window is.
    centre->setMaximumWidth(560);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(centre, 6);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(message);
    layout->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    return message;
}

} // namespace

BrindlePage::BrindlePage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    try {
        _state = createState();
        _content = new BrindlePageView(*_state, this);
    } catch (const VornikLoadError& error) {
        const QString loaderError = QString::fromUtf8(error.what());
        qWarning().noquote() << "Brindle: the QR decoder" << Vornik::libraryFileName()
                             << "could not be loaded:" << loaderError;
        _content = decoderMissingMessage(loaderError, this);
    }
    layout->addWidget(_content);
}

BrindlePage::~BrindlePage() {
    // The screen holds on to the state until it is gone.
    delete _content;
}

std::unique_ptr<PageState> BrindlePage::createState() {
    return std::make_unique<PageState>();
}

} // namespace brindle
