/*
 * Turns a block's raw text into what is printed and measured. Head tags are taken off its front,
 * the item name before the first colon is sized in Shift JIS bytes, that colon can be blanked to a
 * space of the same width, and a product name is cut at its memo tag.
 */
#include "compose/block_text.h"

#include "compose/label_dates.h"
#include "platform/cp932.h"

namespace compose {
namespace {

// Matches only at index 0 and lower-cases the middle character, so "<B>" counts as "<b>".
bool take_tag(QString& text, char16_t letter) {
    if (text.size() >= 3 && text[0] == u'<' && text[1].toLower() == QChar(letter) && text[2] == u'>') {
        text.remove(0, 3);
        return true;
    }
    return false;
}

int first_separator(const QString& text) {
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u':' || text[i] == u'：') return i;
    }
    return -1;
}

}  // namespace

PreparedBlock apply_head_tags(const QString& text, int level, const QDateTime& run_datetime) {
    PreparedBlock block{text, BlockKind::Plain};
    // Each test runs on what the one before it left. At level 2, "<b><w>x" gives Wide with text
    // "x", while "<w><b>x" gives Wide with text "<b>x".
    if (level >= 1 && take_tag(block.text, u'b')) block.kind = BlockKind::Bold;
    if (level >= 2 && take_tag(block.text, u'w')) block.kind = BlockKind::Wide;
    if (level >= 3 && take_tag(block.text, u'd')) {
        block.text = format_label_date(run_datetime, block.text);
        block.kind = BlockKind::Date;
    }
    return block;
}

int item_name_bytes(const QString& text) {
    const int at = first_separator(text);
    return at > 0 ? platform::sjis_byte_length(text.left(at)) : 0;
}

QString blank_item_separator(const QString& text) {
    QString out = text;
    const int at = first_separator(out);
    // An ASCII colon becomes one space and the full-width one becomes an ideographic space, so the
    // byte width stays the same.
    if (at >= 0) out[at] = out[at] == u':' ? QChar(u' ') : QChar(u'\u3000');
    return out;
}

QString cut_memo(const QString& product_name) {
    for (int i = 0; i + 2 < product_name.size(); ++i) {
        if (product_name[i] == u'<' && (product_name[i + 1] == u'm' || product_name[i + 1] == u'M') &&
            product_name[i + 2] == u'>') {
            return product_name.left(i);
        }
    }
    return product_name;
}

}  // namespace compose
