/*
 * Reads numbers out of text the way the data files and boxes write them, and rounds them to whole
 * numbers. leading_number gathers a sign, digits, a decimal point and an exponent into a plain
 * ASCII string and parses it in the C locale. round_half_even and int_floor then bring the result
 * into 32 or 64 bits, clamping at the limits rather than overflowing.
 */
#include "platform/numbers.h"

#include <locale.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace platform {
namespace {

// The files are written with "." whatever the desktop's language is: strtod
// alone would read "1.5" as 1 under a German LC_NUMERIC.
double c_strtod(const std::string& s) {
    static const locale_t c_locale = ::newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    return ::strtod_l(s.c_str(), nullptr, c_locale);
}

}  // namespace

double leading_number(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\u3000')) ++i;
    std::string s;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) s += static_cast<char>(text[i++].unicode());
    bool digits = false;
    while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
        s += static_cast<char>(text[i++].unicode());
        digits = true;
    }
    if (i < n && text[i] == u'.') {
        s += '.';
        ++i;
        while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            s += static_cast<char>(text[i++].unicode());
            digits = true;
        }
    }
    if (!digits) return 0.0;
    // A D exponent is read as E, so "2D2" gives 200; an exponent without digits, as in "1e", is
    // dropped and the text reads 1.
    if (i < n && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        qsizetype j = i + 1;
        std::string e = "e";
        if (j < n && (text[j] == u'+' || text[j] == u'-')) e += static_cast<char>(text[j++].unicode());
        bool exp_digits = false;
        while (j < n && text[j].unicode() >= '0' && text[j].unicode() <= '9') {
            e += static_cast<char>(text[j++].unicode());
            exp_digits = true;
        }
        if (exp_digits) s += e;
    }
    double v = c_strtod(s);
    // An overflowing text such as "1e999" gives the largest finite double, keeping its sign.
    if (!std::isfinite(v))
        v = v > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
    return v;
}

int32_t round_half_even(double value) {
    if (std::isnan(value)) return 0;
    // 2.5 rounds to 2 and 3.5 rounds to 4.
    double r = std::nearbyint(value);  // default rounding mode: to nearest, ties to even
    // Values at or past either end are clamped, so 3e9 gives 2147483647.
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

int32_t whole_number(const QString& text) { return round_half_even(leading_number(text)); }

int64_t int_floor(double value) {
    // Converting a double beyond 64 bits is undefined; saturate as round_half_even does at 32.
    if (std::isnan(value)) return 0;
    // floor moves negatives down, so -1.5 gives -2.
    const double f = std::floor(value);
    if (f >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (f <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(f);
}

}  // namespace platform
