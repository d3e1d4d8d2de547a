/*
 * Applies the target rule to a LabelRun and turns printer resolutions into twips per dot. Every
 * call reads run.job again, so changing print_mode or the format between calls changes the canvas
 * picked.
 */
#include "render/label_canvas.h"

#include "platform/twips.h"
#include "print/printer.h"

namespace render {

namespace {

// At 300 dpi this gives 1440 / 300 = 4.8; a dpi of 0 or below is replaced by print::kFallbackDpi
// before dividing.
float twips_per_dot(int dpi) {
    return static_cast<float>(platform::kTwipsPerInch) /
           static_cast<float>(dpi > 0 ? dpi : print::kFallbackDpi);
}

}  // namespace

float twips_per_dot_x(const print::PrinterSession& printer) { return twips_per_dot(printer.dpi_x()); }
float twips_per_dot_y(const print::PrinterSession& printer) { return twips_per_dot(printer.dpi_y()); }

// A twips-per-dot value of 0 or below is replaced by the fallback resolution's value before it
// divides.
float printer_dot_ratio(float twips_per_dot_x) {
    return static_cast<float>(platform::kTwipsPerDotAt203) /
           (twips_per_dot_x > 0 ? twips_per_dot_x : twips_per_dot(print::kFallbackDpi));
}

PreviewTarget* preview_target(const LabelRun& run) {
    auto format = run.job.format();
    if (!format) return nullptr;
    return &run.targets.preview(label_geometry(*format).preview);
}

LabelCanvas* page1_canvas(const LabelRun& run) {
    // Printing takes precedence over the format, so the printer page is returned even when the
    // format name is none of the three.
    if (run.job.printing()) return &run.targets.printer_page();
    PreviewTarget* preview = preview_target(run);
    return preview ? &preview->page(1) : nullptr;
}

LabelCanvas& page1_canvas(const LabelRun& run, PreviewKind preview) {
    if (run.job.printing()) return run.targets.printer_page();
    return run.targets.preview(preview).page(1);
}

PageRole page1_role(const LabelRun& run) {
    const LabelCanvas* canvas = page1_canvas(run);
    return canvas ? canvas->role() : kPreviewPageRole;
}

LabelCanvas* page2_canvas(const LabelRun& run) {
    PreviewTarget* preview = preview_target(run);
    return preview ? &preview->page(2) : nullptr;
}

}  // namespace render
