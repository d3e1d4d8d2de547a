/*
 * Lets Enter press a focused button through the window's Enter hook, but only while the button is
 * enabled.
 */
#include "editor/button_keys.h"

#include <QPushButton>

#include "platform/window.h"

namespace editor {

void press_on_enter(platform::Window* window, QPushButton* button) {
    window->on_enter(button, [button] {
        if (button->isEnabled()) button->click();
    });
}

}  // namespace editor
