#include "platform/cp932.h"

#include <unicode/ucnv.h>

#include <array>
#include <memory>
#include <mutex>

namespace platform {
namespace {

struct Converter {
    UConverter* cnv = nullptr;
    Converter() {
        UErrorCode status = U_ZERO_ERROR;
        cnv = ucnv_open("windows-932", &status);
        if (U_FAILURE(status)) {
            cnv = nullptr;
            return;
        }
        // Report unmappable characters instead of substituting 0xFCFC.
        ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
    ~Converter() {
        if (cnv) ucnv_close(cnv);
    }
};

Converter& converter() {
    static Converter c;
    return c;
}

// CP932 encodes char -> 0 (unencodable), 1 or 2 bytes; computed once for the BMP.
struct Table {
    std::array<unsigned char, 65536> len{};
    std::array<unsigned short, 65536> code{};
    Table() {
        UConverter* cnv = converter().cnv;
        for (int u = 0; u < 65536; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF) continue;
            UChar src = static_cast<UChar>(u);
            char out[8];
            UErrorCode status = U_ZERO_ERROR;
            ucnv_reset(cnv);
            int32_t n = ucnv_fromUChars(cnv, out, sizeof out, &src, 1, &status);
            if (U_FAILURE(status) || n < 1 || n > 2) continue;
            len[u] = static_cast<unsigned char>(n);
            code[u] = n == 1 ? static_cast<unsigned char>(out[0])
                             : static_cast<unsigned short>((static_cast<unsigned char>(out[0]) << 8) |
                                                           static_cast<unsigned char>(out[1]));
        }
        ucnv_reset(cnv);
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

QString map_input_variants(const QString& text) {
    QString out = text;
    for (QChar& ch : out) ch = QChar(map_variant(ch.unicode()));
    return out;
}

int sjis_char_length(char16_t c) {
    int n = table().len[map_variant(c)];
    return n == 0 ? 1 : n;
}

SjisChar sjis_char_at(const QString& text, int at) {
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) return {2, 1};
    return {1, sjis_char_length(text[at].unicode())};
}

int sjis_byte_length(const QString& text) {
    int total = 0;
    for (int i = 0; i < text.size();) {
        SjisChar ch = sjis_char_at(text, i);
        total += ch.bytes;
        i += ch.units;
    }
    return total;
}

QByteArray to_cp932(const QString& text) {
    const Table& t = table();
    QByteArray out;
    out.reserve(text.size() * 2);
    for (int i = 0; i < text.size(); ++i) {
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
    if (bytes.isEmpty()) return {};
    static std::mutex m;
    std::lock_guard<std::mutex> lock(m);
    UConverter* cnv = converter().cnv;
    ucnv_reset(cnv);
    UErrorCode status = U_ZERO_ERROR;
    // Decoding keeps its substitution: a stray byte reads as U+FFFD or U+001A.
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
    status = U_ZERO_ERROR;
    QString out(bytes.size(), Qt::Uninitialized);
    int32_t n = ucnv_toUChars(cnv, reinterpret_cast<UChar*>(out.data()), out.size() + 1, bytes.constData(),
                              bytes.size(), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        out.resize(0);
        return out;
    }
    out.resize(n);
    return out;
}

}  // namespace platform
