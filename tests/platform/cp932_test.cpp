#include "platform/cp932.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/item_file.h"
#include "platform/numbers.h"

using namespace platform;

namespace {

QByteArray bytes_of(std::initializer_list<int> list) {
    QByteArray b;
    for (int v : list) b.append(static_cast<char>(v));
    return b;
}

// The lead/trail pairs whose character Windows writes with another pair: the
// NEC-selected IBM extensions (rows 0xED, 0xEE), the NEC row 13 signs that JIS
// row 2 holds too, and the IBM extension signs that NEC row 13 or JIS hold.
bool windows_writes_another_pair(int pair) {
    return (pair >= 0xED40 && pair <= 0xEEFC) || (pair >= 0x8790 && pair <= 0x879C) ||
           (pair >= 0xFA4A && pair <= 0xFA5B);
}

}  // namespace

TEST(Cp932, SingleBytesAsWindowsMapsThem) {
    const struct {
        int byte;
        char16_t unicode;
    } cases[] = {
        {0x00, 0x0000}, {0x09, 0x0009}, {0x1A, 0x001A}, {0x1C, 0x001C}, {0x1F, 0x001F},
        {0x5C, 0x005C}, {0x7E, 0x007E}, {0x7F, 0x007F}, {0x80, 0x0080}, {0xA0, 0xF8F0},
        {0xA1, 0xFF61}, {0xDF, 0xFF9F}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3},
    };
    for (const auto& c : cases) {
        const QByteArray b = bytes_of({c.byte});
        const QString u(QChar(c.unicode));
        EXPECT_EQ(from_cp932(b), u) << std::hex << c.byte;
        EXPECT_EQ(to_cp932(u), b) << std::hex << c.byte;
        EXPECT_EQ(sjis_byte_length(u), 1) << std::hex << c.byte;
    }
    // Every control code and every ASCII character is itself, both ways.
    for (int b = 0; b < 0x80; ++b) {
        EXPECT_EQ(from_cp932(bytes_of({b})), QString(QChar(b))) << b;
        EXPECT_EQ(to_cp932(QString(QChar(b))), bytes_of({b})) << b;
    }
}

TEST(Cp932, EveryPairWindowsWritesRoundTrips) {
    // A record as Windows writes it: every pair it writes, between ASCII and control codes.
    QByteArray record = bytes_of({0x31, 0x7F, 0x09, 0x1A, 0x1C});
    int pairs = 0, duplicates = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const QByteArray pair = bytes_of({lead, trail});
            const QString read = from_cp932(pair);
            ASSERT_EQ(read.size(), 1);
            if (read[0] == QChar(0xFFFD)) continue;  // no character there
            if (to_cp932(read) != pair) {
                EXPECT_TRUE(windows_writes_another_pair(lead << 8 | trail))
                    << std::hex << (lead << 8 | trail);
                ++duplicates;
                continue;
            }
            record += pair;
            ++pairs;
        }
    }
    record += "\r\n";
    EXPECT_EQ(to_cp932(from_cp932(record)), record);
    // JIS X 0208 (6879), NEC row 13 (83), the NEC-selected (374) and IBM (388)
    // extensions and the 1880 user-defined characters; 398 of them Windows writes otherwise.
    EXPECT_EQ(pairs + duplicates, 6879 + 83 + 374 + 388 + 1880);
    EXPECT_EQ(duplicates, 398);
}

TEST(Cp932, WhatCannotBeReadIsNoControlCode) {
    // A lone lead byte, a lead byte with a byte that cannot trail it, a pair with no character.
    EXPECT_EQ(from_cp932(bytes_of({0x81})), QString(QChar(0xFFFD)));
    EXPECT_EQ(from_cp932(bytes_of({0x81, 0x20})), QString(QChar(0xFFFD)) + " ");
    EXPECT_EQ(from_cp932(bytes_of({0x81, 0x7F})), QString(QChar(0xFFFD)) + QChar(0x7F));
    EXPECT_EQ(from_cp932(bytes_of({0x85, 0x40})), QString(QChar(0xFFFD)));
}

// Each character as the row breaker and the label text step through it: the
// units it takes and the bytes it counts, the same as the whole text's count.
TEST(Cp932, EachCharacterCountsWhatTheWholeTextCounts) {
    const struct {
        QString text;
        std::vector<SjisChar> chars;
    } cases[] = {
        {QStringLiteral("aｱあ①"), {{1, 1}, {1, 1}, {1, 2}, {1, 2}}},
        {QString(QChar(0x301C)) + QChar(0x2212), {{1, 2}, {1, 2}}},  // input-method variants
        // Characters CP932 cannot hold are written as one "･": Thai, Latin, Hangul.
        {QString(QChar(0x0E01)) + QChar(0x0100) + QChar(0xAC00), {{1, 1}, {1, 1}, {1, 1}}},
        {QString::fromUtf8("\xF0\x9F\x98\x80"
                           "a"),
         {{2, 1}, {1, 1}}},                                          // a surrogate pair is one character
        {QString(QChar(0xD800)) + u'a', {{1, 1}, {1, 1}}},           // a lone high surrogate
        {QString(QChar(0xDC00)) + QChar(0xD800), {{1, 1}, {1, 1}}},  // halves in the wrong order
    };
    for (const auto& c : cases) {
        std::vector<SjisChar> seen;
        qsizetype bytes = 0;
        for (qsizetype i = 0; i < c.text.size(); i += seen.back().units) {
            seen.push_back(sjis_char_at(c.text, i));
            bytes += seen.back().bytes;
        }
        ASSERT_EQ(seen.size(), c.chars.size()) << c.text.toStdString();
        for (size_t k = 0; k < seen.size(); ++k) {
            EXPECT_EQ(seen[k].units, c.chars[k].units) << c.text.toStdString() << " #" << k;
            EXPECT_EQ(seen[k].bytes, c.chars[k].bytes) << c.text.toStdString() << " #" << k;
        }
        EXPECT_EQ(bytes, sjis_byte_length(c.text)) << c.text.toStdString();
        EXPECT_EQ(bytes, to_cp932(c.text).size()) << c.text.toStdString();
    }
}

namespace {

// A text of more than 2^31 UTF-16 units that holds none of them: its size is
// reported and each unit is worked out from its position. Counting it walks
// every position past 2^31 through the counters' own loop, in no memory.
class ReportedText {
  public:
    static constexpr qsizetype kUnits = (qsizetype(1) << 31) + 6;
    qsizetype size() const { return kUnits; }
    // "あ" throughout, then "a" and a surrogate pair past 2^31. A position
    // outside the text, or a walk that never ends (a position that wrapped
    // at 2^31), fails the test at once.
    QChar operator[](qsizetype i) const {
        if (i < 0 || i >= kUnits) throw std::out_of_range("position outside the text");
        if (++reads_ > 2 * kUnits) throw std::runtime_error("the text is read twice over");
        if (i < kUnits - 3) return QChar(0x3042);
        constexpr char16_t tail[] = {u'a', 0xD83D, 0xDE00};
        return QChar(tail[i - (kUnits - 3)]);
    }

  private:
    mutable qsizetype reads_ = 0;
};

// The reader and the number rule take a real QString: one of more than 2^31
// units over a mapping nobody writes beyond its first page, which reads as
// zeros (U+0000) and takes no memory as long as nothing reads through it.
class SparseText {
  public:
    static constexpr qsizetype kUnits = (qsizetype(1) << 31) + 6;
    SparseText() {
        void* p = ::mmap(nullptr, size_t(kUnits) * 2, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p != MAP_FAILED) units_ = static_cast<QChar*>(p);
    }
    ~SparseText() {
        if (units_) ::munmap(units_, size_t(kUnits) * 2);
    }
    bool mapped() const { return units_ != nullptr; }
    void put(const QString& s) { std::copy(s.begin(), s.end(), units_); }
    QString text() const { return QString::fromRawData(units_, kUnits); }

  private:
    QChar* units_ = nullptr;
};

}  // namespace

// Lengths and positions are 64 bits: read as 32, a text this long would be
// a short (or negative) one.
TEST(Cp932, ATextOfMoreThanTwoGigaUnitsKeepsItsLength) {
    EXPECT_EQ(sjis_byte_length(ReportedText()), 2 * (ReportedText::kUnits - 3) + 1 + 1);

    SparseText huge;
    ASSERT_TRUE(huge.mapped());
    huge.put(QStringLiteral("a ,b\r\n"));
    ItemReader reader(huge.text());
    EXPECT_EQ(reader.next(), QStringLiteral("a"));
    EXPECT_EQ(reader.next(), QStringLiteral("b"));

    huge.put(QStringLiteral("  12   "));
    EXPECT_EQ(leading_number(huge.text()), 12.0);
}
