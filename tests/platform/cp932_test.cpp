#include "platform/cp932.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <set>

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

namespace {

// A text of more than 2^31 UTF-16 units that takes no memory: a private
// mapping nobody writes to reads as zeros (U+0000) from one shared page, so
// only the pages the test writes its own characters into are its own.
class HugeText {
  public:
    static constexpr qsizetype kUnits = (qsizetype(1) << 31) + 6;
    HugeText() {
        void* p = ::mmap(nullptr, size_t(kUnits) * 2, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) return;
        // Read through, the zeros then come from a few huge pages, not a million small ones.
        ::madvise(p, size_t(kUnits) * 2, MADV_HUGEPAGE);
        units_ = static_cast<QChar*>(p);
    }
    ~HugeText() {
        if (units_) ::munmap(units_, size_t(kUnits) * 2);
    }
    bool mapped() const { return units_ != nullptr; }
    void put(qsizetype at, const QString& s) { std::copy(s.begin(), s.end(), units_ + at); }
    QString text() const { return QString::fromRawData(units_, kUnits); }

  private:
    QChar* units_ = nullptr;
};

}  // namespace

// Lengths and positions are 64 bits: read as 32, a text this long would be
// a short (or negative) one.
TEST(Cp932, ATextOfMoreThanTwoGigaUnitsKeepsItsLength) {
    HugeText huge;
    ASSERT_TRUE(huge.mapped());
    huge.put(0, QStringLiteral("あ"));
    EXPECT_EQ(platform::sjis_byte_length(huge.text()), HugeText::kUnits + 1);

    huge.put(0, QStringLiteral("a ,b\r\n"));
    platform::ItemReader reader(huge.text());
    EXPECT_EQ(reader.next(), QStringLiteral("a"));
    EXPECT_EQ(reader.next(), QStringLiteral("b"));

    huge.put(0, QStringLiteral("  12   "));
    EXPECT_EQ(platform::leading_number(huge.text()), 12.0);
}
