#pragma once

#include "render/label_marks.h"
#include "render/painted_canvas.h"

namespace print {
class PrinterSession;
}

namespace render {

// The current printer's page. The document begins at the first drawing call
// (the session does that), so settings made before it take effect.
class PrinterCanvas : public PaintedCanvas {
  public:
    explicit PrinterCanvas(print::PrinterSession& printer) : printer_(printer) {}
    bool new_page() override;
    DocumentEnd end_document() override;
    print::PrinterSession& session() { return printer_; }
    CanvasGrid grid() const override;
    PageRole role() const override { return kPrinterPageRole; }

    // Each mark is noted before it is drawn, so a label that misses its page is never sent.
    bool draw_text(double x, double y, const QString& text) override;
    void draw_text_row(const std::vector<PlacedText>& row) override;
    void draw_line(double x1, double y1, double x2, double y2, int width) override;
    void fill_box(double x1, double y1, double x2, double y2) override;
    bool draw_picture(const QString& file, double x, double y, double width, double height) override;
    void draw_rotated_text(double x, double y, const QString& text, const QString& face, int height_dots,
                           bool bold) override;

  protected:
    QPainter* begin_painting() override;
    void end_painting(QPainter* painter) override;
    double units_per_dot_x() const override;
    double units_per_dot_y() const override;
    double font_pixels(int points) const override;
    int bold_by_dots() const override { return 1; }
    bool screens_pictures() const override;

  private:
    void note_text(double x, double y, const QString& text);
    void note(const QRectF& twips, LabelMarks::Kind kind);
    // Begins the document when it has not begun, and the marks of its first page with it.
    QPainter* begin_document();
    QSizeF page_twips() const;

    print::PrinterSession& printer_;
    bool marking_ = false;  // the document has begun; its marks are being noted
    LabelMarks marks_;
};

}  // namespace render
