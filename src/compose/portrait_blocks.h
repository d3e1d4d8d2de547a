#pragma once

#include <QString>
#include <cstdint>

#include "compose/block_engine.h"

// The upright composer's name for the block engine's printer.
namespace compose {

inline void print_portrait_block_lines(PortraitRun& run, QString& text, int32_t level) {
    print_label_block_lines(run, text, level);
}

}  // namespace compose
