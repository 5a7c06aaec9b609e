// The one main window of Brindle: it puts the engine's view in itself, keeps the frame it was made
// with, and registers the platform's halves of the plug-ins.
#pragma once

#include <QMainWindow>
#include <memory>

namespace brindle {

class EngineView;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // `contentRect` and `flags` reach the window unchanged: they are the window's own settings.
    explicit MainWindow(const QRect& contentRect, Qt::WindowFlags flags = {},
                        QWidget* parent = nullptr);

    // Installs the engine's view, gives the window back the frame it had, and registers the
    // plug-ins; once, before the window is first shown.
    void setUp();

    EngineView* engineView() const { return _engine; }

    // The window as its settings describe it, on the primary screen, set up; where the user
    // left it last time, when that is known.
    static std::unique_ptr<MainWindow> fromSettings();

  protected:
    // Remembers where the window was and how large, for the next start.
    void closeEvent(QCloseEvent* event) override;

  private:
    EngineView* _engine = nullptr;
};

} // namespace brindle
