#pragma once

#include <QString>

namespace platform {

// Removes every character below U+0020 from a typed text before it is stored or used.
QString strip_control_chars(const QString& text);

// The key filter of the digit fields of every window (the registration number
// and barcode, the issuing window's number, date and time): a key passes with
// digits only, or with no character, or with a control character up to code
// 30 (Backspace, Enter, the clipboard keys) or Delete's "\x7f"; code 31 to 47
// and everything above "9" are discarded.
bool digit_key_passes(const QString& key_text);

}  // namespace platform
