#include "print/paper_catalog.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/printer_fake.h"

namespace {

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
    for (const auto& c : cases) {
        const auto mm = print::custom_size_mm(QString::fromUtf8(c.keyword));
        if (c.w == 0) {
            EXPECT_FALSE(mm) << c.keyword;
            continue;
        }
        ASSERT_TRUE(mm) << c.keyword;
        EXPECT_NEAR(mm->width(), c.w, 1e-9) << c.keyword;
        EXPECT_NEAR(mm->height(), c.h, 1e-9) << c.keyword;
    }
}

TEST(CustomSize, TheDriversLimitsAreNoStock) {
    EXPECT_TRUE(print::is_custom_size_limit("custom_min_0.5x0.5in"));
    EXPECT_TRUE(print::is_custom_size_limit("custom_max_4x50in"));
    EXPECT_FALSE(print::is_custom_size_limit("custom_4x5in_4x5in"));
    EXPECT_FALSE(print::is_custom_size_limit("Custom.45x65mm"));
}

}  // namespace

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

// A shop's label stocks are no standard papers: 45 x 65 mm is a hair from
// JIS B9 (45 x 64) but gets a number of the queue's own, while a standard
// size keeps its Windows number whichever way round the queue lists it.
TEST(PaperNumbers, OnlyAnExactStandardSizeKeepsItsWindowsNumber) {
    using print::PaperCatalog;
    EXPECT_EQ(PaperCatalog::windows_id_of(QSizeF(45, 65)), 0);
    EXPECT_EQ(PaperCatalog::windows_id_of(QSizeF(65, 45)), 0);
    EXPECT_EQ(PaperCatalog::windows_id_of(QSizeF(45.5, 64)), 0);
    EXPECT_EQ(PaperCatalog::windows_id_of(QSizeF(104.5, 148.5)), 0);  // half a millimetre off A6
    EXPECT_EQ(PaperCatalog::windows_id_of(QSizeF(210, 297)), 9);      // A4
    EXPECT_EQ(PaperCatalog::windows_id_of(QSizeF(105, 148)), 70);     // A6
    QList<PaperCatalog::Medium> media;
    for (const QSizeF mm : {QSizeF(45, 65), QSizeF(210, 297), QSizeF(65, 45), QSizeF(47, 65)})
        media.append(
            {QStringLiteral("m%1x%2").arg(mm.width()).arg(mm.height()), mm, PaperCatalog::windows_id_of(mm)});
    QStringList numbered;
    const PaperCatalog catalog = PaperCatalog::number(media);
    for (const print::PaperEntry& e : catalog.entries())
        numbered << QStringLiteral("%1 %2").arg(e.number).arg(e.media);
    EXPECT_EQ(numbered.join(u',').toStdString(), "256 m45x65,9 m210x297,257 m65x45,514 m47x65");
}

using print::fake_medium;
using print::PaperCatalog;

TEST(PaperCatalog, NumbersLabelStocksStandardSizesAndTheRest) {
    PaperCatalog c = PaperCatalog::number({
        fake_medium("custom_65x45mm", 65, 45),
        fake_medium("custom_40x28mm", 40, 28),
        fake_medium("custom_45x65mm", 45, 65),  // not JIS B9 (45 x 64)
        fake_medium("iso_a6_105x148mm", 105, 148),
        fake_medium("custom_65x47mm", 65, 47),
        fake_medium("custom_28x38mm", 28, 38),
        fake_medium("iso_a4_210x297mm", 210, 297),
        fake_medium("custom_40x28mm_again", 40, 28),
    });
    QList<int> numbers;
    for (const auto& e : c.entries()) numbers << e.number;
    EXPECT_EQ(numbers, (QList<int>{256, 513, 257, 70, 514, 258, 9, 259}));
    EXPECT_EQ(c.numbers(), (QList<int>{9, 70, 256, 257, 258, 259, 513, 514}));
    ASSERT_NE(c.find(514), nullptr);
    EXPECT_EQ(c.find(514)->media, QStringLiteral("custom_65x47mm"));
    EXPECT_EQ(c.find(1), nullptr);
}

TEST(PaperCatalog, OwnNumbersSkipTheLabelStockNumbers) {
    QList<PaperCatalog::Medium> media;
    for (int i = 0; i < 300; ++i) media << fake_medium(QStringLiteral("m%1").arg(i), 50 + i * 0.5, 200);
    PaperCatalog c = PaperCatalog::number(media);
    EXPECT_EQ(c.entries()[256].number, 512);
    EXPECT_EQ(c.entries()[257].number, 515);
}

}  // namespace
