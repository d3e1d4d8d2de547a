#pragma once

#include <QSizeF>
#include <QString>
#include <QtGlobal>

#include "print/queue_facts.h"

namespace print {

// No label stock reaches half a metre on a side: the widest label heads are
// 8.5 inches (216 mm) and a food label is a few centimetres long, while a size
// past it is a typing slip (45x65in for 45x65mm). The custom size of a driver
// that gives no limits of its own is held to it; a driver's own limits stand
// instead where it gives them (EPL2's run to 50 inches long).
inline constexpr double kLargestCustomStockMm = 500.0;
// One label's page, painted at the printer's resolution, holds at most this
// many dots (64 MiB painted at 32 bits a dot): 65 x 45 mm at 600 dpi is 1.6
// million, the largest custom stock at 203 dpi 16.0 million, an A4 sheet at
// 300 dpi 8.7 million.
inline constexpr qint64 kMostLabelPageDots = qint64(16) * 1024 * 1024;
// Label heads print at 152 to 600 dots an inch; a driver file that says less
// than 72 or more than 1200 is no label printer's.
inline constexpr int kLowestLabelDpi = 72;
inline constexpr int kHighestLabelDpi = 1200;

enum class StockVerdict {
    Fine,
    Unreadable,   // "Custom." but not exactly WIDTHxHEIGHT in one known unit
    OutOfBounds,  // beyond the driver's limits or any label stock
    NotTaken,     // the driver feeds no custom sizes
};
StockVerdict judge_custom_stock(const QString& keyword, const CustomSizeLimits& limits);
// A page of that size painted at dpi_x x dpi_y stays within one label's dots
// and within the whole points the painter's page sizes are counted in.
bool label_page_fits(const QSizeF& mm, int dpi_x, int dpi_y);
bool label_resolution(int dpi);

}  // namespace print
