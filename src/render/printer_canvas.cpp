#include "render/printer_canvas.h"

#include <QPainter>
#include <algorithm>

#include "platform/printer.h"

namespace render {

namespace {

using Kind = platform::LabelMarks::Kind;

// Half-width characters take half a cell, as the Shift-JIS byte counts have it.
bool half_width(QChar c) { return c.unicode() < 0x80 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F); }

}  // namespace

// The cell of each character that inks the page; the blanks the printer probe
// draws, and the padding users type, put nothing on the label.
void PrinterCanvas::note_text(double x, double y, const QString& text) {
    const double cell = font_points() * 20.0;
    double left = x;
    for (QChar c : text) {
        const double width = half_width(c) ? cell / 2 : cell;
        if (c != u' ' && c != QChar(0x3000) && c >= u' ')
            printer_.note_mark(QRectF(left, y, width, cell), Kind::Ink);
        left += width;
    }
}

bool PrinterCanvas::draw_text(double x, double y, const QString& text) {
    note_text(x, y, text);
    return PaintedCanvas::draw_text(x, y, text);
}

void PrinterCanvas::draw_text_row(const std::vector<PlacedText>& row) {
    for (const PlacedText& t : row) note_text(t.x, t.y, t.text);
    PaintedCanvas::draw_text_row(row);
}

void PrinterCanvas::draw_line(double x1, double y1, double x2, double y2, int width) {
    const double half_x = std::max(width, 1) * units_per_dot_x() / 2;
    const double half_y = std::max(width, 1) * units_per_dot_y() / 2;
    printer_.note_mark(
        QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized().adjusted(-half_x, -half_y, half_x, half_y),
        Kind::Ink);
    PaintedCanvas::draw_line(x1, y1, x2, y2, width);
}

// The label's only filled boxes are its barcode's bars.
void PrinterCanvas::fill_box(double x1, double y1, double x2, double y2) {
    printer_.note_mark(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), Kind::Bar);
    PaintedCanvas::fill_box(x1, y1, x2, y2);
}

bool PrinterCanvas::draw_picture(const QString& file, double x, double y, double width, double height) {
    const bool drawn = PaintedCanvas::draw_picture(file, x, y, width, height);
    if (drawn) printer_.note_mark(QRectF(x, y, width, height), Kind::Ink);
    return drawn;
}

// Turned text reads upwards from (x, y), its cells to the right of x.
void PrinterCanvas::draw_rotated_text(double x, double y, const QString& text, const QString& face,
                                      int height_dots, bool bold) {
    if (!text.trimmed().isEmpty()) {
        const double across = height_dots * units_per_dot_x();
        const double up = height_dots * units_per_dot_y() * static_cast<double>(text.size());
        printer_.note_mark(QRectF(x, y - up, across, up), Kind::Ink);
    }
    PaintedCanvas::draw_rotated_text(x, y, text, face, height_dots, bold);
}

bool PrinterCanvas::screens_pictures() const { return printer_.bilevel_dots(); }

bool PrinterCanvas::new_page() { return printer_.new_page(); }
bool PrinterCanvas::end_document() { return printer_.end_document(); }

QPainter* PrinterCanvas::begin_painting() {
    QPainter* p = printer_.painter();
    if (!p || !p->isActive()) return nullptr;
    return p;
}

void PrinterCanvas::end_painting(QPainter*) {}

double PrinterCanvas::units_per_dot_x() const { return twips_per_dot_x(printer_); }
double PrinterCanvas::units_per_dot_y() const { return twips_per_dot_y(printer_); }

// A point is 20 twips; the font's height runs down the page.
double PrinterCanvas::font_pixels(int points) const { return points * 20.0 / twips_per_dot_y(printer_); }

}  // namespace render
