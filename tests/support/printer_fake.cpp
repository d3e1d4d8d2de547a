/*
 * Implements the sessions that FakePrinters makes. Each FakeSession keeps its own selected queue,
 * paper catalog, orientation and page images, and writes every logged operation, finished page and
 * sent job into the shared FakePrinters. A printer must be selected before orientation changes or
 * drawing. painter() then opens an image of the paper's size at the queue's resolution, and
 * new_page and end_document move images into a done list. end_document hands them to
 * FakePrinters::pages with a numbered SentJob, or drops them with a refusal when the title is in
 * not_taken.
 */
#include "support/printer_fake.h"

#include <utility>

#include "platform/twips.h"

namespace print {
namespace {

class FakeSession : public PrinterSession {
  public:
    explicit FakeSession(std::shared_ptr<FakePrinters> printers) : printers_(std::move(printers)) {}

    QStringList installed_printers() const override {
        QStringList names;
        for (const auto& q : printers_->queues) names << q.name;
        return names;
    }

    bool select_printer(const QString& device_name) override {
        printers_->log << QStringLiteral("select_printer ") + device_name;
        // On failure name_ is left unchanged, so any earlier selection stays in place.
        if (printers_->silent || !printers_->queue(device_name)) return false;
        name_ = device_name;
        return choose();
    }

    bool reselect_printer() override {
        printers_->log << QStringLiteral("reselect_printer");
        // Rereads the queue under the name chosen before; with none chosen it fails, though the
        // call is still logged.
        return !name_.isEmpty() && choose();
    }

    QString device_name() const override { return name_; }
    bool scheduler_silent() const override { return printers_->silent; }
    // Without a selected queue the resolution falls back to kFallbackDpi.
    int dpi_x() const override { return queue() ? queue()->dpi_x : kFallbackDpi; }
    int dpi_y() const override { return queue() ? queue()->dpi_y : kFallbackDpi; }

    double page_width_twips() const override {
        // Landscape swaps the paper's sides: a 45 x 65 mm paper turned is 65 mm wide, 65 * 1440 /
        // 25.4 ≈ 3685 twips.
        return (landscape_ ? paper_.size_mm.height() : paper_.size_mm.width()) * platform::kTwipsPerInch /
               platform::kMmPerInch;
    }
    double page_height_twips() const override {
        return (landscape_ ? paper_.size_mm.width() : paper_.size_mm.height()) * platform::kTwipsPerInch /
               platform::kMmPerInch;
    }

    PaperCatalog papers() const override { return catalog_; }
    int paper_number() const override { return paper_.number; }

    bool select_paper(int number) override {
        printers_->log << QStringLiteral("select_paper %1").arg(number);
        const PaperEntry* e = catalog_.find(number);
        // The number must be in the catalog built at selection and not among the queue's refused
        // papers; a failed call keeps the earlier paper.
        if (!e || !queue() || queue()->refused_papers.contains(number)) return false;
        paper_ = *e;
        return true;
    }

    bool set_copies(int copies) override {
        printers_->log << QStringLiteral("copies %1").arg(copies);
        // Only the count is checked: below 1 fails, and nothing is stored.
        return copies >= 1;
    }

    bool set_landscape() override {
        printers_->log << QStringLiteral("landscape");
        // Orientation needs a selected printer; choose() resets it to portrait on every selection.
        if (name_.isEmpty()) return false;
        landscape_ = true;
        return true;
    }

    bool set_portrait() override {
        printers_->log << QStringLiteral("portrait");
        if (name_.isEmpty()) return false;
        landscape_ = false;
        return true;
    }

    // Starts the document lazily: the first call logs "begin" and opens a page, and later calls
    // return the same active painter.
    QPainter* painter() override {
        if (painter_.isActive()) return &painter_;
        if (name_.isEmpty()) return nullptr;
        printers_->log << QStringLiteral("begin");
        start_page();
        return &painter_;
    }

    bool new_page() override {
        if (!painter()) return false;
        printers_->log << QStringLiteral("new_page");
        painter_.end();
        done_.append(page_);
        start_page();
        return true;
    }

    // With no active painter nothing was drawn, so it returns a default outcome and sends no job.
    JobOutcome end_document() override {
        printers_->log << QStringLiteral("end_document");
        if (!painter_.isActive()) return {};
        painter_.end();
        done_.append(page_);
        // Goes by the shared job title from set_job_title: a refused product's pages are dropped,
        // and no job id is used up.
        if (printers_->not_taken.contains(printers_->job_title)) {
            done_.clear();
            return {false, Refusal{Refusal::Why::NotSent, name_, {}, false, QStringLiteral("refused"), 0}};
        }
        printers_->pages.append(done_);
        done_.clear();
        // Ids run from 1 across every session of these FakePrinters, so the third job sent by any
        // session gets 3.
        const SentJob job{name_, int(printers_->sent.size()) + 1, printers_->job_title};
        printers_->sent << job;
        sent_ << job;
        return {};
    }

    JobOutcome discard_document() override {
        printers_->log << QStringLiteral("discard_document");
        if (painter_.isActive()) painter_.end();
        done_.clear();
        return {false, std::nullopt};
    }

    bool bilevel_dots() const override { return false; }

    void set_job_title(const QString& title) override { printers_->job_title = title; }

    // Each call counts once in followed and hands over only the jobs sent since the previous call.
    QList<SentJob> take_sent_jobs() override {
        ++printers_->followed;
        return std::exchange(sent_, {});
    }
    JobStates& job_states() override { return states_; }

    bool set_default_paper(int number) override {
        printers_->log << QStringLiteral("default_paper %1").arg(number);
        const PaperEntry* e = catalog_.find(number);
        FakePrinters::Queue* q = queue();
        if (!e || !q || q->refuses_default_paper) return false;
        // Changes the shared queue, so any session that selects it later starts on this paper.
        q->default_media = e->media;
        return true;
    }

  private:
    // The queue's answer: each job as `fates` has it, the printer idle.
    struct FakeStates : JobStates {
        explicit FakeStates(FakePrinters& p) : printers(p) {}
        // Lists the jobs sent to that queue with ids in the inclusive range. Each takes its
        // product's state from fates, or Printed when absent, with the job's own id written over.
        std::optional<QueueAnswer> ask(const QString& queue, int first_id, int last_id) override {
            QueueAnswer answer;
            for (const SentJob& job : std::as_const(printers.sent)) {
                if (job.queue != queue || job.id < first_id || job.id > last_id) continue;
                JobState state =
                    printers.fates.value(job.product, JobState{0, JobState::Stage::Printed, {}, {}});
                state.id = job.id;
                answer.jobs << state;
            }
            return answer;
        }
        FakePrinters& printers;
    };

    FakePrinters::Queue* queue() const { return printers_->queue(name_); }

    // Resets to portrait and rebuilds the catalog from the queue's media. The paper becomes the
    // default medium, else the first entry, else an empty PaperEntry.
    bool choose() {
        const FakePrinters::Queue* q = queue();
        if (!q) return false;
        landscape_ = false;
        catalog_ = PaperCatalog::number(q->media);
        const PaperEntry* def = catalog_.find_media(q->default_media);
        if (!def && !catalog_.entries().isEmpty()) def = &catalog_.entries().front();
        paper_ = def ? *def : PaperEntry{};
        return true;
    }

    void start_page() {
        // Twips divided by twips per dot give dots: 45 mm is about 2551 twips, and at 300 dpi that
        // is 2551 / 4.8 ≈ 531 pixels. Each side is at least 1.
        const double w = page_width_twips() / (1440.0 / dpi_x());
        const double h = page_height_twips() / (1440.0 / dpi_y());
        page_ = QImage(std::max(1, int(w)), std::max(1, int(h)), QImage::Format_RGB32);
        page_.fill(Qt::white);
        painter_.begin(&page_);
    }

    std::shared_ptr<FakePrinters> printers_;
    QString name_;
    PaperCatalog catalog_;
    PaperEntry paper_;
    bool landscape_ = false;
    QImage page_;
    QList<QImage> done_;
    QList<SentJob> sent_;  // since the last take_sent_jobs()
    // Declared after printers_, so the shared object exists when this reference is bound.
    FakeStates states_{*printers_};
    // As the last member it is destroyed first, so painting ends before page_ goes.
    QPainter painter_;
};

}  // namespace

std::shared_ptr<FakePrinters> FakePrinters::create(QList<Queue> queues) {
    // The constructor is private, which make_shared cannot reach, so the object is built with new
    // inside a member.
    std::shared_ptr<FakePrinters> p(new FakePrinters);
    p->queues = std::move(queues);
    return p;
}

std::unique_ptr<PrinterSession> FakePrinters::make_session() {
    ++sessions_made;
    // The FakePrinters must already be owned by a shared_ptr, as create makes it; each session
    // shares that ownership.
    return std::make_unique<FakeSession>(shared_from_this());
}

PrinterSessionFactory FakePrinters::factory() {
    // Held weakly so that the factory does not keep the printers alive.
    std::weak_ptr<FakePrinters> self = shared_from_this();
    return [self]() -> std::unique_ptr<PrinterSession> {
        auto p = self.lock();
        // A window opened after its test's printers went would print on the
        // machine's own queues.
        if (!p) qFatal("a printer session was asked of FakePrinters that are gone");
        return p->make_session();
    };
}

FakePrinters::Queue* FakePrinters::queue(const QString& name) {
    // Returns a pointer into queues to the first queue of that name, or null.
    for (auto& q : queues)
        if (q.name == name) return &q;
    return nullptr;
}

FakePrinters::Queue fake_queue(const QString& name, int dpi, QList<PaperCatalog::Medium> media) {
    FakePrinters::Queue q;
    q.name = name;
    // One dpi serves both axes; default_media is left empty, which Queue declares to mean the
    // first medium.
    q.dpi_x = q.dpi_y = dpi;
    q.media = std::move(media);
    return q;
}

PaperCatalog::Medium fake_medium(const QString& media, double width_mm, double height_mm) {
    QSizeF mm(width_mm, height_mm);
    return {media, mm, PaperCatalog::windows_id_of(mm)};
}

}  // namespace print
