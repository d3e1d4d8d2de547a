#pragma once

#include <QString>
#include <memory>

#include "print/print_job.h"

class QPdfWriter;

namespace print {

class SpoolFile;

// A PDF of no page prints nothing, and the filters send the printer nothing
// for it, while the run would say it printed: such a spool is never sent.
bool pdf_has_page(const QByteArray& pdf);

// A job painted into a PDF at the queue's resolution, each page the medium's
// own (page_within_medium), spooled and handed to its sender whole.
class PdfJob final : public PrintJob {
  public:
    // Handed to `send` at finish(); nullptr when the spool or its first page
    // cannot be made, and `why` says what the system said of it.
    static std::unique_ptr<PdfJob> spool(const JobPage& page, SendDocument send, QString* why = nullptr);
    ~PdfJob() override;

    QPainter* painter() override;
    bool new_page(const JobPage& page) override;
    bool finish(int copies) override;
    bool bilevel_dots() const override { return false; }
    QString failure() const override { return failure_; }

  private:
    PdfJob();

    // The writer's own: Qt's PDF writer tells no failed write, its file does.
    std::unique_ptr<SpoolFile> device_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    JobPage paper_;  // the document's first page, whose paper every page is on
    SendDocument send_;
    QString failure_;
};

}  // namespace print
