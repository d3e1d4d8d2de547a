#pragma once

#include <QtGlobal>

namespace platform {

// What the program reaches outside itself, and what a test answers in its
// stead: the clock, the steps of a file's rewrite, the program's end, the
// removable drive, the message boxes and the open-file dialog, and above the
// platform the printers, a run's targets and the program's own questions. Each
// is an interface whose static real() is the one the program runs on; the
// program asks service<S>() for it. A test puts its double in place for as
// long as a ScopedService of it lives, and only there, so no test leaves a
// double behind for the next one.
template <class Service>
class ScopedService {
  public:
    explicit ScopedService(Service& stand_in) : before_(installed_), mine_(&stand_in) { installed_ = mine_; }
    ~ScopedService() {
        // A double put back out of turn would hand the one after it a
        // dangling or a wrong stand-in; that is the test's mistake, said loudly.
        if (installed_ != mine_) qFatal("a service's double went before the one installed after it");
        installed_ = before_;
    }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

    // The double in place, or nullptr while the real service serves.
    static Service* installed() { return installed_; }

  private:
    static inline Service* installed_ = nullptr;
    Service* before_;
    Service* mine_;
};

template <class Service>
Service& service() {
    Service* stand_in = ScopedService<Service>::installed();
    return stand_in ? *stand_in : Service::real();
}

}  // namespace platform
