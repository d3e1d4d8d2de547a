/*
 * Computes the GS1 check digit and, for a 13- or 8-digit all-digit code, builds a two-line notice
 * when its last digit differs from the digit computed over the rest.
 */
#include "render/check_digits.h"

#include <algorithm>

#include "platform/message_text.h"

namespace render {

QChar jan_check_digit(const QString& digits) {
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const QChar c = digits[i];
        const int value = (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
        sum += value * weight;
        // Flips the weight between 3 and 1, starting at 3 on the right-most digit.
        weight = 4 - weight;
    }
    // The outer modulo turns a sum ending in 0 into check digit 0, not 10: a sum of 57 gives 3, a
    // sum of 60 gives 0.
    return QChar(u'0' + (10 - sum % 10) % 10);
}

QString CheckDigitNotice::text() const { return first_line + platform::CR + last_line; }

std::optional<CheckDigitNotice> wrong_check_digit(const QString& code) {
    if (code.size() != 13 && code.size() != 8) return std::nullopt;
    if (!std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    // The check digit is computed over every digit but the last.
    const QChar right = jan_check_digit(code.left(code.size() - 1));
    if (right == code.back()) return std::nullopt;
    // The 8 stands where the 13's tens would, as in the window's other 8-digit notice.
    const QString place = code.size() == 13 ? QStringLiteral("13") : QStringLiteral(" 8");
    return CheckDigitNotice{place + QStringLiteral("桁目のﾁｪｯｸﾃﾞｨｼﾞｯﾄが異常です"),
                            QStringLiteral("この場合「") + right + QStringLiteral("」かと思われます")};
}

}  // namespace render
