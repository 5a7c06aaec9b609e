#include "entry/engine_view.h"

#include "entry/main.h"

#include <QVBoxLayout>

namespace brindle {

EngineView::EngineView(QWidget* parent) : QWidget(parent), PluginRegistry(this) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Queued on the view, so it is dropped unrun if the view goes first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            registerPlugins(*this);
            main(*this);
        },
        Qt::QueuedConnection);
}

EngineView::~EngineView() {
    // The page goes before the root that made it.
    delete _home;
}

void EngineView::runApp(std::unique_ptr<RootElement> root) {
    const Application app = root->build();
    _root = std::move(root);
    window()->setWindowTitle(app.title);
    delete _home;
    _home = app.home();
    layout()->addWidget(_home);
    emit homePageShown();
}

} // namespace brindle
