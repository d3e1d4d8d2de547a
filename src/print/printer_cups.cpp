#include <map>

#include "platform/twips.h"
#include "print/cups_owned.h"
#include "print/cups_queue.h"
#include "print/pdf_job.h"
#include "print/printer.h"
#include "print/raster_job.h"
#include "print/raster_writer.h"

namespace print {
namespace {

double twips(double mm) { return mm * platform::kTwipsPerInch / platform::kMmPerInch; }

// The current queue of a window, the paper, orientation and copies its run
// set, and the one job it paints at a time.
class CupsPrinterSession : public PrinterSession {
  public:
    explicit CupsPrinterSession(CupsSessionOptions options) : options_(options) {}

    QStringList installed_printers() const override {
        QStringList names;
        for (const cups_dest_t& dest : CupsDests())
            if (!dest.instance) names << QString::fromUtf8(dest.name);
        return names;
    }

    bool select_printer(const QString& device_name) override {
        const CupsQueue* q = learn(device_name);
        if (!q) return false;
        std::optional<UserDefaults> user = q->user_defaults();
        if (!user) return false;
        queue_ = q;
        user_ = std::move(*user);
        return reselect_printer();
    }

    bool reselect_printer() override {
        if (!queue_) return false;
        job_.reset();
        order_ = JobOrder{user_.options, {}, order_.title};
        catalog_ = queue_->catalog(user_.media);
        paper_ = queue_->default_paper(catalog_, user_.media);
        landscape_ = false;
        copies_ = 1;
        refusal_.clear();
        job_failed_ = false;
        return true;
    }

    QString device_name() const override { return queue_ ? queue_->name() : QString(); }
    int dpi_x() const override { return dpi(); }
    int dpi_y() const override { return dpi(); }

    double page_width_twips() const override {
        return twips(landscape_ ? paper_.mm.height() : paper_.mm.width());
    }
    double page_height_twips() const override {
        return twips(landscape_ ? paper_.mm.width() : paper_.mm.height());
    }

    PaperCatalog papers() const override { return catalog_; }
    int paper_number() const override { return paper_.number; }

    bool select_paper(int number) override {
        const PaperEntry* e = catalog_.find(number);
        if (!e) return false;
        paper_ = JobPaper{e->number, e->media, e->size_mm, paper_.unread, {}, false};
        return true;
    }

    bool set_copies(int copies) override {
        if (copies < 1) return false;
        copies_ = copies;
        return true;
    }

    // A page already begun stays as it is; the next one is turned, or upright.
    bool set_landscape() override { return set_orientation(true); }
    bool set_portrait() override { return set_orientation(false); }

    QPainter* painter() override {
        if (job_) return job_->painter();
        if (!queue_ || job_failed_) return nullptr;
        refusal_.clear();
        QString why;
        job_ = begin_job(&why);
        if (!job_ || !job_->painter()) {
            // A job that could not begin, or lost its page, is no label printed.
            not_sent(job_ ? job_->failure() : why);
            job_.reset();
            job_failed_ = true;
            return nullptr;
        }
        return job_->painter();
    }

    bool new_page() override {
        if (!painter()) return false;
        if (job_->new_page(page())) return true;
        not_sent(job_->failure());
        job_.reset();
        job_failed_ = true;
        return false;
    }

    bool end_document() override {
        if (job_failed_) {
            job_failed_ = false;
            return false;
        }
        if (!job_) return true;
        const std::unique_ptr<PrintJob> job = std::move(job_);
        send_error_.clear();
        if (job->finish(copies_)) return true;
        not_sent(send_error_.isEmpty() ? job->failure() : send_error_);
        return false;
    }

    void discard_document(const QString& why) override {
        if (!job_failed_ && refusal_.isEmpty()) refusal_ = why;
        job_failed_ = false;
        job_.reset();
    }

    QString refusal() const override { return refusal_; }
    bool bilevel_dots() const override { return job_ && job_->bilevel_dots(); }
    void set_job_title(const QString& title) override { order_.title = title; }

    bool set_default_paper(int number) override {
        const PaperEntry* e = catalog_.find(number);
        if (!e || !queue_ || !queue_->set_user_default_media(e->media)) return false;
        // What lpoptions now holds, as select_printer would read it.
        user_.media = e->media;
        return true;
    }

  private:
    int dpi() const { return queue_ ? queue_->dpi() : kFallbackDpi; }

    bool set_orientation(bool landscape) {
        if (!queue_) return false;
        landscape_ = landscape;
        return true;
    }

    JobPage page() const { return JobPage{paper_.mm, paper_.media, dpi(), landscape_}; }

    // A job the queue or the system did not take is told with their reason;
    // a refusal of the run's own stands.
    void not_sent(const QString& why) {
        if (!refusal_.isEmpty()) return;
        refusal_ = job_not_sent_message(
            queue_->name(), why.isEmpty() ? QStringLiteral("印刷データが途中で途切れました") : why);
    }

    // A page the queue cannot take is refused before a dot of it is painted:
    // the run draws on into nothing and end_document() says why nothing went.
    std::unique_ptr<PrintJob> refuse(const QString& why) {
        refusal_ = why;
        return std::make_unique<PagelessJob>();
    }

    std::unique_ptr<PrintJob> begin_job(QString* why) {
        if (const QString why = queue_->page_refusal(paper_); !why.isEmpty()) return refuse(why);
        order_.media = paper_.media;
        const CupsQueue* queue = queue_;
        const JobOrder order = order_;
        // The session outlives each of its jobs.
        QString* said = &send_error_;
        SendDocument send = [queue, order, said](QFile& document, const char* format, int copies) {
            return queue->submit(document, format, copies, order, said);
        };
        if (queue_->takes_raster() && !options_.pdf_even_for_raster) {
            const std::optional<cups_page_header2_t> header = queue_->raster_header(order_, copies_);
            if (const QString why = queue_->raster_header_refusal(header, paper_); !why.isEmpty())
                return refuse(why);
            // A layout the writer cannot fill (more colours in planes or bands) goes as a PDF.
            if (writer_fills(*header)) return RasterJob::begin(*header, page(), std::move(send), why);
        }
        // The job is spooled as PDF here and handed to the scheduler with our own
        // options; Qt's CUPS engine would add its own and ask the scheduler about
        // the queue again for every job.
        return PdfJob::spool(page(), std::move(send), why);
    }

    const CupsQueue* learn(const QString& name) {
        auto known = learned_.find(name);
        if (known != learned_.end()) return known->second.get();
        if (!installed_printers().contains(name)) return nullptr;
        std::unique_ptr<CupsQueue> q = CupsQueue::learn(name);
        if (!q) return nullptr;
        return learned_.emplace(name, std::move(q)).first->second.get();
    }

    const CupsSessionOptions options_;
    std::map<QString, std::unique_ptr<CupsQueue>> learned_;
    const CupsQueue* queue_ = nullptr;
    UserDefaults user_;  // as select_printer() read them
    PaperCatalog catalog_;
    JobPaper paper_;
    bool landscape_ = false;
    int copies_ = 1;
    JobOrder order_;
    std::unique_ptr<PrintJob> job_;
    bool job_failed_ = false;  // the job could not begin or lost its page: nothing goes
    QString refusal_;
    QString send_error_;  // the scheduler's words for the last job it did not take
};

}  // namespace

std::unique_ptr<PrinterSession> make_cups_printer_session(CupsSessionOptions options) {
    return std::make_unique<CupsPrinterSession>(options);
}

}  // namespace print
