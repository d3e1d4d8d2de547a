#pragma once

#include <QString>
#include <cstdint>

#include "render/label_canvas.h"

namespace render {

// One straight black ruled line on the run's page-1 canvas; width in device dots.
void draw_label_line(LabelRun& run, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width);

// Paints a BMP stretched into the format's picture rectangle at the job's
// portrait origin. false when the picture cannot be loaded or painted (the
// composers go on without it); a job of no known format draws nothing and is no failure.
bool paint_label_image(LabelRun& run, const QString& path);

// The frame picture of a format: "65×45(タテ).bmp" and so on.
QString label_format_image_file(LabelFormat format);
// The product's picture: its registration number followed by ".bmp".
QString product_image_file(const QString& registration_number);

}  // namespace render
