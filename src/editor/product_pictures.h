#pragma once

#include <QString>

class QWidget;

namespace editor {

// A product's picture is a file in the working folder named after its number;
// the registration window passes the number already padded to four digits.
// Both return whether the number has a picture file afterwards, which is the
// state of the window's "画像削除" button.

// Asks for a file, refuses one that is not a readable picture, and copies it
// over the number's picture file, reporting the outcome.
bool register_product_image(QWidget* owner, const QString& number);

// Asks through the confirmation dialog (caller "s_touroku") and deletes the
// number's picture file, reporting the outcome.
bool delete_product_image(QWidget* owner, const QString& number);

}  // namespace editor
