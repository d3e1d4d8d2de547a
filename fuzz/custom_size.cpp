// The custom page sizes a queue's default or a user's lpoptions name.
#include <QRegularExpression>
#include <cmath>

#include "fuzz_input.h"
#include "print/paper_catalog.h"
#include "print/stock_rules.h"

// Each input is tried as a keyword on its own and with "Custom." before it, against two limit
// sets: the bounded one set up below and a default-constructed one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzz_text(data, size);
    // Bounds of 12.7 mm (half an inch) square at least, and at most 101.6 mm (four inches) wide by
    // 1270 mm (fifty inches) long.
    print::CustomSizeLimits epl2;
    epl2.min_mm = QSizeF(12.7, 12.7);
    epl2.max_mm = QSizeF(101.6, 1270);
    const print::CustomSizeLimits none;
    // A parsed size must match this form: prefix, number with an optional decimal part, x, number,
    // optional unit; e.g. Custom.2x3in matches and Custom.2x3.in does not.
    static const QRegularExpression exact(
        QStringLiteral("^Custom\\.[0-9]+(\\.[0-9]+)?x[0-9]+(\\.[0-9]+)?(mm|cm|in|pt)?$"));
    for (const QString& keyword : {text, QStringLiteral("Custom.") + text}) {
        const std::optional<QSizeF> mm = print::custom_size_mm(keyword);
        const print::StockVerdict on_epl2 = print::judge_custom_stock(keyword, epl2);
        const print::StockVerdict unbounded = print::judge_custom_stock(keyword, none);
        // Parsing and the bounded verdict must agree: a size parses exactly when that verdict is
        // other than Unreadable.
        FUZZ_CHECK(mm.has_value() == (on_epl2 != print::StockVerdict::Unreadable));
        if (!mm) continue;
        // Only exactly WIDTHxHEIGHT in one known unit is a size.
        FUZZ_CHECK(exact.match(keyword).hasMatch());
        FUZZ_CHECK(std::isfinite(mm->width()) && std::isfinite(mm->height()));
        FUZZ_CHECK(mm->width() > 0 && mm->height() > 0);
        // A Fine verdict must keep both sides within the bounds, with 1e-6 mm allowed for rounding
        // in unit conversion.
        if (on_epl2 == print::StockVerdict::Fine)
            FUZZ_CHECK(mm->width() <= 101.6 + 1e-6 && mm->height() <= 1270 + 1e-6);
        if (unbounded == print::StockVerdict::Fine)
            FUZZ_CHECK(mm->width() <= print::kLargestCustomStockMm + 1e-6 &&
                       mm->height() <= print::kLargestCustomStockMm + 1e-6);
        // Every accepted stock is a page the painter's numbers hold.
        if (print::label_page_fits(*mm, 203, 203))
            FUZZ_CHECK(mm->width() * 72 / 25.4 < 2147483647.0 && mm->height() * 72 / 25.4 < 2147483647.0);
    }
    return 0;
}
