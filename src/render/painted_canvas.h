#pragma once

#include <QFont>
#include <QString>

#include "render/label_canvas.h"

class QFontMetricsF;
class QPaintDevice;
class QPainter;

namespace render {

// What the printer page and the preview canvases share: label twips mapped onto
// device dots, boxes on whole dots, text placed by its top-left corner.
class PaintedCanvas : public LabelCanvas {
  public:
    void set_font(const QString& face, int points, bool bold, bool italic, bool underline) override;
    bool underline() const override { return font_.underline(); }
    void set_underline(bool on) override { font_.setUnderline(on); }
    void set_font_transparent(bool transparent) override { transparent_ = transparent; }
    bool draw_text(double x, double y, const QString& text) override;
    void draw_text_row(const std::vector<PlacedText>& row) override;
    void draw_line(double x1, double y1, double x2, double y2, int width) override;
    void fill_box(double x1, double y1, double x2, double y2) override;
    bool draw_picture(const QString& file, double x, double y, double width, double height) override;
    void draw_rotated_text(double x, double y, const QString& text, const QString& face, int height_dots,
                           bool bold) override;
    double rotated_text_advance(const QString& text, const QString& face, int height_dots,
                                bool bold) override;

    const QFont& font() const { return font_; }
    int font_points() const { return points_; }
    bool transparent() const { return transparent_; }

  protected:
    // The painter for one operation, or nullptr when the device cannot be drawn on.
    virtual QPainter* begin_painting() = 0;
    virtual void end_painting(QPainter* painter) = 0;
    virtual double units_per_dot_x() const = 0;
    virtual double units_per_dot_y() const = 0;
    // The pixel size of a font of this many points on the device.
    virtual double font_pixels(int points) const = 0;
    // A bold face that the font lacks is drawn as the regular glyph twice, the
    // second this many device dots to the right, when not 0; at 0 the font
    // engine fakes the bold itself.
    virtual int bold_by_dots() const { return 0; }
    // Pictures are screened onto black and white dots by the painter itself.
    virtual bool screens_pictures() const { return false; }

  private:
    QFont rotated_font(const QString& face, int height_dots, bool bold, const QPaintDevice* device) const;
    double rotated_advance(const QFontMetricsF& metrics, QChar c, bool bold) const;
    // Set up by begin_text: the painter for text in the current font, the
    // font's ascent on it, and how far across a second drawing of each glyph
    // goes (0: none).
    struct TextPen {
        QPainter* painter = nullptr;
        double ascent = 0;
        QFont font;
        int second_dx = 0;
    };
    TextPen begin_text();
    void end_text(const TextPen& pen);

    QFont font_;
    int points_ = 0;
    bool transparent_ = true;
};

}  // namespace render
