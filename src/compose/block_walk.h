#pragma once

#include <QString>
#include <array>

#include "render/label_job.h"

// The order and the skipping of a label's eleven blocks, the same on every format.
namespace compose {

// Looks for the first "?" or "？" in the ingredients: the text before it is block 3,
// the text after it the continuation label (slots 26 and 25). Without a mark the
// two slots keep what they held. Returns the job's new ingredients_split.
int16_t split_ingredients(render::LabelJob& job);

// The texts of blocks 1 to 11, index 0 for block 1: the product name up to its memo,
// the ingredients before the split mark when split, net contents and unit together.
std::array<QString, 11> label_block_texts(const render::LabelJob& job);

class BlockVisitor {
  public:
    virtual ~BlockVisitor() = default;
    // One block with text to lay out; block 5 comes even with an empty title.
    virtual void block(const render::LabelBlock& block, const QString& text) = 0;
    // Right after block 5.
    virtual void expiry_line() = 0;
};

// Visits blocks 1 to `last_block` in order, skipping empty ones; block 5 and its
// expiry line are left out only by the two titles that hide the expiry.
void walk_label_blocks(const std::array<QString, 11>& texts, int last_block, BlockVisitor& visitor);

}  // namespace compose
