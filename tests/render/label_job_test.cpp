/*
 * Checks how the editor window's texts fill the numbered label slots, how the eleven-character
 * ruled-line string is read, and the fixed tables for format names, wrap limits, 2130 markers and
 * text blocks. Each editor value is its own field name, and every slot starts as "old<n>", so any
 * slot shows where its text came from or that the fill left it alone.
 */
#include "render/label_job.h"

#include <gtest/gtest.h>

using namespace render;

namespace {

EditorLabelTexts named_editor_fields() {
    EditorLabelTexts w;
    w.Text1 = "Text1", w.Text2 = "Text2", w.Text3 = "Text3", w.Text4 = "Text4", w.Text5 = "Text5";
    w.Combo1 = "Combo1", w.Combo2 = "Combo2", w.Combo6 = "Combo6", w.Text6 = "Text6", w.Combo5 = "Combo5";
    w.Text7 = "Text7", w.Text15 = "Text15", w.Text8 = "Text8", w.Text9 = "Text9", w.Text11 = "Text11";
    w.Text12 = "Text12", w.Combo4 = "Combo4", w.Text13 = "Text13", w.Text14 = "Text14", w.Text16 = "Text16";
    w.Combo7 = kFormatLandscape;
    // Eleven switches go into slot 34 as one character each, true as 'o' and false as 'x', which
    // gives "oxoxxxxxxxo".
    w.ruled_switches = {true, false, true, false, false, false, false, false, false, false, true};
    return w;
}

LabelFields stale_fields() {
    LabelFields f;
    for (int i = 0; i < kLabelFieldCount; ++i) f[i] = QStringLiteral("old%1").arg(i);
    return f;
}

}  // namespace

TEST(LabelFields, RegistrationWindowFillsItsSlotsAndLeavesTheRest) {
    LabelFields f = stale_fields();
    fill_from_editor(f, named_editor_fields());
    // Slots 12 and 15 are cleared rather than kept, slots 21, 24 to 26 and 30 keep their seed,
    // slot 31 gets the fixed date rule and slot 32 the format name; slots not listed are not
    // checked.
    const std::vector<std::pair<int, QString>> expected = {
        {0, "Text1"},   {1, "Text2"},       {2, "Text3"},           {3, "Text4"},
        {4, "Text5"},   {5, "Combo1"},      {6, "Combo2"},          {7, "Combo6"},
        {8, "Text6"},   {9, "Combo5"},      {10, "Text7"},          {11, "Text15"},
        {12, ""},       {13, "Text8"},      {14, "Text9"},          {15, ""},
        {16, "Text11"}, {17, "Text12"},     {18, "Combo4"},         {19, "Text13"},
        {20, "Text14"}, {21, "old21"},      {24, "old24"},          {25, "old25"},
        {26, "old26"},  {30, "old30"},      {31, kDateByAddedDays}, {32, kFormatLandscape},
        {33, "Text16"}, {34, "oxoxxxxxxxo"}};
    for (const auto& [slot_number, text] : expected)
        EXPECT_EQ(f[slot_number], text) << "slot " << slot_number;
}

TEST(LabelFields, RegistrationWindowKeepsTheFormatSlotForAnUnknownName) {
    LabelFields f = stale_fields();
    EditorLabelTexts w = named_editor_fields();
    // An ASCII x instead of the multiplication sign is not a known name, so the format slot keeps
    // its seed.
    w.Combo7 = "65x45";
    fill_from_editor(f, w);
    EXPECT_EQ(f[slot::label_format], "old32");
}

// In these cases the pitch is 164 when the first eleven characters are all lower-case 'x', and 200
// for a shorter text or an 'o' or 'X' among them; ruled(text, n) reads 1-based position n and is
// false past the end.
TEST(LabelFields, RuledLineFlagsAndLinePitch) {
    const QString all_x(11, u'x');
    EXPECT_EQ(ruled_line_flags::line_pitch(all_x), 164);
    EXPECT_EQ(ruled_line_flags::line_pitch("o" + QString(10, u'x')), 200);
    EXPECT_EQ(ruled_line_flags::line_pitch(QString(10, u'x')), 200);  // short text
    EXPECT_EQ(ruled_line_flags::line_pitch(QString(10, u'x') + "X"), 200);
    EXPECT_EQ(ruled_line_flags::line_pitch(all_x + "o"), 164);  // only the first eleven count
    for (int b = 1; b <= 11; ++b) EXPECT_FALSE(ruled_line_flags::ruled(all_x, b));
    EXPECT_TRUE(ruled_line_flags::ruled("o" + QString(10, u'x'), 1));
    EXPECT_FALSE(ruled_line_flags::ruled("O" + QString(10, u'x'), 1));
    EXPECT_FALSE(ruled_line_flags::ruled(QString(10, u'o'), 11));
}

TEST(LabelJob, FormatNamesAreExact) {
    EXPECT_EQ(label_format_from_name("65×45(タテ)"), LabelFormat::Portrait65x45);
    EXPECT_EQ(label_format_from_name("65×45(ヨコ)"), LabelFormat::Landscape65x45);
    EXPECT_EQ(label_format_from_name("28×38"), LabelFormat::Small28x38);
    EXPECT_FALSE(label_format_from_name(""));
    // The lookup is exact, so an ASCII x, an empty name or a trailing blank gives no format.
    EXPECT_FALSE(label_format_from_name("28x38"));
    EXPECT_FALSE(label_format_from_name("28×38 "));
    EXPECT_EQ(wrap_limit(LabelFormat::Portrait65x45), 30);
    EXPECT_EQ(wrap_limit(LabelFormat::Small28x38), 36);
    EXPECT_EQ(wrap_limit(LabelFormat::Landscape65x45), 43);
    // The landscape format wraps at 43, but at 37 when the second argument is true.
    EXPECT_EQ(wrap_limit(LabelFormat::Landscape65x45, true), 37);
}

TEST(LabelJob, Model2130Markers) {
    EXPECT_EQ(model_2130_landscape("label-2130"), 1);
    EXPECT_EQ(model_2130_portrait("label-2130"), 1);
    EXPECT_EQ(model_2130_landscape("2130"), 1);
    EXPECT_EQ(model_2130_landscape("213"), 0);
    EXPECT_EQ(model_2130_landscape("412v-2130"), 1);
    // The landscape marker follows any "2130"; the portrait marker is off when "412v" comes before
    // it, on when it comes after.
    EXPECT_EQ(model_2130_portrait("412v-2130"), 0);
    EXPECT_EQ(model_2130_portrait("2130-412v"), 1);
}

TEST(LabelJob, BlockTable) {
    const auto& blocks = label_blocks();
    const int levels[11] = {2, 2, 0, 1, 1, 1, 3, 3, 1, 1, 3};
    const int block_slots[11] = {1, 2, 3, 4, 6, 10, 11, 33, 13, 14, 16};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(blocks[i].number, i + 1);
        // Block n sits at index n-1 and reads switch n of the ruled-line string.
        EXPECT_EQ(blocks[i].ruled_position, i + 1);
        EXPECT_EQ(blocks[i].head_tag_level, levels[i]) << i + 1;
        EXPECT_EQ(blocks[i].text_slot, block_slots[i]) << i + 1;
    }
    EXPECT_EQ(blocks[2].split_slot, slot::ingredients_before_split);
    EXPECT_EQ(blocks[3].appended_slot, slot::contents_unit);
}
