/*
 * Works out whether the driver's paper must change for the label stock and, if so, sets it, then
 * reloads the job's origins and barcode method from the settings file and writes the new paper
 * number back. The steps run in a fixed order: pick the target, set the driver's default paper,
 * select it, read the settings, copy them into the job, then write the settings. Each failure
 * shows a message through run.targets and returns early with its own PaperSwitch value.
 */
#include "render/paper_switch.h"

#include "platform/numbers.h"
#include "platform/twips.h"
#include "print/printer.h"
#include "settings/user_settings.h"

namespace render {

namespace {

const QString kPaperRefused = QStringLiteral("プリンターの用紙サイズを変更できませんでした");
const QString kSettingsNotSaved = QStringLiteral("印刷設定情報を保存できませんでした");

}  // namespace

bool set_printer_paper_size(print::PrinterSession& printer, int16_t paper) {
    return printer.set_default_paper(paper);
}

int16_t paper_switch_target(const QString& label_format, int32_t model_2130, double page_width_twips,
                            double page_height_twips) {
    // Only a model_2130 of exactly 1 can switch; 0 or any other value gives no target.
    if (model_2130 != 1) return 0;
    // Twips become whole millimetres with round-half-even, so a quotient of 46.5 gives 46 and 47.5
    // gives 48.
    const int16_t w =
        static_cast<int16_t>(platform::round_half_even(page_width_twips / platform::kRoundedTwipsPerMm));
    const int16_t h =
        static_cast<int16_t>(platform::round_half_even(page_height_twips / platform::kRoundedTwipsPerMm));
    // The 28x38 format wants a 47 x 65 page in either orientation; every other format is matched
    // against 40 wide by 28 high only.
    if (label_format == kFormat28x38) return (w == 47 && h == 65) || (w == 65 && h == 47) ? 513 : 0;
    // Only this orientation of the small stock is looked for.
    return w == 40 && h == 28 ? 514 : 0;
}

PaperSwitch label_paper_switch(LabelRun& run, const QString& settings_path) {
    LabelJob& job = run.job;
    const int16_t paper =
        paper_switch_target(job.label_fields[slot::label_format], job.model_2130,
                            run.printer.page_width_twips(), run.printer.page_height_twips());
    // With no target, neither the printer nor the settings file is touched.
    if (paper == 0) return PaperSwitch::None;

    // A refused paper leaves everything as it was, so the next run tries again.
    if (!set_printer_paper_size(run.printer, paper)) {
        run.targets.show_message(kPaperRefused);
        return PaperSwitch::Refused;
    }
    run.printer.select_paper(paper);

    // A failed read comes after the driver's paper has already changed, so the driver stays on the
    // new paper while the file keeps the old number.
    settings::SettingsRead read = settings::read_settings(settings_path);
    if (!read.ok()) {
        run.targets.show_message(kSettingsNotSaved);
        return PaperSwitch::NotSaved;
    }
    settings::UserSettings settings = read.values;
    job.portrait_origin_x = settings.portrait_x();
    job.portrait_origin_y = settings.portrait_y();
    job.landscape_origin_x = settings.landscape_x();
    job.landscape_origin_y = settings.landscape_y();
    job.barcode_method = settings.barcode_method;

    // The offsets written back are the origins just given to the job, in QString::number form.
    settings.portrait_offset_x = QString::number(job.portrait_origin_x);
    settings.portrait_offset_y = QString::number(job.portrait_origin_y);
    settings.landscape_offset_x = QString::number(job.landscape_origin_x);
    settings.landscape_offset_y = QString::number(job.landscape_origin_y);
    // Only 513 or 514 reach this point, because 0 returned early; the number is stored as
    // four-digit text.
    settings.paper_number = paper == 513 ? QStringLiteral("0513") : QStringLiteral("0514");
    if (!settings::write_settings(settings, settings_path)) {
        run.targets.show_message(kSettingsNotSaved);
        return PaperSwitch::NotSaved;
    }
    return paper == 513 ? PaperSwitch::To513 : PaperSwitch::To514;
}

}  // namespace render
