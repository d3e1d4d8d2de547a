#pragma once

#include <cups/cups.h>
#include <cups/ppd.h>
#include <cups/raster.h>

#include <memory>

#include "print/scheduler_link.h"

// Every object libcups hands out is freed by its owner here, on every path
// out, so no caller frees one by hand.
namespace print {

namespace cups_free {
struct Dest {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct DestInfo {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
struct Ppd {
    void operator()(ppd_file_t* ppd) const {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        ppdClose(ppd);
#pragma GCC diagnostic pop
    }
};
struct Raster {
    void operator()(cups_raster_t* raster) const { cupsRasterClose(raster); }
};
}  // namespace cups_free

// One destination, as cupsGetNamedDest or cupsCopyDest give it.
using OwnedDest = std::unique_ptr<cups_dest_t, cups_free::Dest>;
using OwnedDestInfo = std::unique_ptr<cups_dinfo_t, cups_free::DestInfo>;
using OwnedPpd = std::unique_ptr<ppd_file_t, cups_free::Ppd>;
using OwnedRaster = std::unique_ptr<cups_raster_t, cups_free::Raster>;

// The user's list of destinations (cupsGetDests2), with the lpoptions each
// carries; none when the scheduler does not answer on `link`.
class CupsDests {
  public:
    explicit CupsDests(const SchedulerLink& link)
        : http_(link.http()), count_(http_ ? cupsGetDests2(http_, &dests_) : 0) {}
    ~CupsDests() { cupsFreeDests(count_, dests_); }
    CupsDests(const CupsDests&) = delete;
    CupsDests& operator=(const CupsDests&) = delete;

    cups_dest_t* begin() const { return dests_; }
    cups_dest_t* end() const { return dests_ + count_; }
    // The queue itself, not one of its instances; nullptr when there is none.
    cups_dest_t* find(const char* name) const { return cupsGetDest(name, nullptr, count_, dests_); }
    // Writes the list back as the user's own defaults; false when it did not go.
    bool save() const { return http_ && cupsSetDests2(http_, count_, dests_) == 0; }

  private:
    http_t* http_ = nullptr;
    cups_dest_t* dests_ = nullptr;
    int count_ = 0;
};

// A job's options, as libcups builds them up.
class CupsOptions {
  public:
    CupsOptions() = default;
    ~CupsOptions() { cupsFreeOptions(count_, options_); }
    CupsOptions(const CupsOptions&) = delete;
    CupsOptions& operator=(const CupsOptions&) = delete;

    void add(const char* name, const char* value) { count_ = cupsAddOption(name, value, count_, &options_); }
    const char* find(const char* name) const { return cupsGetOption(name, count_, options_); }
    int count() const { return count_; }
    cups_option_t* get() const { return options_; }

  private:
    int count_ = 0;
    cups_option_t* options_ = nullptr;
};

}  // namespace print
