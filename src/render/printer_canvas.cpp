#include "render/printer_canvas.h"

#include <QPainter>

#include "platform/printer.h"

namespace render {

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
