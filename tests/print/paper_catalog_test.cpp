/*
 * Checks how a media keyword becomes a paper size and how a queue's media list becomes numbered
 * papers. custom_size_mm reads a "Custom.WxH" keyword into millimetres or refuses it, and
 * is_custom_size_limit tells the driver's min and max bounds apart from stock names. windows_id_of
 * gives an exact standard size its Windows number, otherwise 0, and PaperCatalog::number gives
 * each medium the standard number, 513 or 514 for the two label stocks tested, or the next number
 * of the queue's own from 256.
 */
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
        // A zero width marks a keyword that must be refused, so no accepted case can expect a zero
        // side.
        if (c.w == 0) {
            EXPECT_FALSE(mm) << c.keyword;
            continue;
        }
        // ASSERT rather than EXPECT, so an empty result is never dereferenced below.
        ASSERT_TRUE(mm) << c.keyword;
        // Conversions such as 1.25 × 25.4 are not exact in binary, hence the tolerance.
        EXPECT_NEAR(mm->width(), c.w, 1e-9) << c.keyword;
        EXPECT_NEAR(mm->height(), c.h, 1e-9) << c.keyword;
    }
}

// The min and max keywords bound the custom sizes the driver accepts, while custom_4x5in_4x5in
// names a real stock.
TEST(CustomSize, TheDriversLimitsAreNoStock) {
    EXPECT_TRUE(print::is_custom_size_limit("custom_min_0.5x0.5in"));
    EXPECT_TRUE(print::is_custom_size_limit("custom_max_4x50in"));
    EXPECT_FALSE(print::is_custom_size_limit("custom_4x5in_4x5in"));
    EXPECT_FALSE(print::is_custom_size_limit("Custom.45x65mm"));
}

}  // namespace

namespace {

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
    // The expected list shows 45 x 65 taking 256 and its turned form 65 x 45 taking 257, while A4
    // keeps 9 and 47 x 65 takes the label stock number 514.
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
    // Entries keep the media's order. The first 40 x 28 takes 513, so its duplicate takes the next
    // own number, 259, after 256 to 258.
    EXPECT_EQ(numbers, (QList<int>{256, 513, 257, 70, 514, 258, 9, 259}));
    // numbers() lists them in ascending order, unlike entries().
    EXPECT_EQ(c.numbers(), (QList<int>{9, 70, 256, 257, 258, 259, 513, 514}));
    ASSERT_NE(c.find(514), nullptr);
    EXPECT_EQ(c.find(514)->media, QStringLiteral("custom_65x47mm"));
    EXPECT_EQ(c.find(1), nullptr);
}

TEST(PaperCatalog, OwnNumbersSkipTheLabelStockNumbers) {
    QList<PaperCatalog::Medium> media;
    // The widths step by half a millimetre on a 200 mm height, so all 300 sizes differ.
    for (int i = 0; i < 300; ++i) media << fake_medium(QStringLiteral("m%1").arg(i), 50 + i * 0.5, 200);
    PaperCatalog c = PaperCatalog::number(media);
    // Entries 0 to 255 take 256 to 511, and entry 256 takes 512. Entry 257 would take 513, but 513
    // and 514 belong to the label stocks, so it gets 515.
    EXPECT_EQ(c.entries()[256].number, 512);
    EXPECT_EQ(c.entries()[257].number, 515);
}

}  // namespace
