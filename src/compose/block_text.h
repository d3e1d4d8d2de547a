#pragma once

#include <QDateTime>
#include <QString>

// What a block's text turns into before it is laid out, shared by the framing and
// the printing of both composers so that a box always measures the printed text.
namespace compose {

enum class BlockKind { Plain, Bold, Wide, Date };

struct PreparedBlock {
    QString text;  // what is printed
    BlockKind kind = BlockKind::Plain;
};

// Removes the head tags the level honours, in the order "<b>", "<w>", "<d>" (either
// case), each at the start of what is left; a "<d>" turns the rest into the date
// formatted with it. The tag removed last decides the kind. A tag the level does
// not honour stays and prints as typed.
PreparedBlock apply_head_tags(const QString& text, int level, const QDateTime& run_datetime);

// Bytes of the item name: the text before its first ":" or "：". 0 when the text
// holds neither or begins with one.
int item_name_bytes(const QString& text);

// A ruled block prints its first separator as a blank of the same width, so the
// title cell's line can stand in it.
QString blank_item_separator(const QString& text);

// The product name is printed up to its first "<m>" or "<M>": what follows is a
// note for the shop, not for the label.
QString cut_memo(const QString& product_name);

}  // namespace compose
