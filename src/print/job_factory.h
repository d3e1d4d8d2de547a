#pragma once

#include <cups/raster.h>

#include <QString>
#include <functional>
#include <memory>

#include "print/print_job.h"
#include "print/printer.h"

namespace print {

// What a label job is painted into: the driver's own dots when the queue's
// driver takes raster (`raster_header`, one the raster writer fills), else a
// PDF. `why` gets the system's words when the job cannot begin.
using JobMaker = std::function<std::unique_ptr<PrintJob>(
    const JobPage& page, const cups_page_header2_t* raster_header, SendDocument send, QString* why)>;
std::unique_ptr<PrintJob> make_label_job(const JobPage& page, const cups_page_header2_t* raster_header,
                                         SendDocument send, QString* why);

// The CUPS printers of this machine, their jobs made by `make_job`.
std::unique_ptr<PrinterSession> make_cups_printer_session(JobMaker make_job);

}  // namespace print
