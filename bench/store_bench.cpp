#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "platform/cp932.h"
#include "platform/files.h"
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

void BM_FillProductList(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(store::fill_product_list(shop().files.path));
}
BENCHMARK(BM_FillProductList)->Unit(benchmark::kMillisecond);

void BM_FindLastProduct(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(store::find_product_for_editor(shop().files.path, "9999"));
}
BENCHMARK(BM_FindLastProduct)->Unit(benchmark::kMillisecond);

// Overwrites a product in the middle: the whole file is rewritten and flushed to disk.
void BM_SaveProduct(benchmark::State& state) {
    store::ProductRecord r = FullShop::product(5000);
    for (auto _ : state) benchmark::DoNotOptimize(store::save_product(shop().files, r));
}
BENCHMARK(BM_SaveProduct)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
