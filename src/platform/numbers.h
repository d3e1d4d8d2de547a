#pragma once

#include <QString>
#include <cstdint>

namespace platform {

// The numeric value of a text: the number it begins with after leading blanks
// (sign, digits, decimal point, exponent), 0 when it begins with none.
double leading_number(const QString& text);

// Nearest whole number with halves to the even neighbour, saturated to 32 bits,
// so a hand-edited "9E99" cannot wrap into a negative offset.
int32_t round_half_even(double value);

// leading_number then round_half_even: how every numeric item and box is read.
int32_t whole_number(const QString& text);

// Int(): the largest whole number not above the value, saturated to 64 bits.
int64_t int_floor(double value);

}  // namespace platform
