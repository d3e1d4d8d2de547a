#pragma once

#include <QDateTime>
#include <QString>

#include "render/label_job.h"

// A shop's product with every field in use, as a label run prints it: the
// printed-label tests and the label benchmark use the same one.
inline void fill_product(render::LabelJob& job, const QString& format) {
    namespace slot = render::slot;
    auto& f = job.label_fields;
    f[slot::registration_number] = QStringLiteral("0001");
    f[slot::label_format] = format;
    f[slot::ruled_lines] = QStringLiteral("ooooooooooo");
    f[slot::product_name] = QStringLiteral("品名:りんごジャム<m>店頭用");
    f[slot::generic_name] = QStringLiteral("名称:ジャム");
    f[slot::ingredients] = QStringLiteral("原材料名:りんご、砂糖、レモン果汁?(続き)ペクチン、酸味料");
    f[slot::net_contents] = QStringLiteral("内容量:150");
    f[slot::contents_unit] = QStringLiteral("ｇ");
    f[slot::expiry_title] = QStringLiteral("賞味期限:");
    f[slot::expiry_format] = QStringLiteral("<b>YYYY.MM.DD");
    f[slot::expiry_days] = QStringLiteral("30");
    f[slot::date_display_mode] = render::kDateByAddedDays;
    f[slot::storage_method] = QStringLiteral("保存方法:直射日光を避けて保存");
    f[slot::responsible_party] = QStringLiteral("製造者:ぱるもか食品");
    f[slot::remarks_price] = QStringLiteral("<w>価格:480円");
    f[slot::recycle_mark] = QStringLiteral("紙＆プラ");
    f[slot::recycle_caption1] = QStringLiteral("外箱");
    f[slot::recycle_caption2] = QStringLiteral("容器<r>ふた");
    job.base_datetime = QDateTime(QDate(2024, 5, 1), QTime(9, 5));
    job.collate_copies = QStringLiteral("しない");
    job.barcode_method = QStringLiteral("ソフトウェアにて生成");
    job.print_count = 1;
}

// The sample product printed with the barcode `code` ("" for none) and no
// recycle mark beside it, at offsets that put every format wholly on a 45 x 65
// mm label and on the label drivers' 2.25 x 4 inch stock.
inline void fill_printed_label(render::LabelJob& job, const QString& format, const QString& code) {
    fill_product(job, format);
    job.label_fields[render::slot::barcode] = code;
    job.label_fields[render::slot::recycle_mark] = QStringLiteral("なし");
    job.portrait_origin_x = 120;
    job.portrait_origin_y = 110;
    // Turned: 20 twips down the turned label, 100 across (the 2870 margin taken off).
    job.landscape_origin_x = 100;
    job.landscape_origin_y = 20 - 2870;
}
