// The one page: its state and the screen drawn from it. When the QR decoder cannot be opened there
// is no state, and the page says why in place of the screen.
#pragma once

#include <QWidget>
#include <memory>

namespace brindle {

class PageState;

class BrindlePage : public QWidget {
    Q_OBJECT
  public:
    explicit BrindlePage(QWidget* parent = nullptr);
    ~BrindlePage() override;

    // A new PageState. Throws VornikLoadError when the decoder cannot be opened.
    static std::unique_ptr<PageState> createState();

    // The page's state; null when the decoder could not be opened.
    PageState* state() const { return _state.get(); }

  private:
    std::unique_ptr<PageState> _state;
    QWidget* _content = nullptr;
};

} // namespace brindle
