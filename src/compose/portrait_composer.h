#pragma once

#include "compose/portrait_run.h"

namespace compose {

// Lays out and draws one "65×45(タテ)" or "28×38" label of the run's job, and its
// continuation label when the ingredients are split: on the printer page when the
// job prints, else in Pr_view. The job's slots other than 25 and 26 and its
// base_datetime are left as the caller set them, so per-copy runs print alike.
void compose_portrait_label(render::LabelRun& run);

// The last stage of a run: pages into the preview's views, the continuation label
// on page 2 or on a new printer page, the label origin given back.
void finish_portrait_label(PortraitRun& run);

}  // namespace compose
