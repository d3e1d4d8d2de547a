#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "render/label_canvas.h"

// A JAN symbol in three steps: encode (the code's modules, guards and digit
// groups), place (bars and digits on the canvas's own grid from one module
// pitch), draw (what place gave, through the canvas).
namespace render {

// The labels' module and guard extension, in twips, for both symbols.
inline constexpr int32_t kJanModule = 14;
inline constexpr int32_t kJanGuardExtension = 40;

// The symbol as "0"/"1" modules ("1" dark): 95 for 13 characters, 81 for 8
// (14 light modules first, so an EAN-8 symbol sits in the middle of an EAN-13
// width), "10101010101" for any other length. A non-digit encodes as 0; no
// check digit is computed.
QString module_string(const QString& jan);
// Module m (1-based) belongs to a guard pattern of the symbol for this code length.
bool is_guard_module(int jan_length, int m);
// " dddddd ddddddd" for 13 characters, "   dddd dddd" for 8, "" otherwise.
QString barcode_digits_text(const QString& jan);

// The whole dots a module covers on a grid of that many twips a dot: the
// module's twips in dots, rounded (2 at 203 dpi, 3 at 300 and 305).
int printed_module_dots(int32_t module, double twips_per_dot);

// Where a symbol goes: upright, x is the left edge of module 1 and y the top of
// the bars, which reach `bar_extent` down; turned, the bars run `bar_extent`
// across from x and module 1, the lowest, lies at y.
struct JanRequest {
    double x = 0;
    int32_t y = 0;
    QString jan;
    int32_t module = kJanModule;
    int32_t bar_extent = 0;
    int32_t guard_ext = kJanGuardExtension;
    bool turned = false;
    // Upright, the x the bars must end before (what stands beside the symbol); 0: the page's edge.
    double room_end = 0;
};

// A bar as fill_box takes it, in label twips.
struct JanBar {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// The digits line: upright, where the text writer starts it and its size in
// points; turned, the corner draw_rotated_text takes and the cell height in
// the canvas's dots.
struct JanDigits {
    double x = 0;
    double y = 0;
    QString text;
    int size = 0;
    bool bold = false;
    // On a head too coarse for the outline font: each digit as filled boxes of
    // whole dots in label twips, drawn instead of the text.
    std::vector<JanBar> boxes;
};
struct PlacedJan {
    std::vector<JanBar> bars;
    JanDigits digits;
    int module_dots = 0;  // each module's dots on a whole-dot grid; 0 off one
    // Upright, the x where the printed bars and digits end.
    double end = 0;
};

// How far a turned text reaches along its line on the canvas, in twips.
using TurnedAdvance = std::function<double(const QString& text, int height, bool bold)>;

// The symbol on `grid`: on whole dots every module is the same whole number of
// dots on a pitch of whole dots and the digits follow the printed bars; off
// them the layout's twips stand as they are. char_pitch is the job's, which
// the upright digits are written at.
PlacedJan place_jan_barcode(const JanRequest& request, const CanvasGrid& grid, int32_t char_pitch,
                            const TurnedAdvance& advance);

// Draws the symbol through the canvas the run picks for it: upright on the
// portrait page, turned on the landscape one. Gives back, upright, the x where
// the printed bars and digits end (0 turned).
double draw_jan_barcode(LabelRun& run, const JanRequest& request);

}  // namespace render
