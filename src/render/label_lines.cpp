/*
 * Draws ruled lines and pictures on the run's page-1 canvas, and builds picture file names by
 * appending ".bmp" to a format name or a registration number. Both drawing functions fetch the
 * canvas through page1_canvas and do nothing when there is none.
 */
#include "render/label_lines.h"

namespace render {

QString label_format_image_file(LabelFormat format) {
    return label_format_name(format) + QStringLiteral(".bmp");
}

QString product_image_file(const QString& registration_number) {
    return registration_number + QStringLiteral(".bmp");
}

void draw_label_line(LabelRun& run, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width) {
    LabelCanvas* canvas = page1_canvas(run);
    if (!canvas) return;
    canvas->draw_line(x1, y1, x2, y2, static_cast<int16_t>(width));
}

bool paint_label_image(LabelRun& run, const QString& path) {
    const auto format = run.job.format();
    LabelCanvas* canvas = page1_canvas(run);
    if (!format || !canvas) return true;
    const LabelGeometry& g = label_geometry(*format);
    // The printer page takes the format's print rectangle; every other canvas takes the preview
    // rectangle.
    const PictureRect& rect = canvas->role().printer_page ? g.picture_print : g.picture_preview;
    const double x = run.job.portrait_origin_x + rect.x_from_origin;
    // A rectangle with a fixed y ignores the job's portrait origin y; x always starts from the
    // portrait origin.
    const double y = rect.fixed_y ? *rect.fixed_y : run.job.portrait_origin_y;
    return canvas->draw_picture(path, x, y, rect.width, rect.height);
}

}  // namespace render
