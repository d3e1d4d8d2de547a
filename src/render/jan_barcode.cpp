#include "render/jan_barcode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "platform/numbers.h"
#include "print/printer.h"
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

// The upright digits start this far right of the bars' left end.
constexpr int kDigitsInset = 110;
// The turned digits start this far back down the page from where the last
// module left y, which puts them just below the first module (110 twips below
// it for 95 modules of 14 twips, 126 for 81).
constexpr int kTurnedDigitsBackEan13 = 1440;
constexpr int kTurnedDigitsBackEan8 = 1260;
// Printed, the turned digits are placed from the landscape origin (across) and
// from y (down): a shift in twips, then a run of dots counted at 203 dpi and
// scaled to the head's resolution.
constexpr int kTurnedDigitsShiftX = 2910;
constexpr int kTurnedDigitsDotsX = 885;
constexpr int kTurnedDigitsShiftY = 3480;
constexpr int kTurnedDigitsDotsY = 463;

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

int printed_module_dots(int32_t module, float twips_per_dot) {
    if (twips_per_dot <= 0) return 1;
    return std::max(1, static_cast<int>(std::lround(module / static_cast<double>(twips_per_dot))));
}

std::optional<double> printed_digits_scale(int32_t module, double pitch, float twips_per_dot) {
    const double printed = printed_module_dots(module, twips_per_dot) * static_cast<double>(twips_per_dot);
    if (std::lround(printed) == module || pitch <= 0) return std::nullopt;
    return printed / pitch;
}

namespace {

// The digits' size in points, and the middle of the centre guard (modules 46
// to 50 in both lengths, its dark modules 47 and 49) in modules from the
// symbol's start.
constexpr int kDigitsPoints = 8;
constexpr double kCentreGuardMiddle = 47.5;

// A box edge in twips that the box rule reads back as this dot: the dot's
// middle, so no rounding moves the edge onto a neighbour.
double dot_edge(int dot, float twips_per_dot) { return (dot + 0.5) * static_cast<double>(twips_per_dot); }

int dot_of(double twips, float twips_per_dot) {
    return static_cast<int>(std::floor(twips / static_cast<double>(twips_per_dot)));
}

}  // namespace

void draw_jan_barcode(LabelRun& run, double x, int32_t y, const QString& jan, int32_t module,
                      int32_t bar_height, int32_t guard_ext) {
    const QString modules = module_string(jan);
    // On the head every module is a whole number of dots, on a pitch of whole
    // dots, from the dot where the first printed bar starts (3 twips left of
    // module 1): a scanner reads the widths of bars and spaces, and a twips
    // pitch would make each a dot wider or narrower by where it fell.
    const float tx = twips_per_dot_x(run.printer);
    const int n = printed_module_dots(module, tx);
    const int first = dot_of(x - 3, tx);
    const QString digits = barcode_digits_text(jan);
    const float digits_y = static_cast<float>(y + bar_height + 20);
    const auto scale = run.job.printing() && encodable_length(jan)
                           ? printed_digits_scale(module, module + 0.2, tx)
                           : std::nullopt;
    if (scale) {
        // A head whose whole dots make a much narrower or wider symbol: the
        // digits shrink or grow with it, and their groups' gap goes on the
        // printed centre guard so no guard bar reaches into a digit.
        const int points = std::max(1, static_cast<int>(std::lround(kDigitsPoints * *scale)));
        const qsizetype gap = digits.lastIndexOf(u' ');
        const double to_gap = (label_text_advance(run.job.char_pitch, points, static_cast<int>(gap)) +
                               label_text_advance(run.job.char_pitch, points, static_cast<int>(gap + 1))) /
                              2;
        const double centre_guard = (first + kCentreGuardMiddle * n) * static_cast<double>(tx);
        print_label_text(run, static_cast<float>(centre_guard - to_gap), digits_y, digits, kLabelFace, 0, 0,
                         points);
    } else {
        print_label_text(run, static_cast<float>(x + kDigitsInset), digits_y, digits, kLabelFace, 0, 0,
                         kDigitsPoints);
    }
    if (!encodable_length(jan)) return;
    LabelCanvas& canvas =
        run.job.printing() ? run.targets.printer_page() : run.targets.preview(PreviewKind::Portrait).page(1);
    for (int m = 1; m <= modules.size(); ++m) {
        if (modules[m - 1] == u'1') {
            const int32_t h = bar_height + (guard_ext > 0 && is_guard_module(jan.size(), m) ? guard_ext : 0);
            if (run.job.printing()) {
                const int left = first + n * (m - 1);
                canvas.fill_box(dot_edge(left, tx), y, dot_edge(left + n - 1, tx), y + h);
            } else {
                canvas.fill_box(x, y, x + module - 1, y + h);
            }
        }
        x += module + 0.2;
    }
}

void draw_jan_barcode_rotated(LabelRun& run, double x, int32_t y, const QString& jan, int32_t module,
                              int32_t bar_length, int32_t guard_ext) {
    const QString modules = module_string(jan);
    const bool drawn = encodable_length(jan);
    LabelCanvas& canvas =
        run.job.printing() ? run.targets.printer_page() : run.targets.preview(PreviewKind::Landscape).page(1);
    // The same rule as upright, down the page: module 1 on the dot that holds y,
    // each module after it n whole dots higher.
    const float ty = twips_per_dot_y(run.printer);
    const int n = printed_module_dots(module, ty);
    const int first = dot_of(y, ty);
    for (int m = 1; m <= modules.size(); ++m) {
        if (drawn && modules[m - 1] == u'1') {
            const int32_t l = bar_length + (guard_ext > 0 && is_guard_module(jan.size(), m) ? guard_ext : 0);
            if (run.job.printing()) {
                const int top = first - n * (m - 1);
                canvas.fill_box(x, dot_edge(top, ty), x + l, dot_edge(top + n - 1, ty));
            } else {
                canvas.fill_box(x, y, x + l, y + module - 1);
            }
        }
        y = platform::round_half_even(y - module - 0.2);
    }
    // On the head the digits' gap between their groups is put on the printed
    // centre guard (modules 46 to 50 in both lengths), so the guards that
    // reach in among the digits fall between them: the whole-dot pitch makes
    // the printed symbol longer than its twips, and the font's own widths are
    // not those the twips were laid out for.
    // Module 1 covers the n dots down from first, and the guard's middle lies
    // that many modules up from their bottom edge.
    std::optional<PrintedSymbol> printed;
    if (run.job.printing() && drawn)
        printed = PrintedSymbol{(first + n - kCentreGuardMiddle * n) * static_cast<double>(ty),
                                printed_digits_scale(module, module, ty)};
    print_rotated_digits(
        run, static_cast<float>(x + bar_length + 20),
        static_cast<float>(y + (jan.size() == 13 ? kTurnedDigitsBackEan13 : kTurnedDigitsBackEan8)),
        barcode_digits_text(jan), printed);
}

void print_rotated_digits(LabelRun& run, float x, float y, const QString& text,
                          std::optional<PrintedSymbol> printed) {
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
    const int32_t dot_x = platform::round_half_even((run.job.landscape_origin_x - kTurnedDigitsShiftX) /
                                                        static_cast<double>(tx) +
                                                    kTurnedDigitsDotsX * r);
    int32_t dot_y = platform::round_half_even((y - kTurnedDigitsShiftY) / static_cast<double>(ty) +
                                              kTurnedDigitsDotsY * r);
    LabelCanvas& page = run.targets.printer_page();
    const double scale = printed && printed->scale ? *printed->scale : 1.0;
    const int height = std::max(1, platform::round_half_even(20 * r * scale));
    const qsizetype gap = text.lastIndexOf(u' ');
    if (printed && gap > 0) {
        const double to_gap = page.rotated_text_advance(text.left(gap), kLabelFace, height, true) +
                              page.rotated_text_advance(text.mid(gap, 1), kLabelFace, height, true) / 2;
        if (to_gap > 0) dot_y = static_cast<int32_t>(std::lround((printed->centre_guard + to_gap) / ty));
    }
    page.draw_rotated_text(dot_x * static_cast<double>(tx), dot_y * static_cast<double>(ty), text, kLabelFace,
                           height, true);
}

}  // namespace render
