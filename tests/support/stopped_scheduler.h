#pragma once

#include <signal.h>

#include "support/cups_scheduler.h"

// The test's scheduler stopped (SIGSTOP) for as long as this lives, as a
// scheduler that hangs: it takes connections and answers nothing.
struct StoppedScheduler {
    StoppedScheduler() { ok = ::kill(CupsScheduler::shared().pid(), SIGSTOP) == 0; }
    ~StoppedScheduler() { ::kill(CupsScheduler::shared().pid(), SIGCONT); }
    StoppedScheduler(const StoppedScheduler&) = delete;
    StoppedScheduler& operator=(const StoppedScheduler&) = delete;
    bool ok = false;
};
