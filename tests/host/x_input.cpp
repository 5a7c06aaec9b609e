/*
 * Turns moves, button presses and key clicks into XTEST events on the caller's display connection,
 * each public call flushing what it queued.
 */
#include "x_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace host_test {

bool XInput::available(QString* error) const {
    int event = 0, errorBase = 0, major = 0, minor = 0;
    if (XTestQueryExtension(_display, &event, &errorBase, &major, &minor)) return true;
    *error = QStringLiteral("the X server has no XTEST extension");
    return false;
}

void XInput::moveTo(QPoint screen) const {
    // Screen -1 is the one the pointer is on; the position is absolute, from the root window's
    // corner.
    XTestFakeMotionEvent(_display, -1, screen.x(), screen.y(), CurrentTime);
    XFlush(_display);
}

void XInput::button(bool down) const {
    XTestFakeButtonEvent(_display, 1, down ? True : False, CurrentTime);
    XFlush(_display);
}

void XInput::key(const char* name, bool down) const {
    // Only the key is looked up, not its shift level: "D" presses the same key as "d", so a
    // capital needs "Shift_L" among the modifiers.
    const KeyCode code = XKeysymToKeycode(_display, XStringToKeysym(name));
    XTestFakeKeyEvent(_display, code, down ? True : False, CurrentTime);
}

void XInput::keyClick(const char* name, std::initializer_list<const char*> modifiers) const {
    for (const char* modifier : modifiers)
        key(modifier, true);
    key(name, true);
    key(name, false);
    for (const char* modifier : modifiers)
        key(modifier, false);
    XFlush(_display);
}

} // namespace host_test
