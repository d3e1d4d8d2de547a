#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

// Runs the event loop until `done` holds or `limit_ms` have passed since the
// wait began; whether it held. A generous limit only ends a wait for an event
// that never comes: the test says what it waited for.
inline bool wait_for_event(const std::function<bool()>& done, int limit_ms = 120000) {
    const QDeadlineTimer until(limit_ms);
    while (!done()) {
        if (until.hasExpired()) return false;
        QEventLoop pause;
        QTimer::singleShot(20, &pause, &QEventLoop::quit);
        pause.exec();
    }
    return true;
}
