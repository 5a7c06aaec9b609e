// The one main window of Brindle: it puts the engine's view in itself, keeps the frame it was made
// with, and registers the platform's halves of the plug-ins.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

namespace brindle {

class EngineView;
class PageState;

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

    // Asks the user whether to stop a run under way and close; by default a message box. Tests
    // answer for the user here.
    void setStopConfirmation(std::function<bool()> confirm) { _confirmStop = std::move(confirm); }

    // The window as its settings describe it, on the primary screen, set up; where the user
    // left it last time, when that is known.
    static std::unique_ptr<MainWindow> fromSettings();

  protected:
    // Closing during a run asks first. On yes the reading stops, and the window closes once the
    // renames under way have been answered and journaled, so the run can be undone later.
    // A window that closes remembers where it was and how large, for the next start.
    void closeEvent(QCloseEvent* event) override;

  private:
    PageState* _pageState() const;
    bool _busy() const;
    bool _askToStop();

    EngineView* _engine = nullptr;
    std::function<bool()> _confirmStop;
    bool _closing = false; // waiting for the run's last answers, to close
};

} // namespace brindle
