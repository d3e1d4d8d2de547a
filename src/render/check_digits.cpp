#include "render/check_digits.h"

namespace render {

QChar jan_check_digit(const QString& digits) {
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const QChar c = digits[i];
        const int value = (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
        sum += value * weight;
        weight = 4 - weight;
    }
    return QChar(u'0' + (10 - sum % 10) % 10);
}

}  // namespace render
