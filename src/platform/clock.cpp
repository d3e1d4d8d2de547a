#include "platform/clock.h"

#include <QTime>

namespace platform {
namespace {
const Clock* current = nullptr;
}

QDateTime now() {
    QDateTime t = current ? current->now() : QDateTime::currentDateTime();
    QTime tm = t.time();
    t.setTime(QTime(tm.hour(), tm.minute(), tm.second()));
    return t;
}

void set_clock(const Clock* clock) { current = clock; }

}  // namespace platform
