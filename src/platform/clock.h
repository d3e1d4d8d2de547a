#pragma once

#include <QDateTime>

namespace platform {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// Local time, whole seconds (labels never show more).
QDateTime now();
// Tests install a fixed clock; nullptr restores the system clock.
void set_clock(const Clock* clock);

}  // namespace platform
