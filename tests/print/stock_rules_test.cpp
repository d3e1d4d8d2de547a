#include "print/stock_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A custom stock is a label stock: within the driver's own limits where it
// gives them, within half a metre when it gives none, and nothing a driver
// that feeds only its listed sizes is asked for.
TEST(CustomSize, AStockIsJudgedByTheDriversLimitsOrTheLargestLabel) {
    using print::StockVerdict;
    print::CustomSizeLimits epl2;  // 0.5 x 0.5 to 4 x 50 inches
    epl2.min_mm = QSizeF(12.7, 12.7);
    epl2.max_mm = QSizeF(101.6, 1270);
    const print::CustomSizeLimits none;
    print::CustomSizeLimits listed_only;
    listed_only.taken = false;
    const struct {
        const char* keyword;
        const print::CustomSizeLimits& limits;
        StockVerdict verdict;
    } cases[] = {
        {"Custom.45x65mm", epl2, StockVerdict::Fine},
        {"Custom.4x50in", epl2, StockVerdict::Fine},  // the limit itself
        {"Custom.101.6x1270mm", epl2, StockVerdict::Fine},
        {"Custom.0.5x0.5in", epl2, StockVerdict::Fine},
        // A hundredth of a millimetre beyond is a dot beyond the head.
        {"Custom.101.61x1270mm", epl2, StockVerdict::OutOfBounds},
        {"Custom.101.6x1270.01mm", epl2, StockVerdict::OutOfBounds},
        {"Custom.12.69x65mm", epl2, StockVerdict::OutOfBounds},
        {"Custom.45.x65.mm", epl2, StockVerdict::Unreadable},
        {"Custom.288x3600", epl2, StockVerdict::Fine},
        {"Custom.5000x5000mm", epl2, StockVerdict::OutOfBounds},
        {"Custom.45x65in", epl2, StockVerdict::OutOfBounds},
        {"Custom.102x65mm", epl2, StockVerdict::OutOfBounds},
        {"Custom.10x65mm", epl2, StockVerdict::OutOfBounds},
        {"Custom.100000000000000000000x65mm", epl2, StockVerdict::OutOfBounds},
        {"Custom.99999x99999in", none, StockVerdict::OutOfBounds},
        {"Custom.500x500mm", none, StockVerdict::Fine},
        {"Custom.501x65mm", none, StockVerdict::OutOfBounds},
        {"Custom.45x2000mm", none, StockVerdict::OutOfBounds},
        {"Custom.45x65mmjunk", epl2, StockVerdict::Unreadable},
        {"Custom.45x65x3mm", epl2, StockVerdict::Unreadable},
        {"Custom.45x65mm", listed_only, StockVerdict::NotTaken},
        {"Custom.5000x5000mm", listed_only, StockVerdict::NotTaken},
    };
    for (const auto& c : cases)
        EXPECT_EQ(print::judge_custom_stock(QString::fromUtf8(c.keyword), c.limits), c.verdict) << c.keyword;
}

// One label's page at the head's resolution holds a bounded number of dots.
TEST(CustomSize, APageFitsWhenItsDotsAreOneLabels) {
    EXPECT_TRUE(print::label_page_fits(QSizeF(65, 45), 600, 600));
    EXPECT_TRUE(print::label_page_fits(QSizeF(45, 65), 300, 600));
    EXPECT_TRUE(print::label_page_fits(QSizeF(500, 500), 203, 203));
    EXPECT_TRUE(print::label_page_fits(QSizeF(210, 297), 300, 300));  // A4
    EXPECT_FALSE(print::label_page_fits(QSizeF(500, 500), 300, 300));
    EXPECT_FALSE(print::label_page_fits(QSizeF(101.6, 1270), 600, 600));
    EXPECT_FALSE(print::label_page_fits(QSizeF(1e20, 65), 203, 203));
    EXPECT_FALSE(print::label_page_fits(QSizeF(45, 65), 100000, 100000));
    EXPECT_FALSE(print::label_page_fits(QSizeF(45, 65), 0, 203));
    EXPECT_FALSE(print::label_page_fits(QSizeF(0, 65), 203, 203));
    EXPECT_FALSE(print::label_page_fits(QSizeF(std::nan(""), 65), 203, 203));
}

}  // namespace

namespace {

// A side of exactly `dots` whole dots at `dpi`: half a dot short of it, so
// that no rounding of the millimetres moves it onto the next dot.
double side_mm(int dots, int dpi) { return (dots - 0.5) * 25.4 / dpi; }

// The bound is the dots one label's page may hold, not one dot fewer or more,
// counted on each axis at that axis's own resolution; a head of 72 or 1200
// dpi is a label head, one of 2400 is not.
TEST(CustomSize, ThePageBoundIsExactOnEachAxis) {
    const struct {
        int w_dots, x_dpi, h_dots, y_dpi;
        bool fits;
    } cases[] = {
        {4096, 203, 4096, 203, true},                                 // exactly 16 Mi dots
        {4096, 203, 4097, 203, false},                                // one row more
        {4097, 203, 4096, 203, false}, {2048, 300, 8192, 600, true},  // 300 x 600: each side at its own axis
        {2048, 300, 8193, 600, false},                                // would fit at 300 x 300
        {4096, 600, 4096, 300, true},                                 // would not fit at 600 x 600
        {4096, 72, 4096, 72, true},    {1000, 1200, 1000, 1200, true},  {1000, 71, 1000, 72, false},
        {1000, 72, 1000, 71, false},   {1000, 1201, 1000, 1200, false}, {1000, 2400, 1000, 2400, false},
    };
    for (const auto& c : cases) {
        const QSizeF mm(side_mm(c.w_dots, c.x_dpi), side_mm(c.h_dots, c.y_dpi));
        EXPECT_EQ(print::label_page_fits(mm, c.x_dpi, c.y_dpi), c.fits)
            << c.w_dots << "@" << c.x_dpi << " x " << c.h_dots << "@" << c.y_dpi;
    }
    for (const int dpi : {72, 152, 203, 600, 1200}) EXPECT_TRUE(print::label_resolution(dpi)) << dpi;
    for (const int dpi : {0, 71, 1201, 2400}) EXPECT_FALSE(print::label_resolution(dpi)) << dpi;
}

}  // namespace
