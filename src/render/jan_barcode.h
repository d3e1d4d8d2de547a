#pragma once

#include <QString>
#include <cstdint>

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
// Twips per dot across / 4.721312: 1 on a 305 dpi printer.
float bar_width_divisor(float twips_per_dot_x);

// Where the printed symbol's first module starts when it is asked to start at `left`:
// moved by less than a dot where that keeps every bar on its fewest dots.
double printed_symbol_start(double left, float twips_per_dot_x, double pitch, double bar_width, int modules);
// Upright symbol, digits below; x is the left edge of module 1, y the top of the bars.
void draw_jan_barcode(LabelRun& run, double x, int32_t y, const QString& jan, int32_t module,
                      int32_t bar_height, int32_t guard_ext);
// Turned symbol, bars stacked upwards from y (module 1 lowest), digits to the right reading upwards.
void draw_jan_barcode_rotated(LabelRun& run, double x, int32_t y, const QString& jan, int32_t module,
                              int32_t bar_length, int32_t guard_ext);
// The turned symbol's digits line.
void print_rotated_digits(LabelRun& run, float x, float y, const QString& text);

}  // namespace render
