/*
 * Tests that jan_check_digit gives the check digit for 12- and 7-digit strings, and that
 * wrong_check_digit returns a two-line notice only for a 13- or 8-digit code whose last digit is
 * wrong, naming that place and the digit that jan_check_digit expects.
 */
#include "render/check_digits.h"

#include <gtest/gtest.h>

namespace {

TEST(JanCheckDigit, HandCheckedCodes) {
    const struct {
        const char* digits;
        char check;
    } cases[] = {
        {"490123456789", '4'}, {"000000000000", '0'}, {"4901234", '7'},      {"456995111617", '9'},
        {"4512345", '0'},      {"021234500298", '8'}, {"49a123456789", '4'},
    };
    // Streaming the digits into the failure message shows which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(render::jan_check_digit(QString::fromLatin1(c.digits)), QChar(QLatin1Char(c.check)))
            << c.digits;
}

}  // namespace

namespace {

TEST(WrongCheckDigit, NamesThePlaceAndTheRightDigit) {
    const struct {
        const char* code;
        const char* first_line;  // nullptr: the code may print
        const char* last_line;
    } cases[] = {
        {"4901234567890", "13桁目のﾁｪｯｸﾃﾞｨｼﾞｯﾄが異常です", "この場合「4」かと思われます"},
        {"49012340", " 8桁目のﾁｪｯｸﾃﾞｨｼﾞｯﾄが異常です", "この場合「7」かと思われます"},
        {"4901234567894", nullptr, nullptr},
        {"49012347", nullptr, nullptr},
        // No JAN the label would draw as such, so no check digit to judge.
        {"", nullptr, nullptr},
        {"490123456789", nullptr, nullptr},
        {"490123456789a", nullptr, nullptr},
        {"4901234 ", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const auto notice = render::wrong_check_digit(QString::fromLatin1(c.code));
        // ASSERT rather than EXPECT, so a missing notice stops this case before `notice->` is
        // dereferenced below.
        ASSERT_EQ(notice.has_value(), c.first_line != nullptr) << c.code;
        if (!notice) continue;
        // The expected lines hold Japanese text, so they are decoded as UTF-8, while the codes are
        // plain Latin-1.
        EXPECT_EQ(notice->first_line, QString::fromUtf8(c.first_line)) << c.code;
        EXPECT_EQ(notice->last_line, QString::fromUtf8(c.last_line)) << c.code;
    }
}

}  // namespace
