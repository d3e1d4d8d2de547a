#pragma once

#include <QString>
#include <memory>

#include "print/print_job.h"

class QPdfWriter;
class QTemporaryFile;

namespace print {

class SpoolFile;

// A job painted into a PDF at the queue's resolution, each page the medium's
// own (page_within_medium). Spooled, it goes to the queue whole; written to a
// file of the caller's, it stays there.
class PdfJob final : public PrintJob {
  public:
    // Spooled in the temporary folder and handed to `send` at finish();
    // nullptr when the spool or its first page cannot be made, and `why` says
    // what the system said of it.
    static std::unique_ptr<PdfJob> spool(const JobPage& page, SendDocument send, QString* why = nullptr);
    // Written into `file`, which finish() completes.
    static std::unique_ptr<PdfJob> to_file(const QString& file, const JobPage& page);
    ~PdfJob() override;

    QPainter* painter() override;
    bool new_page(const JobPage& page) override;
    bool finish(int copies) override;
    QString failure() const override { return failure_; }

  private:
    PdfJob();
    bool begin(const QString& file, const JobPage& page);

    std::unique_ptr<QTemporaryFile> spool_;
    SendDocument send_;
    QString file_;
    // The writer's own: Qt's PDF writer tells no failed write, its file does.
    std::unique_ptr<SpoolFile> device_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    QString failure_;
};

}  // namespace print
