#pragma once

#include <QChar>
#include <QString>

namespace render {

// The GS1 (EAN/JAN) modulo-10 check digit over 12 or 7 digits, weights 3 and 1 from
// the right-most digit; a character that is not a digit reads as 0.
QChar jan_check_digit(const QString& digits);

}  // namespace render
