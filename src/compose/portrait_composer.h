#pragma once

#include "compose/composer_run.h"

namespace compose {

// Lays out and draws one "65×45(タテ)" or "28×38" label of the run's job, and its
// continuation label when the ingredients are split: on the printer page when the
// job prints, else in Pr_view. The job's slots other than 25 and 26 and its
// base_datetime are left as the caller set them, so per-copy runs print alike.
void compose_portrait_label(render::LabelRun& run);

}  // namespace compose
