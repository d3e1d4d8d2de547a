/*
 * Checks the platform text helpers: CP932 encoding and decoding with byte counts, reading a
 * leading number and rounding it half to even into an int, reading items split by commas and line
 * ends, writing CP932 lines and splitting raw bytes at any line end, and removing control
 * characters. Most tests walk a table of inputs and expected results, and stream the input into
 * each check so a failure names the row that broke.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include "platform/cp932.h"
#include "platform/item_file.h"
#include "platform/numbers.h"

using namespace platform;

// In every row the length equals the size of the expected bytes, so sjis_byte_length must count
// exactly what to_cp932 writes. The emoji row adds up to 3 bytes, not 4, because its surrogate
// pair is replaced by a single byte.
TEST(Cp932, EncodesWindowsFormsAndCountsBytes) {
    struct Case {
        QString text;
        QByteArray bytes;
        int length;
    } cases[] = {
        {"A1", "A1", 2},
        {"\\~", "\\~", 2},  // 0x5C and 0x7E stay ASCII
        {"ｱ", "\xB1", 1},   // half-width katakana, one byte
        {"､", "\xA4", 1},
        {"あ", "\x82\xA0", 2},
        {"－～∥￠￡￢―", "\x81\x7C\x81\x60\x81\x61\x81\x91\x81\x92\x81\xCA\x81\x5C", 14},
        {QString(QChar(0x2212)) + QChar(0x301C), "\x81\x7C\x81\x60", 4},  // input-method variants
        {"①", "\x87\x40", 2},                                             // NEC special character
        {QString(QChar(0x0E01)), "\xA5", 1},  // Thai: unencodable, one byte, never "?"
        {QString::fromUtf8("a\xF0\x9F\x98\x80"
                           "b"),
         "a\xA5"
         "b",
         3},  // a surrogate pair is one character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_cp932(c.text), c.bytes) << c.text.toStdString();
        EXPECT_EQ(sjis_byte_length(c.text), c.length) << c.text.toStdString();
    }
    // Decoding gives back the forms that encoding writes: the 0x817C pair returns as the
    // full-width minus from the first string of the case table, not the input-method variant, and
    // 0x5C stays a backslash.
    EXPECT_EQ(from_cp932("\x82\xA0\x81\x7C\x5C"), QString("あ－\\"));
}

// whole_number rounds ties to the even neighbour (2.5 to 2, 3.5 to 4, -1.5 to -2, 0.5 to 0) and
// clamps to the 32-bit range. leading_number reads the longest prefix that parses, so "12ab" gives
// 12, "1e" gives 1, and text with no digits gives 0.
TEST(Numbers, LeadingNumberAndHalfEven) {
    struct Case {
        const char* text;
        double value;
        int whole;
    } cases[] = {
        {"12ab", 12, 12},
        {"ab", 0, 0},
        {" 2.5", 2.5, 2},
        {"3.5", 3.5, 4},
        {"-1.5", -1.5, -2},
        {"1e3", 1000, 1000},
        {"", 0, 0},
        {"0.5", 0.5, 0},
        {"+7", 7, 7},
        {"1740 ", 1740, 1740},
        {"9E99", 9e99, 2147483647},
        {"-9e99", -9e99, -2147483647 - 1},
        // At and just past the 32-bit bounds a number keeps its sign.
        {"2147483647", 2147483647.0, 2147483647},
        {"2147483647.4", 2147483647.4, 2147483647},
        {"2147483648", 2147483648.0, 2147483647},
        {"1e10", 1e10, 2147483647},
        {"-2147483648", -2147483648.0, -2147483647 - 1},
        {"-2147483649", -2147483649.0, -2147483647 - 1},
        {"-1e10", -1e10, -2147483647 - 1},
        {"1e", 1, 1},
        {".5", 0.5, 0},
        {"　　5", 5, 5},  // full-width blanks typed before a number
        {"\t3", 3, 3},
        {"2D3", 2000, 2000},  // the older exponent marker
        {"25d-1", 2.5, 2},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(leading_number(QString::fromUtf8(c.text)), c.value) << c.text;
        EXPECT_EQ(whole_number(QString::fromUtf8(c.text)), c.whole) << c.text;
    }
}

// Blanks around an item are trimmed. Both the empty line and the comma at the end of "d," show up
// in the list as empty items.
TEST(ItemReader, ItemsAcrossLinesCommasAndBlanks) {
    ItemReader r(QString::fromUtf8("a, b \r\n\r\n c\r\nd,\r\ne"));
    QStringList got;
    while (auto item = r.next()) got << *item;
    EXPECT_EQ(got, (QStringList{"a", "b", "", "c", "d", "", "e"}));

    ItemReader short_file(QString::fromUtf8("x\r\n"));
    EXPECT_EQ(short_file.next(), QString("x"));
    EXPECT_FALSE(short_file.next().has_value());  // a missing line fails
}

// line_writer ends every line, the last included, with CRLF, so an empty string becomes a bare
// CRLF. The split treats CRLF as one break and a lone CR or LF as one break each.
TEST(LineWriter, Cp932WithCrLf) {
    EXPECT_EQ(line_writer({"ﾌﾟﾘﾝﾀｰ", "", "する"}),
              QByteArray("\xCC\xDF\xD8\xDD\xC0\xB0\r\n\r\n\x82\xB7\x82\xE9\r\n"));
    EXPECT_EQ(split_raw_lines("a\r\nb\nc\rd"), (QList<QByteArray>{"a", "b", "c", "d"}));
    // Line ends of one kind only, of both kinds in turn, empty lines and a last line without one.
    const struct {
        QByteArray bytes;
        QList<QByteArray> lines;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\r\nb\r", {"a", "", "b"}},
        {"a\nb\nc\n", {"a", "b", "c"}},
        {"a\rb\rc", {"a", "b", "c"}},
        {"\r\n\r\nx", {"", "", "x"}},
    };
    // In these cases a final line end adds no empty line, but "\n\r" and "\r\r\n" are each two
    // breaks and so leave an empty line between them.
    for (const auto& c : cases) EXPECT_EQ(split_raw_lines(c.bytes), c.lines) << c.bytes.toStdString();
}

TEST(StripControlChars, RemovesBelowSpace) {
    // Tab, LF and CR are dropped but the space, 0x20, is kept.
    EXPECT_EQ(strip_control_chars(QString("pr\tin\nter\r ")), QString("printer "));
}
