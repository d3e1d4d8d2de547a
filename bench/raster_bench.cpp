#include <benchmark/benchmark.h>
#include <cups/cups.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <functional>
#include <vector>

#include "bench_process.h"
#include "bench_shop.h"
#include "issue/insatsu.h"
#include "issue/issue_run.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/program.h"
#include "print/cups_owned.h"
#include "print/cups_queue.h"
#include "print/job_factory.h"
#include "print/printer.h"
#include "render/window_targets.h"
#include "settings/user_settings.h"
#include "store/product_file.h"
#include "store/product_store.h"
#include "support/cups_scheduler.h"
#include "support/pdf_session.h"
#include "support/scripted_messages.h"

// The dump print (products 0001 to 0300, each its own job) on a label printer's
// raster driver, through a scheduler of the benchmark's own: the raster test
// queue (1-bit raster kept as it comes) and CUPS' own EPL2 driver
// (rastertolabel). Each is run twice: as the program sends it, the raster it
// paints, and by the session's own PDF way out, which the scheduler turns into
// raster itself (pdftopdf, gstoraster). The
// counters: the program's own CPU, the scheduler's and its filters' CPU per
// label, and the seconds until the last label is printed.
namespace {

const QString kRasterQueue = QStringLiteral("bench_raster_203");
const QString kEpl2Queue = QStringLiteral("bench_zebra_epl2");

int active_jobs(const QString& queue) {
    cups_job_t* jobs = nullptr;
    const int n =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(n, jobs);
    return n;
}

// How many jobs of the queue after `after` were printed.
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

// Seconds until the last of 300 jobs that `send` sends one by one is
// printed, and the scheduler's CPU a job; the run is marked failed when a job
// was refused, not printed, or a message box told something.
std::pair<double, double> until_printed(benchmark::State& state, const QString& queue,
                                        const ScriptedMessages& boxes, const std::function<bool(int)>& send) {
    const int last_before = CupsScheduler::newest_job(queue);
    const double scheduler_before = scheduler_cpu_ms();
    QElapsedTimer wall;
    wall.start();
    int failed = 0;
    for (int n = 1; n <= issue::kDumpLastNumber; ++n) {
        if (!send(n)) ++failed;
        // The scheduler keeps at most 500 jobs; a dump waits when it is far ahead.
        if (n % 100 == 0)
            while (active_jobs(queue) > 100) QThread::msleep(20);
    }
    while (active_jobs(queue) > 0) QThread::msleep(20);
    const double seconds = wall.elapsed() / 1000.0;
    if (failed || printed_since(queue, last_before) != issue::kDumpLastNumber || !boxes.shown.isEmpty())
        state.SkipWithError("jobs refused or not printed");
    return {seconds, (scheduler_cpu_ms() - scheduler_before) / issue::kDumpLastNumber};
}

// range(0): 1 the program's raster, 0 a PDF; range(1): 0 the raster
// test queue, 1 the EPL2 driver.
void BM_DumpOnARasterDriver(benchmark::State& state) {
    const bool raster = state.range(0) == 1;
    const QString queue = state.range(1) == 0 ? kRasterQueue : kEpl2Queue;
    for (auto _ : state) {
        Shop shop(queue);
        ScriptedMessages boxes;
        std::unique_ptr<print::PrinterSession> session =
            raster ? print::make_cups_printer_session() : pdf_only_cups_session();
        render::WindowTargets targets{*session};
        issue::IssueRunner runner{*session, targets, nullptr, shop.settings};
        const int last_before = CupsScheduler::newest_job(queue);
        const double scheduler_before = scheduler_cpu_ms();
        QElapsedTimer wall;
        wall.start();
        double program_ms = 0;
        int failed = 0;
        runner.begin_dump();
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
// The dump of 300 products on the program's raster, beside the floor the
// scheduler sets: 300 jobs of one blank page sent the same way, by one
// session on one queue, one after the other; and beside the dump as it was,
// each product's run choosing the printer again (the queue and the user's
// options asked anew). range(0): 0 the raster test queue, 1 the EPL2 driver.
void BM_DumpAgainstEmptyJobs(benchmark::State& state) {
    const QString queue = state.range(0) == 0 ? kRasterQueue : kEpl2Queue;
    for (auto _ : state) {
        Shop shop(queue);
        ScriptedMessages boxes;
        std::unique_ptr<print::PrinterSession> session = print::make_cups_printer_session();
        if (!session->select_printer(queue)) state.SkipWithError("no queue");
        render::WindowTargets targets{*session};
        issue::IssueRunner runner{*session, targets, nullptr, shop.settings};
        const auto timed = [&](const std::function<bool(int)>& send) {
            return until_printed(state, queue, boxes, send);
        };
        const auto empty_job = [&](int n) {
            session->set_job_title(store::four_digits(n));
            return session->reselect_printer() && session->painter() && session->end_document();
        };
        const auto label = [&](int n) {
            const auto record = store::find_product_for_issue(shop.products, store::four_digits(n));
            return runner.issue_labels(inputs_for(*record), record) == issue::RunOutcome::Done;
        };
        const auto [empty_s, empty_cpu] = timed(empty_job);
        const auto [each_s, each_cpu] = timed(label);
        runner.begin_dump();
        const auto [dump_s, dump_cpu] = timed(label);
        runner.end_dump([](int, int) {});
        state.counters["empty_jobs_s"] = empty_s;
        state.counters["printed_s"] = dump_s;
        state.counters["printed_choosing_each_s"] = each_s;
        state.counters["printed_against_empty_jobs"] = dump_s / empty_s;
        state.counters["choosing_each_against_empty_jobs"] = each_s / empty_s;
        state.counters["scheduler_cpu_ms_per_empty_job"] = empty_cpu;
        state.counters["scheduler_cpu_ms_per_label"] = dump_cpu;
        state.counters["scheduler_cpu_ms_per_label_choosing_each"] = each_cpu;
    }
}
// The dump of 300 products, following its jobs at its end until each has settled,
// beside the floor the scheduler sets for the very same labels: the 300
// documents the dump sends, recorded first, then sent by a bare client (one
// destination learned once, two requests a job, nothing asked afterwards).
// Each is timed until the last label is printed. range(0): 0 the raster test
// queue, 1 the EPL2 driver.
void BM_DumpAgainstABareClient(benchmark::State& state) {
    const QString queue = state.range(0) == 0 ? kRasterQueue : kEpl2Queue;
    struct Document {
        QByteArray bytes;
        QByteArray format;
        QByteArray media;
        int copies = 1;
    };
    for (auto _ : state) {
        Shop shop(queue);
        ScriptedMessages boxes;
        std::vector<Document> documents;
        {
            auto recording = print::make_cups_printer_session(
                [&documents](const print::JobPage& page, const cups_page_header2_t* header,
                             print::SendDocument, QString* why) {
                    const QByteArray media = page.media.toUtf8();
                    return print::make_label_job(
                        page, header,
                        [&documents, media](QFile& document, const char* format, int copies) {
                            document.seek(0);
                            documents.push_back({document.readAll(), format, media, copies});
                            return true;
                        },
                        why);
                });
            render::WindowTargets targets{*recording};
            issue::IssueRunner runner{*recording, targets, nullptr, shop.settings};
            runner.begin_dump();
            for (int n = 1; n <= issue::kDumpLastNumber; ++n) {
                const auto record = store::find_product_for_issue(shop.products, store::four_digits(n));
                runner.issue_labels(inputs_for(*record), record);
            }
            runner.end_dump([](int, int) {});
        }
        if (documents.size() != size_t(issue::kDumpLastNumber)) state.SkipWithError("documents not recorded");

        const QByteArray name = queue.toUtf8();
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
        cups_dinfo_t* info = dest ? cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest) : nullptr;
        if (!info) {
            state.SkipWithError("no queue");
            cupsFreeDests(dest ? 1 : 0, dest);
            continue;
        }
        const auto bare = [&](int n) {
            const Document& d = documents[size_t(n - 1)];
            print::CupsOptions options;
            print::label_job_options({}, d.media, d.copies, options);
            const QByteArray title = store::four_digits(n).toUtf8();
            int job = 0;
            if (cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, info, &job, title.constData(), options.count(),
                                  options.get()) > IPP_STATUS_OK_EVENTS_COMPLETE)
                return false;
            if (cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, info, job, title.constData(),
                                      d.format.constData(), 0, nullptr, 1) != HTTP_STATUS_CONTINUE)
                return false;
            const bool written = cupsWriteRequestData(CUPS_HTTP_DEFAULT, d.bytes.constData(),
                                                      size_t(d.bytes.size())) == HTTP_STATUS_CONTINUE;
            return cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info) <= IPP_STATUS_OK_EVENTS_COMPLETE &&
                   written;
        };
        const double bare_s = until_printed(state, queue, boxes, bare).first;
        cupsFreeDestInfo(info);
        cupsFreeDests(1, dest);

        std::unique_ptr<print::PrinterSession> session = print::make_cups_printer_session();
        render::WindowTargets targets{*session};
        issue::IssueRunner runner{*session, targets, nullptr, shop.settings};
        int lost = 0;
        const auto label = [&](int n) {
            if (n == 1) runner.begin_dump();
            const auto record = store::find_product_for_issue(shop.products, store::four_digits(n));
            const bool done = runner.issue_labels(inputs_for(*record), record) == issue::RunOutcome::Done;
            if (n == issue::kDumpLastNumber) {
                const auto ends = runner.end_dump([](int, int) {});
                lost = ends ? int(std::count_if(ends->cbegin(), ends->cend(),
                                                [](const print::JobEnd& e) {
                                                    return e.how != print::JobEnd::How::Printed;
                                                }))
                            : issue::kDumpLastNumber;
            }
            return done;
        };
        const double dump_s = until_printed(state, queue, boxes, label).first;
        if (lost) state.SkipWithError("labels lost");
        state.counters["bare_client_s"] = bare_s;
        state.counters["printed_s"] = dump_s;
        state.counters["printed_against_bare_client"] = dump_s / bare_s;
    }
}
BENCHMARK(BM_DumpAgainstABareClient)
    ->ArgNames({"epl2"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK(BM_DumpAgainstEmptyJobs)
    ->ArgNames({"epl2"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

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
