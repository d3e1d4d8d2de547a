/*
 * Filters typed text: one function drops characters below U+0020, the other decides whether a key
 * passes a digit field.
 */
#include "platform/text.h"

namespace platform {

QString strip_control_chars(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20) out.append(c);
    return out;
}

bool digit_key_passes(const QString& key_text) {
    if (key_text.size() == 1 && (key_text[0].unicode() <= 30 || key_text[0] == u'\x7f')) return true;
    // Full-width digits (U+FF10 and up) sort above '9' and fail, and a two-character text with any
    // non-digit fails too.
    for (QChar c : key_text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

}  // namespace platform
