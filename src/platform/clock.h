#pragma once

#include <QDateTime>

namespace platform {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual QDateTime now() const;
    // The system's clock (tests put a fixed one in its place: platform/services.h).
    static Clock& real();
};

// Local time, whole seconds (labels never show more).
QDateTime now();

}  // namespace platform
