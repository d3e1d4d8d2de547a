#pragma once

#include <QSizeF>
#include <QString>
#include <memory>

#include "platform/twips.h"
#include "print/pdf_job.h"
#include "print/printer.h"

// A print job that writes a PDF at the head's resolution into a file, by the
// CUPS session's own PDF writer, without a scheduler: its sender copies the
// finished spool to the file.
class PdfSession : public print::PrinterSession {
  public:
    PdfSession(QString file, int dpi, QSizeF mm) : file_(std::move(file)), page_{mm, QString(), dpi, false} {}
    QStringList installed_printers() const override { return {"pdf"}; }
    bool select_printer(const QString&) override { return true; }
    bool reselect_printer() override { return true; }
    QString device_name() const override { return "pdf"; }
    int dpi_x() const override { return page_.dpi; }
    int dpi_y() const override { return page_.dpi; }
    double page_width_twips() const override {
        return page_.paper_mm.width() * platform::kTwipsPerInch / platform::kMmPerInch;
    }
    double page_height_twips() const override {
        return page_.paper_mm.height() * platform::kTwipsPerInch / platform::kMmPerInch;
    }
    print::PaperCatalog papers() const override { return {}; }
    int paper_number() const override { return 0; }
    bool select_paper(int) override { return false; }
    bool set_copies(int) override { return true; }
    bool set_landscape() override { return true; }
    bool set_portrait() override { return true; }
    bool set_default_paper(int) override { return false; }
    QPainter* painter() override;
    bool new_page() override { return painter() && job_->new_page(page_); }
    print::JobOutcome end_document() override;
    print::JobOutcome discard_document() override {
        job_.reset();
        return {false, std::nullopt};
    }
    void set_job_title(const QString&) override {}
    QList<print::SentJob> take_sent_jobs() override { return {}; }
    print::JobStates& job_states() override { return states_; }
    bool bilevel_dots() const override { return false; }

  private:
    QString file_;
    print::JobPage page_;
    std::unique_ptr<print::PdfJob> job_;
    // Its files are whole when end_document() returns: there is nothing to follow.
    struct NoStates : print::JobStates {
        std::optional<print::QueueAnswer> ask(const QString&, int, int) override {
            return print::QueueAnswer{};
        }
    } states_;
};

// A CUPS session that sends every queue a PDF, also one whose driver takes
// raster: the way out that the scheduler rasterises itself, to set beside the
// program's own raster.
std::unique_ptr<print::PrinterSession> pdf_only_cups_session();
