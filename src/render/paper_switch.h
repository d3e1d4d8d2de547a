#pragma once

#include <QString>
#include <cstdint>

#include "render/label_canvas.h"

namespace print {
class PrinterSession;
}

namespace render {

// The driver's default paper of the current printer; false when it was refused.
bool set_printer_paper_size(print::PrinterSession& printer, int16_t paper);

enum class PaperSwitch {
    None,      // no switch due
    To513,     // 28x38 on a 47 x 65 mm page
    To514,     // the 65 x 45 formats on a 40 x 28 mm page
    Refused,   // the paper could not be set: reported, user.dat left as it was
    NotSaved,  // the paper was set but user.dat could not be read or rewritten: reported
};

// The paper a switch would go to for this page and job, 0 for none.
int16_t paper_switch_target(const QString& label_format, int32_t model_2130, double page_width_twips,
                            double page_height_twips);

// The composers' first step: on "2130" printers keep the driver's paper matched
// to the label stock, reload the origins and barcode method from user.dat and
// store the new paper number in it.
PaperSwitch label_paper_switch(LabelRun& run, const QString& settings_path = QStringLiteral("user.dat"));

}  // namespace render
