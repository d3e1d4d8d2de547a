#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "render/label_canvas.h"

namespace render {

// The symbol as "0"/"1" modules ("1" dark): 95 for 13 characters, 81 for 8
// (14 light modules first, so an EAN-8 symbol sits in the middle of an EAN-13
// width), "10101010101" for any other length. A non-digit encodes as 0; no
// check digit is computed.
QString module_string(const QString& jan);
// Module m (1-based) belongs to a guard pattern of the symbol for this code length.
bool is_guard_module(int jan_length, int m);
// " dddddd ddddddd" for 13 characters, "   dddd dddd" for 8, "" otherwise.
QString barcode_digits_text(const QString& jan);

// The whole dots a module covers on the printer: the module's twips in dots,
// rounded (2 at 203 dpi, 3 at 300 and 305). Both painters print every module so.
int printed_module_dots(int32_t module, float twips_per_dot);
// How much smaller (or larger) the printed symbol is than the one its digits
// line was laid out for, `pitch` twips a module: the printed module over that
// pitch. Nothing on a head whose printed module, in the whole twips the layout
// counts, is `module` itself (203, 300, 305 and 600 dpi): those keep the line
// as labels in use have it.
std::optional<double> printed_digits_scale(int32_t module, double pitch, float twips_per_dot);
// Upright symbol, digits below; x is the left edge of module 1, y the top of the bars.
void draw_jan_barcode(LabelRun& run, double x, int32_t y, const QString& jan, int32_t module,
                      int32_t bar_height, int32_t guard_ext);
// Turned symbol, bars stacked upwards from y (module 1 lowest), digits to the right reading upwards.
void draw_jan_barcode_rotated(LabelRun& run, double x, int32_t y, const QString& jan, int32_t module,
                              int32_t bar_length, int32_t guard_ext);
// Where the turned symbol's bars went on the head: the middle of the printed
// centre guard (twips down the page) and the printed symbol's scale against
// its twips (printed_digits_scale), when it has one.
struct PrintedSymbol {
    double centre_guard = 0;
    std::optional<double> scale;
};
// The turned symbol's digits line. On the printer, given the printed symbol,
// the gap between the digit groups is centred on its centre guard instead of
// standing where y puts it, and the digits are sized by its scale.
void print_rotated_digits(LabelRun& run, float x, float y, const QString& text,
                          std::optional<PrintedSymbol> printed = std::nullopt);

}  // namespace render
