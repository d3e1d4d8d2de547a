#pragma once

#include <QString>

#include "render/label_canvas.h"

namespace render {

inline const QString kLabelFace = QStringLiteral("ＭＳ ゴシック");

// The underline a text leaves for the next one: a block's rows are written one
// call each, and an allergen marked "<u>卵</u>" must stay underlined when a row
// ends inside it. `pending` counts tags that came after the last character; they
// take effect at the next characters, one per character, as within one text.
struct UnderlineCarry {
    bool on = false;
    int pending = 0;
};

// Writes text on the run's page-1 canvas at a fixed pitch per Shift-JIS byte,
// with "<u>"/"</u>" switching underline and CR starting a new line. On a page
// that may refuse a drawing (the printer's) it probes the page first and ends
// the program when the probe fails.
// bold and italic: 0 is off, anything else on. Underline starts off, or as
// `carry` holds it; `carry` is then left as this text ends.
void print_label_text(LabelRun& run, float x, float y, const QString& text, const QString& font_name,
                      int bold, int italic, int32_t size, UnderlineCarry* carry = nullptr);

// The continuation label's lines on tmp_Pic2 of the format's preview window:
// the plain pitch, no markup, no 14-point blank rule.
void print_label_text_page2(LabelRun& run, float x, float y, const QString& text, const QString& font_name,
                            int bold, int italic, int32_t size);

// The left edge of the character after `column` bytes of its line, before x is added.
double label_text_advance(int32_t char_pitch, int32_t size, int column);

}  // namespace render
