#pragma once

#include <QChar>
#include <QString>
#include <optional>

namespace render {

// The GS1 (EAN/JAN) modulo-10 check digit over 12 or 7 digits, weights 3 and 1 from
// the right-most digit; a character that is not a digit reads as 0.
QChar jan_check_digit(const QString& digits);

// A JAN of 13 or 8 digits whose last digit is not its check digit prints as
// bars no scanner reads. The notice names the wrong place and the right digit,
// in the registration window's words; nothing for a sound code or no JAN.
struct CheckDigitNotice {
    QString first_line;
    QString last_line;
    // Both lines in one message box, as the windows that print or preview the code tell it.
    QString text() const;
};
std::optional<CheckDigitNotice> wrong_check_digit(const QString& code);

}  // namespace render
