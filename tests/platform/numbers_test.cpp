/*
 * Checks that the number readers keep "." as the decimal point while the C library's numeric
 * locale uses a comma, and that int_floor rounds down, clamps to the int64_t range and gives 0 for
 * NaN.
 */
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <limits>

#include "support/scoped_env.h"

using namespace platform;

// A desktop in German writes decimals with a comma; the files always use ".".
TEST(NumberRule, DoesNotDependOnTheDesktopsNumberFormat) {
    // localedef builds a German locale into a temporary folder, and LOCPATH points the C library
    // at it.
    QTemporaryDir locales;
    if (QProcess::execute("localedef", {"-i", "de_DE", "-f", "UTF-8", locales.filePath("de_DE.UTF-8")}) != 0)
        GTEST_SKIP() << "localedef cannot build de_DE here";
    ScopedEnv locpath("LOCPATH", QFile::encodeName(locales.path()).toStdString());
    // The name is copied because the string setlocale returns may be overwritten by the next call.
    const std::string old_numeric = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    // With a comma locale in force, "1.5" must still read as one and a half, and 7.5 must come out
    // as 8.
    const double days = leading_number("1.5");
    const double big = leading_number("2.5E3");
    const int32_t whole = whole_number("7.5");
    std::setlocale(LC_NUMERIC, old_numeric.c_str());
    EXPECT_EQ(days, 1.5);
    EXPECT_EQ(big, 2500.0);
    EXPECT_EQ(whole, 8);
}

TEST(NumberRule, IntFloorSaturatesInsteadOfOverflowing) {
    struct Case {
        double value;
        int64_t floor;
    } cases[] = {
        {2.7, 2},
        {-2.5, -3},
        {1e300, std::numeric_limits<int64_t>::max()},
        {-1e300, std::numeric_limits<int64_t>::min()},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(int_floor(c.value), c.floor) << c.value;
}
