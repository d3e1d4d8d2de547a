#include "platform/cp932.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace platform {
namespace {

// ICU's code page 932 tables (windows-932 is ibm-943_P15A-2003) agree with
// Windows on every double-byte character, but they are IBM-flavoured in the
// single bytes: U+001A, U+001C and U+007F trade places with 0x7F, 0x1A and
// 0x1C, and 0x80, 0xA0 and 0xFD to 0xFF are unassigned. Windows keeps control
// codes and ASCII as they are and maps those five bytes to U+0080, U+F8F0 and
// U+F8F1 to U+F8F3; a file the Windows program wrote must read and write back
// the same bytes, so the tables below take ICU's and mend the single bytes.
struct SingleByteMend {
    unsigned char byte;
    char16_t unicode;
};
constexpr SingleByteMend kWindowsSingleBytes[] = {
    {0x1A, 0x001A}, {0x1C, 0x001C}, {0x7F, 0x007F}, {0x80, 0x0080},
    {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3},
};

// What a byte that cannot be read becomes; it is no control code, so nothing
// drops it, and it is written back as an unencodable character.
constexpr char16_t kUnreadable = 0xFFFD;

bool is_lead_byte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool is_trail_byte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

UConverter* open_icu_converter() {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open("windows-932", &status);
    if (U_FAILURE(status)) return nullptr;
    // Report unmappable characters and bytes instead of substituting them.
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return cnv;
}

// Both directions, computed once from ICU for the BMP: encoding gives 0
// (unencodable), 1 or 2 bytes; decoding gives a character per single byte and
// per lead/trail pair (kUnreadable where Windows has none).
struct Table {
    std::array<unsigned char, 65536> len{};
    std::array<unsigned short, 65536> code{};
    std::array<char16_t, 256> single{};
    std::array<char16_t, 65536> pair{};

    Table() {
        UConverter* cnv = open_icu_converter();
        single.fill(kUnreadable);
        pair.fill(kUnreadable);
        if (!cnv) return;
        for (int u = 0; u < 65536; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF) continue;
            UChar src = static_cast<UChar>(u);
            char out[8];
            UErrorCode status = U_ZERO_ERROR;
            ucnv_resetFromUnicode(cnv);
            int32_t n = ucnv_fromUChars(cnv, out, sizeof out, &src, 1, &status);
            if (U_FAILURE(status) || n < 1 || n > 2) continue;
            const auto b0 = static_cast<unsigned char>(out[0]);
            if (n == 1) {
                set(static_cast<char16_t>(u), b0);
            } else {
                set(static_cast<char16_t>(u),
                    static_cast<unsigned short>(b0 << 8 | static_cast<unsigned char>(out[1])));
            }
        }
        for (int b = 0; b < 256; ++b) {
            if (is_lead_byte(static_cast<unsigned char>(b))) {
                for (int t = 0x40; t <= 0xFC; ++t)
                    if (is_trail_byte(static_cast<unsigned char>(t))) pair[b << 8 | t] = decode(cnv, {b, t});
            } else {
                single[b] = decode(cnv, {b});
            }
        }
        ucnv_close(cnv);
        // ICU's control-code swap appears in both directions: undo it first.
        for (const SingleByteMend& m : kWindowsSingleBytes) {
            for (int u = 0; u < 65536; ++u)
                if (len[u] == 1 && code[u] == m.byte) len[u] = 0;
        }
        for (const SingleByteMend& m : kWindowsSingleBytes) {
            single[m.byte] = m.unicode;
            len[m.unicode] = 1;
            code[m.unicode] = m.byte;
        }
    }

    void set(char16_t u, unsigned short bytes) {
        len[u] = bytes > 0xFF ? 2 : 1;
        code[u] = bytes;
    }

    static char16_t decode(UConverter* cnv, std::initializer_list<int> bytes) {
        char in[2];
        int n = 0;
        for (int b : bytes) in[n++] = static_cast<char>(b);
        UChar out[4];
        UErrorCode status = U_ZERO_ERROR;
        ucnv_resetToUnicode(cnv);
        int32_t got = ucnv_toUChars(cnv, out, 4, in, n, &status);
        if (U_FAILURE(status) || got != 1) return kUnreadable;
        return static_cast<char16_t>(out[0]);
    }
};

const Table& table() {
    static const Table t;
    return t;
}

char16_t map_variant(char16_t c) {
    switch (c) {
        case 0x301C:
            return 0xFF5E;  // wave dash -> full-width tilde
        case 0x2212:
            return 0xFF0D;  // minus sign -> full-width hyphen-minus
        case 0x2016:
            return 0x2225;  // double vertical line -> parallel to
        case 0x00A2:
            return 0xFFE0;
        case 0x00A3:
            return 0xFFE1;
        case 0x00AC:
            return 0xFFE2;
        case 0x2014:
            return 0x2015;  // em dash -> horizontal bar
        default:
            return c;
    }
}

}  // namespace

namespace cp932_detail {

const UnitBytes& unit_bytes() {
    static const UnitBytes counted = [] {
        const Table& t = table();
        UnitBytes b{};
        // An unencodable character is written as one "･", so it counts one byte.
        for (int u = 0; u < 65536; ++u) b[u] = std::max<unsigned char>(t.len[map_variant(char16_t(u))], 1);
        return b;
    }();
    return counted;
}

}  // namespace cp932_detail

QByteArray to_cp932(const QString& text) {
    const Table& t = table();
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = map_variant(text[i].unicode());
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.append(static_cast<char>(0xA5));
            ++i;
            continue;
        }
        switch (t.len[c]) {
            case 1:
                out.append(static_cast<char>(t.code[c]));
                break;
            case 2:
                out.append(static_cast<char>(t.code[c] >> 8));
                out.append(static_cast<char>(t.code[c] & 0xFF));
                break;
            default:
                out.append(static_cast<char>(0xA5));
                break;
        }
    }
    return out;
}

QString from_cp932(const QByteArray& bytes) {
    const Table& t = table();
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (!is_lead_byte(b)) {
            out.append(QChar(t.single[b]));
            continue;
        }
        // A lead byte without its trail byte is unreadable alone; the byte
        // after it is read on its own.
        if (i + 1 < bytes.size() && is_trail_byte(static_cast<unsigned char>(bytes[i + 1]))) {
            out.append(QChar(t.pair[b << 8 | static_cast<unsigned char>(bytes[i + 1])]));
            ++i;
        } else {
            out.append(QChar(kUnreadable));
        }
    }
    return out;
}

}  // namespace platform
