/*
 * Provides the system clock as the default Clock service, and a now() that reads the installed
 * service and drops milliseconds.
 */
#include "platform/clock.h"

#include <QTime>

#include "platform/services.h"

namespace platform {

QDateTime Clock::now() const { return QDateTime::currentDateTime(); }

// A single function-local instance lives for the rest of the program.
Clock& Clock::real() {
    static Clock system;
    return system;
}

QDateTime now() {
    QDateTime t = service<Clock>().now();
    QTime tm = t.time();
    // Drops the milliseconds but keeps the date: 10:15:30.789 becomes 10:15:30.
    t.setTime(QTime(tm.hour(), tm.minute(), tm.second()));
    return t;
}

}  // namespace platform
