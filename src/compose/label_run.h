#pragma once

#include "render/label_canvas.h"

namespace compose {

// Runs the composer that the job's label format names (slot 32): the upright one for
// "65×45(タテ)" and "28×38", the turned one for "65×45(ヨコ)". Any other text runs
// nothing, draws nothing and reports nothing. Every window that prints or previews
// a label calls this, so the choice of composer exists once.
void run_label_job(render::LabelRun& run);

}  // namespace compose
