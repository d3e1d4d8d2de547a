#include "platform/text.h"

namespace platform {

QString strip_control_chars(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20) out.append(c);
    return out;
}

}  // namespace platform
