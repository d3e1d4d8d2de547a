#include "editor/instore_code.h"

#include <cmath>

#include "platform/cp932.h"
#include "platform/numbers.h"
#include "render/check_digits.h"

namespace editor {
namespace {

int digit_value(QChar c) { return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0; }

// "2-" and "5-": the product's digits summed once, then its last digit.
int minus_weight(int v) {
    if (v > 9) v -= v / 10;
    if (v > 9) v %= 10;
    return v;
}

}  // namespace

int price_check_digit(const QString& price) {
    const int factors[] = {2, 2, 3, 5};
    int sum = 0;
    for (int i = 0; i < 4 && i < price.size(); ++i) {
        const int v = factors[i] * digit_value(price[i]);
        sum += factors[i] == 3 ? v % 10 : minus_weight(v);
    }
    int r = 3 * sum;
    if (r > 9) r %= 10;
    return r;
}

std::optional<QString> nonplu_barcode(const QString& header, const QString& item, const QString& price) {
    if (platform::sjis_byte_length(header) != 2 || platform::sjis_byte_length(item) != 5 ||
        platform::sjis_byte_length(price) != 4)
        return std::nullopt;
    const QString c12 = header + item + QString::number(price_check_digit(price)) + price;
    return c12 + render::jan_check_digit(c12);
}

QString pad_nonplu_value(const QString& text, int n) {
    // The fields take digits only, so the value is a whole number of at most n digits.
    const auto v = static_cast<qint64>(std::abs(platform::leading_number(text)));
    return (QString(n, u'0') + QString::number(v)).right(n);
}

}  // namespace editor
