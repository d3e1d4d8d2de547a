#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <concepts>

// Every data file and every byte count of the program is Windows code page 932.
namespace platform {

// The character that starts at `at`: how many UTF-16 units it takes and how
// many CP932 bytes it counts: 1 for ASCII and half-width katakana, 2 for other
// encodable characters, 1 for a character CP932 cannot encode (written as one
// byte). A surrogate pair is one character CP932 cannot encode, so one byte.
struct SjisChar {
    int units;
    int bytes;
};

// Anything read unit by unit like a QString: the counters take QString, and
// their length arithmetic can be tried on a text whose size is only reported.
template <class Text>
concept Utf16Units = requires(const Text& t, qsizetype i) {
    { t.size() } -> std::convertible_to<qsizetype>;
    { t[i] } -> std::convertible_to<QChar>;
};

namespace cp932_detail {
// What each UTF-16 unit counts on its own, input variants mapped first:
// the one rule every counter below applies.
using UnitBytes = std::array<unsigned char, 65536>;
const UnitBytes& unit_bytes();

template <Utf16Units Text>
SjisChar char_at(const Text& text, qsizetype at, const UnitBytes& bytes) {
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && QChar(text[at + 1]).isLowSurrogate()) return {2, 1};
    return {1, bytes[c.unicode()]};
}
}  // namespace cp932_detail

template <Utf16Units Text>
SjisChar sjis_char_at(const Text& text, qsizetype at) {
    return cp932_detail::char_at(text, at, cp932_detail::unit_bytes());
}

// 64 bits, like every length and position here: a text of more than 2^31
// units must not count as a short or negative one.
template <Utf16Units Text>
qsizetype sjis_byte_length(const Text& text) {
    // Every counter runs this on every change of its field: the table is
    // fetched once, not per character.
    const cp932_detail::UnitBytes& bytes = cp932_detail::unit_bytes();
    const qsizetype n = text.size();
    qsizetype total = 0;
    for (qsizetype i = 0; i < n;) {
        const SjisChar c = cp932_detail::char_at(text, i, bytes);
        total += c.bytes;
        i += c.units;
    }
    return total;
}

// CP932 as Windows maps it: control codes and ASCII are themselves, 0x80 is
// U+0080, 0xA0 U+F8F0 and 0xFD to 0xFF U+F8F1 to U+F8F3.
// A character CP932 cannot encode becomes one half-width "･" (0xA5): it keeps the
// byte count and is never "?", which the ingredients read as their split mark.
QByteArray to_cp932(const QString& text);
// A byte that cannot be read (a lead byte without its trail, a pair with no
// character) becomes U+FFFD, never a control code that a save would drop.
QString from_cp932(const QByteArray& bytes);

}  // namespace platform
