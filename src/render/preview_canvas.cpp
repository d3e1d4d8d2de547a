/*
 * Backs a preview with an off-screen RGB32 image. resize makes a new white image of at least 1 x 1
 * pixel from screen twips and keeps a user scale. units_per_dot divides that scale by the image's
 * pixels, and a QPainter owned by the canvas lives from begin_painting to end_painting.
 */
#include "render/preview_canvas.h"

#include <QPainter>

#include "platform/twips.h"

namespace render {

// Starts at a 1 x 1 image and scale, so the canvas is usable before the first real resize.
PreviewCanvas::PreviewCanvas() { resize(1, 1, 1, 1); }
PreviewCanvas::~PreviewCanvas() = default;

void PreviewCanvas::resize(int width_twips, int height_twips, int scale_width, int scale_height) {
    image_ = QImage(std::max(platform::px(width_twips), 1), std::max(platform::px(height_twips), 1),
                    QImage::Format_RGB32);
    image_.fill(Qt::white);
    scale_width_ = std::max(scale_width, 1);
    scale_height_ = std::max(scale_height, 1);
}

QPainter* PreviewCanvas::begin_painting() {
    painter_ = std::make_unique<QPainter>(&image_);
    // Gives null when the painter could not become active on the image.
    return painter_->isActive() ? painter_.get() : nullptr;
}

void PreviewCanvas::end_painting(QPainter*) { painter_.reset(); }

// For example, a scale of 2450 over a 350-pixel-wide image gives 7 units per pixel.
double PreviewCanvas::units_per_dot_x() const { return static_cast<double>(scale_width_) / image_.width(); }
double PreviewCanvas::units_per_dot_y() const { return static_cast<double>(scale_height_) / image_.height(); }

// The canvas's fonts are screen fonts: a point is 20 screen twips.
double PreviewCanvas::font_pixels(int points) const { return points * 20.0 / platform::kTwipsPerPixel; }

}  // namespace render
