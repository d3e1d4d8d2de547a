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
// Upright symbol, digits below; x is the left edge of module 1, y the top of the bars.
void draw_jan_barcode(LabelRun& run, double x, int32_t y, const QString& jan, int32_t module,
                      int32_t bar_height, int32_t guard_ext);
// Turned symbol, bars stacked upwards from y (module 1 lowest), digits to the right reading upwards.
void draw_jan_barcode_rotated(LabelRun& run, double x, int32_t y, const QString& jan, int32_t module,
                              int32_t bar_length, int32_t guard_ext);
// The turned symbol's digits line. On the printer, given the printed centre
// guard's middle (twips down the page), the gap between the digit groups is
// centred on it instead of standing where y puts it.
void print_rotated_digits(LabelRun& run, float x, float y, const QString& text,
                          std::optional<double> printed_centre_guard = std::nullopt);

}  // namespace render
