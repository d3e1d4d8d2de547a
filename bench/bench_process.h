#pragma once

#include <QtGlobal>

#include "platform/fonts.h"
#include "platform/program.h"

// What the label benchmarks set before their QApplication, so that they measure
// the process as the program runs it: its allocator setting and its fonts, on
// the offscreen platform unless another one is asked for.
inline void prepare_label_process() {
    platform::keep_freed_memory();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::install_font_config();
}
