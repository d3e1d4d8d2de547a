#pragma once

class QPushButton;

namespace platform {
class Window;
}

namespace editor {

// Enter on a focused button presses it, as on Windows (Space already does).
void press_on_enter(platform::Window* window, QPushButton* button);

}  // namespace editor
