/*
 * Lays out one upright label in a fixed order of steps. It begins the run, paints the pictures,
 * draws a frame in the preview, sets the text origin, lays out the text blocks, adds the barcode
 * and recycle marks on tall labels, then finishes the run. set_label_origin must come before
 * compose_label_blocks because it resets line_index and the origin that the blocks advance from.
 * The barcode and marks come after the blocks because they read the text bottom that the blocks
 * leave behind.
 */
#include "compose/portrait_composer.h"

#include "compose/block_engine.h"
#include "compose/portrait_marks.h"
#include "render/label_lines.h"

namespace compose {
namespace {

// Keeps the previous origin in saved_origin_x/y before moving it. On a printed 28x38 label without
// model 2130, y 50 becomes 20 and x 10 becomes 140. With model 2130, x 150 becomes 100 and y is
// left as it was.
void set_label_origin(PortraitRun& r) {
    render::LabelJob& job = r.job();
    const bool m2130 = job.model_2130 == 1;
    const bool small = r.format == render::LabelFormat::Small28x38;
    r.saved_origin_x = job.portrait_origin_x;
    r.saved_origin_y = job.portrait_origin_y;
    if (!r.page().printer_page) {
        const render::LabelGeometry& g = r.geometry();
        job.portrait_origin_x = g.preview_origin_x;
        job.portrait_origin_y = g.preview_origin_y + (m2130 ? g.preview_origin_y_2130_extra : 0);
    } else if (small) {
        if (job.portrait_origin_y > 30 && !m2130) job.portrait_origin_y -= 30;
        if (job.portrait_origin_x > 100 && m2130) job.portrait_origin_x -= 50;
        job.portrait_origin_x += m2130 ? 0 : 130;
    }
    job.line_index = 0;
    // Keeps the first row from going above the top edge: with row_offset 20 and origin_y -40,
    // origin_y becomes -20.
    if (job.portrait_origin_y + job.row_offset < 0) job.portrait_origin_y = -job.row_offset;
}

}  // namespace

void compose_portrait_label(render::LabelRun& run) {
    render::LabelJob& job = run.job;
    const auto format = job.format();
    // Draws nothing at all when there is no format or the format is the landscape one.
    if (!format || *format == render::LabelFormat::Landscape65x45) return;

    PortraitRun r(run, *format);
    begin_label_run(r);

    const bool previewing = !r.page().printer_page;
    if (previewing) {
        // This x holds only while the pictures paint, because set_label_origin later takes the
        // preview origin from the geometry.
        job.portrait_origin_x = 40;
        if (render::PreviewTarget* preview = render::preview_target(run)) preview->show();
    }
    paint_label_pictures(r);
    if (previewing && !r.tall()) {
        // The frame is 1630 high, or 1480 when model_2130 is 1.
        const int32_t h = 1630 - 150 * job.model_2130;
        render::draw_label_line(run, 0, 0, 2150, 0, 1);
        render::draw_label_line(run, 0, 0, 0, h, 1);
        render::draw_label_line(run, 2150, 0, 2150, h, 1);
        render::draw_label_line(run, 0, h, 2150, h, 1);
    }

    set_label_origin(r);
    compose_label_blocks(r);

    if (r.tall()) {
        place_portrait_barcode(r);
        draw_recycle_marks(r);
    }
    finish_label_run(r);
}

}  // namespace compose
