/*
 * Exercises compose's row breaking, with every row measured in Shift_JIS bytes through
 * platform::sjis_byte_length. break_rows and RowBreaker fill a row to the full_at count and then
 * let one more one-byte character hang on. A two-byte character may also cross the count while the
 * row is still short. break_continuation_lines stops rows at the limit instead, with no hang.
 */
#include "compose/row_breaker.h"

#include <gtest/gtest.h>

#include "platform/cp932.h"

namespace {

QString ones(int n, char c = 'a') { return QString(n, QChar(c)); }
const QString kTwo = QStringLiteral("あ");

// Turns rows into byte counts, so cases state lengths rather than text.
std::vector<int> row_bytes(const QStringList& rows) {
    std::vector<int> out;
    for (const QString& r : rows) out.push_back(platform::sjis_byte_length(r));
    return out;
}

// Worked from the cases: 29 bytes plus あ makes 31 and ends the row. At exactly 30, あ cannot hang
// and starts a new row. On the turned label, 21 あ (42) plus x plus あ reaches 45 in one row.
TEST(RowBreaker, RowsAndTheOneByteHang) {
    struct Case {
        const char* name;
        QString text;
        int full_at;
        std::vector<int> bytes;
    } cases[] = {
        {"30 then a blank hangs", ones(30) + " " + ones(5), 30, {31, 5}},
        {"29, two-byte, one-byte", ones(29) + kTwo + "b", 30, {31, 1}},
        {"30 then a two-byte char", ones(30) + kTwo, 30, {30, 2}},
        {"exactly 30", ones(30), 30, {30}},
        {"31 ending in one byte", ones(31), 30, {31}},
        {"empty", QString(), 30, {}},
        {"28x38 rows of 36", ones(80), 36, {37, 37, 6}},
        {"28x38 two-byte overshoot", ones(35) + kTwo + kTwo, 36, {37, 2}},
        {"all two-byte", QString(16, QChar(u'あ')), 30, {30, 2}},
        // The turned label is full past its width (43): 45 one-byte characters per line.
        {"landscape 45 then next", ones(46), 44, {45, 1}},
        {"landscape 22 two-byte then hang", QString(22, QChar(u'あ')) + "x", 44, {45}},
        {"landscape 21 two-byte, one, two-byte", QString(21, QChar(u'あ')) + "x" + kTwo, 44, {45}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(row_bytes(compose::break_rows(c.text, c.full_at)), c.bytes) << c.name;
    }
}

TEST(RowBreaker, RestIsWhatIsNotTaken) {
    // next_row takes 30 bytes plus a one-byte hang, so rest() is the remaining XYZ; once at the
    // end, next_row returns an empty string.
    compose::RowBreaker rows(ones(31) + "XYZ", 30);
    EXPECT_EQ(rows.next_row(), ones(31));
    EXPECT_EQ(rows.rest(), QStringLiteral("XYZ"));
    EXPECT_EQ(rows.next_row(), QStringLiteral("XYZ"));
    EXPECT_TRUE(rows.at_end());
    EXPECT_EQ(rows.next_row(), QString());
}

TEST(RowBreaker, SurrogatePairStaysWhole) {
    // Not in CP932: two UTF-16 units, one byte on the label.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8D\x8E");
    // 29 bytes plus the emoji's one byte make 30, so b hangs, and the first row keeps both UTF-16
    // units of the emoji.
    const QStringList rows = compose::break_rows(ones(29) + emoji + "bc", 30);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], ones(29) + emoji + "b");
}

// An underline tag never ends a row halfway: its pieces would print as text.
TEST(RowBreaker, UnderlineTagsStayWhole) {
    struct Case {
        const char* name;
        QString text;
        QStringList rows;
    } cases[] = {
        {"opening tag across the end", ones(29) + "<u>卵</u>", {ones(29) + "<u>", "卵</u>"}},
        {"closing tag across the end", ones(27) + "</u>bc", {ones(27) + "</u>", "bc"}},
        {"a full row takes no tag as its hang", ones(30) + "<u>x", {ones(30), "<u>x"}},
        {"tags still count", "<u>" + ones(27) + "</u>bc", {"<u>" + ones(27), "</u>bc"}},
        {"upper case is text", ones(29) + "<U>x", {ones(29) + "<U", ">x"}},
    };
    // Tag bytes count toward the row: 29 plus <u> is 32. <U> is text, so its < fills the row to 30
    // and U hangs.
    for (const auto& c : cases) EXPECT_EQ(compose::break_rows(c.text, 30), c.rows) << c.name;
}

TEST(ContinuationLines, CountCarriesTheOverflow) {
    struct Case {
        const char* name;
        QString text;
        int limit;
        std::vector<int> bytes;
    } cases[] = {
        {"61 one-byte", ones(61), 30, {30, 30, 1}},
        {"29, two-byte, 30", ones(29) + kTwo + ones(30), 30, {29, 31, 1}},
        {"28x38", ones(73), 36, {36, 36, 1}},
        {"turned label", ones(47), 46, {46, 1}},
        {"empty", QString(), 30, {}},
    };
    // There is no hang here. When あ cannot fit after 29 bytes, the next row may run to 31, so 61
    // bytes split as 29, 31, 1.
    for (const auto& c : cases) {
        EXPECT_EQ(row_bytes(compose::break_continuation_lines(c.text, c.limit)), c.bytes) << c.name;
    }
}

}  // namespace
