/*
 * Builds product records and product-file bytes for the issuing tests. issue_product fills every
 * field with fixed label texts. product_file_bytes writes the header and then one line per record,
 * each encoded to CP932 and ended with CRLF, so write_products leaves a file that readers see
 * exactly as a stored one.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/cp932.h"
#include "store/product_file.h"
#include "support/temp_dir.h"

// Products for the issuing tests, written the way the product file stores them.
inline store::ProductRecord issue_product(const QString& number, const QString& name,
                                          const QString& format = QStringLiteral("65×45(タテ)")) {
    store::ProductRecord r;
    r.registration_number = number;
    r.product_name = name;
    r.generic_name = QStringLiteral("名称:焼き菓子");
    r.ingredients = QStringLiteral("原材料名:小麦粉、砂糖、バター");
    r.net_contents = QStringLiteral("内容量:6");
    r.contents_unit = QStringLiteral("個");
    r.expiry_title = QStringLiteral("賞味期限:");
    r.expiry_format = QStringLiteral("YYYY.MM.DD");
    r.expiry_days = QStringLiteral("10");
    r.expiry_note = QStringLiteral("枠外に記載");
    r.storage_method = QStringLiteral("保存方法:直射日光を避けて保存");
    r.responsible_party = QStringLiteral("製造者:ぱるもか食品");
    // A 28×38 label gets no barcode, and every other format carries the same 13-digit code.
    r.barcode = format == QStringLiteral("28×38") ? QString() : QStringLiteral("4901234567894");
    r.recycle_mark = QStringLiteral("なし");
    r.label_format = format;
    r.ruled_lines = QStringLiteral("ooooooooooo");
    return r;
}

// Records are written in the order given, duplicates included, so readers' handling of repeated
// numbers can be tested.
inline QByteArray product_file_bytes(const QList<store::ProductRecord>& records) {
    QByteArray bytes = platform::to_cp932(store::ProductFileHeader) + "\r\n";
    for (const auto& r : records) bytes += platform::to_cp932(store::product_record_line(r)) + "\r\n";
    return bytes;
}

inline void write_products(const WorkingFolder& folder, const QList<store::ProductRecord>& records) {
    folder.write(store::kProductFileName, product_file_bytes(records));
}
