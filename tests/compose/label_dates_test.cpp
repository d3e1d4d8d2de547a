#include "compose/label_dates.h"

#include <gtest/gtest.h>

#include "compose/expiry_line.h"

namespace {

QDateTime at(int y, int mo, int d, int h = 0, int mi = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); }

struct PatternCase {
    QDateTime when;
    const char16_t* pattern;
    const char16_t* expected;
};

template <std::size_t N>
void expect_patterns(const PatternCase (&cases)[N]) {
    for (const auto& c : cases) {
        EXPECT_EQ(compose::format_label_date(c.when, QString::fromUtf16(c.pattern)),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.pattern).toStdString();
    }
}

TEST(LabelDates, PatternElements) {
    const QDateTime may1 = at(2024, 5, 1, 9, 5);
    const PatternCase cases[] = {
        {may1, u"YYYY年MM月DD日", u"2024年05月01日"},
        {may1, u"YY/M/D hh:mm", u"24/5/1 09:05"},
        {may1, u"GGGE年M月D日", u"令和6年5月1日"},
        {may1, u"yyyy/mm/dd", u"2024/05/01"},  // letters in either case; mm without an hour is the month
        {may1, u"YYYY/MM/DD HH:MM", u"2024/05/01 09:05"},
        {at(2024, 12, 9, 23, 59), u"YYYY.M.D hh:mm", u"2024.12.9 23:59"},
        {may1, u"Y年 x% GG", u"Y年 x% GG"},
        {may1, u"", u""},
        // The era changes on 1 May 2019, and its first year is written 元年.
        {at(2019, 4, 30), u"GGGE年M月D日", u"平成31年4月30日"},
        {at(2019, 5, 1), u"GGGE年M月D日", u"令和元年5月1日"},
        {at(2019, 5, 1), u"gggeX", u"令和1X"},
        {at(1989, 1, 7), u"GGGE年", u"昭和64年"},
        {at(1989, 1, 8), u"GGGE年", u"平成元年"},
    };
    expect_patterns(cases);
}

// The minute is an MM right after an hour, with only copied characters between,
// in every pattern: the expiry line of both label formats, "<d>" blocks and the
// display.
TEST(LabelDates, MinuteRightAfterAnHour) {
    const QDateTime march = at(2026, 3, 14, 5, 7);
    const PatternCase cases[] = {
        {march, u"hh:mm", u"05:07"},
        {march, u"hhmm", u"0507"},
        {march, u"HHmm", u"0507"},
        {march, u"MM/DD hh:mm", u"03/14 05:07"},
        {march, u"mm", u"03"},
        {march, u"MMmm", u"0303"},
        {march, u"hhmmMM", u"050703"},  // only the first MM follows the hour
        {march, u"hh時mm分", u"05時07分"},
        {march, u"hh::mm", u"05::07"},
        {march, u"hh mm", u"05 07"},
        {march, u"hh DD:MM", u"05 14:03"},  // the day stands between: the month
        {march, u"hh:m", u"05:3"},
    };
    expect_patterns(cases);
}

TEST(LabelDates, DaysToAdd) {
    const QDateTime base = at(2024, 1, 30, 10, 0);
    struct Case {
        const char* days;
        QDateTime expected;
    } cases[] = {
        {"3", at(2024, 2, 2, 10)},
        {"1.25", at(2024, 1, 31, 16)},
        {"-1.5", at(2024, 1, 28, 22)},  // two days back, twelve hours on
        {"", base},
        {"abc", base},
        {" 2日", at(2024, 2, 1, 10)},
        {"0.3", at(2024, 1, 30, 17)},  // 7.2 hours: the nearest whole hour
        {"0.7", at(2024, 1, 31, 3)},   // 16.8 hours, not 16
        {"30", at(2024, 2, 29, 10)},
    };
    for (const auto& c : cases) {
        const auto got = compose::add_expiry_days(base, QString::fromUtf8(c.days));
        ASSERT_TRUE(got.has_value()) << c.days;
        EXPECT_EQ(*got, c.expected) << c.days;
    }
}

TEST(LabelDates, DaysBeyondTheCalendarAreRefused) {
    const QDateTime base = at(2024, 1, 30, 10, 0);
    for (const char* days : {"9E99", "-9E99", "3000000", "1e308"}) {
        EXPECT_FALSE(compose::add_expiry_days(base, QString::fromUtf8(days)).has_value()) << days;
    }
    EXPECT_TRUE(compose::add_expiry_days(base, QStringLiteral("2900000")).has_value());
}

TEST(LabelDates, BoldPatternGivesFullWidth) {
    const QDateTime when = at(2024, 5, 1, 9, 5);
    const auto bold = compose::format_expiry_date(when, QStringLiteral("<b>YYYY.MM.DD"));
    EXPECT_TRUE(bold.bold);
    EXPECT_EQ(bold.text, QStringLiteral("２０２４．０５．０１"));
    const auto upper = compose::format_expiry_date(when, QStringLiteral("<B>YY年M月D日"));
    EXPECT_FALSE(upper.bold);
    EXPECT_EQ(upper.text, QStringLiteral("<B>24年5月1日"));
    EXPECT_EQ(compose::format_expiry_date(when, QStringLiteral("<b>")).text, QString());
    EXPECT_EQ(compose::full_width(QStringLiteral("ab 1:ｱ年")), QStringLiteral("ａｂ　１：ア年"));
}

}  // namespace
