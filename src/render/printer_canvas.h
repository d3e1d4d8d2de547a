#pragma once

#include "render/painted_canvas.h"

namespace platform {
class PrinterSession;
}

namespace render {

// The current printer's page. The document begins at the first drawing call
// (the session does that), so settings made before it take effect.
class PrinterCanvas : public PaintedCanvas {
  public:
    explicit PrinterCanvas(platform::PrinterSession& printer) : printer_(printer) {}
    bool new_page() override;
    bool end_document() override;
    platform::PrinterSession& session() { return printer_; }

  protected:
    QPainter* begin_painting() override;
    void end_painting(QPainter* painter) override;
    double units_per_dot_x() const override;
    double units_per_dot_y() const override;
    double font_pixels(int points) const override;
    int bold_by_dots() const override { return 1; }

  private:
    platform::PrinterSession& printer_;
};

}  // namespace render
