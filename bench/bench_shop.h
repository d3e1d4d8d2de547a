#pragma once

#include <QList>
#include <QTemporaryDir>

#include "bench_product.h"
#include "issue/insatsu.h"
#include "issue/issue_run.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "render/label_job.h"
#include "settings/user_settings.h"

// A working folder with user.dat printing on `queue` and a product file of
// 0001 to 0300, the whole range the dump print walks.
struct Shop {
    QTemporaryDir dir;
    QString settings = dir.filePath("user.dat");
    QString products = dir.filePath(store::kProductFileName);
    explicit Shop(const QString& queue) {
        settings::UserSettings s;
        s.printer_name = queue;
        s.storage_place = settings::kStorageDisk;
        s.portrait_offset_x = "0";
        s.portrait_offset_y = "0";
        settings::write_settings(s, settings);
        QList<QByteArray> lines{platform::to_cp932(store::ProductFileHeader)};
        for (int n = 1; n <= issue::kDumpLastNumber; ++n)
            lines << platform::to_cp932(store::product_record_line(bench_product(n)));
        platform::write_file(products, store::join_lines(lines));
    }
};

// The issue window's inputs for one product, dated at a fixed day so every run
// prints the same labels.
inline issue::IssueInputs inputs_for(const store::ProductRecord& r) {
    issue::IssueInputs in;
    in.texts = {r.registration_number, r.product_name,
                r.generic_name,        r.net_contents + r.contents_unit,
                r.expiry_days,         render::kDateByAddedDays};
    in.copies = QStringLiteral("1");
    in.base.parts = {"2026", "5", "1", "9", "5"};
    return in;
}
