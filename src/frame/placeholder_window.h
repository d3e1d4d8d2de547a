#pragma once

#include "platform/window.h"

namespace frame {

// Stands in for a window that this version of the program does not have yet.
class PlaceholderWindow : public platform::Window {
    Q_OBJECT
  public:
    explicit PlaceholderWindow(const QString& caption);
};

}  // namespace frame
