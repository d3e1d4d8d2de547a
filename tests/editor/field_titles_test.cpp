/*
 * Checks the pure helpers behind the long-field editor by calling them directly on literal inputs,
 * with no window built. It covers the table of nine field titles with their controls, help texts
 * and single-line flags, and the head tag that apply_head_tag puts at the front and clear_head_tag
 * removes. It also checks which option is reported when a field opens or a key arrives, and how
 * presets are captioned, inserted and stripped of line breaks. The titled helper looks a title up
 * and records a failure when none matches.
 */
#include "editor/field_titles.h"

#include <gtest/gtest.h>

namespace editor {
namespace {

// Takes a UTF-16 literal and converts it with fromUtf16 before the lookup, so the Japanese titles
// are compared as QStrings.
const FieldTitle& titled(const char16_t* title) {
    const FieldTitle* f = find_field_title(QString::fromUtf16(title));
    EXPECT_NE(f, nullptr);
    return *f;
}

TEST(FieldTitles, NineFieldsInWriteBackOrder) {
    QStringList titles, controls;
    // Both lists are built in the table's own order, so a reordered, added or renamed entry fails
    // the whole-list comparisons below.
    for (const FieldTitle& f : field_titles()) {
        titles << f.title;
        controls << f.control;
    }
    EXPECT_EQ(titles,
              (QStringList{"品名の登録", "名称の登録", "原材料名の登録", "保存方法の登録", "予備欄１の登録",
                           "予備欄２の登録", "責任者表記の登録", "予備欄３の登録", "備考/価格の登録"}));
    EXPECT_EQ(controls, (QStringList{"Text2", "Text3", "Text4", "Text7", "Text15", "Text16", "Text8", "Text9",
                                     "Text11"}));
    EXPECT_EQ(find_field_title("備考／価格の登録"), nullptr);  // the title's slash is half-width
    // Help lines are separated by a bare carriage return, and this help text ends with one.
    EXPECT_TRUE(titled(u"保存方法の登録").help.endsWith(u"・複数行での表示が行えます。\r"));
    EXPECT_TRUE(titled(u"備考/価格の登録").help.startsWith(u"■備考／価格の入力について■\r"));
    EXPECT_TRUE(titled(u"予備欄３の登録").help.startsWith(u"■予備欄３の入力について■\r・複数行"));
    // Not every help text ends in a carriage return: this one is pinned to end without one.
    EXPECT_FALSE(titled(u"予備欄３の登録").help.endsWith(u'\r'));
    // Only these three single_line flags are pinned: two multi-line fields and one single-line
    // field.
    EXPECT_FALSE(titled(u"原材料名の登録").single_line);
    EXPECT_FALSE(titled(u"責任者表記の登録").single_line);
    EXPECT_TRUE(titled(u"予備欄１の登録").single_line);
}

TEST(HeadTags, ApplyAndClear) {
    // Each case gives the text, the text after putting the date tag at the front, and the text
    // after clearing the head tag. <b>, <W>, <e>, <u> and <d> are replaced or removed. <m> and <M>
    // stay, with the date tag going before them. A later </u> is left alone, and plain or empty
    // text just gains <d>.
    const struct {
        const char* text;
        const char* applied;  // with "<d>"
        const char* cleared;
    } cases[] = {
        {"<b>abc", "<d>abc", "abc"},
        {"<W>abc", "<d>abc", "abc"},
        {"<e>", "<d>", ""},
        {"<u>x</u>", "<d>x</u>", "x</u>"},
        {"<m>memo", "<d><m>memo", "<m>memo"},
        {"<M>memo", "<d><M>memo", "<M>memo"},
        {"ab", "<d>ab", "ab"},
        {"", "<d>", ""},
        {"<d>", "<d>", ""},
    };
    for (const auto& c : cases) {
        // The input text is streamed with each failure so the failing case can be told apart.
        EXPECT_EQ(apply_head_tag(c.text, kTagDate), c.applied) << c.text;
        EXPECT_EQ(clear_head_tag(c.text), c.cleared) << c.text;
    }
}

TEST(HeadTags, OptionShownOnOpeningAndWhileTyping) {
    // A code unit that no case types, used only to choose option_on_open instead of
    // option_for_typed.
    constexpr char16_t kOpening = 0xFFFF;
    constexpr char16_t kEnter = 0;  // what the editor makes of a discarded Enter
    const struct {
        const char16_t* title;
        const char* before;
        char16_t typed;
        HeadOption expected;
    } cases[] = {
        {u"品名の登録", "<b>りんご", kOpening, HeadOption::Bold},
        {u"品名の登録", "<B>x", kOpening, HeadOption::None},      // opening tests lower case only
        {u"原材料名の登録", "<b>x", kOpening, HeadOption::Bold},  // shown though disabled
        {u"責任者表記の登録", "<b>x", kOpening, HeadOption::None},
        {u"予備欄１の登録", "<d", kOpening, HeadOption::None},
        {u"品名の登録", "<B>x", u'y', HeadOption::Bold},
        {u"原材料名の登録", "<b>x", u'y', HeadOption::None},  // not offered
        {u"予備欄１の登録", "<d", u'>', HeadOption::Date},
        {u"予備欄１の登録", "<dabc", u'>', HeadOption::Date},  // wherever the caret is
        {u"予備欄１の登録", "<D>", u'x', HeadOption::Date},
        {u"予備欄３の登録", "<w>x", u'y', HeadOption::None},
        {u"備考/価格の登録", "<b", kEnter, HeadOption::None},
        {u"備考/価格の登録", "<b>", u'\b', HeadOption::Bold},  // judged before Backspace acts
        {u"品名の登録", "<", u'b', HeadOption::None},
        {u"品名の登録", "<d>x", u'y', HeadOption::None},
        {u"名称の登録", "<w>", u'x', HeadOption::Wide},
    };
    for (const auto& c : cases) {
        const FieldTitle& f = titled(c.title);
        // Opening reads a lower-case tag only and reports it even for a field whose option is
        // disabled. Typing matches either case, reports None where the field does not offer that
        // option, and judges Backspace on the text before it acts.
        const HeadOption got =
            c.typed == kOpening ? option_on_open(f, c.before) : option_for_typed(f, c.before, QChar(c.typed));
        EXPECT_EQ(got, c.expected) << f.title.toStdString() << " " << c.before;
    }
}

TEST(Presets, CaptionsAndInsertion) {
    // The caption drops spaces and keeps the first ten characters, wrapped in ｢｣: 高温・多湿・直射日光 is
    // exactly ten.
    EXPECT_EQ(preset_caption("高温・多湿・直射日光を避け、常温にて保存して下さい"),
              "｢高温・多湿・直射日光｣を左枠へ表示");
    // Half-width and full-width spaces are both removed before counting.
    EXPECT_EQ(preset_caption("a b　c"), "｢abc｣を左枠へ表示");
    EXPECT_EQ(preset_caption("1 2 3 4 5 6 7 8 9 0 1 2"), "｢1234567890｣を左枠へ表示");
    // Nine digits plus an emoji make eleven UTF-16 units; the surrogate pair would straddle the
    // tenth place, so it is dropped whole rather than split.
    EXPECT_EQ(preset_caption(QString::fromUtf16(u"123456789😀x")),
              QString::fromUtf16(u"｢123456789｣を左枠へ表示"));

    const struct {
        int caret, selected;
        const char* text;
        int caret_after;
    } cases[] = {{1, 3, "aXYef", 3}, {6, 0, "abcdefXY", 8}, {0, 0, "XYabcdef", 2}, {2, 99, "abXY", 4}};
    for (const auto& c : cases) {
        const EditedText e = insert_preset("abcdef", c.caret, c.selected, "XY");
        EXPECT_EQ(e.text, c.text);
        EXPECT_EQ(e.caret, c.caret_after);
    }
    // CR, LF, U+2028 and U+2029 are all removed, but a tab is kept.
    EXPECT_EQ(without_line_breaks(QString::fromUtf16(u"a\r\nb\nc\u2028d\u2029e\tf")), QString("abcde\tf"));
}

}  // namespace
}  // namespace editor
