/*
 * Frames and prints the upright label's blocks. frame_portrait_block rules a block's box and title
 * cell, counts its rows, moves row_offset down and leaves the text in prepared_block_text.
 * print_portrait_block_lines prints rows at line_index until the text ends or the line limit stops
 * it. Both apply the same head tags.
 */
#include "compose/portrait_blocks.h"

#include <algorithm>

#include "compose/block_text.h"
#include "compose/row_breaker.h"
#include "platform/numbers.h"
#include "render/label_lines.h"
#include "render/label_text.h"

namespace compose {
namespace {

constexpr int32_t kBoxRightEdge = 2360;
// Bytes per row when counting a framed block's rows.
constexpr int kFrameWrap = 30;
// On "2130" printers the driver refuses to draw below this y, so lines there are left out.
constexpr int32_t kDrawingLimit2130 = 3500;
// On "2130" printers, row counting stops past this many label lines while text remains.
constexpr int32_t kFrameRowLimit2130 = 16;

}  // namespace

int32_t PortraitRun::text_bottom() const {
    return job().portrait_origin_y + 2 + job().line_pitch * job().line_index;
}

bool portrait_line_limit_passed(const render::LabelJob& job, render::LabelFormat format) {
    if (format == render::LabelFormat::Portrait65x45) {
        if (job.model_2130 != 1) return false;
        // Only 2130 printers limit the 65x45 label: past 20 lines, or past 16 at pitch 200. The
        // other formats stop past 9 lines on 2130 and past 10 elsewhere.
        return job.line_index > 20 || (job.line_index > 16 && job.line_pitch == 200);
    }
    return job.line_index > (job.model_2130 == 1 ? 9 : 10);
}

void frame_portrait_block(PortraitRun& run, QString& text, int32_t level, int32_t head_tag_level,
                          const QString& follow_on) {
    render::LabelJob& job = run.job();
    // The caller's string is consumed; the text to print comes back in prepared_block_text.
    const QString passed = text;
    text.clear();
    const bool ruled = level != render::no_frame_level;
    const bool m2130 = job.model_2130 == 1;
    const int32_t x = job.portrait_origin_x;
    const int32_t top = job.portrait_origin_y + job.row_offset;

    const PreparedBlock measured = apply_head_tags(passed, head_tag_level, run.run_datetime);
    const bool wide = measured.kind == BlockKind::Wide;
    const int b = item_name_bytes(measured.text);
    if (ruled && b > 0) {
        // The title cell's right border is 76 per byte, or 1.7 times that floored for a wide head.
        // For example, b=4 gives x+334 plain and x+546 wide.
        const int32_t xt = wide ? x + 30 + int32_t(platform::int_floor(76.0 * b * 1.7)) : x + 30 + 76 * b;
        // A wide title fills two rows, so the cell's bottom is two row heights down.
        const int32_t yb = top + (wide ? 2 : 1) * job.row_height;
        if (!(m2130 && yb >= kDrawingLimit2130)) {
            render::draw_label_line(run.run, x, yb, xt, yb, 1);
            render::draw_label_line(run.run, xt, top, xt, yb, 1);
        }
    }
    if (ruled && !(m2130 && top >= kDrawingLimit2130)) {
        render::draw_label_line(run.run, x, top, x + kBoxRightEdge, top, 1);
    }

    // The rows the printer will fill: its text after the separator is blanked
    // (same width) and the head tags are applied.
    const QString printed =
        apply_head_tags(ruled ? blank_item_separator(passed) : passed, head_tag_level, run.run_datetime).text;
    RowBreaker rows(printed, kFrameWrap);
    int32_t count = 0;
    while (!rows.at_end()) {
        rows.next_row();
        ++count;
        // The row just counted stays in the count.
        if (m2130 && job.line_index + count > kFrameRowLimit2130 && !rows.at_end()) break;
    }
    // A tag with no text after it prints nothing, so it gets no wide row either.
    if (wide && !printed.isEmpty()) ++count;
    // The expiry line starts on the title's last row (on a row of its own when the
    // title prints none) and may run on: the box holds it as well.
    if (!follow_on.isEmpty()) {
        const int32_t follow_rows =
            int32_t(break_rows(apply_head_tags(follow_on, render::kHeadTagBold, {}).text, kFrameWrap).size());
        // The follow-on shares the title's last row. A 2-row title and a 3-row follow-on give
        // max(2, 4)=4 rows; an empty title gives 3.
        count = count == 0 ? follow_rows : std::max(count, count - 1 + follow_rows);
    }

    const int32_t bottom = top + count * job.row_height;
    if (ruled && !(m2130 && bottom >= kDrawingLimit2130)) {
        render::draw_label_line(run.run, x, bottom, x + kBoxRightEdge, bottom, 1);
        render::draw_label_line(run.run, x, top, x, bottom, 1);
        render::draw_label_line(run.run, x + kBoxRightEdge, top, x + kBoxRightEdge, bottom, 1);
    }
    // The next block's box starts at this offset.
    job.row_offset += count * job.row_height;
    job.prepared_block_text = ruled ? blank_item_separator(passed) : passed;
}

void print_portrait_block_lines(PortraitRun& run, QString& text, int32_t level) {
    render::LabelJob& job = run.job();
    const bool tall = run.tall();
    const PreparedBlock block = apply_head_tags(text, level, run.run_datetime);
    // Wide and bold apply only on the tall format; 28x38 prints every row plain at 6 points.
    const bool wide = tall && block.kind == BlockKind::Wide;
    const bool bold = tall && (block.kind == BlockKind::Bold || wide);
    const int32_t points = !tall ? 6 : wide ? 14 : 8;
    const int32_t pitch = tall ? job.line_pitch : job.pitch_28x38;
    const int32_t x = job.portrait_origin_x + 20;

    RowBreaker rows(block.text, tall ? 30 : 36);
    render::UnderlineCarry underline;
    while (!rows.at_end()) {
        if (portrait_line_limit_passed(job, run.format)) {
            run.run.targets.show_message(kLineLimitMessage);
            // The unprinted rest goes back to the caller, and line_index stays on the row that did
            // not fit.
            text = rows.rest();
            return;
        }
        const QString row = rows.next_row();
        // Wide rows sit 20 lower than plain ones.
        const int32_t y = job.portrait_origin_y + (wide ? 22 : 2) + job.line_index * pitch;
        render::print_label_text(run.run, float(x), float(y), row, render::kLabelFace, bold ? 1 : 0, 0,
                                 points, &underline);
        // The barcode font inherits the size and weight of the last text printed.
        run.last_text_points = points;
        run.last_text_bold = bold;
        ++job.line_index;
    }
    // Matches the extra row that framing counted for a wide block.
    if (wide && !block.text.isEmpty()) ++job.line_index;
    text.clear();
}

}  // namespace compose
