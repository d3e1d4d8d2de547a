#pragma once

#include <QImage>
#include <memory>

#include "render/painted_canvas.h"

namespace render {

// A hidden picture canvas of a preview window: an off-screen image that keeps
// everything drawn on it, addressed in a user scale of about one label twip per
// unit. Its fonts are screen points, so the text writers double them.
class PreviewCanvas : public PaintedCanvas {
  public:
    PreviewCanvas();
    ~PreviewCanvas() override;
    // Box size in screen twips and the user scale; clears the image.
    void resize(int width_twips, int height_twips, int scale_width, int scale_height);
    const QImage& image() const { return image_; }
    int scale_width() const { return scale_width_; }
    int scale_height() const { return scale_height_; }
    PageRole role() const override { return kPreviewPageRole; }

  protected:
    QPainter* begin_painting() override;
    void end_painting(QPainter* painter) override;
    double units_per_dot_x() const override;
    double units_per_dot_y() const override;
    double font_pixels(int points) const override;

  private:
    QImage image_;
    std::unique_ptr<QPainter> painter_;
    int scale_width_ = 1;
    int scale_height_ = 1;
};

}  // namespace render
