/*
 * Checks the paper rules for custom label stock. custom_size_mm reads a "Custom.WxH" keyword, with
 * an optional unit, into millimetres or gives nothing. is_custom_size_limit picks out the driver's
 * custom_min_ and custom_max_ bounds from size names. judge_custom_stock gives a verdict on a
 * keyword against a limits object, and label_page_fits checks a size in millimetres against a pair
 * of resolutions.
 */
#include "platform/paper_catalog.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Expected sizes are in millimetres. Inches scale by 25.4, so 2x3in gives 50.8 by 76.2. Points
// scale by 25.4/72, so 144x216, with or without "pt", is the same 2 by 3 inches. Lower case,
// blanks, full-width digits, exponents, signs and zero are all refused.
TEST(CustomSize, IsReadExactlyInEachUnitCupsAllows) {
    const struct {
        const char* keyword;
        double w, h;  // 0: not a size
    } cases[] = {
        {"Custom.45x65mm", 45, 65},
        {"Custom.4.5x6.5cm", 45, 65},
        {"Custom.2x3in", 50.8, 76.2},
        {"Custom.1.25x0.5in", 31.75, 12.7},
        {"Custom.144x216pt", 50.8, 76.2},
        {"Custom.144x216", 50.8, 76.2},  // no unit: points
        {"Custom.45.5x65mm", 45.5, 65},
        {"Custom.45x65ft", 0, 0},
        {"Custom.45x65m", 0, 0},
        {"Custom.45x", 0, 0},
        {"Custom.x65mm", 0, 0},
        {"Custom.45x65x2mm", 0, 0},
        {"Custom.0x65mm", 0, 0},
        {"Custom.-45x65mm", 0, 0},
        {"Custom.1e2x65mm", 0, 0},
        {"Custom. 45x65mm", 0, 0},
        {"Custom.４５x65mm", 0, 0},
        {"Custom.WIDTHxHEIGHT", 0, 0},
        {"custom.45x65mm", 0, 0},
        {"w288h360", 0, 0},
        {"custom_45x65mm_45x65mm", 0, 0},
        {"", 0, 0},
        // A number is digits, with digits either side of its one point; one unit.
        {"Custom.45.x65.mm", 0, 0},
        {"Custom.45.x65mm", 0, 0},
        {"Custom..5x65mm", 0, 0},
        {"Custom.45x.5mm", 0, 0},
        {"Custom.4.5.1x65mm", 0, 0},
        {"Custom.+45x65mm", 0, 0},
        {"Custom.45E1x65mm", 0, 0},
        {"Custom.45x65mmmm", 0, 0},
        {"Custom.45x65inmm", 0, 0},
        {"Custom..x65mm", 0, 0},
        {"Custom.0.5x65mm", 0.5, 65},
    };
    // A width of 0 marks a keyword that must read as nothing, and continue keeps that empty result
    // from being read. ASSERT_TRUE ends the test before an empty result could be dereferenced.
    for (const auto& c : cases) {
        const auto mm = platform::custom_size_mm(QString::fromUtf8(c.keyword));
        if (c.w == 0) {
            EXPECT_FALSE(mm) << c.keyword;
            continue;
        }
        ASSERT_TRUE(mm) << c.keyword;
        // The tolerance allows for unit arithmetic such as 1.25 × 25.4 not landing exactly on
        // 31.75.
        EXPECT_NEAR(mm->width(), c.w, 1e-9) << c.keyword;
        EXPECT_NEAR(mm->height(), c.h, 1e-9) << c.keyword;
    }
}

// Only the custom_min_ and custom_max_ names count as limits. A custom_WxH_WxH name and a Custom.
// keyword do not.
TEST(CustomSize, TheDriversLimitsAreNoStock) {
    EXPECT_TRUE(platform::is_custom_size_limit("custom_min_0.5x0.5in"));
    EXPECT_TRUE(platform::is_custom_size_limit("custom_max_4x50in"));
    EXPECT_FALSE(platform::is_custom_size_limit("custom_4x5in_4x5in"));
    EXPECT_FALSE(platform::is_custom_size_limit("Custom.45x65mm"));
}

}  // namespace

namespace {

// A custom stock is a label stock: within the driver's own limits where it
// gives them, within half a metre when it gives none, and nothing a driver
// that feeds only its listed sizes is asked for.
TEST(CustomSize, AStockIsJudgedByTheDriversLimitsOrTheLargestLabel) {
    using platform::StockVerdict;
    // The inch limits in millimetres: 0.5 × 25.4 = 12.7, 4 × 25.4 = 101.6 and 50 × 25.4 = 1270.
    platform::CustomSizeLimits epl2;  // 0.5 x 0.5 to 4 x 50 inches
    epl2.min_mm = QSizeF(12.7, 12.7);
    epl2.max_mm = QSizeF(101.6, 1270);
    // Default limits stand for a driver that gives none. listed_only, with taken false, expects
    // NotTaken for every keyword, even one far out of bounds.
    const platform::CustomSizeLimits none;
    platform::CustomSizeLimits listed_only;
    listed_only.taken = false;
    const struct {
        const char* keyword;
        const platform::CustomSizeLimits& limits;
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
    // Points convert too. Custom.288x3600 is 288/72 = 4 by 3600/72 = 50 inches, exactly epl2's
    // maximum, so it is Fine. A width too long for any integer still reads and is OutOfBounds,
    // while trailing junk or a third dimension is Unreadable.
    for (const auto& c : cases)
        EXPECT_EQ(platform::judge_custom_stock(QString::fromUtf8(c.keyword), c.limits), c.verdict)
            << c.keyword;
}

// One label's page at the head's resolution holds a bounded number of dots.
TEST(CustomSize, APageFitsWhenItsDotsAreOneLabels) {
    // At 300 dpi an A4 page is about 2480 by 3508 dots, some 8.7 million, and fits. 500 mm square
    // is some 16 million dots at 203 dpi but 34.9 million at 300 dpi, so the cases put the bound
    // between those counts.
    EXPECT_TRUE(platform::label_page_fits(QSizeF(65, 45), 600, 600));
    EXPECT_TRUE(platform::label_page_fits(QSizeF(45, 65), 300, 600));
    EXPECT_TRUE(platform::label_page_fits(QSizeF(500, 500), 203, 203));
    EXPECT_TRUE(platform::label_page_fits(QSizeF(210, 297), 300, 300));  // A4
    EXPECT_FALSE(platform::label_page_fits(QSizeF(500, 500), 300, 300));
    EXPECT_FALSE(platform::label_page_fits(QSizeF(101.6, 1270), 600, 600));
    EXPECT_FALSE(platform::label_page_fits(QSizeF(1e20, 65), 203, 203));
    EXPECT_FALSE(platform::label_page_fits(QSizeF(45, 65), 100000, 100000));
    // A zero resolution, a zero side or a NaN side never fits.
    EXPECT_FALSE(platform::label_page_fits(QSizeF(45, 65), 0, 203));
    EXPECT_FALSE(platform::label_page_fits(QSizeF(0, 65), 203, 203));
    EXPECT_FALSE(platform::label_page_fits(QSizeF(std::nan(""), 65), 203, 203));
}

}  // namespace
