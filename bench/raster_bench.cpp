#include <benchmark/benchmark.h>
#include <cups/cups.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <cmath>

#include "bench_process.h"
#include "bench_shop.h"
#include "frame/user_settings.h"
#include "issue/insatsu.h"
#include "issue/issue_run.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/printer.h"
#include "platform/program.h"
#include "render/window_targets.h"
#include "store/product_file.h"
#include "store/product_store.h"
#include "support/cups_scheduler.h"
#include "support/scripted_messages.h"

// The dump print (products 0001 to 0300, each its own job) on a label printer's
// raster driver, through a scheduler of the benchmark's own: the raster test
// queue (1-bit raster kept as it comes) and CUPS' own EPL2 driver
// (rastertolabel). Each is run twice: as the program sends it, the raster it
// paints, and as a PDF painted and placed the way every job went before,
// which the scheduler turns into raster itself (pdftopdf, gstoraster). The
// counters: the program's own CPU, the scheduler's and its filters' CPU per
// label, and the seconds until the last label is printed.
namespace {

const QString kRasterQueue = QStringLiteral("bench_raster_203");
const QString kEpl2Queue = QStringLiteral("bench_zebra_epl2");

// Every job before raster queues got the program's raster: painted at the
// queue's resolution into a PDF of the medium's whole points (width rounded
// down, height rounded), turned by whole dots when landscape, and sent with
// copies, position=bottom-left and print-scaling=none. The rest is the CUPS
// session's own.
class PdfAsBefore : public platform::PrinterSession {
  public:
    explicit PdfAsBefore(std::unique_ptr<platform::PrinterSession> s) : s_(std::move(s)) {}
    PdfAsBefore(const PdfAsBefore&) = delete;
    PdfAsBefore& operator=(const PdfAsBefore&) = delete;
    QStringList installed_printers() const override { return s_->installed_printers(); }
    bool select_printer(const QString& name) override {
        landscape_ = false;
        copies_ = 1;
        return s_->select_printer(name);
    }
    QString device_name() const override { return s_->device_name(); }
    int dpi_x() const override { return s_->dpi_x(); }
    int dpi_y() const override { return s_->dpi_y(); }
    double page_width_twips() const override { return s_->page_width_twips(); }
    double page_height_twips() const override { return s_->page_height_twips(); }
    platform::PaperCatalog papers() const override { return s_->papers(); }
    int paper_number() const override { return s_->paper_number(); }
    bool select_paper(int n) override { return s_->select_paper(n); }
    bool set_copies(int c) override {
        copies_ = c;
        return s_->set_copies(c);
    }
    bool set_landscape() override {
        landscape_ = true;
        return s_->set_landscape();
    }
    bool set_portrait() override {
        landscape_ = false;
        return s_->set_portrait();
    }
    bool set_default_paper(int n) override { return s_->set_default_paper(n); }

    QPainter* painter() override {
        if (painter_) return painter_.get();
        const double w = landscape_ ? page_height_twips() : page_width_twips();
        const double h = landscape_ ? page_width_twips() : page_height_twips();
        spool_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/bench-job-XXXXXX.pdf");
        if (!spool_->open()) return nullptr;
        spool_->close();
        pdf_ = std::make_unique<QPdfWriter>(spool_->fileName());
        pdf_->setResolution(dpi_x());
        page_ = QPageSize(QSize(int(std::floor(w / 20 + 1e-6)), int(std::lround(h / 20))), QString(),
                          QPageSize::ExactMatch);
        pdf_->setPageLayout(QPageLayout(page_, QPageLayout::Portrait, QMarginsF()));
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(pdf_.get())) return nullptr;
        turn();
        return painter_.get();
    }
    bool new_page() override {
        if (!painter() || !pdf_->newPage()) return false;
        turn();
        return true;
    }
    bool end_document() override {
        if (!painter_) return true;
        painter_->end();
        painter_.reset();
        pdf_.reset();
        const platform::PaperEntry* paper = papers().find(paper_number());
        cups_option_t* options = nullptr;
        int n = 0;
        if (paper) n = cupsAddOption("media", paper->media.toUtf8().constData(), n, &options);
        if (copies_ > 1) {
            n = cupsAddOption("copies", QByteArray::number(copies_).constData(), n, &options);
            n = cupsAddOption("Collate", "True", n, &options);
        }
        n = cupsAddOption("sides", "one-sided", n, &options);
        n = cupsAddOption("position", "bottom-left", n, &options);
        n = cupsAddOption("print-scaling", "none", n, &options);
        // Two requests on a queue learned once, as the session sends its jobs.
        if (!dest_) {
            dest_ = cupsGetNamedDest(CUPS_HTTP_DEFAULT, device_name().toUtf8().constData(), nullptr);
            if (dest_) info_ = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest_);
        }
        int job = 0;
        bool ok = dest_ && cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest_, info_, &job, "bench", n, options) <=
                               IPP_STATUS_OK_EVENTS_COMPLETE;
        cupsFreeOptions(n, options);
        QFile file(spool_->fileName());
        ok = ok && file.open(QIODevice::ReadOnly) &&
             cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest_, info_, job, "bench", CUPS_FORMAT_PDF, 0, nullptr,
                                   1) == HTTP_STATUS_CONTINUE;
        const QByteArray bytes = ok ? file.readAll() : QByteArray();
        ok = ok && cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) ==
                       HTTP_STATUS_CONTINUE;
        ok = ok && cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest_, info_) <= IPP_STATUS_OK_EVENTS_COMPLETE;
        spool_.reset();
        return ok;
    }
    void discard_document(const QString& why) override {
        painter_.reset();
        pdf_.reset();
        spool_.reset();
        s_->discard_document(why);
    }
    ~PdfAsBefore() override {
        if (info_) cupsFreeDestInfo(info_);
        if (dest_) cupsFreeDests(1, dest_);
    }

  private:
    void turn() {
        painter_->resetTransform();
        if (!landscape_) return;
        painter_->translate(0, std::floor(page_.sizePoints().height() * dpi_x() / 72.0 + 1e-6));
        painter_->rotate(-90);
    }

    std::unique_ptr<platform::PrinterSession> s_;
    bool landscape_ = false;
    int copies_ = 1;
    QPageSize page_;
    std::unique_ptr<QTemporaryFile> spool_;
    std::unique_ptr<QPdfWriter> pdf_;
    std::unique_ptr<QPainter> painter_;
    cups_dest_t* dest_ = nullptr;
    cups_dinfo_t* info_ = nullptr;
};

int active_jobs(const QString& queue) {
    cups_job_t* jobs = nullptr;
    const int n =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(n, jobs);
    return n;
}

// The newest job of the queue, and how many after `after` were printed.
int newest_job(const QString& queue) {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    int newest = 0;
    for (int i = 0; i < n; ++i) newest = std::max(newest, jobs[i].id);
    cupsFreeJobs(n, jobs);
    return newest;
}
int printed_since(const QString& queue, int after) {
    cups_job_t* jobs = nullptr;
    const int n =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_COMPLETED);
    int done = 0;
    for (int i = 0; i < n; ++i) done += jobs[i].id > after && jobs[i].state == IPP_JSTATE_COMPLETED;
    cupsFreeJobs(n, jobs);
    return done;
}

double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The scheduler's CPU with that of the filters it has waited for, in ms.
double scheduler_cpu_ms() {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(CupsScheduler::shared().pid()));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis: state is field 3, utime 14 ... cstime 17.
    const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
    double ticks = 0;
    for (int i = 11; i <= 14 && i < f.size(); ++i) ticks += f[i].toDouble();
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// range(0): 1 the program's raster, 0 a PDF as before; range(1): 0 the raster
// test queue, 1 the EPL2 driver.
void BM_DumpOnARasterDriver(benchmark::State& state) {
    const bool raster = state.range(0) == 1;
    const QString queue = state.range(1) == 0 ? kRasterQueue : kEpl2Queue;
    for (auto _ : state) {
        Shop shop(queue);
        ScriptedMessages boxes;
        std::unique_ptr<platform::PrinterSession> session = platform::make_cups_printer_session();
        if (!raster) session = std::make_unique<PdfAsBefore>(std::move(session));
        render::WindowTargets targets{*session};
        issue::IssueRunner runner{*session, targets, nullptr, shop.settings};
        const int last_before = newest_job(queue);
        const double scheduler_before = scheduler_cpu_ms();
        QElapsedTimer wall;
        wall.start();
        double program_ms = 0;
        int failed = 0;
        for (int n = 1; n <= issue::kDumpLastNumber; ++n) {
            const double t = process_cpu_ms();
            const auto record = store::find_product_for_issue(shop.products, store::four_digits(n));
            if (runner.issue_labels(inputs_for(*record), record) != issue::RunOutcome::Done) ++failed;
            program_ms += process_cpu_ms() - t;
            // The scheduler keeps at most 500 jobs; a dump waits when it is far ahead.
            if (n % 100 == 0)
                while (active_jobs(queue) > 100) QThread::msleep(20);
        }
        while (active_jobs(queue) > 0) QThread::msleep(20);
        const double printed_s = wall.elapsed() / 1000.0;
        const int labels = printed_since(queue, last_before);
        if (failed || labels != issue::kDumpLastNumber || !boxes.shown.isEmpty())
            state.SkipWithError("labels refused or not printed");
        state.counters["program_cpu_ms_per_label"] = program_ms / issue::kDumpLastNumber;
        state.counters["scheduler_cpu_ms_per_label"] =
            (scheduler_cpu_ms() - scheduler_before) / issue::kDumpLastNumber;
        state.counters["printed_s"] = printed_s;
    }
}
BENCHMARK(BM_DumpOnARasterDriver)
    ->ArgNames({"raster", "epl2"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    prepare_label_process();
    QApplication app(argc, argv);
    CupsScheduler& cups = CupsScheduler::shared();
    // Both queues feed 45 x 65 mm labels, the queue's default paper.
    if (!cups.start({}) || !cups.add_raster_queue(kRasterQueue, "203") ||
        !cups.set_queue_options(kRasterQueue, {"PageSize=45x65mm"}) ||
        !cups.add_driver_queue(kEpl2Queue, "drv:///sample.drv/zebraep2.ppd") ||
        !cups.set_queue_options(kEpl2Queue, {"PageSize=Custom.45x65mm"})) {
        fprintf(stderr, "no scheduler: %s\n", cups.error().toLocal8Bit().constData());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
