#include "render/printer_canvas.h"

#include <QPainter>
#include <algorithm>

#include "print/printer.h"
#include "render/print_refusals.h"

namespace render {

namespace {

using Kind = LabelMarks::Kind;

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
        if (c != u' ' && c != QChar(0x3000) && c >= u' ') note(QRectF(left, y, width, cell), Kind::Ink);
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
    note(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized().adjusted(-half_x, -half_y, half_x, half_y),
         Kind::Ink);
    PaintedCanvas::draw_line(x1, y1, x2, y2, width);
}

// The label's only filled boxes are its barcode's bars.
void PrinterCanvas::fill_box(double x1, double y1, double x2, double y2) {
    note(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), Kind::Bar);
    PaintedCanvas::fill_box(x1, y1, x2, y2);
}

bool PrinterCanvas::draw_picture(const QString& file, double x, double y, double width, double height) {
    const bool drawn = PaintedCanvas::draw_picture(file, x, y, width, height);
    if (drawn) note(QRectF(x, y, width, height), Kind::Ink);
    return drawn;
}

// Turned text reads upwards from (x, y), its cells to the right of x.
void PrinterCanvas::draw_rotated_text(double x, double y, const QString& text, const QString& face,
                                      int height_dots, bool bold) {
    if (!text.trimmed().isEmpty()) {
        const double across = height_dots * units_per_dot_x();
        const double up = height_dots * units_per_dot_y() * static_cast<double>(text.size());
        note(QRectF(x, y - up, across, up), Kind::Ink);
    }
    PaintedCanvas::draw_rotated_text(x, y, text, face, height_dots, bold);
}

bool PrinterCanvas::screens_pictures() const { return printer_.bilevel_dots(); }

QSizeF PrinterCanvas::page_twips() const {
    return QSizeF(printer_.page_width_twips(), printer_.page_height_twips());
}

QPainter* PrinterCanvas::begin_document() {
    QPainter* p = printer_.painter();
    if (p && !marking_) {
        marks_.clear();
        marks_.begin_page(page_twips());
        marking_ = true;
    }
    return p;
}

void PrinterCanvas::note(const QRectF& twips, Kind kind) {
    if (begin_document()) marks_.mark(twips, kind);
}

bool PrinterCanvas::new_page() {
    if (!begin_document()) return false;
    marks_.begin_page(page_twips());
    return printer_.new_page();
}

// Whatever the job would send, a label that misses its page is not sent; a
// job the session itself refused keeps the session's reason.
DocumentEnd PrinterCanvas::end_document() {
    const LabelMarks::Verdict verdict = marking_ ? marks_.verdict() : LabelMarks::Verdict::Fine;
    marking_ = false;
    marks_.clear();
    const auto told = [](const print::JobOutcome& outcome) {
        return DocumentEnd{outcome.sent, outcome.refusal ? refusal_message(*outcome.refusal) : QString()};
    };
    if (verdict == LabelMarks::Verdict::Fine) return told(printer_.end_document());
    const print::JobOutcome dropped = printer_.discard_document();
    if (dropped.refusal) return told(dropped);
    return {false,
            verdict == LabelMarks::Verdict::Blank ? label_off_page_message() : barcode_off_page_message()};
}

QPainter* PrinterCanvas::begin_painting() {
    QPainter* p = begin_document();
    if (!p || !p->isActive()) return nullptr;
    return p;
}

void PrinterCanvas::end_painting(QPainter*) {}

// The head's own dots, which every bar and every printed module lands on whole.
CanvasGrid PrinterCanvas::grid() const {
    const QSizeF page = page_twips();
    return {units_per_dot_x(), units_per_dot_y(), true, page.width(), page.height()};
}

double PrinterCanvas::units_per_dot_x() const { return twips_per_dot_x(printer_); }
double PrinterCanvas::units_per_dot_y() const { return twips_per_dot_y(printer_); }

// A point is 20 twips; the font's height runs down the page.
double PrinterCanvas::font_pixels(int points) const { return points * 20.0 / twips_per_dot_y(printer_); }

}  // namespace render
