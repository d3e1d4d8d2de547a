#pragma once

#include <QString>

#include "render/label_canvas.h"

namespace render {

inline const QString kLabelFace = QStringLiteral("ＭＳ ゴシック");

// Writes text on the run's page-1 canvas at a fixed pitch per Shift-JIS byte,
// with "<u>"/"</u>" switching underline and CR starting a new line. In print
// runs it probes the printer first and ends the program when the probe fails.
// bold and italic: 0 is off, anything else on.
void print_label_text(LabelRun& run, float x, float y, const QString& text, const QString& font_name,
                      int bold, int italic, int32_t size);

// The continuation label's lines on tmp_Pic2 of the format's preview window:
// the plain pitch, no markup, no 14-point blank rule.
void print_label_text_page2(LabelRun& run, float x, float y, const QString& text, const QString& font_name,
                            int bold, int italic, int32_t size);

// The left edge of the character after `column` bytes of its line, before x is added.
double label_text_advance(int32_t char_pitch, int32_t size, int column);

}  // namespace render
