#include "print/job_factory.h"

#include "print/pdf_job.h"
#include "print/raster_job.h"

namespace print {

std::unique_ptr<PrintJob> make_label_job(const JobPage& page, const cups_page_header2_t* raster_header,
                                         SendDocument send, QString* why) {
    // Spooled here and handed to the scheduler with the program's own options,
    // so that no job asks the scheduler about the queue again.
    if (!raster_header) return PdfJob::spool(page, std::move(send), why);
    return RasterJob::begin(*raster_header, page, std::move(send), why);
}

}  // namespace print
