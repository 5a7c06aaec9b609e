// A person's hands on an X server of the test's own: pointer moves, button presses and keys,
// sent through the XTEST extension, so the programs on the server get them as real input.
#pragma once

#include <QPoint>
#include <QString>
#include <initializer_list>

typedef struct _XDisplay Display;

namespace host_test {

class XInput {
  public:
    // `display` stays the caller's; it must outlive this object.
    explicit XInput(Display* display) : _display(display) {}

    // False, with the reason, when the server has no XTEST extension.
    bool available(QString* error) const;
    void moveTo(QPoint screen) const;
    void button(bool down) const;
    // Presses and releases `key` (an X keysym name such as "Return" or "z") with the modifier
    // keys `modifiers` ("Control_L", "Shift_L") held.
    void keyClick(const char* key, std::initializer_list<const char*> modifiers = {}) const;

  private:
    void key(const char* name, bool down) const;

    Display* _display;
};

} // namespace host_test
