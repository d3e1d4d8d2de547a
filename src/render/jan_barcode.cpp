#include "render/jan_barcode.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/numbers.h"
#include "platform/printer.h"
#include "render/label_text.h"

namespace render {

namespace {

// ISO/IEC 15420 code sets; G is R read backwards.
constexpr std::array<const char*, 10> kSetL = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                               "0110001", "0101111", "0111011", "0110111", "0001011"};
constexpr std::array<const char*, 10> kSetG = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                               "0111001", "0000101", "0010001", "0001001", "0010111"};
constexpr std::array<const char*, 10> kSetR = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                               "1001110", "1010000", "1000100", "1001000", "1110100"};
// The first digit of an EAN-13 code is carried by the L/G choice of the next six.
constexpr std::array<const char*, 10> kParity = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                                 "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

int digit_value(QChar c) { return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0; }

bool encodable_length(const QString& jan) { return jan.size() == 13 || jan.size() == 8; }

}  // namespace

QString module_string(const QString& jan) {
    QString m;
    if (jan.size() == 13) {
        const char* parity = kParity[digit_value(jan[0])];
        m += u"101";
        for (int i = 1; i <= 6; ++i)
            m +=
                QLatin1String(parity[i - 1] == 'L' ? kSetL[digit_value(jan[i])] : kSetG[digit_value(jan[i])]);
        m += u"01010";
        for (int i = 7; i <= 12; ++i) m += QLatin1String(kSetR[digit_value(jan[i])]);
        m += u"101";
    } else if (jan.size() == 8) {
        m += QString(14, u'0');
        m += u"101";
        for (int i = 0; i <= 3; ++i) m += QLatin1String(kSetL[digit_value(jan[i])]);
        m += u"01010";
        for (int i = 4; i <= 7; ++i) m += QLatin1String(kSetR[digit_value(jan[i])]);
        m += u"101";
    } else {
        m = QStringLiteral("10101010101");
    }
    return m;
}

bool is_guard_module(int jan_length, int m) {
    if (jan_length == 13) return (m >= 1 && m <= 3) || (m >= 46 && m <= 50) || (m >= 93 && m <= 95);
    if (jan_length == 8) return m <= 17 || (m >= 46 && m <= 49) || m >= 79;
    return false;
}

QString barcode_digits_text(const QString& jan) {
    if (jan.size() == 13) return u' ' + jan.left(6) + u' ' + jan.mid(6);
    if (jan.size() == 8) return QStringLiteral("   ") + jan.left(4) + u' ' + jan.mid(4);
    return {};
}

float bar_width_divisor(float twips_per_dot_x) { return twips_per_dot_x / 4.721312f; }

void draw_jan_barcode(LabelRun& run, double x, int32_t y, const QString& jan, int32_t module,
                      int32_t bar_height, int32_t guard_ext) {
    const double divisor = bar_width_divisor(twips_per_dot_x(run.printer));
    const QString modules = module_string(jan);
    print_label_text(run, static_cast<float>(x + 110), static_cast<float>(y + bar_height + 20),
                     barcode_digits_text(jan), kLabelFace, 0, 0, 8);
    if (!encodable_length(jan)) return;
    LabelCanvas& canvas =
        run.job.printing() ? run.targets.printer_page() : run.targets.preview(PreviewKind::Portrait).page(1);
    // Printed bars are narrowed to whole dots of the head; see the box rule of fill_box.
    const double printed_width = module / divisor - 1;
    const double print_shift = run.job.printing()
                                   ? printed_symbol_start(x - 3, twips_per_dot_x(run.printer), module + 0.2,
                                                          printed_width, modules.size()) -
                                         x
                                   : 0;
    for (int m = 1; m <= modules.size(); ++m) {
        if (modules[m - 1] == u'1') {
            const int32_t h = bar_height + (guard_ext > 0 && is_guard_module(jan.size(), m) ? guard_ext : 0);
            if (run.job.printing())
                canvas.fill_box(x + print_shift, y, x + print_shift + printed_width, y + h);
            else
                canvas.fill_box(x, y, x + module - 1, y + h);
        }
        x += module + 0.2;
    }
}

double printed_symbol_start(double left, float twips_per_dot_x, double pitch, double bar_width, int modules) {
    // A bar covers its fewest dots only while its left edge stands early enough in
    // a dot. The module pitch is not a whole number of dots, so the edges walk on
    // through the dot module by module; a symbol started late in a dot, as the
    // head-wide offsets of a first start put it at 203 dpi, ends with bars a dot
    // too wide and spaces a dot too narrow, which tills misread or refuse. Where the
    // whole walk fits in that early part of the dot, start the symbol so that it
    // stays there: the symbol moves by less than a dot.
    const double dot = twips_per_dot_x;
    if (dot <= 0 || modules < 2) return left;
    const double width = bar_width / dot;
    const double early = 1 - (width - std::floor(width));
    const double step = pitch / dot;
    const double walk = (modules - 1) * (step - std::round(step));
    if (std::abs(walk) >= early) return left;
    const double start = (early - walk) / 2;
    return (std::floor(left / dot - start + 0.5) + start) * dot;
}

void draw_jan_barcode_rotated(LabelRun& run, double x, int32_t y, const QString& jan, int32_t module,
                              int32_t bar_length, int32_t guard_ext) {
    const double divisor = bar_width_divisor(twips_per_dot_x(run.printer));
    const QString modules = module_string(jan);
    const bool drawn = encodable_length(jan);
    LabelCanvas& canvas =
        run.job.printing() ? run.targets.printer_page() : run.targets.preview(PreviewKind::Landscape).page(1);
    const double printed_width = module / divisor - 1;
    // The turned pitch of whole twips is not a whole number of dots: the bar edges
    // would walk through every position in a dot over the symbol and cover one, two
    // or three dots by where they fall. On the head the modules stand on a pitch of
    // whole dots instead, each bar early enough in its dot to keep its fewest dots.
    const double ty = twips_per_dot_y(run.printer);
    const double dots_per_module = ty > 0 ? std::max(1.0, std::round(module / ty)) : 0;
    const double bar_dots = ty > 0 ? printed_width / ty : 0;
    const double early_start = (1 - (bar_dots - std::floor(bar_dots))) / 2;
    const double first_dot = ty > 0 ? std::floor(y / ty) : 0;
    for (int m = 1; m <= modules.size(); ++m) {
        if (drawn && modules[m - 1] == u'1') {
            const int32_t l = bar_length + (guard_ext > 0 && is_guard_module(jan.size(), m) ? guard_ext : 0);
            if (run.job.printing()) {
                const double top = ty > 0 ? (first_dot - dots_per_module * (m - 1) + early_start) * ty
                                          : static_cast<double>(y);
                canvas.fill_box(x, top, x + l, top + printed_width);
            } else
                canvas.fill_box(x, y, x + l, y + module - 1);
        }
        y = platform::round_half_even(y - module - 0.2);
    }
    print_rotated_digits(run, static_cast<float>(x + bar_length + 20),
                         static_cast<float>(y + (jan.size() == 13 ? 1440 : 1260)), barcode_digits_text(jan));
}

void print_rotated_digits(LabelRun& run, float x, float y, const QString& text) {
    if (text.isEmpty()) return;
    if (!run.job.printing()) {
        run.targets.preview(PreviewKind::Landscape)
            .page(1)
            .draw_rotated_text(x, y - 200, text, kLabelFace, 20, false);
        return;
    }
    const float tx = twips_per_dot_x(run.printer);
    const float ty = twips_per_dot_y(run.printer);
    const double r = printer_dot_ratio(tx);
    // The printer position comes from the landscape origin, not from x: the two
    // agree within a few twips, and labels already in use were laid out this way.
    const int32_t dot_x =
        platform::round_half_even((run.job.landscape_origin_x - 2910) / static_cast<double>(tx) + 885 * r);
    const int32_t dot_y = platform::round_half_even((y - 3480) / static_cast<double>(ty) + 463 * r);
    run.targets.printer_page().draw_rotated_text(dot_x * static_cast<double>(tx),
                                                 dot_y * static_cast<double>(ty), text, kLabelFace,
                                                 platform::round_half_even(20 * r), true);
}

}  // namespace render
