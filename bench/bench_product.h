/*
 * Builds the benchmarks' product record number n with each field of an upright label filled, so a
 * label painted from it uses them all; only the registration number and the product name change
 * with n.
 */
#pragma once

#include "store/product_file.h"
#include "store/product_store.h"

// Product number n of the benchmarks' shop: every field of an upright label in
// use, as a shop's products are.
inline store::ProductRecord bench_product(int n) {
    store::ProductRecord r;
    // The benchmarks find products by store::four_digits(n), so the key written here must take
    // that same form.
    r.registration_number = store::four_digits(n);
    // %1 takes n, so n = 7 gives 手作りりんごジャム7号 and each product's name differs.
    r.product_name = QStringLiteral("品名:手作りりんごジャム%1号").arg(n);
    r.generic_name = QStringLiteral("名称:ジャム");
    r.ingredients = QStringLiteral("原材料名:りんご（国産）、砂糖、レモン果汁、ゲル化剤（ペクチン）、酸味料");
    r.net_contents = QStringLiteral("内容量:200");
    r.contents_unit = QStringLiteral("ｇ");
    r.expiry_title = QStringLiteral("賞味期限:");
    r.expiry_format = QStringLiteral("YYYY年MM月DD日");
    r.expiry_days = QStringLiteral("180");
    r.expiry_note = QStringLiteral("枠外に記載");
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
