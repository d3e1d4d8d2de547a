/*
 * Checks the in-store barcode arithmetic. Each price digit is passed through its position's table,
 * the results are summed, and the check digit is the last digit of three times that sum.
 * nonplu_barcode joins a two-digit code, five digits, that check digit, the four-digit price and a
 * thirteenth digit, and it returns nullopt when any part has the wrong length. Zero padding fills
 * a field to its width.
 */
#include "editor/instore_code.h"

#include <gtest/gtest.h>

namespace editor {
namespace {

TEST(PriceCheckDigit, EveryDigitOfEachWeight) {
    const int minus2[] = {0, 2, 4, 6, 8, 9, 1, 3, 5, 7};
    const int three[] = {0, 3, 6, 9, 2, 5, 8, 1, 4, 7};
    const int minus5[] = {0, 5, 9, 4, 8, 3, 7, 2, 6, 1};
    // The first two positions share one table, so "0098" contributes 0 + 4 from them.
    const int* maps[] = {minus2, minus2, three, minus5};
    for (int position = 0; position < 4; ++position) {
        for (int d = 0; d <= 9; ++d) {
            QString price = "0000";
            price[position] = QChar(u'0' + d);
            // With only one nonzero digit, the sum is just that digit's table entry.
            EXPECT_EQ(price_check_digit(price), 3 * maps[position][d] % 10) << price.toStdString();
        }
    }
}

TEST(PriceCheckDigit, HandCheckedCodes) {
    EXPECT_EQ(price_check_digit("0298"), 1);  // 0 + 4 + 7 + 6 = 17, 51
    EXPECT_EQ(price_check_digit("9999"), 6);  // 7 + 7 + 7 + 1 = 22, 66
    EXPECT_EQ(price_check_digit("0000"), 0);
    EXPECT_EQ(nonplu_barcode("02", "12345", "0298"), QString("0212345102985"));
    // Price 1000 maps to 2, and 3 × 2 = 6, which is the eighth digit.
    EXPECT_EQ(nonplu_barcode("21", "00001", "1000"), QString("2100001610005"));
    EXPECT_EQ(nonplu_barcode("99", "00000", "0000"), QString("9900000000004"));
    // Each part shorter or longer than its width gives nullopt instead of a padded code.
    EXPECT_EQ(nonplu_barcode("2", "12345", "0298"), std::nullopt);
    EXPECT_EQ(nonplu_barcode("02", "123456", "0298"), std::nullopt);
    EXPECT_EQ(nonplu_barcode("02", "12345", "298"), std::nullopt);
}

TEST(PriceCheckDigit, LeavingAFieldZeroFillsIt) {
    // Pads on the left to the given width; an empty value becomes all zeros.
    EXPECT_EQ(pad_nonplu_value("", 2), "00");
    EXPECT_EQ(pad_nonplu_value("7", 2), "07");
    EXPECT_EQ(pad_nonplu_value("123", 5), "00123");
    EXPECT_EQ(pad_nonplu_value("0298", 4), "0298");
    EXPECT_EQ(pad_nonplu_value("", 5), "00000");
}

}  // namespace
}  // namespace editor
