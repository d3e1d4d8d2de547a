#include "compose/block_engine.h"

#include <algorithm>

#include "compose/block_text.h"
#include "compose/block_walk.h"
#include "compose/expiry_line.h"
#include "compose/row_breaker.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "print/printer.h"
#include "render/label_lines.h"
#include "render/label_text.h"
#include "render/paper_switch.h"

namespace compose {
namespace {

// The title cell: its side line stands in the blank that replaces the separator.
constexpr int32_t kTitleCellLeft = 30;
constexpr int32_t kTitleCellPerByte = 76;
constexpr double kWideTitleCellFactor = 1.7;

// The run paints a picture only when its file opens; a picture that then fails to
// paint is left out as well.
void paint_picture_if_readable(render::LabelRun& run, const QString& path) {
    if (!platform::file_opens(path)) return;
    render::paint_label_image(run, path);
}

class LabelBlocks : public BlockVisitor {
  public:
    explicit LabelBlocks(ComposerRun& run) : r_(run) {}

    void block(const render::LabelBlock& block, const QString& text) override {
        render::LabelJob& job = r_.job();
        const render::LabelGeometry& g = r_.geometry();
        QString follow_on;
        if (block.number == 5) {
            expiry_title_start_ = job.line_index;
            // Made before the title is framed, so that the title's box holds it.
            expiry_ = make_expiry_line(job.label_fields, r_.run_datetime);
            if (expiry_.days_out_of_range) r_.run.targets.show_message(kExpiryDaysOutOfRangeMessage);
            follow_on = expiry_.text;
        }
        QString copy = text;
        if (g.box_right_edge > 0) {
            const int32_t top = r_.origin_y() + job.row_offset;
            const bool at_top_too = g.first_blocks_ruled_at_top && block.number <= 2;
            const bool ruled = render::ruled_line_flags::ruled(job.label_fields[render::slot::ruled_lines],
                                                               block.ruled_position) &&
                               (at_top_too ? top >= 0 : top > 0);
            frame_label_block(r_, copy, ruled ? block.head_tag_level : render::no_frame_level,
                              block.head_tag_level, follow_on);
            copy = job.prepared_block_text;
        }
        print_label_block_lines(r_, copy, block.head_tag_level);
    }

    void expiry_line() override {
        render::LabelJob& job = r_.job();
        // The date joins the title's last line, but only a line the title printed:
        // an empty title, or one the line limit stopped, leaves the line above alone.
        if (job.line_index > expiry_title_start_) --job.line_index;
        QString text = expiry_.text;
        print_label_block_lines(r_, text, render::kHeadTagBold);
    }

  private:
    ComposerRun& r_;
    int32_t expiry_title_start_ = 0;
    ExpiryLine expiry_;
};

}  // namespace

int row_full_at(const ComposerRun& run) {
    const int limit = render::wrap_limit(run.format, run.right_column);
    return run.geometry().row_full_past_limit ? limit + 1 : limit;
}

int32_t box_right_edge(const ComposerRun& run) {
    const render::LabelGeometry& g = run.geometry();
    return run.right_column ? g.box_right_edge_right_column : g.box_right_edge;
}

bool label_line_limit_passed(const render::LabelJob& job, render::LabelFormat format) {
    const render::LabelGeometry& g = render::label_geometry(format);
    if (job.model_2130 == 1) {
        return job.line_index > g.line_limit_2130 ||
               (job.line_pitch == 200 && job.line_index > g.line_limit_2130_at_200);
    }
    return g.line_limit > 0 && job.line_index > g.line_limit;
}

void frame_label_block(ComposerRun& run, QString& text, int32_t level, int32_t head_tag_level,
                       const QString& follow_on) {
    render::LabelJob& job = run.job();
    const render::LabelGeometry& g = run.geometry();
    const QString passed = text;
    text.clear();
    const bool ruled = level != render::no_frame_level;
    const bool m2130 = job.model_2130 == 1;
    const int32_t x = run.origin_x();
    const int32_t top = run.origin_y() + job.row_offset;
    const int32_t right = x + box_right_edge(run);
    const int full_at = row_full_at(run);
    // On "2130" printers the upright label's driver refuses to draw below its
    // drawing limit, so lines there are left out.
    const auto drawable = [&](int32_t lowest) {
        return !(m2130 && g.drawing_limit_2130 > 0 && lowest >= g.drawing_limit_2130);
    };

    const PreparedBlock measured = apply_head_tags(passed, head_tag_level, run.run_datetime);
    const bool wide = g.wide_points > 0 && measured.kind == BlockKind::Wide;
    const int b = item_name_bytes(measured.text);
    if (ruled && b > 0) {
        const int32_t xt =
            wide ? x + kTitleCellLeft +
                       int32_t(platform::int_floor(double(kTitleCellPerByte) * b * kWideTitleCellFactor))
                 : x + kTitleCellLeft + kTitleCellPerByte * b;
        const int32_t yb = top + (wide ? 2 : 1) * job.row_height;
        if (drawable(yb)) {
            render::draw_label_line(run.run, x, yb, xt, yb, 1);
            render::draw_label_line(run.run, xt, top, xt, yb, 1);
        }
    }
    if (ruled && drawable(top)) render::draw_label_line(run.run, x, top, right, top, 1);

    // The rows the printer will fill: its text after the separator is blanked
    // (same width) and the head tags are applied.
    const QString printed =
        apply_head_tags(ruled ? blank_item_separator(passed) : passed, head_tag_level, run.run_datetime).text;
    RowBreaker rows(printed, full_at);
    int32_t count = 0;
    while (!rows.at_end()) {
        rows.next_row();
        ++count;
        if (m2130 && job.line_index + count > g.frame_row_limit_2130 && !rows.at_end()) break;
    }
    // A tag with no text after it prints nothing, so it gets no wide row either.
    if (wide && !printed.isEmpty()) ++count;
    // The expiry line starts on the title's last row (on a row of its own when the
    // title prints none) and may run on: the box holds it as well.
    if (!follow_on.isEmpty()) {
        const QString follow = apply_head_tags(follow_on, render::kHeadTagBold, {}).text;
        const auto follow_rows = int32_t(break_rows(follow, full_at).size());
        count = count == 0 ? follow_rows : std::max(count, count - 1 + follow_rows);
    }

    const int32_t bottom = top + count * job.row_height;
    if (ruled && drawable(bottom)) {
        render::draw_label_line(run.run, x, bottom, right, bottom, 1);
        render::draw_label_line(run.run, x, top, x, bottom, 1);
        render::draw_label_line(run.run, right, top, right, bottom, 1);
    }
    job.row_offset += count * job.row_height;
    job.prepared_block_text = ruled ? blank_item_separator(passed) : passed;
}

void print_label_block_lines(ComposerRun& run, QString& text, int32_t level) {
    render::LabelJob& job = run.job();
    const render::LabelGeometry& g = run.geometry();
    const PreparedBlock block = apply_head_tags(text, level, run.run_datetime);
    // Where a format has no 14-point text it prints every kind plain.
    const bool emphasis = g.wide_points > 0;
    const bool wide = emphasis && block.kind == BlockKind::Wide;
    const bool bold = emphasis && (block.kind == BlockKind::Bold || wide);
    const int32_t points = wide ? g.wide_points : g.text_points;
    const int32_t pitch = g.uses_line_pitch ? job.line_pitch : job.pitch_28x38;
    const int32_t x = run.origin_x() + 20;

    RowBreaker rows(block.text, row_full_at(run));
    render::UnderlineCarry underline;
    while (!rows.at_end()) {
        if (label_line_limit_passed(job, run.format)) {
            run.run.targets.show_message(kLineLimitMessage);
            text = rows.rest();
            return;
        }
        const QString row = rows.next_row();
        const int32_t y = run.origin_y() + (wide ? 22 : 2) + job.line_index * pitch;
        render::print_label_text(run.run, float(x), float(y), row, render::kLabelFace, bold ? 1 : 0, 0,
                                 points, &underline);
        run.last_text_points = points;
        run.last_text_bold = bold;
        ++job.line_index;
    }
    // 14-point text takes two lines; its box counted the second one.
    if (wide && !block.text.isEmpty()) ++job.line_index;
    text.clear();
}

void begin_label_run(ComposerRun& r) {
    render::LabelJob& job = r.job();
    render::LabelRun& run = r.run;
    job.row_offset = -14;
    job.row_height = 200;
    job.char_pitch = 74;
    job.line_pitch = render::ruled_line_flags::line_pitch(job.label_fields[render::slot::ruled_lines]);
    job.pitch_28x38 = 135;
    r.run_datetime = job.base_datetime;
    r.label_font_size = r.geometry().text_points;

    // The upright scan stops at a "412v" before any "2130"; the turned one does not.
    const QString device = run.printer.device_name();
    // Every print run starts upright, whatever the run before it left (the
    // turned composer turns its print runs after the paper switch), so the page
    // is measured and printed the way this run means it. A preview leaves the
    // printer alone.
    const render::PageRole page = r.page();
    if (page.printer_page) run.printer.set_portrait();
    job.model_2130 = r.turned() ? render::model_2130_landscape(device) : render::model_2130_portrait(device);
    render::label_paper_switch(run);

    if (page.printer_page && job.collate_copies == QStringLiteral("しない")) {
        // The driver's copy count is 16 bits wide; more copies than it holds are
        // capped rather than wrapped into a negative count.
        run.printer.set_copies(std::clamp<int32_t>(job.print_count, 1, 32767));
    }
}

void paint_label_pictures(ComposerRun& r) {
    paint_picture_if_readable(r.run, render::label_format_image_file(r.format));
    paint_picture_if_readable(
        r.run, render::product_image_file(r.job().label_fields[render::slot::registration_number]));
}

void compose_label_blocks(ComposerRun& r) {
    split_ingredients(r.job());
    LabelBlocks blocks(r);
    walk_label_blocks(label_block_texts(r.job()), r.geometry().last_block, blocks);
}

void finish_label_run(ComposerRun& r) {
    render::LabelJob& job = r.job();
    const render::LabelGeometry& g = r.geometry();
    const bool split = job.ingredients_split == 1;
    const QStringList lines =
        split ? break_continuation_lines(job.label_fields[render::slot::ingredients_after_split],
                                         g.continuation_line_bytes)
              : QStringList();
    const int32_t pitch = g.uses_line_pitch ? job.line_pitch : job.pitch_28x38;
    const auto write_lines = [&](bool page2) {
        for (int k = 0; k < lines.size(); ++k) {
            const float x = float(r.origin_x() + 2);
            const float y = float(r.origin_y() + 2 + k * pitch);
            if (page2) {
                render::print_label_text_page2(r.run, x, y, lines[k], render::kLabelFace, 0, 0,
                                               r.label_font_size);
            } else {
                render::print_label_text(r.run, x, y, lines[k], render::kLabelFace, 0, 0, r.label_font_size);
            }
        }
    };

    if (!r.page().printer_page) {
        if (render::PreviewTarget* preview = render::preview_target(r.run)) {
            preview->clear_view(1);
            preview->copy_page_to_view(1);
            if (split) write_lines(true);
            preview->clear_view(2);
            preview->copy_page_to_view(2);
            preview->set_continuation_notice(split);
            if (r.turned()) preview->set_page_toggle_enabled(split);
        }
    } else if (split) {
        if (render::LabelCanvas* canvas = render::page1_canvas(r.run)) canvas->new_page();
        write_lines(false);
    }
    r.origin_x() = r.saved_origin_x;
    r.origin_y() = r.saved_origin_y;
}

}  // namespace compose
