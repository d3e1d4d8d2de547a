#pragma once

#include <functional>

#include "platform/window.h"

namespace frame {

// The windows the main menu and the settings window open. The application
// fills these in, so the frame does not depend on the libraries above it.
struct ScreenFlow {
    std::function<platform::Window*()> registration;  // S_Touroku
    std::function<platform::Window*()> issuing;       // insatsu
    std::function<platform::Window*()> settings;      // Settei
    std::function<platform::Window*()> backup;        // Backup
};

ScreenFlow& screen_flow();

}  // namespace frame
