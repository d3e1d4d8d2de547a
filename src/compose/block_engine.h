#pragma once

#include <QString>
#include <cstdint>

#include "compose/composer_run.h"

// The steps both composers share: the run's set-up, the pictures, the blocks
// with their ruled boxes and the expiry line, and the finish with the
// continuation label. What differs between the formats comes from their
// LabelGeometry and from the run's origin.
namespace compose {

// The bytes at which a block row is full: the upright rows when they reach the
// width, the turned ones when they pass it.
int row_full_at(const ComposerRun& run);
// x of a ruled box's right border, from the origin.
int32_t box_right_edge(const ComposerRun& run);

// Counts a block's rows, draws its ruled box and title cell unless `level` is
// no_frame_level, moves row_offset down by its rows and leaves the text to print
// in prepared_block_text (separator blanked when ruled). The box measures the
// text as the block printer will print it, with the head tags of
// `head_tag_level`; `follow_on` is a line printed right after the block from its
// last row (the expiry line), which the box holds too. Consumes `text`.
void frame_label_block(ComposerRun& run, QString& text, int32_t level, int32_t head_tag_level,
                       const QString& follow_on = {});

// Prints a block's lines from line_index on, honouring the head tags of `level`;
// stops with the line-limit message where the label is full. `text` is left with
// what was not printed.
void print_label_block_lines(ComposerRun& run, QString& text, int32_t level);

// Whether the label has no line left for another row at line_index.
bool label_line_limit_passed(const render::LabelJob& job, render::LabelFormat format);

// Entry set-up: the cursors and pitches, the run's date, the printer marker, the
// paper switch, and in print runs the driver's copy count unless the caller
// prints copy by copy.
void begin_label_run(ComposerRun& run);
// The format's frame picture, then the product's, each only when its file opens.
void paint_label_pictures(ComposerRun& run);
// The ingredients split, then blocks 1 to the format's last with the expiry line.
void compose_label_blocks(ComposerRun& run);
// Pages into the preview's views, the continuation label on page 2 or on a new
// printer page, the origin given back.
void finish_label_run(ComposerRun& run);

}  // namespace compose
