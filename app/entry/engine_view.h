// The view that the host puts in its window. Made with no arguments, it runs the App's entry in
// itself and shows the application's home page; it is also the registry of the plug-ins.
#pragma once

#include "entry/plugin_registry.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace brindle {

// The top-level application element, as far as Brindle sets it: the title of its window and the
// page it shows. Everything else is Qt's default.
struct Application {
    QString title;
    std::function<QWidget*()> home; // makes the home page
};

// The root element of an application: builds the application object, anew at each build.
class RootElement {
  public:
    virtual ~RootElement() = default;
    virtual Application build() const = 0;
};

class EngineView : public QWidget, public PluginRegistry {
    Q_OBJECT
  public:
    // Runs the App's entry on the next turn of the event loop, so that whoever made the view has
    // put it in its window and registered the plug-ins by then.
    explicit EngineView(QWidget* parent = nullptr);
    ~EngineView() override;

    // Builds `root` into the application object, names the window after its title and shows its
    // home page in this view. The root lives as long as the view.
    void runApp(std::unique_ptr<RootElement> root);

    // The page shown, or null until the entry has run.
    QWidget* homePage() const { return _home; }

  signals:
    void homePageShown();

  private:
    std::unique_ptr<RootElement> _root;
    QPointer<QWidget> _home;
};

} // namespace brindle
