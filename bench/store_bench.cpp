#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>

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
        for (int n = 1; n <= 9999; ++n) lines << platform::to_cp932(store::product_record_line(product(n)));
        platform::write_file(files.path, store::join_lines(lines));
    }

    static store::ProductRecord product(int n) {
        store::ProductRecord r;
        r.registration_number = store::four_digits(n);
        r.product_name = QStringLiteral("品名:手作りりんごジャム%1号").arg(n);
        r.generic_name = QStringLiteral("名称:ジャム");
        r.ingredients =
            QStringLiteral("原材料名:りんご（国産）、砂糖、レモン果汁、ゲル化剤（ペクチン）、酸味料");
        r.net_contents = QStringLiteral("内 容 量:200");
        r.contents_unit = QStringLiteral("ｇ");
        r.expiry_title = QStringLiteral("賞味期限:");
        r.expiry_format = QStringLiteral("YYYY年MM月DD日");
        r.expiry_days = QStringLiteral("180");
        r.storage_method = QStringLiteral("保存方法:直射日光を避け、常温で保存して下さい");
        r.responsible_party = QStringLiteral("製造者:株式会社テスト食品 東京都千代田区1-2-3");
        r.remarks_price = QStringLiteral("価格 ￥480");
        r.barcode = QStringLiteral("4901234567894");
        r.recycle_mark = QStringLiteral("プラ");
        r.recycle_caption1 = QStringLiteral("容器");
        r.label_format = QStringLiteral("65×45(タテ)");
        r.ruled_lines = QStringLiteral("ooooooooooo");
        return r;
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
        const QByteArray bytes = *platform::read_file(s.files.path);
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
    const store::ProductRecord r = FullShop::product(5000);
    against_baseline(state, [&](FullShop& s) { benchmark::DoNotOptimize(store::save_product(s.files, r)); });
}
BENCHMARK(BM_SaveProduct)->Unit(benchmark::kMillisecond)->UseRealTime();

// Takes a product out of the middle and puts it back: a delete, then an insert.
void BM_DeleteProduct(benchmark::State& state) {
    const store::ProductRecord r = FullShop::product(5000);
    against_baseline(state, [&](FullShop& s) {
        benchmark::DoNotOptimize(store::delete_product(s.files, "5000"));
        state.PauseTiming();
        store::save_product(s.files, r);
        state.ResumeTiming();
    });
}
BENCHMARK(BM_DeleteProduct)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InsertProduct(benchmark::State& state) {
    const store::ProductRecord r = FullShop::product(5000);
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
