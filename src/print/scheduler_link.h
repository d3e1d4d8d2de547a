#pragma once

#include <cups/cups.h>

namespace print {

// How long the scheduler has to take a connection, and to answer or take each
// part of a request: a scheduler that stops answering (stopped, swapping, hung)
// is told as such instead of holding the window for as long as it is gone.
inline constexpr int kSchedulerAnswerMs = 5000;
// How long each further request on a link waits once its scheduler has left
// one unanswered.
inline constexpr int kSilentAgainMs = 10;

// A connection to the scheduler CUPS_SERVER names, every request on it bounded
// by kSchedulerAnswerMs. libcups' default connection waits without end, so
// every request of the program goes through one of these.
class SchedulerLink {
  public:
    SchedulerLink();
    ~SchedulerLink();
    SchedulerLink(const SchedulerLink&) = delete;
    SchedulerLink& operator=(const SchedulerLink&) = delete;

    // nullptr when the scheduler took no connection.
    http_t* http() const { return http_; }
    // The scheduler took no connection, or left a request unanswered past its
    // time limit: what a request on it failed by.
    bool not_answering() const { return !http_ || timed_out_; }
    // Asks the scheduler something it always answers. libcups' lookup of one
    // queue by name (cupsGetNamedDest) goes on, when its own request fails, to
    // a search on libcups' default connection, which knows no time limit: it
    // is made only on a link whose scheduler has answered this.
    bool answers();

  private:
    static int give_up(http_t*, void* self);

    http_t* http_ = nullptr;
    bool timed_out_ = false;
};

}  // namespace print
