/*
 * Checks the compose block-text helpers. It covers which head tags a level applies, how the item
 * name before the first colon is measured and blanked, and where a memo tag cuts the text.
 */
#include "compose/block_text.h"

#include <gtest/gtest.h>

namespace {

using compose::BlockKind;

// The level gates which tags take effect. Level 0 applies none, and level 1 applies "<B>" but not
// "<w>" or "<d>". A "<b>" in front of "<w>" is removed, while one after it stays in the printed
// text.
TEST(BlockText, HeadTagsByLevel) {
    const QDateTime may4(QDate(2024, 5, 4), QTime(8, 0));
    struct Case {
        const char16_t* text;
        int level;
        const char16_t* printed;
        BlockKind kind;
    } cases[] = {
        {u"<b><w>品名", 2, u"品名", BlockKind::Wide},
        {u"<w><b>品名", 2, u"<b>品名", BlockKind::Wide},
        {u"<w>品名", 1, u"<w>品名", BlockKind::Plain},
        {u"<B>品名", 1, u"品名", BlockKind::Bold},
        {u"<b>品名", 0, u"<b>品名", BlockKind::Plain},
        {u"<d>YYYY/MM/DD", 3, u"2024/05/04", BlockKind::Date},
        {u"<d>YYYY/MM/DD", 1, u"<d>YYYY/MM/DD", BlockKind::Plain},
        {u"<b><D>YY.M.D", 3, u"24.5.4", BlockKind::Date},
        {u"<W>大", 3, u"大", BlockKind::Wide},
    };
    for (const auto& c : cases) {
        const auto got = compose::apply_head_tags(QString::fromUtf16(c.text), c.level, may4);
        EXPECT_EQ(got.text, QString::fromUtf16(c.printed)) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(got.kind, c.kind) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(BlockText, ItemNameAndSeparator) {
    // The count is CP932 bytes before the first colon, half- or full-width: the two kanji of 品名
    // make 4, the four of 原材料名 make 8. There is none for a leading colon or no colon.
    EXPECT_EQ(compose::item_name_bytes(QStringLiteral("品名:りんご")), 4);
    EXPECT_EQ(compose::item_name_bytes(QStringLiteral("原材料名：小麦:卵")), 8);
    EXPECT_EQ(compose::item_name_bytes(QStringLiteral(":りんご")), 0);
    EXPECT_EQ(compose::item_name_bytes(QStringLiteral("りんご")), 0);
    // Only the first colon becomes a blank of its own width, so later colons are kept.
    EXPECT_EQ(compose::blank_item_separator(QStringLiteral("品名:りんご")), QStringLiteral("品名 りんご"));
    EXPECT_EQ(compose::blank_item_separator(QStringLiteral("原材料名：小麦:卵")),
              QStringLiteral("原材料名　小麦:卵"));
    EXPECT_EQ(compose::blank_item_separator(QStringLiteral(":x")), QStringLiteral(" x"));
    EXPECT_EQ(compose::blank_item_separator(QStringLiteral("abc")), QStringLiteral("abc"));
}

// "<M>" cuts like "<m>", leaving nothing when it comes first; an unclosed "<m" cuts nothing.
TEST(BlockText, MemoCut) {
    EXPECT_EQ(compose::cut_memo(QStringLiteral("品名:りんご<m>青森産")), QStringLiteral("品名:りんご"));
    EXPECT_EQ(compose::cut_memo(QStringLiteral("品名:りんご<m>")), QStringLiteral("品名:りんご"));
    EXPECT_EQ(compose::cut_memo(QStringLiteral("<M>memo")), QString());
    EXPECT_EQ(compose::cut_memo(QStringLiteral("a<x>b<m")), QStringLiteral("a<x>b<m"));
}

}  // namespace
