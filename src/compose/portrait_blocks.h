#pragma once

#include <QString>
#include <cstdint>

#include "compose/portrait_run.h"

namespace compose {

// Counts a "65×45(タテ)" block's rows of 30 bytes, draws its ruled box and title
// cell unless `level` is no_frame_level, moves row_offset down by its rows and
// leaves the text to print in prepared_block_text (separator blanked when ruled).
// The box measures the text as the block printer will print it, with the head
// tags of `head_tag_level`; `follow_on` is a line printed right after the block
// from its last row (the expiry line), which the box holds too. Consumes `text`.
void frame_portrait_block(PortraitRun& run, QString& text, int32_t level, int32_t head_tag_level,
                          const QString& follow_on = {});

// Prints a block's lines from line_index on, honouring the head tags of `level`;
// stops with the line-limit message where the label is full. `text` is left with
// what was not printed.
void print_portrait_block_lines(PortraitRun& run, QString& text, int32_t level);

// Whether the label has no line left for another row at line_index.
bool portrait_line_limit_passed(const render::LabelJob& job, render::LabelFormat format);

}  // namespace compose
