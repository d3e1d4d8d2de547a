#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

#include "bench_process.h"
#include "compose/portrait_composer.h"
#include "platform/fonts.h"
#include "platform/program.h"
#include "print/printer.h"
#include "render/label_job.h"
#include "render/window_targets.h"
#include "support/cups_scheduler.h"
#include "support/labels/sample_label.h"
#include "support/pdf_session.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

// The label path as a shop's dump print uses it: one upright 65 x 45 label with
// every field in use and an EAN-13 per document, to PDF and through a
// scheduler's PDF queue.
namespace {

render::DocumentEnd print_label(print::PrinterSession& session) {
    render::LabelJob job;
    fill_product(job, render::kFormatPortrait);
    job.label_fields[render::slot::barcode] = QStringLiteral("4901234567894");
    job.portrait_origin_x = 120;
    job.portrait_origin_y = 110;
    job.print_mode = 1;
    render::WindowTargets targets(session);
    render::LabelRun run{job, session, targets};
    compose::compose_portrait_label(run);
    return targets.printer_page().end_document();
}

double peak_mib() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

struct Folder {
    WorkingFolder folder;
    ScriptedMessages boxes;
};

Folder& folder() {
    static Folder f;
    return f;
}

// One label on the largest stock the program takes: CUPS' ZPL driver's largest
// custom size, 8 x 50 inches, at 203 dpi 16.5 million dots, just within one
// label's page (kMostLabelPageDots), painted and sent as the driver's raster.
// Its peak memory is the most one label can take; run it on its own
// (--benchmark_filter=LargestStock) to see it apart from the others.
void BM_OneLabelOnTheLargestStock(benchmark::State& state) {
    folder();
    const QString queue = QStringLiteral("bench_zpl_largest");
    CupsScheduler& cups = CupsScheduler::shared();
    if (!cups.start({}) || !cups.add_driver_queue(queue, QStringLiteral("drv:///sample.drv/zebra.ppd")) ||
        !cups.set_queue_options(queue, {QStringLiteral("PageSize=Custom.8x50in")})) {
        state.SkipWithError(cups.error().toUtf8().constData());
        return;
    }
    auto session = print::make_cups_printer_session();
    for (auto _ : state) {
        if (!session->select_printer(queue)) {
            state.SkipWithError("no queue");
            return;
        }
        if (const render::DocumentEnd printed = print_label(*session); !printed) {
            state.SkipWithError(printed.why.isEmpty() ? "not printed" : printed.why.toUtf8().constData());
            return;
        }
    }
    state.counters["page_dots"] = session->page_width_twips() * session->page_height_twips() *
                                  session->dpi_x() * session->dpi_y() / (1440.0 * 1440.0);
    state.counters["peak_MiB"] = peak_mib();
}
BENCHMARK(BM_OneLabelOnTheLargestStock)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_OneLabelToPdf(benchmark::State& state) {
    folder();
    QTemporaryDir out;
    for (auto _ : state) {
        PdfSession session(out.filePath("label.pdf"), 203, QSizeF(45, 65));
        print_label(session);
    }
}
BENCHMARK(BM_OneLabelToPdf)->Unit(benchmark::kMillisecond);

// documents in one go, each its own PDF; the peak memory after them.
void BM_DocumentsToPdf(benchmark::State& state) {
    folder();
    QTemporaryDir out;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) {
            PdfSession session(out.filePath("label.pdf"), 203, QSizeF(45, 65));
            print_label(session);
        }
    }
    state.counters["ms_per_document"] =
        benchmark::Counter(double(state.iterations() * state.range(0)) / 1000,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak_MiB"] = peak_mib();
}
BENCHMARK(BM_DocumentsToPdf)->Arg(300)->Arg(900)->Iterations(1)->Unit(benchmark::kMillisecond);

// As the issuing window prints: the same session, the printer selected again
// and the paper set for every run. The scheduler turns the jobs into PDF in
// the background; that is its own time, not the program's.
void BM_DocumentsThroughScheduler(benchmark::State& state) {
    folder();
    CupsScheduler& cups = CupsScheduler::shared();
    if (!cups.start({{QStringLiteral("bench_label"), 203}})) {
        state.SkipWithError(cups.error().toUtf8().constData());
        return;
    }
    auto session = print::make_cups_printer_session();
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) {
            if (!session->select_printer(QStringLiteral("bench_label"))) {
                state.SkipWithError("no queue");
                return;
            }
            session->select_paper(257);  // 45 x 65 mm
            print_label(*session);
        }
    }
    state.counters["ms_per_document"] =
        benchmark::Counter(double(state.iterations() * state.range(0)) / 1000,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak_MiB"] = peak_mib();
}
BENCHMARK(BM_DocumentsThroughScheduler)
    ->Arg(300)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    prepare_label_process();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
