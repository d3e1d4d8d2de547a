#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>

#include "bench_product.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/program.h"
#include "store/product_file.h"
#include "store/product_store.h"

namespace {

// A full shop: 9,999 products of a realistic length, every field in use.
struct FullShop {
    QTemporaryDir dir;
    QString folder = dir.path() + "/";
    store::ProductFiles files = store::ProductFiles::in(folder);

    FullShop() {
        QList<QByteArray> lines{platform::to_cp932(store::ProductFileHeader)};
        for (int n = 1; n <= 9999; ++n)
            lines << platform::to_cp932(store::product_record_line(bench_product(n)));
        platform::write_file(files.path, store::join_lines(lines));
    }
};

FullShop& shop() {
    static FullShop s;
    return s;
}

// What the disk allows: the product file's bytes written to a new file,
// flushed and renamed over a copy, as a save must at least do.
double write_fsync_rename_ms(const QString& folder, const QByteArray& bytes) {
    const QByteArray tmp = QFile::encodeName(folder + "baseline.tmp");
    const QByteArray to = QFile::encodeName(folder + "baseline.tsv");
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (qsizetype done = 0; fd >= 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) break;
        done += n;
    }
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    ::rename(tmp.constData(), to.constData());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs the operation, and outside the timing the baseline of the same bytes;
// the counters say how many baselines the operation took.
template <typename Op>
void against_baseline(benchmark::State& state, Op op) {
    FullShop& s = shop();
    double baseline = 0;
    for (auto _ : state) {
        op(s);
        state.PauseTiming();
        const QByteArray bytes = *platform::read_file(s.files.path, store::kMostProductFileBytes);
        baseline += write_fsync_rename_ms(s.folder, bytes);
        state.ResumeTiming();
    }
    state.counters["baseline_ms"] = baseline / double(state.iterations());
}

void BM_FillProductList(benchmark::State& state) {
    against_baseline(state,
                     [](FullShop& s) { benchmark::DoNotOptimize(store::fill_product_list(s.files.path)); });
}
BENCHMARK(BM_FillProductList)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindLastProduct(benchmark::State& state) {
    against_baseline(state, [](FullShop& s) {
        benchmark::DoNotOptimize(store::find_product_for_editor(s.files.path, "9999"));
    });
}
BENCHMARK(BM_FindLastProduct)->Unit(benchmark::kMillisecond)->UseRealTime();

// Overwrites a product in the middle: the whole file is rewritten and flushed to disk.
void BM_SaveProduct(benchmark::State& state) {
    const store::ProductRecord r = bench_product(5000);
    against_baseline(state, [&](FullShop& s) { benchmark::DoNotOptimize(store::save_product(s.files, r)); });
}
BENCHMARK(BM_SaveProduct)->Unit(benchmark::kMillisecond)->UseRealTime();

// Takes a product out of the middle and puts it back: a delete, then an insert.
void BM_DeleteProduct(benchmark::State& state) {
    const store::ProductRecord r = bench_product(5000);
    against_baseline(state, [&](FullShop& s) {
        benchmark::DoNotOptimize(store::delete_product(s.files, "5000"));
        state.PauseTiming();
        store::save_product(s.files, r);
        state.ResumeTiming();
    });
}
BENCHMARK(BM_DeleteProduct)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InsertProduct(benchmark::State& state) {
    const store::ProductRecord r = bench_product(5000);
    against_baseline(state, [&](FullShop& s) {
        state.PauseTiming();
        store::delete_product(s.files, "5000");
        state.ResumeTiming();
        benchmark::DoNotOptimize(store::save_product(s.files, r));
    });
}
BENCHMARK(BM_InsertProduct)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    platform::keep_freed_memory();  // as the program does
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
