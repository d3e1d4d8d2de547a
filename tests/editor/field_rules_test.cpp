/*
 * Checks the editor's field rules as plain functions. These include the counter caption and colour
 * for a field's text on each label format, and the normalisers for ingredients, expiry days and
 * registration numbers. The key filters, barcode checking and separator helpers are covered too.
 * Counts are Shift_JIS bytes. A caption shows count/limit, or turns into a blue multi-line notice
 * or a red overflow notice.
 */
#include "editor/field_rules.h"

#include <gtest/gtest.h>

#include "platform/text.h"

namespace {

using editor::CountedField;
using editor::CounterColour;
using editor::CounterView;
using render::LabelFormat;

constexpr auto kTate = LabelFormat::Portrait65x45;
constexpr auto kYoko = LabelFormat::Landscape65x45;
constexpr auto kSmall = LabelFormat::Small28x38;

// n one-byte characters, so n is also the byte count.
QString bytes_of_a(int n) { return QString(n, u'a'); }

// Traced from the cases, the product name's limit is 31 on the tall format, 37 on 28x38 and 39 on
// the turned one. Text from <m> on is not counted, yet a bare <m> counts three bytes; <b> and <B>
// count nothing, while <d> counts three. Past the limit a name turns into the blue multi-line
// notice, but a <w> name over 20 on the tall format gets the red overflow notice.
TEST(FieldCounter, CaptionsAndColoursPerFormat) {
    const QString ringo = QStringLiteral("品名:りんご");  // 11 bytes
    const QString unit_line = QStringLiteral("内 容 量:100") + QStringLiteral("ｇ");
    // With the right column empty, the turned generic name shows 60 bytes against 45 in black;
    // with the column in use, the same text goes multi-line.
    const struct {
        CountedField field;
        QString text;
        LabelFormat format;
        bool right_column_empty;
        CounterView want;
    } cases[] = {
        {CountedField::ProductName, ringo, kTate, true, {"(11/31) ", CounterColour::Black}},
        {CountedField::ProductName, bytes_of_a(31), kTate, true, {"(31/31) ", CounterColour::Black}},
        {CountedField::ProductName, bytes_of_a(32), kTate, true, {"複数行表示 ", CounterColour::Blue}},
        {CountedField::ProductName, ringo + "<m>社内メモ", kTate, true, {"(11/31) ", CounterColour::Black}},
        {CountedField::ProductName,
         ringo + "<M>メモ<m>もう一つ",
         kSmall,
         true,
         {"(11/37) ", CounterColour::Black}},
        {CountedField::ProductName, "<m>", kTate, true, {"(3/31) ", CounterColour::Black}},
        {CountedField::ProductName, "<b>" + ringo, kYoko, false, {"(11/39) ", CounterColour::Black}},
        {CountedField::ProductName, "<B>" + ringo, kSmall, true, {"(11/37) ", CounterColour::Black}},
        {CountedField::ProductName, "<d>" + ringo, kTate, true, {"(14/31) ", CounterColour::Black}},
        {CountedField::ProductName, "<w>" + bytes_of_a(20), kTate, true, {"(20/20) ", CounterColour::Black}},
        {CountedField::ProductName, "<w>" + bytes_of_a(21), kTate, true, {"文字数超過", CounterColour::Red}},
        {CountedField::ProductName, "<W>" + bytes_of_a(21), kSmall, true, {"(21/37) ", CounterColour::Black}},
        {CountedField::ProductName, "<w>" + bytes_of_a(25), kYoko, true, {"文字数超過", CounterColour::Red}},
        {CountedField::GenericName, bytes_of_a(60), kYoko, true, {"(60/45) ", CounterColour::Black}},
        {CountedField::GenericName, bytes_of_a(60), kYoko, false, {"複数行表示 ", CounterColour::Blue}},
        {CountedField::GenericName, "<w>" + bytes_of_a(24), kYoko, false, {"(24/24) ", CounterColour::Black}},
        {CountedField::GenericName,
         "a<m>" + bytes_of_a(40),
         kTate,
         true,
         {"複数行表示 ", CounterColour::Blue}},
        {CountedField::Line, bytes_of_a(39), kYoko, true, {"(39/39) ", CounterColour::Black}},
        {CountedField::Line, bytes_of_a(40), kYoko, true, {"複数行表示 ", CounterColour::Blue}},
        {CountedField::Line, bytes_of_a(38), kSmall, true, {"複数行表示 ", CounterColour::Blue}},
        {CountedField::NetContents, unit_line, kTate, true, {"(14/31) ", CounterColour::Black}},
        {CountedField::NetContents, bytes_of_a(32), kTate, true, {"複数行表示", CounterColour::Blue}},
        {CountedField::NetContents, bytes_of_a(44), kYoko, true, {"(44/45) ", CounterColour::Black}},
        {CountedField::ResponsibleParty, bytes_of_a(90), kTate, true, {"(90) ", CounterColour::Unchanged}},
        {CountedField::RecycleCaption, bytes_of_a(12), kYoko, true, {"(12/10) ", CounterColour::Unchanged}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editor::field_counter(c.field, c.text, c.format, c.right_column_empty), c.want)
            << c.text.toStdString() << " format " << int(c.format);
}

// Half-width kana and punctuation take one byte; ①, ～ and － take two; the emoji, outside the set,
// counts as one.
TEST(FieldCounter, CountsShiftJisBytes) {
    const struct {
        const char16_t* text;
        int bytes;
    } cases[] = {
        {u"ｱ", 1},  {u"､", 1},      {u"①", 2},          {u"～", 2},
        {u"－", 2}, {u"\u301C", 2}, {u"\U0001F600", 1}, {u"a", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editor::field_counter(CountedField::Line, QString::fromUtf16(c.text), kTate, true).caption,
                  "(" + QString::number(c.bytes) + "/31) ")
            << QString::fromUtf16(c.text).toStdString();
}

// The note's limit is 22 on the tall format and 28 on the other two. One byte over gives the
// multi-line notice, which has no trailing space.
TEST(ExpiryNoteCounter, LimitDependsOnTheFormat) {
    const QString note = QStringLiteral("枠外上部に記載");  // 14 bytes
    EXPECT_EQ(editor::expiry_note_counter(note, kTate), (CounterView{"(14/22) ", CounterColour::Black}));
    EXPECT_EQ(editor::expiry_note_counter(note, kYoko), (CounterView{"(14/28) ", CounterColour::Black}));
    EXPECT_EQ(editor::expiry_note_counter(note, kSmall), (CounterView{"(14/28) ", CounterColour::Black}));
    EXPECT_EQ(editor::expiry_note_counter(bytes_of_a(23), kTate),
              (CounterView{"複数行表示", CounterColour::Blue}));
    EXPECT_EQ(editor::expiry_note_counter(bytes_of_a(29), kSmall),
              (CounterView{"複数行表示", CounterColour::Blue}));
}

// The split is at the first full-width or half-width question mark: 小麦？卵？乳 gives 4 bytes before
// and 6 after. A mark at the end leaves (0), and with no mark the before caption is empty and the
// whole text is counted.
TEST(IngredientsCounter, SplitsAtTheFirstMark) {
    const struct {
        QString text;
        bool split;
        QString before, caption;
    } cases[] = {
        {"原材料名:小麦？卵", true, "(13) ", "(2) "}, {"原材料名:小麦?卵", true, "(13) ", "(2) "},
        {"小麦？卵？乳", true, "(4) ", "(6) "},       {"原材料名:小麦？", true, "(13) ", "(0) "},
        {"原材料名:小麦卵", false, "", "(15) "},      {"", false, "", "(0) "},
    };
    for (const auto& c : cases) {
        const auto v = editor::ingredients_counter(c.text);
        EXPECT_EQ(v.split, c.split) << c.text.toStdString();
        EXPECT_EQ(v.before_caption, c.before) << c.text.toStdString();
        EXPECT_EQ(v.caption, c.caption) << c.text.toStdString();
    }
}

// 、, （, ） and ， become their half-width forms, and line breaks and tabs are dropped.
TEST(Normalisers, Ingredients) {
    EXPECT_EQ(editor::normalise_ingredients("小麦、卵、乳（国産），"), "小麦､卵､乳(国産),");
    EXPECT_EQ(editor::normalise_ingredients("小麦\r\n卵\t"), "小麦卵");
    EXPECT_EQ(editor::normalise_ingredients(""), "");
}

// Leading zeros and trailing fractional zeros go, and a leading dot gains a 0. Everything from a
// second dot on is dropped, other characters are removed, and nothing left gives 0.
TEST(Normalisers, ExpiryDays) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"007", "7"},   {"1.50", "1.5"}, {".5", "0.5"}, {"1.2.3", "1.2"}, {"", "0"},   {".", "0"},
        {"1.5", "1.5"}, {"30", "30"},    {"abc", "0"},  {" 1 2", "12"},   {"00", "0"}, {"2.000", "2"},
    };
    for (const auto& c : cases) EXPECT_EQ(editor::normalise_expiry_days(c.in), c.out) << c.in;
}

// Results are four digits. Halves round to even (2.5 to 0002, 3.5 to 0004), and zero or nothing
// usable gives 0001. Positive values over 9999 stop at 9999, while a negative value keeps only its
// last four digits.
TEST(Normalisers, RegistrationNumber) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", "0001"},       {"0", "0001"},   {"2.5", "0002"},  {"3.5", "0004"},
        {"-5", "0005"},     {"7", "0007"},   {"12", "0012"},   {"10000", "9999"},
        {"12345", "9999"},  {"abc", "0001"}, {"0042", "0042"}, {"-123456789012", "9012"},
        {"-10000", "0000"},
    };
    for (const auto& c : cases) EXPECT_EQ(editor::normalise_registration_number(c.in), c.out) << c.in;
}

// Empty keys, backspace, delete and the Ctrl+V and Ctrl+C codes pass both filters; only the days
// filter also accepts the dot.
TEST(KeyFilters, DigitAndDaysFields) {
    for (const char* k : {"0", "9", "", "\b", "\x7f", "\x16", "\x03"}) {
        EXPECT_TRUE(platform::digit_key_passes(k)) << k;
        EXPECT_TRUE(editor::days_key_passes(k)) << k;
    }
    for (const char* k : {"a", " ", "-", "/", ":", "+"}) {
        EXPECT_FALSE(platform::digit_key_passes(k)) << k;
        EXPECT_FALSE(editor::days_key_passes(k)) << k;
    }
    EXPECT_TRUE(editor::days_key_passes("."));
    EXPECT_FALSE(platform::digit_key_passes("."));
    EXPECT_FALSE(platform::digit_key_passes("１"));
    EXPECT_FALSE(platform::digit_key_passes("\x1f"));
    EXPECT_FALSE(platform::digit_key_passes("1a"));
}

// Only ASCII digits are kept, at most 13 of them.
TEST(Barcode, FieldKeepsThirteenDigits) {
    EXPECT_EQ(editor::barcode_field_text("49a01-2 3"), "490123");
    EXPECT_EQ(editor::barcode_field_text("49012345678901"), "4901234567890");
    EXPECT_EQ(editor::barcode_counter_caption(13), "(13/13) ");
}

// Lengths 7 and 12 are skipped because they get a check digit appended; every other length up to
// 13 comes back as typed, with no notice.
TEST(Barcode, CheckOnLeavingForEveryLength) {
    const QString digits = QStringLiteral("490123456789");
    for (int n = 0; n <= 13; ++n) {
        if (n == 7 || n == 12) continue;
        const QString t = n == 13 ? QStringLiteral("4901234567894") : QString(n, u'1');
        const auto r = editor::check_barcode(t);
        EXPECT_EQ(r.text, t) << n;
        EXPECT_TRUE(r.notice_first_line.isEmpty()) << n;
    }
    auto r = editor::check_barcode(digits);
    EXPECT_EQ(r.text, "4901234567894");
    EXPECT_EQ(r.notice_first_line, "バーコードの13桁目のチェック");
    EXPECT_EQ(r.notice_last_line, "ディジットを自動計算しました");

    r = editor::check_barcode("4901234");
    EXPECT_EQ(r.text, "49012347");
    EXPECT_EQ(r.notice_first_line, "バーコードの 8桁目のチェック");

    // A 13-digit code with a wrong check digit is kept as typed, and the notice names the digit
    // that would fit.
    r = editor::check_barcode("4901234567890");
    EXPECT_EQ(r.text, "4901234567890");
    EXPECT_EQ(r.notice_first_line, "13桁目のﾁｪｯｸﾃﾞｨｼﾞｯﾄが異常です");
    EXPECT_EQ(r.notice_last_line, "この場合「4」かと思われます");

    // Twelve zeros gain a check digit of 0.
    EXPECT_EQ(editor::check_barcode("000000000000").text, "0000000000000");
}

// removed_by_edit returns what the edit took away, empty when nothing changed; the separator
// checks accept a full-width colon.
TEST(Separators, WhatAnEditRemoved) {
    EXPECT_EQ(editor::removed_by_edit("a::b", "a:b"), ":");
    EXPECT_EQ(editor::removed_by_edit("品名:りんご", "品名りんご"), ":");
    EXPECT_EQ(editor::removed_by_edit("品名:りんご", "品名:"), "りんご");
    EXPECT_EQ(editor::removed_by_edit("abc", "abc"), "");
    EXPECT_TRUE(editor::holds_separator(u"12：30"));
    EXPECT_FALSE(editor::holds_separator(u"りんご"));
    EXPECT_TRUE(editor::ends_with_separator("品名："));
    EXPECT_FALSE(editor::ends_with_separator(""));
}

}  // namespace
