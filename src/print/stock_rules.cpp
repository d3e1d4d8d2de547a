#include "print/stock_rules.h"

#include <cmath>
#include <optional>

namespace print {

StockVerdict judge_custom_stock(const QString& keyword, const CustomSizeLimits& limits) {
    const std::optional<QSizeF> mm = custom_size_mm(keyword);
    if (!mm) return StockVerdict::Unreadable;
    if (!limits.taken) return StockVerdict::NotTaken;
    const QSizeF most =
        limits.max_mm.isEmpty() ? QSizeF(kLargestCustomStockMm, kLargestCustomStockMm) : limits.max_mm;
    const QSizeF least = limits.min_mm.isEmpty() ? QSizeF(0, 0) : limits.min_mm;
    // Only the rounding of a limit turned from points or hundredths into
    // millimetres is given: a hundredth more is a page a dot wider than the head.
    constexpr double kGive = 1e-6;
    const bool within = mm->width() <= most.width() + kGive && mm->height() <= most.height() + kGive &&
                        mm->width() >= least.width() - kGive && mm->height() >= least.height() - kGive;
    return within ? StockVerdict::Fine : StockVerdict::OutOfBounds;
}

bool label_resolution(int dpi) { return dpi >= kLowestLabelDpi && dpi <= kHighestLabelDpi; }

bool label_page_fits(const QSizeF& mm, int dpi_x, int dpi_y) {
    if (!label_resolution(dpi_x) || !label_resolution(dpi_y)) return false;
    const double w = mm.width(), h = mm.height();
    // Written this way round, a NaN fails too.
    if (!(w > 0 && h > 0)) return false;
    // At 72 dots an inch or more, a page within the dots is within as many
    // points on each side: whole points of it fit an int.
    const double dots = std::ceil(w * dpi_x / 25.4) * std::ceil(h * dpi_y / 25.4);
    return dots <= double(kMostLabelPageDots);
}

}  // namespace print
