#include "compose/portrait_composer.h"

#include <QFile>
#include <algorithm>

#include "compose/block_walk.h"
#include "compose/expiry_line.h"
#include "compose/portrait_blocks.h"
#include "compose/portrait_marks.h"
#include "compose/row_breaker.h"
#include "platform/printer.h"
#include "render/label_lines.h"
#include "render/label_text.h"
#include "render/paper_switch.h"

namespace compose {
namespace {

// The run paints a picture only when its file opens; a picture that then fails to
// paint is left out as well.
void paint_picture_if_readable(render::LabelRun& run, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    file.close();
    render::paint_label_image(run, path);
}

void set_label_origin(PortraitRun& r) {
    render::LabelJob& job = r.job();
    const bool m2130 = job.model_2130 == 1;
    const bool small = r.format == render::LabelFormat::Small28x38;
    r.saved_origin_x = job.portrait_origin_x;
    r.saved_origin_y = job.portrait_origin_y;
    if (!job.printing()) {
        job.portrait_origin_x = 40;
        job.portrait_origin_y = 50 + (m2130 && small ? 60 : 0);
    } else if (small) {
        if (job.portrait_origin_y > 30 && !m2130) job.portrait_origin_y -= 30;
        if (job.portrait_origin_x > 100 && m2130) job.portrait_origin_x -= 50;
        job.portrait_origin_x += m2130 ? 0 : 130;
    }
    job.line_index = 0;
    if (job.portrait_origin_y + job.row_offset < 0) job.portrait_origin_y = -job.row_offset;
}

class PortraitBlocks : public BlockVisitor {
  public:
    explicit PortraitBlocks(PortraitRun& run) : r_(run) {}

    void block(const render::LabelBlock& block, const QString& text) override {
        render::LabelJob& job = r_.job();
        QString follow_on;
        if (block.number == 5) {
            expiry_title_start_ = job.line_index;
            // Made before the title is framed, so that the title's box holds it.
            expiry_ = make_expiry_line(job.label_fields, r_.run_datetime);
            if (expiry_.days_out_of_range) r_.run.targets.show_message(kExpiryDaysOutOfRangeMessage);
            follow_on = expiry_.text;
        }
        QString copy = text;
        if (r_.tall()) {
            const int32_t top = job.portrait_origin_y + job.row_offset;
            const bool ruled = render::ruled_line_flags::ruled(job.label_fields[render::slot::ruled_lines],
                                                               block.ruled_position) &&
                               (block.number <= 2 ? top >= 0 : top > 0);
            frame_portrait_block(r_, copy, ruled ? block.head_tag_level : render::no_frame_level,
                                 block.head_tag_level, follow_on);
            copy = job.prepared_block_text;
        }
        print_portrait_block_lines(r_, copy, block.head_tag_level);
    }

    void expiry_line() override {
        render::LabelJob& job = r_.job();
        // The date joins the title's last line, but only a line the title printed:
        // an empty title, or one the line limit stopped, leaves the line above alone.
        if (job.line_index > expiry_title_start_) --job.line_index;
        QString text = expiry_.text;
        print_portrait_block_lines(r_, text, render::kHeadTagBold);
    }

  private:
    PortraitRun& r_;
    int32_t expiry_title_start_ = 0;
    ExpiryLine expiry_;
};

}  // namespace

void compose_portrait_label(render::LabelRun& run) {
    render::LabelJob& job = run.job;
    const auto format = job.format();
    if (!format || *format == render::LabelFormat::Landscape65x45) return;

    PortraitRun r(run, *format);
    job.row_offset = -14;
    job.row_height = 200;
    job.char_pitch = 74;
    job.line_pitch = render::ruled_line_flags::line_pitch(job.label_fields[render::slot::ruled_lines]);
    job.pitch_28x38 = 135;
    r.run_datetime = job.base_datetime;
    r.label_font_size = r.tall() ? 8 : 6;

    job.model_2130 = render::model_2130_portrait(run.printer.device_name());
    render::label_paper_switch(run);

    if (job.printing() && job.collate_copies == QStringLiteral("しない")) {
        // The driver's copy count is 16 bits wide; more copies than it holds are
        // capped rather than wrapped into a negative count.
        run.printer.set_copies(std::clamp<int32_t>(job.print_count, 1, 32767));
    }

    if (!job.printing()) {
        job.portrait_origin_x = 40;
        if (render::PreviewTarget* preview = render::preview_target(run)) preview->show();
    }
    paint_picture_if_readable(run, render::label_format_image_file(r.format));
    paint_picture_if_readable(
        run, render::product_image_file(job.label_fields[render::slot::registration_number]));
    if (!job.printing() && !r.tall()) {
        const int32_t h = 1630 - 150 * job.model_2130;
        render::draw_label_line(run, 0, 0, 2150, 0, 1);
        render::draw_label_line(run, 0, 0, 0, h, 1);
        render::draw_label_line(run, 2150, 0, 2150, h, 1);
        render::draw_label_line(run, 0, h, 2150, h, 1);
    }

    set_label_origin(r);
    split_ingredients(job);
    PortraitBlocks blocks(r);
    walk_label_blocks(label_block_texts(job), r.tall() ? 11 : 10, blocks);

    if (r.tall()) {
        place_portrait_barcode(r);
        draw_recycle_marks(r);
    }
    finish_portrait_label(r);
}

void finish_portrait_label(PortraitRun& r) {
    render::LabelJob& job = r.job();
    const bool split = job.ingredients_split == 1;
    const QStringList lines =
        split ? break_continuation_lines(job.label_fields[render::slot::ingredients_after_split],
                                         r.tall() ? 30 : 36)
              : QStringList();
    const int32_t pitch = r.tall() ? job.line_pitch : job.pitch_28x38;
    const auto write_lines = [&](bool page2) {
        for (int k = 0; k < lines.size(); ++k) {
            const float x = float(job.portrait_origin_x + 2);
            const float y = float(job.portrait_origin_y + 2 + k * pitch);
            if (page2) {
                render::print_label_text_page2(r.run, x, y, lines[k], render::kLabelFace, 0, 0,
                                               r.label_font_size);
            } else {
                render::print_label_text(r.run, x, y, lines[k], render::kLabelFace, 0, 0, r.label_font_size);
            }
        }
    };

    if (!job.printing()) {
        if (render::PreviewTarget* preview = render::preview_target(r.run)) {
            preview->clear_view(1);
            preview->copy_page_to_view(1);
            if (split) write_lines(true);
            preview->clear_view(2);
            preview->copy_page_to_view(2);
            preview->set_continuation_notice(split);
        }
    } else if (split) {
        if (render::LabelCanvas* canvas = render::page1_canvas(r.run)) canvas->new_page();
        write_lines(false);
    }
    job.portrait_origin_x = r.saved_origin_x;
    job.portrait_origin_y = r.saved_origin_y;
}

}  // namespace compose
