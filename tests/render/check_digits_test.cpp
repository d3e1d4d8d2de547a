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
    for (const auto& c : cases)
        EXPECT_EQ(render::jan_check_digit(QString::fromLatin1(c.digits)), QChar(QLatin1Char(c.check)))
            << c.digits;
}

}  // namespace
