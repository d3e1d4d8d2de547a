#pragma once

#include <QString>
#include <optional>

namespace editor {

// The check digit of a four-digit price in an in-store code with an embedded
// price (weights 2-, 2-, 3, 5-); a character that is not a digit weighs 0.
int price_check_digit(const QString& price);

// The 13-digit in-store code: header, item code, price check digit, price and
// the JAN check digit; nothing unless header, item and price have 2, 5 and 4
// Shift-JIS bytes.
std::optional<QString> nonplu_barcode(const QString& header, const QString& item, const QString& price);

// What leaving a digit field of width n makes of its text: its number,
// zero-filled on the left to n digits ("" becomes n zeros).
QString pad_nonplu_value(const QString& text, int n);

}  // namespace editor
