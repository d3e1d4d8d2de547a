#include <QCoreApplication>
#include <map>
#include <utility>
#include <variant>

#include "platform/twips.h"
#include "print/cups_owned.h"
#include "print/cups_queue.h"
#include "print/job_factory.h"
#include "print/printer.h"
#include "print/raster_writer.h"
#include "print/scheduler_link.h"
#include "print/stock_rules.h"

namespace print {
namespace {

double twips(double mm) { return mm * platform::kTwipsPerInch / platform::kMmPerInch; }

// The current queue of a window, the paper, orientation and copies its run
// set, and the one job it paints at a time.
class CupsPrinterSession : public PrinterSession {
    struct Idle {};
    struct Painting {
        std::unique_ptr<PrintJob> job;
    };
    struct Refused {
        explicit Refused(Refusal reason) : why(std::move(reason)) {}
        Refusal why;
        std::unique_ptr<PagelessJob> pageless = std::make_unique<PagelessJob>();  // what the run draws into
    };
    struct Failed {
        Refusal why;
    };
    using State = std::variant<Idle, Painting, Refused, Failed>;

  public:
    explicit CupsPrinterSession(JobMaker make_job)
        : make_job_(std::move(make_job)), states_(make_cups_job_states()) {}

    QStringList installed_printers() const override {
        const SchedulerLink link;
        const CupsDests dests(link);
        silent_ = link.not_answering();
        QStringList names;
        for (const cups_dest_t& dest : dests)
            if (!dest.instance) names << QString::fromUtf8(dest.name);
        return names;
    }

    bool scheduler_silent() const override { return silent_; }

    bool select_printer(const QString& device_name) override {
        const CupsQueue* q = learn(device_name);
        if (!q) return false;
        std::optional<UserDefaults> user = q->user_defaults(&silent_);
        if (!user) return false;
        queue_ = q;
        user_ = std::move(*user);
        return reselect_printer();
    }

    bool reselect_printer() override {
        if (!queue_) return false;
        state_ = Idle{};
        order_ = JobOrder{user_.options, {}, order_.title};
        catalog_ = queue_catalog(queue_->facts(), user_.media);
        paper_ = default_paper(queue_->facts(), catalog_, user_.media);
        landscape_ = false;
        copies_ = 1;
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
        if (std::holds_alternative<Idle>(state_)) begin_job();
        if (auto* p = std::get_if<Painting>(&state_)) return p->job->painter();
        if (auto* r = std::get_if<Refused>(&state_)) return r->pageless->painter();
        return nullptr;
    }

    bool new_page() override {
        if (!painter()) return false;
        auto* p = std::get_if<Painting>(&state_);
        if (!p || p->job->new_page(page())) return true;
        state_ = Failed{not_sent(p->job->failure())};
        return false;
    }

    JobOutcome end_document() override {
        State ended = std::exchange(state_, Idle{});
        if (auto* p = std::get_if<Painting>(&ended)) {
            send_error_.clear();
            if (p->job->finish(copies_)) return {};
            if (silent_)
                return {false, Refusal{Refusal::Why::NoAnswer, queue_->name(), {}, false, send_error_, 0}};
            return {false, not_sent(send_error_.isEmpty() ? p->job->failure() : send_error_)};
        }
        return outcome_of(ended);
    }

    JobOutcome discard_document() override {
        const State dropped = std::exchange(state_, Idle{});
        if (std::holds_alternative<Idle>(dropped) || std::holds_alternative<Painting>(dropped))
            return {false, std::nullopt};
        return outcome_of(dropped);
    }

    bool bilevel_dots() const override {
        const auto* p = std::get_if<Painting>(&state_);
        return p && p->job->bilevel_dots();
    }
    void set_job_title(const QString& title) override { order_.title = title; }

    QList<SentJob> take_sent_jobs() override { return std::exchange(sent_, {}); }
    JobStates& job_states() override { return *states_; }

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

    // What the queue or the system said of a job it did not take.
    Refusal not_sent(const QString& why) const {
        return Refusal{Refusal::Why::NotSent, queue_->name(), {}, false, why};
    }

    // A session refused or failed says why; one idle sent nothing, and succeeded.
    static JobOutcome outcome_of(const State& state) {
        if (const auto* r = std::get_if<Refused>(&state)) return {false, r->why};
        if (const auto* f = std::get_if<Failed>(&state)) return {false, f->why};
        return {};
    }

    // A page the queue cannot take is refused before a dot of it is painted:
    // the run draws on into nothing and end_document() says why nothing went.
    // A job that could not begin, or whose first page is lost, is no label printed.
    void begin_job() {
        if (!queue_) return;
        if (std::optional<Refusal> why = page_refusal(queue_->facts(), paper_)) {
            state_.emplace<Refused>(std::move(*why));
            return;
        }
        order_.media = paper_.media;
        const CupsQueue* queue = queue_;
        const JobOrder order = order_;
        // The session outlives each of its jobs.
        SendDocument send = [this, queue, order](QFile& document, const char* format, int copies) {
            int id = 0;
            bool unanswered = false;
            const bool sent = queue->submit(document, format, copies, order, &send_error_, &id, &unanswered);
            silent_ = unanswered;
            if (sent) sent_.append({queue->name(), id, order.title});
            return sent;
        };
        std::optional<cups_page_header2_t> header;
        if (queue_->takes_raster()) {
            header = queue_->raster_header(order_, copies_);
            std::optional<HeaderFacts> says;
            if (header) says = header_facts(*header);
            if (std::optional<Refusal> why = raster_header_refusal(queue_->facts(), says, paper_)) {
                state_.emplace<Refused>(std::move(*why));
                return;
            }
            // A layout the writer cannot fill (more colours in planes or bands) goes as a PDF.
            if (!writer_fills(*header)) header.reset();
        }
        QString why;
        std::unique_ptr<PrintJob> job = make_job_(page(), header ? &*header : nullptr, std::move(send), &why);
        if (job && job->painter())
            state_ = Painting{std::move(job)};
        else
            state_ = Failed{not_sent(job ? job->failure() : why)};
    }

    const CupsQueue* learn(const QString& name) {
        auto known = learned_.find(name);
        if (known != learned_.end()) return known->second.get();
        if (!installed_printers().contains(name)) return nullptr;
        std::unique_ptr<CupsQueue> q = CupsQueue::learn(name, &silent_);
        if (!q) return nullptr;
        return learned_.emplace(name, std::move(q)).first->second.get();
    }

    const JobMaker make_job_;
    std::map<QString, std::unique_ptr<CupsQueue>> learned_;
    const CupsQueue* queue_ = nullptr;
    UserDefaults user_;  // as select_printer() read them
    PaperCatalog catalog_;
    JobPaper paper_;
    bool landscape_ = false;
    int copies_ = 1;
    JobOrder order_;
    State state_;
    QString send_error_;  // the scheduler's words for the last job it did not take
    const std::unique_ptr<JobStates> states_;
    QList<SentJob> sent_;          // since the last take_sent_jobs()
    mutable bool silent_ = false;  // the last request that failed was left unanswered
};

}  // namespace

std::unique_ptr<PrinterSession> make_cups_printer_session(JobMaker make_job) {
    return std::make_unique<CupsPrinterSession>(std::move(make_job));
}

std::unique_ptr<PrinterSession> make_cups_printer_session() {
    return make_cups_printer_session(make_label_job);
}

}  // namespace print
