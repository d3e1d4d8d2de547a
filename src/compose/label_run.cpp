/*
 * Sends a label run to the upright or turned composer by the job's format; a job without a
 * recognised format returns at once.
 */
#include "compose/label_run.h"

#include "compose/landscape_composer.h"
#include "compose/portrait_composer.h"

namespace compose {

void run_label_job(render::LabelRun& run) {
    const auto format = run.job.format();
    if (!format) return;
    switch (*format) {
        case render::LabelFormat::Portrait65x45:
        case render::LabelFormat::Small28x38:
            compose_portrait_label(run);
            return;
        case render::LabelFormat::Landscape65x45:
            compose_landscape_label(run);
            return;
    }
}

}  // namespace compose
