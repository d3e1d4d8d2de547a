/*
 * Checks the helpers behind the issuing window: registration-number normalisation, building and
 * clamping the base date, parsing days and copy counts, filling label slots from window boxes and
 * record fields, searching the product file, expiry text and the list of dump numbers. Most tests
 * run a table of cases through one helper and print the input on failure. The search and dump
 * tests first write a product file into a WorkingFolder through the fixture's write_products, so
 * the helpers read back a file stored as the program stores it.
 */
#include "issue/issue_fields.h"

#include <gtest/gtest.h>

#include "issue/expiry_display.h"
#include "issue/insatsu.h"
#include "issue_fixture.h"

namespace {

using issue::BaseDateTexts;

// Parts go in year, month, day, hour, minute order, which is why the failure message below reads
// parts[1] and parts[2] as month and day.
BaseDateTexts base(const QString& y, const QString& mo, const QString& d, const QString& h,
                   const QString& mi) {
    BaseDateTexts b;
    b.parts = {y, mo, d, h, mi};
    return b;
}

TEST(RegistrationNumber, NormalisedToFourDigits) {
    // Positive values above 9999 clamp to 9999, while negative ones keep their last four digits:
    // -123456 gives 3456 and -5 gives 0005. Text is read up to the first character that is not
    // part of a number, so "2x" gives 2 and " 7.5" rounds to 8, while "word" and the empty string
    // give 0000.
    const std::vector<std::pair<QString, QString>> cases = {
        {"12", "0012"},
        {"9999", "9999"},
        {"10000", "9999"},
        {"99999999999999999999", "9999"},
        {"-5", "0005"},
        {"-123456", "3456"},
        {"word", "0000"},
        {"", "0000"},
        {" 7.5", "0008"},
        {"2x", "0002"},
        // Beyond 32 bits the digits are still the number's own.
        {"-123456789012", "9012"},
        {"-2147483649", "3649"},
        {"-99999999999999999999", "0000"},
    };
    // The twenty-nines case gives 0000 because, read as a double, it rounds to 1e20, whose last
    // four digits are zeros.
    for (const auto& [in, out] : cases)
        EXPECT_EQ(issue::normalise_registration_number(in), out) << in.toStdString();
    // Past what a double holds exactly the digits are the double's, but still four of them.
    for (const char* huge : {"-1e300", "-1e999"})
        EXPECT_EQ(issue::normalise_registration_number(QString::fromLatin1(huge)).size(), 4) << huge;
}

// Every part must be a whole number and the date must exist. 29 February passes in 2024 but not in
// 2025, and 31 April, 30 February, month 13, hour 24, an empty year and minute "6a" all give no
// value; leading zeros are accepted.
TEST(BaseDate, OnlyExistingDatesAreBuilt) {
    EXPECT_EQ(issue::build_base_datetime(base("2024", "2", "29", "23", "59")),
              QDateTime(QDate(2024, 2, 29), QTime(23, 59)));
    EXPECT_EQ(issue::build_base_datetime(base("2026", "05", "01", "09", "05")),
              QDateTime(QDate(2026, 5, 1), QTime(9, 5)));
    for (const auto& b :
         {base("2026", "4", "31", "10", "0"), base("2025", "2", "29", "10", "0"),
          base("2026", "2", "30", "0", "0"), base("2026", "13", "1", "0", "0"),
          base("2026", "1", "1", "24", "0"), base("", "1", "1", "0", "0"), base("2026", "1", "1", "0", "6a")})
        EXPECT_FALSE(issue::build_base_datetime(b))
            << b.parts[1].toStdString() << "/" << b.parts[2].toStdString();
}

// Leaving a box that holds an out-of-range value puts back the matching part of now, so 2301
// becomes 2026. In-range text, leading zeros included, is kept as typed, and an empty box stays
// empty. Day 32 is refused but day 31 is kept, because no month is passed and only the part's own
// range can be checked.
TEST(BaseDate, LeavingARangeGivesTheCurrentValue) {
    const QDateTime now(QDate(2026, 5, 17), QTime(8, 4));
    struct Case {
        int part;
        QString in, out;
    };
    const std::vector<Case> cases = {
        {issue::kYear, "2301", "2026"}, {issue::kYear, "1989", "2026"}, {issue::kYear, "2300", "2300"},
        {issue::kMonth, "13", "5"},     {issue::kMonth, "0", "5"},      {issue::kMonth, "05", "05"},
        {issue::kDay, "31", "31"},      {issue::kDay, "32", "17"},      {issue::kHour, "24", "8"},
        {issue::kMinute, "60", "4"},    {issue::kMinute, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(issue::base_part_on_leaving(c.part, c.in, now), c.out)
            << c.part << " " << c.in.toStdString();
}

// Normalising replaces bad values without looking at now: 1989 becomes 1990, an empty day and hour
// 24 both become 1, and leading zeros are dropped. The year 2400 survives here, though leaving the
// year box refuses anything past 2300.
TEST(BaseDate, DisplayNormalisesEveryBox) {
    BaseDateTexts b = base("1989", "05", "", "24", "007");
    issue::normalise_base_parts(b);
    EXPECT_EQ(b.parts, (std::array<QString, 5>{"1990", "5", "1", "1", "7"}));
    BaseDateTexts keep = base("2400", "12", "31", "0", "59");
    issue::normalise_base_parts(keep);
    EXPECT_EQ(keep.parts, (std::array<QString, 5>{"2400", "12", "31", "0", "59"}));
}

// Only a number outside 0 to 9999 is reset. Fractions and text that is not a number come back
// unchanged.
TEST(Days, LeavingOutOfRangeGivesZero) {
    EXPECT_EQ(issue::days_on_leaving("10000"), "0");
    EXPECT_EQ(issue::days_on_leaving("-1"), "0");
    EXPECT_EQ(issue::days_on_leaving("1.5"), "1.5");
    EXPECT_EQ(issue::days_on_leaving("abc"), "abc");
    EXPECT_EQ(issue::days_on_leaving("9999"), "9999");
}

// The count is rounded half to even, so 1.5 and 2.5 both give 2, and "2x" reads its leading 2.
// Anything that rounds below 1, such as 0.4, or lands above 32767, such as 1e9, gives no value.
TEST(Copies, RoundedCountMustBeOneTo32767) {
    const std::vector<std::pair<QString, std::optional<int32_t>>> cases = {
        {"3", 3},
        {"2x", 2},
        {"1.5", 2},
        {"2.5", 2},
        {"32767", 32767},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"-2", std::nullopt},
        {"word", std::nullopt},
        {"0.4", std::nullopt},
        {"1e9", std::nullopt},
        {"32768", std::nullopt},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(issue::copies_count(in), out) << in.toStdString();
}

TEST(LabelFields, IssuingWindowTakesTheRecordAndItsOwnFields) {
    store::ProductRecord record;
    // Record field k holds R<k> and slot i starts as old<i>, so the expected list shows where each
    // slot's text came from. The six window texts fill slots 0, 1, 2, 4, 8 and 31, and slots 5, 12
    // and 15 are blanked. Slots 16 to 20 take record fields 15 to 19, one place on, and slots 23,
    // 25 and 26 keep their earlier text.
    for (int k = 0; k < store::ProductRecord::kFieldCount; ++k)
        record.field(k) = QStringLiteral("R%1").arg(k);
    render::LabelFields f;
    for (int i = 0; i < render::kLabelFieldCount; ++i) f[i] = QStringLiteral("old%1").arg(i);
    issue::fill_from_issue(f, {"Text1", "Text2", "Text3", "Text5", "Text13", "Combo5"}, record);
    const std::vector<std::pair<int, QString>> expected = {
        {0, "Text1"},  {1, "Text2"},  {2, "Text3"},  {3, "R3"},      {4, "Text5"}, {5, ""},     {6, "R6"},
        {7, "R7"},     {8, "Text13"}, {9, "R9"},     {10, "R10"},    {11, "R11"},  {12, ""},    {13, "R13"},
        {14, "R14"},   {15, ""},      {16, "R15"},   {17, "R16"},    {18, "R17"},  {19, "R18"}, {20, "R19"},
        {23, "old23"}, {25, "old25"}, {26, "old26"}, {31, "Combo5"}, {32, "R20"},  {33, "R12"}, {34, "R21"}};
    for (const auto& [slot_number, text] : expected)
        EXPECT_EQ(f[slot_number], text) << "slot " << slot_number;
}

TEST(Search, MatchesTheLineAsStored) {
    WorkingFolder folder;
    auto jam = issue_product("0001", "品名:<b>ジャム,大");  // the comma is stored as <kanma>
    auto tea = issue_product("0002", "品名:紅茶", "28×38");
    write_products(folder, {jam, tea});
    const QString path = store::kProductFileName;
    // A hit comes back as number:name from the stored line. Because the comma is stored as
    // <kanma>, a comma query finds nothing while "<kanma>" finds the jam.
    EXPECT_EQ(issue::search_product_lines(path, "ジャム"), QStringList{"0001:品名:<b>ジャム<kanma>大"});
    EXPECT_TRUE(issue::search_product_lines(path, ",").isEmpty());
    EXPECT_EQ(issue::search_product_lines(path, "<kanma>").size(), 1);
    // Any field counts, the label format included; the header line never does.
    EXPECT_EQ(issue::search_product_lines(path, "28×38"), QStringList{"0002:品名:紅茶"});
    EXPECT_EQ(issue::search_product_lines(path, "").size(), 2);
    EXPECT_TRUE(issue::search_product_lines(path, "1.08").isEmpty());
    // Matching is exact: the half-width katakana spelling does not find the full-width name.
    EXPECT_TRUE(issue::search_product_lines(path, "ｼﾞｬﾑ").isEmpty());
    // A missing file gives an empty list.
    EXPECT_TRUE(issue::search_product_lines("missing.tsv", "").isEmpty());
}

TEST(ExpiryDisplay, EveryMode) {
    auto r = issue_product("0001", "品名:飴");
    r.expiry_format = QStringLiteral("YYYY/MM/DD hh:mm");
    const BaseDateTexts jan31 = base("2026", "1", "31", "10", "0");
    const QString added = issue::date_display_modes()[0];
    const QString noted = issue::date_display_modes()[1];
    // 1.5 days after 2026-01-31 10:00 is 2026-02-01 22:00, and empty days leave the base date as
    // it is. Two days after 2024-02-28 23:59 cross the leap day and reach 03-01.
    EXPECT_EQ(issue::expiry_display(r, added, "1.5", jan31).text, "賞味期限:2026/02/01 22:00");
    EXPECT_EQ(issue::expiry_display(r, added, "", jan31).text, "賞味期限:2026/01/31 10:00");
    EXPECT_EQ(issue::expiry_display(r, added, "2", base("2024", "2", "28", "23", "59")).text,
              "賞味期限:2024/03/01 23:59");
    // Mode 1 shows the record's note. Any other mode text is shown after the title as it stands.
    EXPECT_EQ(issue::expiry_display(r, noted, "3", jan31).text, "賞味期限:枠外に記載");
    EXPECT_EQ(issue::expiry_display(r, "裏面上部に記載", "3", jan31).text, "賞味期限:裏面上部に記載");
    EXPECT_EQ(issue::expiry_display(r, "手書き", "3", jan31).text, "賞味期限:手書き");

    r.expiry_format = QStringLiteral("<b>YYYY年MM月DD日");
    // A lower-case <b> prefix is removed and turns the digits full width. YY, M and D below give
    // 26, 1 and 31 without padding.
    EXPECT_EQ(issue::expiry_display(r, added, "0", jan31).text, "賞味期限:２０２６年０１月３１日");
    r.expiry_format = QStringLiteral("<B>YY.M.D");  // only the lower-case tag asks for full width
    EXPECT_EQ(issue::expiry_display(r, added, "0", jan31).text, "賞味期限:<B>26.1.31");

    // With this title the added-days mode shows the title alone with no date, but the noted mode
    // still appends the note. Once the note is cleared, only the title is left.
    r.expiry_title = QStringLiteral("表示しない");
    EXPECT_EQ(issue::expiry_display(r, added, "0", jan31).text, "表示しない");
    EXPECT_EQ(issue::expiry_display(r, noted, "0", jan31).text, "表示しない枠外に記載");
    r.expiry_note.clear();
    r.expiry_title = QStringLiteral("消費期限:");
    EXPECT_EQ(issue::expiry_display(r, noted, "0", jan31).text, "消費期限:");
}

TEST(ExpiryDisplay, AnImpossibleDateMattersOnlyToTheAddedDaysMode) {
    auto r = issue_product("0001", "品名:飴");
    const BaseDateTexts april31 = base("2026", "4", "31", "10", "0");
    const auto added = issue::expiry_display(r, issue::date_display_modes()[0], "1", april31);
    // 31 April cannot be built, so only the added-days mode sets impossible_date, and it shows the
    // title with no date after it.
    EXPECT_TRUE(added.impossible_date);
    EXPECT_EQ(added.text, "賞味期限:");
    // The other modes show no date, so there is nothing to tell.
    const std::pair<QString, QString> others[] = {
        {issue::date_display_modes()[1], "賞味期限:枠外に記載"},
        {"側面右部に記載", "賞味期限:側面右部に記載"},
        {"手書き", "賞味期限:手書き"},
    };
    for (const auto& [mode, text] : others) {
        const auto shown = issue::expiry_display(r, mode, "1", april31);
        EXPECT_FALSE(shown.impossible_date) << mode.toStdString();
        EXPECT_EQ(shown.text, text);
    }
    r.expiry_format = QStringLiteral("hhmm");  // the labels' own date rules
    // hh and mm are zero-padded, so 5:07 shows as 0507.
    EXPECT_EQ(
        issue::expiry_display(r, issue::date_display_modes()[0], "0", base("2026", "3", "14", "5", "7")).text,
        "賞味期限:0507");
}

// A number counts only if it is from 1 to 300 and the product has a generic name, contents or unit
// to print. 0007 has none of these and is dropped, 0008 keeps only its unit and stays, 0301 is too
// high, and the second 0005 is listed once.
TEST(DumpNumbers, FromOneTo300WithSomethingToPrint) {
    WorkingFolder folder;
    auto empty = issue_product("0007", QString());
    empty.generic_name.clear();
    empty.net_contents.clear();
    empty.contents_unit.clear();
    auto unit_only = issue_product("0008", QString());
    unit_only.generic_name.clear();
    unit_only.net_contents.clear();
    write_products(folder,
                   {issue_product("0001", "a"), issue_product("0005", "b"), empty, unit_only,
                    issue_product("0300", "c"), issue_product("0301", "d"), issue_product("0005", "dup")});
    EXPECT_EQ(issue::dump_numbers(store::kProductFileName), (QList<int>{1, 5, 8, 300}));
}

}  // namespace
