/*
 * Maps stored format names to stock and geometry tables, and reads the "2130" model from a device
 * name. It also parses and builds the eleven-character ruled-line flags, holds the block table the
 * composers walk, and copies the registration window's controls into job slots. The tables are
 * function-local statics built on first use, so the references handed out stay valid for the life
 * of the program.
 */
#include "render/label_job.h"

namespace render {

// The comparison is exact, so a name with extra spaces, an empty text or any other spelling gives
// nullopt, and the run then draws nothing.
std::optional<LabelFormat> label_format_from_name(const QString& name) {
    if (name == kFormatPortrait) return LabelFormat::Portrait65x45;
    if (name == kFormatLandscape) return LabelFormat::Landscape65x45;
    if (name == kFormat28x38) return LabelFormat::Small28x38;
    return std::nullopt;
}

const QString& label_format_name(LabelFormat format) {
    switch (format) {
        case LabelFormat::Portrait65x45:
            return kFormatPortrait;
        case LabelFormat::Landscape65x45:
            return kFormatLandscape;
        case LabelFormat::Small28x38:
            // Small28x38 falls through to the final return, so every path returns a name.
            break;
    }
    return kFormat28x38;
}

// The three stocks differ mainly here: landscape wraps at 43 bytes (37 with the right column) and
// counts a row full only past the limit; 28x38 has no wide or bold points, no ruled boxes
// (box_right_edge 0), a line limit of 10, and previews 60 twips lower on "2130" printers.
const LabelGeometry& label_geometry(LabelFormat format) {
    static const LabelGeometry portrait{.format = LabelFormat::Portrait65x45,
                                        .composer = Composer::Portrait,
                                        .preview = PreviewKind::Portrait,
                                        .text_points = 8,
                                        .wide_points = 14,
                                        .uses_line_pitch = true,
                                        .last_block = 11,
                                        .wrap_limit = 30,
                                        .wrap_limit_right_column = 30,
                                        .row_full_past_limit = false,
                                        .continuation_line_bytes = 30,
                                        .box_right_edge = 2360,
                                        .box_right_edge_right_column = 2360,
                                        .first_blocks_ruled_at_top = true,
                                        .line_limit_2130 = 20,
                                        .line_limit_2130_at_200 = 16,
                                        .frame_row_limit_2130 = 16,
                                        .drawing_limit_2130 = 3500,
                                        .line_limit = 0,
                                        .preview_origin_x = 40,
                                        .preview_origin_y = 50,
                                        .preview_origin_y_2130_extra = 0,
                                        .paper_switch_to = 514,
                                        .picture_preview = {0, std::nullopt, 2300, 3650},
                                        .picture_print = {0, std::nullopt, 2300, 3580}};
    static const LabelGeometry small{.format = LabelFormat::Small28x38,
                                     .composer = Composer::Portrait,
                                     .preview = PreviewKind::Portrait,
                                     .text_points = 6,
                                     .wide_points = 0,
                                     .uses_line_pitch = false,
                                     .last_block = 10,
                                     .wrap_limit = 36,
                                     .wrap_limit_right_column = 36,
                                     .row_full_past_limit = false,
                                     .continuation_line_bytes = 36,
                                     .box_right_edge = 0,
                                     .box_right_edge_right_column = 0,
                                     .first_blocks_ruled_at_top = false,
                                     .line_limit_2130 = 9,
                                     .line_limit_2130_at_200 = 9,
                                     .frame_row_limit_2130 = 0,
                                     .drawing_limit_2130 = 0,
                                     .line_limit = 10,
                                     .preview_origin_x = 40,
                                     .preview_origin_y = 50,
                                     .preview_origin_y_2130_extra = 60,
                                     .paper_switch_to = 513,
                                     .picture_preview = {0, 30, 2050, 1520},
                                     .picture_print = {0, std::nullopt, 2200, 1500}};
    static const LabelGeometry landscape{.format = LabelFormat::Landscape65x45,
                                         .composer = Composer::Landscape,
                                         .preview = PreviewKind::Landscape,
                                         .text_points = 8,
                                         .wide_points = 14,
                                         .uses_line_pitch = true,
                                         .last_block = 11,
                                         .wrap_limit = 43,
                                         .wrap_limit_right_column = 37,
                                         .row_full_past_limit = true,
                                         .continuation_line_bytes = 46,
                                         .box_right_edge = 3400,
                                         .box_right_edge_right_column = 2930,
                                         .first_blocks_ruled_at_top = false,
                                         .line_limit_2130 = 14,
                                         .line_limit_2130_at_200 = 11,
                                         .frame_row_limit_2130 = 11,
                                         .drawing_limit_2130 = 0,
                                         .line_limit = 0,
                                         .preview_origin_x = 40,
                                         .preview_origin_y = 10,
                                         .preview_origin_y_2130_extra = 0,
                                         .paper_switch_to = 514,
                                         .picture_preview = {0, std::nullopt, 2300, 3650},
                                         .picture_print = {0, std::nullopt, 2300, 3580}};
    switch (format) {
        case LabelFormat::Portrait65x45:
            return portrait;
        case LabelFormat::Landscape65x45:
            return landscape;
        case LabelFormat::Small28x38:
            // Small28x38 falls through to the final return, which yields the 28x38 table.
            break;
    }
    return small;
}

// For example, landscape gives 37 with the right column in use and 43 without, while portrait
// gives 30 either way.
int wrap_limit(LabelFormat format, bool right_column_used) {
    const LabelGeometry& g = label_geometry(format);
    return right_column_used ? g.wrap_limit_right_column : g.wrap_limit;
}

namespace {

// The position of the first match, scanning from the first to the fourth-last character.
int first_marker(const QString& name, const QStringList& markers) {
    // Only four-character windows are compared, so a name shorter than four characters never
    // matches and gives -1. At each position the markers are tried in list order, and the earliest
    // position decides before the list order does.
    for (int i = 0; i + 4 <= name.size(); ++i) {
        for (int k = 0; k < markers.size(); ++k)
            if (QStringView(name).mid(i, 4) == markers[k]) return k;
    }
    return -1;
}

}  // namespace

// With a single marker, the result is 1 whenever "2130" occurs anywhere in the name.
int32_t model_2130_landscape(const QString& device_name) {
    return first_marker(device_name, {QStringLiteral("2130")}) == 0 ? 1 : 0;
}

int32_t model_2130_portrait(const QString& device_name) {
    // For example, in "A412v2130" the window at position 1 matches "412v" (index 1) before "2130"
    // is reached, so the result is 0.
    return first_marker(device_name, {QStringLiteral("2130"), QStringLiteral("412v")}) == 0 ? 1 : 0;
}

namespace ruled_line_flags {

bool ruled(const QString& flags, int block) {
    // Blocks are 1-based, and only a lowercase 'o' counts; a block of 0, or one beyond the text's
    // length, is unruled.
    return block >= 1 && block <= flags.size() && flags[block - 1] == u'o';
}

int32_t line_pitch(const QString& flags) {
    // A text shorter than eleven characters always gives 200. Characters after the eleventh are
    // never examined, so "xxxxxxxxxxxo" still gives 164.
    if (flags.size() < kCount) return 200;
    for (int i = 0; i < kCount; ++i)
        if (flags[i] != u'x') return 200;
    return 164;
}

QString from_switches(const std::array<bool, kCount>& on) {
    QString flags;
    // The result always has exactly eleven characters, so with every switch off it reads as all
    // 'x' and line_pitch then gives 164.
    for (bool b : on) flags += b ? u'o' : u'x';
    return flags;
}

}  // namespace ruled_line_flags

const std::array<LabelBlock, 11>& label_blocks() {
    // Each row gives the block number, its name, the slot it prints, the split slot (block 3
    // only), the appended unit slot (block 4 only), the ruled-flag position (equal to the number)
    // and the head-tag level.
    static const std::array<LabelBlock, 11> blocks{{
        {1, u"品名", slot::product_name, -1, -1, 1, kHeadTagBoldWide},
        {2, u"名称", slot::generic_name, -1, -1, 2, kHeadTagBoldWide},
        {3, u"原材料名", slot::ingredients, slot::ingredients_before_split, -1, 3, kHeadTagsNone},
        {4, u"内容量", slot::net_contents, -1, slot::contents_unit, 4, kHeadTagBold},
        {5, u"期限表記", slot::expiry_title, -1, -1, 5, kHeadTagBold},
        {6, u"保存方法", slot::storage_method, -1, -1, 6, kHeadTagBold},
        {7, u"予備欄１", slot::spare1, -1, -1, 7, kHeadTagBoldWideDate},
        {8, u"予備欄２", slot::spare2, -1, -1, 8, kHeadTagBoldWideDate},
        {9, u"責任者表記", slot::responsible_party, -1, -1, 9, kHeadTagBold},
        {10, u"予備欄３", slot::spare3, -1, -1, 10, kHeadTagBold},
        {11, u"備考/価格", slot::remarks_price, -1, -1, 11, kHeadTagBoldWideDate},
    }};
    return blocks;
}

// Slots 0 to 20, 31, 33 and 34 are overwritten, and slot 32 is set conditionally. Slots 21 to 30,
// including the split-ingredient slots 25 and 26, keep whatever the job held before.
void fill_from_editor(LabelFields& f, const EditorLabelTexts& w) {
    f[slot::registration_number] = w.Text1;
    f[slot::product_name] = w.Text2;
    f[slot::generic_name] = w.Text3;
    f[slot::ingredients] = w.Text4;
    f[slot::net_contents] = w.Text5;
    f[slot::contents_unit] = w.Combo1;
    f[slot::expiry_title] = w.Combo2;
    f[slot::expiry_format] = w.Combo6;
    f[slot::expiry_days] = w.Text6;
    f[slot::expiry_note] = w.Combo5;
    f[slot::storage_method] = w.Text7;
    f[slot::spare1] = w.Text15;
    // Slots 12 and 15 are emptied rather than left as they were.
    f[slot::unused12].clear();
    f[slot::responsible_party] = w.Text8;
    f[slot::spare3] = w.Text9;
    f[slot::unused15].clear();
    f[slot::remarks_price] = w.Text11;
    f[slot::barcode] = w.Text12;
    f[slot::recycle_mark] = w.Combo4;
    f[slot::recycle_caption1] = w.Text13;
    f[slot::recycle_caption2] = w.Text14;
    // The registration window's preview always computes the date.
    f[slot::date_display_mode] = kDateByAddedDays;
    // Combo text that is not an exact format name leaves slot 32 unchanged, so format() keeps
    // returning the job's previous stock.
    if (label_format_from_name(w.Combo7)) f[slot::label_format] = w.Combo7;
    f[slot::spare2] = w.Text16;
    // Building the flags from the switches always gives exactly eleven characters, so ruled() sees
    // a full-length text.
    f[slot::ruled_lines] = ruled_line_flags::from_switches(w.ruled_switches);
}

}  // namespace render
