#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace render {

// The three label stocks; the name is what products store and the format combo shows.
enum class LabelFormat { Portrait65x45, Landscape65x45, Small28x38 };

inline const QString kFormatPortrait = QStringLiteral("65×45(タテ)");
inline const QString kFormatLandscape = QStringLiteral("65×45(ヨコ)");
inline const QString kFormat28x38 = QStringLiteral("28×38");

// Only the exact names count: any other text means no run at all.
std::optional<LabelFormat> label_format_from_name(const QString& name);
const QString& label_format_name(LabelFormat format);

enum class Composer { Portrait, Landscape };
enum class PreviewKind { Portrait, Landscape };  // Pr_view, Pr_view_Yoko

struct PictureRect {
    int x_from_origin = 0;       // added to portrait_origin_x
    std::optional<int> fixed_y;  // the 28x38 preview ignores the origin's y
    int width = 0;
    int height = 0;
};

// Everything that depends on the label stock, in twips and Shift-JIS bytes.
// Both composers lay their blocks out from it (compose/block_engine.h).
struct LabelGeometry {
    LabelFormat format;
    Composer composer;
    PreviewKind preview;
    int text_points;       // label_font_size
    int wide_points;       // "<w>" blocks; 0 where the format has none (and no bold either)
    bool uses_line_pitch;  // false: pitch_28x38
    int last_block;        // 28x38 has no remarks block
    // A block row is full once its bytes reach wrap_limit, or on the turned
    // label once they pass it; a row that is full at exactly that count takes
    // one more one-byte character.
    int wrap_limit;
    int wrap_limit_right_column;  // landscape with the right column in use; else = wrap_limit
    bool row_full_past_limit;
    int continuation_line_bytes;
    int box_right_edge;  // from label_origin x; 0: no ruled boxes
    int box_right_edge_right_column;
    // Blocks 1 and 2 are ruled with their top at y 0 already; every other block
    // (and every block of the turned label) needs it below 0.
    bool first_blocks_ruled_at_top;
    // On "2130" printers: a block stops printing once line_index passes
    // line_limit_2130, or line_limit_2130_at_200 at the line pitch 200; the
    // framing stops counting rows once line_index + rows passes
    // frame_row_limit_2130; ruled lines at drawing_limit_2130 or lower are left
    // out (0: no such limit). line_limit applies on other printers (0: none).
    int line_limit_2130;
    int line_limit_2130_at_200;
    int frame_row_limit_2130;
    int drawing_limit_2130;
    int line_limit;
    int preview_origin_x;
    int preview_origin_y;
    int preview_origin_y_2130_extra;  // 28x38 previews sit 60 lower on "2130" printers
    int paper_switch_to;              // 513 or 514
    PictureRect picture_preview;
    PictureRect picture_print;
};

const LabelGeometry& label_geometry(LabelFormat format);
// The block text's line width in bytes.
int wrap_limit(LabelFormat format, bool right_column_used = false);

// The 35 text slots of a job and their names.
inline constexpr int kLabelFieldCount = 35;
using LabelFields = std::array<QString, kLabelFieldCount>;

namespace slot {
inline constexpr int registration_number = 0;
inline constexpr int product_name = 1;
inline constexpr int generic_name = 2;
inline constexpr int ingredients = 3;
inline constexpr int net_contents = 4;
inline constexpr int contents_unit = 5;
inline constexpr int expiry_title = 6;
inline constexpr int expiry_format = 7;
inline constexpr int expiry_days = 8;
inline constexpr int expiry_note = 9;
inline constexpr int storage_method = 10;
inline constexpr int spare1 = 11;
inline constexpr int unused12 = 12;
inline constexpr int responsible_party = 13;
inline constexpr int spare3 = 14;
inline constexpr int unused15 = 15;
inline constexpr int remarks_price = 16;
inline constexpr int barcode = 17;
inline constexpr int recycle_mark = 18;
inline constexpr int recycle_caption1 = 19;
inline constexpr int recycle_caption2 = 20;
inline constexpr int ingredients_after_split = 25;
inline constexpr int ingredients_before_split = 26;
inline constexpr int date_display_mode = 31;
inline constexpr int label_format = 32;
inline constexpr int spare2 = 33;
inline constexpr int ruled_lines = 34;
}  // namespace slot

// How the expiry line is made (slot 31); any other text is printed itself.
inline const QString kDateByAddedDays = QStringLiteral("加算日計算での日付表示");
inline const QString kDateNotedElsewhere = QStringLiteral("別途記載での日付表示");

// The state of one label run, owned by the window that runs it. Long fields are
// int32_t and Integer fields int16_t, as stored positions and counts expect.
struct LabelJob {
    int32_t portrait_origin_x = 0;
    int32_t portrait_origin_y = 0;
    int32_t landscape_origin_x = 0;
    int32_t landscape_origin_y = 0;
    int32_t char_pitch = 0;
    int32_t line_pitch = 0;
    int32_t pitch_28x38 = 0;
    int16_t print_mode = 0;  // anything but 0 draws on the printer
    LabelFields label_fields;
    int16_t ingredients_split = 0;
    QDateTime base_datetime;  // whole seconds, local time
    QString collate_copies;
    QString barcode_method;
    QString paper_number;
    int32_t print_count = 0;
    int32_t row_offset = 0;
    int16_t row_height = 0;
    QString prepared_block_text;
    int32_t line_index = 0;
    int32_t model_2130 = 0;
    // Turned digits go to the run's PrinterCanvas; there is no separate device-context handle.
    int16_t from_editor = 0;

    bool printing() const { return print_mode != 0; }
    std::optional<LabelFormat> format() const {
        return label_format_from_name(label_fields[slot::label_format]);
    }
};

// "2130" anywhere in the device name. The portrait composer stops at the first
// "2130" or "412v", so there a "412v" before "2130" gives 0.
int32_t model_2130_landscape(const QString& device_name);
int32_t model_2130_portrait(const QString& device_name);

// The eleven ruled-line characters (slot 34), position k for block k.
namespace ruled_line_flags {
inline constexpr int kCount = 11;
// Block 1..11 gets a box ("o"); any other character, or a short text, gives none.
bool ruled(const QString& flags, int block);
// 164 only when all eleven positions hold "x", else 200.
int32_t line_pitch(const QString& flags);
// The registration window's switches in block order: on gives "o".
QString from_switches(const std::array<bool, kCount>& on);
}  // namespace ruled_line_flags

// Which head tags a block printer honours at the start of a block's text.
enum HeadTagLevel : int32_t {
    kHeadTagsNone = 0,
    kHeadTagBold = 1,         // "<b>"
    kHeadTagBoldWide = 2,     // "<b>", "<w>"
    kHeadTagBoldWideDate = 3  // "<b>", "<w>", "<d>"
};
// Given to the framing routines instead of the level when a block is not ruled.
inline constexpr int32_t no_frame_level = 9999;

struct LabelBlock {
    int number;            // 1..11, printing order
    const char16_t* item;  // the block's name, for readers of the table
    int text_slot;
    int split_slot;      // block 3 prints this slot when the ingredients were split; -1 otherwise
    int appended_slot;   // block 4 prints slot 4 followed by slot 5; -1 otherwise
    int ruled_position;  // 1-based position in the ruled-line flags
    HeadTagLevel head_tag_level;
};
const std::array<LabelBlock, 11>& label_blocks();

// The registration window's controls that feed a label, by their names.
struct EditorLabelTexts {
    QString Text1, Text2, Text3, Text4, Text5, Combo1, Combo2, Combo6, Text6, Combo5, Text7, Text15, Text8,
        Text9, Text11, Text12, Combo4, Text13, Text14, Combo7, Text16;
    std::array<bool, ruled_line_flags::kCount> ruled_switches{};
};
// preview_label's fill: slots 0..20 and 31..34; slot 32 only changes to a format name.
void fill_from_editor(LabelFields& fields, const EditorLabelTexts& window);

}  // namespace render
