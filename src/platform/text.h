#pragma once

#include <QString>

namespace platform {

// Removes every character below U+0020 from a typed text before it is stored or used.
QString strip_control_chars(const QString& text);

}  // namespace platform
