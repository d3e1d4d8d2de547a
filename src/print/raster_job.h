#pragma once

#include <cups/raster.h>

#include <QByteArray>
#include <QImage>
#include <memory>
#include <vector>

#include "platform/unique_fd.h"
#include "print/print_job.h"

namespace print {

class RasterWriter;

// A job for a driver that takes CUPS raster: each page is painted into an
// image at the painted resolution and goes into the spool as the driver's
// dots, under the header the driver's PPD gives this job, so no rasteriser
// stands between the program and the head.
class RasterJob final : public PrintJob {
  public:
    // nullptr when the spool or its first page cannot be made, and `why` says
    // what the system said of it. The header is one the writer fills
    // (writer_fills) for the page.
    static std::unique_ptr<RasterJob> begin(const cups_page_header2_t& header, const JobPage& page,
                                            SendDocument send, QString* why = nullptr);
    ~RasterJob() override;

    QPainter* painter() override;
    bool new_page(const JobPage& page) override;
    bool finish(int copies) override;
    bool bilevel_dots() const override { return true; }
    QString failure() const override { return failure_; }

  private:
    RasterJob() = default;
    bool begin_page(bool landscape);

    platform::UniqueFd fd_;
    JobPage paper_;  // the document's first page, whose paper every page is on
    std::unique_ptr<RasterWriter> writer_;
    SendDocument send_;
    QImage page_;
    std::unique_ptr<QPainter> painter_;
    int page_height_ = 0;            // where a turned page's left edge lies, in painted dots
    std::vector<QByteArray> pages_;  // packed, waiting for the end of the document
    QString failure_;
};

}  // namespace print
