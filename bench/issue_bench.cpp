#include <benchmark/benchmark.h>
#include <cups/cups.h>
#include <sys/resource.h>
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "bench_process.h"
#include "bench_shop.h"
#include "compose/label_run.h"
#include "issue/insatsu.h"
#include "issue/issue_run.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/program.h"
#include "print/printer.h"
#include "render/window_targets.h"
#include "settings/user_settings.h"
#include "store/product_file.h"
#include "store/product_store.h"
#include "support/cups_scheduler.h"
#include "support/scripted_messages.h"

// The dump print's shape on the printer layer's real path: every product is a
// print document of its own, painted, spooled as PDF and handed to a scheduler
// of the benchmark's own (a PDF label queue). No window is shown. CPU time is
// the program's own; the scheduler's filters run in other processes.
namespace {

const QString kQueue = QStringLiteral("parumoka_label_203");

// Jobs the scheduler has not finished; waiting for them keeps the queue below its job limit.
int pending_jobs() {
    cups_job_t* jobs = nullptr;
    const int n =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(n, jobs);
    return n;
}
void drain() {
    while (pending_jobs() > 0) QThread::msleep(20);
}

// The calling thread's own CPU time in milliseconds: waiting for the scheduler does not count.
double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

long peak_rss_kb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

struct Rig {
    Shop shop{kQueue};
    ScriptedMessages boxes;
    std::unique_ptr<print::PrinterSession> session = print::make_cups_printer_session();
    render::WindowTargets targets{*session};
    issue::IssueRunner runner{*session, targets, nullptr, shop.settings};
};

// Issues the dump's documents (products 1..count, the file's 300 over and over)
// as the dump print does: load the product, then one whole print run.
void issue_documents(benchmark::State& state, Rig& rig, int count) {
    int failed = 0;
    rig.runner.begin_dump();
    for (int i = 0; i < count; ++i) {
        const int n = i % issue::kDumpLastNumber + 1;
        const auto record = store::find_product_for_issue(rig.shop.products, store::four_digits(n));
        if (rig.runner.issue_labels(inputs_for(*record), record) != issue::RunOutcome::Done) ++failed;
        if (i % 100 == 99) {
            state.PauseTiming();
            drain();
            state.ResumeTiming();
        }
    }
    rig.runner.end_dump([](int, int) {});
    if (failed) state.SkipWithError("documents refused");
}

void BM_OneLabelDocument(benchmark::State& state) {
    Rig rig;
    int i = 0;
    for (auto _ : state) {
        const auto record = store::find_product_for_issue(rig.shop.products, "0001");
        rig.runner.issue_labels(inputs_for(*record), record);
        if (++i % 100 == 0) {
            state.PauseTiming();
            drain();
            state.ResumeTiming();
        }
    }
    drain();
}
BENCHMARK(BM_OneLabelDocument)->Unit(benchmark::kMillisecond);

// The first document of a window's printer session: the queue is learned as well.
void BM_FirstDocumentOfASession(benchmark::State& state) {
    Shop shop(kQueue);
    ScriptedMessages boxes;
    const auto record = store::find_product_for_issue(shop.products, "0001");
    int i = 0;
    for (auto _ : state) {
        auto session = print::make_cups_printer_session();
        render::WindowTargets targets{*session};
        issue::IssueRunner runner{*session, targets, nullptr, shop.settings};
        runner.issue_labels(inputs_for(*record), record);
        if (++i % 100 == 0) {
            state.PauseTiming();
            drain();
            state.ResumeTiming();
        }
    }
    drain();
}
BENCHMARK(BM_FirstDocumentOfASession)->Unit(benchmark::kMillisecond);

// Where one document's CPU time goes, step by step, on the same path.
void BM_DocumentSteps(benchmark::State& state) {
    Rig rig;
    const auto record = store::find_product_for_issue(rig.shop.products, "0001");
    double settings_ms = 0, compose_ms = 0, end_ms = 0;
    int i = 0;
    for (auto _ : state) {
        double t = cpu_ms();
        const settings::UserSettings s = settings::read_settings(rig.shop.settings).values;
        render::LabelJob job;
        issue::put_settings(job, s);
        rig.session->select_printer(s.printer_name);
        settings_ms += cpu_ms() - t;
        t = cpu_ms();
        job.print_mode = 1;
        job.print_count = 1;
        issue::IssueLabelTexts texts = inputs_for(*record).texts;
        issue::fill_from_issue(job.label_fields, texts, *record);
        job.base_datetime = QDateTime(QDate(2026, 5, 1), QTime(9, 5));
        render::LabelRun run{job, *rig.session, rig.targets};
        compose::run_label_job(run);
        compose_ms += cpu_ms() - t;
        t = cpu_ms();
        rig.targets.printer_page().end_document();
        end_ms += cpu_ms() - t;
        if (++i % 100 == 0) {
            state.PauseTiming();
            drain();
            state.ResumeTiming();
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["settings_and_printer_ms"] = settings_ms / n;
    state.counters["compose_and_paint_ms"] = compose_ms / n;
    state.counters["spool_and_submit_ms"] = end_ms / n;
    drain();
}
BENCHMARK(BM_DocumentSteps)->Unit(benchmark::kMillisecond);

// A whole dump: `range(0)` documents in one session; peak memory of the process
// afterwards (run the 300 and the 900 case each in a process of its own).
void BM_Dump(benchmark::State& state) {
    for (auto _ : state) {
        Rig rig;
        issue_documents(state, rig, static_cast<int>(state.range(0)));
        state.PauseTiming();
        drain();
        state.ResumeTiming();
    }
    state.counters["peak_rss_kb"] = static_cast<double>(peak_rss_kb());
}
BENCHMARK(BM_Dump)->Arg(300)->Arg(900)->Iterations(1)->Unit(benchmark::kMillisecond);

// From the 印刷 press until the window takes input again, on a queue whose
// printer takes 3 s a job (and then fails it, as a printer with its head open
// does): the run sends its job and gives the window back, the job followed
// from the event loop. Timed by the clock on the wall, the wait included.
void BM_PrintGivesTheWindowBack(benchmark::State& state) {
    static const QString kSlow = QStringLiteral("slow_label");
    CupsScheduler& cups = CupsScheduler::shared();
    if (!cups.add_backend_queue(kSlow, CupsScheduler::kFailingBackend,
                                QStringLiteral("drv:///sample.drv/zebraep2.ppd"))) {
        state.SkipWithError("no slow queue");
        return;
    }
    platform::write_file(cups.output_file(kSlow) + QStringLiteral(".delay"), "3");
    Shop shop(kSlow);
    ScriptedMessages boxes;
    std::unique_ptr<print::PrinterSession> session = print::make_cups_printer_session();
    render::WindowTargets targets{*session};
    issue::IssueRunner runner{*session, targets, nullptr, shop.settings};
    const auto record = store::find_product_for_issue(shop.products, "0001");
    // The queue is learned by a first run, as the window's load has it learned.
    runner.issue_labels(inputs_for(*record), record);
    for (auto _ : state) {
        QElapsedTimer took;
        took.start();
        if (runner.issue_labels(inputs_for(*record), record) != issue::RunOutcome::Done)
            state.SkipWithError("the run failed");
        // The window's next input: an event posted now, handled by its loop.
        QEventLoop input;
        QTimer::singleShot(0, &input, &QEventLoop::quit);
        input.exec();
        state.SetIterationTime(double(took.nsecsElapsed()) / 1e9);
    }
    QFile::remove(cups.output_file(kSlow) + QStringLiteral(".delay"));
}
BENCHMARK(BM_PrintGivesTheWindowBack)->Iterations(14)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    prepare_label_process();
    QApplication app(argc, argv);
    CupsScheduler& cups = CupsScheduler::shared();
    if (!cups.start()) {
        fprintf(stderr, "no scheduler: %s\n", cups.error().toLocal8Bit().constData());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
