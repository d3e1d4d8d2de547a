/*
 * Prepares and walks a label's eleven blocks. split_ingredients cuts the ingredients at the first
 * question mark into two slots. label_block_texts reads ingredients_split to choose each block's
 * slot, so it must run after the split. walk_label_blocks then hands the texts, in
 * render::label_blocks() order, to a BlockVisitor.
 */
#include "compose/block_walk.h"

#include "compose/block_text.h"
#include "compose/expiry_line.h"

namespace compose {

int16_t split_ingredients(render::LabelJob& job) {
    namespace slot = render::slot;
    auto& fields = job.label_fields;
    const QString& ingredients = fields[slot::ingredients];
    // Reset first, so a job run again without a mark reads as unsplit even when an earlier run
    // split it.
    job.ingredients_split = 0;
    for (int i = 0; i < ingredients.size(); ++i) {
        if (ingredients[i] == u'?' || ingredients[i] == u'？') {
            job.ingredients_split = 1;
            fields[slot::ingredients_after_split] = ingredients.mid(i + 1);
            fields[slot::ingredients_before_split] = ingredients.left(i);
            break;
        }
    }
    return job.ingredients_split;
}

std::array<QString, 11> label_block_texts(const render::LabelJob& job) {
    std::array<QString, 11> texts;
    for (const render::LabelBlock& block : render::label_blocks()) {
        const int slot =
            job.ingredients_split == 1 && block.split_slot >= 0 ? block.split_slot : block.text_slot;
        QString text = job.label_fields[slot];
        if (block.appended_slot >= 0) text += job.label_fields[block.appended_slot];
        // Only block 1, the product name, loses its memo.
        if (block.number == 1) text = cut_memo(text);
        texts[block.number - 1] = text;
    }
    return texts;
}

void walk_label_blocks(const std::array<QString, 11>& texts, int last_block, BlockVisitor& visitor) {
    for (const render::LabelBlock& block : render::label_blocks()) {
        // break, not continue: no block listed after the first one past last_block is visited.
        if (block.number > last_block) break;
        const QString& text = texts[block.number - 1];
        if (block.number == 5) {
            // Block 5 is visited even with an empty title and is always followed by the expiry
            // line; only the two hiding titles drop both.
            if (expiry_hidden(text)) continue;
            visitor.block(block, text);
            visitor.expiry_line();
            continue;
        }
        if (!text.isEmpty()) visitor.block(block, text);
    }
}

}  // namespace compose
