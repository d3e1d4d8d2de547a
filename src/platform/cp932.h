#pragma once

#include <QByteArray>
#include <QString>

// Every data file and every byte count of the program is Windows code page 932.
namespace platform {

// Replaces the characters Linux input methods produce where Windows would have
// given a CP932 character (wave dash, minus, double bar, cent/pound/not, dash).
QString map_input_variants(const QString& text);

// Bytes one UTF-16 unit takes in CP932: 1 for ASCII and half-width katakana,
// 2 for other encodable characters, 1 for a character CP932 cannot encode.
int sjis_char_length(char16_t c);

// The character that starts at `at`: how many UTF-16 units it takes and how
// many CP932 bytes it counts. A surrogate pair is one character CP932 cannot
// encode, so one byte, like every other unencodable character.
struct SjisChar {
    int units;
    int bytes;
};
SjisChar sjis_char_at(const QString& text, qsizetype at);
// 64 bits, like every length and position here: a text of more than 2^31
// units must not count as a short or negative one.
qsizetype sjis_byte_length(const QString& text);

// CP932 as Windows maps it: control codes and ASCII are themselves, 0x80 is
// U+0080, 0xA0 U+F8F0 and 0xFD to 0xFF U+F8F1 to U+F8F3.
// A character CP932 cannot encode becomes one half-width "･" (0xA5): it keeps the
// byte count and is never "?", which the ingredients read as their split mark.
QByteArray to_cp932(const QString& text);
// A byte that cannot be read (a lead byte without its trail, a pair with no
// character) becomes U+FFFD, never a control code that a save would drop.
QString from_cp932(const QByteArray& bytes);

}  // namespace platform
