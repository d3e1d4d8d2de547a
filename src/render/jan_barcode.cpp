#include "render/jan_barcode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

#include "platform/numbers.h"
#include "platform/twips.h"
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

int printed_module_dots(int32_t module, double twips_per_dot) {
    if (twips_per_dot <= 0) return 1;
    return std::max(1, static_cast<int>(std::lround(module / twips_per_dot)));
}

namespace {

// The layout's pitch: upright each module starts 0.2 twips further on than its
// width, so 14.2 for the labels' 14; turned the position is rounded to whole
// twips after each step, which gives 14.
constexpr double kUprightPitchExtra = 0.2;
double layout_pitch(int32_t module, bool turned) {
    return turned ? platform::round_half_even(module + kUprightPitchExtra) : module + kUprightPitchExtra;
}

// Upright, the layout's digits line starts this far right of module 1, this
// far below the plain bars, in the text writer's size.
constexpr int kDigitsInset = 110;
constexpr int kDigitsDrop = 20;
constexpr int kDigitsPoints = 8;
constexpr double kTwipsPerPoint = 20;
// The printed bars start this far left of their module positions.
constexpr int kPrintedBarLead = 3;
// Turned, the layout's digits line stands this far right of the bars, and this
// far back down the page from where the last module left y, which puts it just
// below the first module (110 twips below it for 95 modules of 14 twips, 126
// for 81); on the preview its corner is a further 200 up, in a cell of 20 pixels.
constexpr int kTurnedDigitsGap = 20;
constexpr int kTurnedDigitsBackEan13 = 1440;
constexpr int kTurnedDigitsBackEan8 = 1260;
constexpr int kTurnedPreviewRaise = 200;
constexpr int kTurnedPreviewHeight = 20;
// Printed, the turned line's corner stands on the dot a 203-dpi head gives it,
// counted in that head's dots from the line's twips: a third of a dot short
// across, and up the page by the preview's raise as the head's dots keep it
// (195.7 twips), in a cell of 20 such dots; other heads scale those dots by
// their own.
constexpr double kTurnedPrintedAcrossAt203 = -0.3055629331;
constexpr double kTurnedPrintedUpAt203 = -27.5833374215;
constexpr int kTurnedDigitsHeightAt203 = 20;
// The middle of the centre guard (modules 46 to 50 in both lengths, its dark
// modules 47 and 49) in modules from the symbol's start.
constexpr double kCentreGuardMiddle = 47.5;

// A box edge in twips that the box rule reads back as this dot: the dot's
// middle, so no rounding moves the edge onto a neighbour.
double dot_edge(int dot, double twips_per_dot) { return (dot + 0.5) * twips_per_dot; }

int dot_of(double twips, double twips_per_dot) { return static_cast<int>(std::floor(twips / twips_per_dot)); }

// How much smaller (or larger) the printed symbol is than the layout's, whose
// digits were laid out for its pitch: none on a head whose printed module, in
// the whole twips the layout counts, is the module itself (203, 300, 305 and
// 600 dpi), which keep the line as labels in use have it.
std::optional<double> printed_digits_scale(int32_t module, int dots, double twips_per_dot, double pitch) {
    const double printed = dots * twips_per_dot;
    if (std::lround(printed) == module || pitch <= 0) return std::nullopt;
    return printed / pitch;
}

// The whole dots a module gets: the rounded module, or, where that runs the
// symbol off its room (the page, or what the caller has standing beside it)
// while the layout's symbol at that origin keeps inside on a 203-dpi head, the
// largest whole-dot module that keeps it there. A layout that runs off there
// too keeps the rounded module, and is told as the offsets' fault.
// `fits(t, k)` tells whether the symbol on a grid of t twips a dot, k dots a
// module, keeps inside.
int module_that_fits(int32_t module, double twips_per_dot, const std::function<bool(double, int)>& fits) {
    int n = printed_module_dots(module, twips_per_dot);
    const double t203 = platform::kTwipsPerDotAt203;
    if (!fits(t203, printed_module_dots(module, t203))) return n;
    while (n > 1 && !fits(twips_per_dot, n)) --n;
    return n;
}

// Digits the head draws under this many dots high come out of its dots with
// strokes of one dot, which break up or close: they are emboldened a dot.
constexpr int kBoldBelowDots = 16;

// Where a module is a single dot, the outline font has no dots to keep its
// strokes, holes and gaps in: the digits are drawn from this table instead,
// 4 dots across and 9 down, shapes that keep every pair apart (a 1 with a foot
// and no bar across its top, which a 7 has; an open 4; an 8 closed twice, a 0
// never across its middle) on one character's 7 modules, so three light dots
// stand between neighbours and two between a digit and the guard bars either
// side of its group.
constexpr int kDotDigitWidth = 4;
constexpr int kDotDigitHeight = 9;
constexpr std::array<std::array<const char*, kDotDigitHeight>, 10> kDotDigits = {{
    {".##.", "#..#", "#..#", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."},  // 0
    {"..#.", ".##.", "..#.", "..#.", "..#.", "..#.", "..#.", "..#.", ".###"},  // 1
    {".##.", "#..#", "...#", "...#", "..#.", ".#..", "#...", "#...", "####"},  // 2
    {".##.", "#..#", "...#", "...#", ".##.", "...#", "...#", "#..#", ".##."},  // 3
    {"#..#", "#..#", "#..#", "#..#", "####", "...#", "...#", "...#", "...#"},  // 4
    {"####", "#...", "#...", "#...", "###.", "...#", "...#", "#..#", ".##."},  // 5
    {".##.", "#...", "#...", "###.", "#..#", "#..#", "#..#", "#..#", ".##."},  // 6
    {"####", "...#", "...#", "..#.", "..#.", ".#..", ".#..", ".#..", ".#.."},  // 7
    {".##.", "#..#", "#..#", "#..#", ".##.", "#..#", "#..#", "#..#", ".##."},  // 8
    {".##.", "#..#", "#..#", "#..#", ".###", "...#", "...#", "...#", ".##."},  // 9
}};
// A digit to the next: one symbol character.
constexpr int kDotDigitPitch = 7;
// The light dots between a whole-dot digit and a guard bar beside it, and
// between it and the dot that holds the plain bars' end (which the box rule
// may fill), so at least two clear of every bar.
constexpr int kDotDigitClear = 2;
constexpr int kDotDigitDrop = 3;

// A box in whole dots along the symbol (0: module 1's first dot) and across it
// (0: the first dot past the plain bars), inclusive.
struct SymbolDots {
    int along1, across1, along2, across2;
};

// The digits in whole dots: each group centred between the dark guard bars
// either side of it; for 13 digits the first stands before the left guard, as
// the standard puts it, since seven would not fit between two guards.
std::vector<SymbolDots> dot_digits(const QString& jan, int n) {
    std::vector<SymbolDots> boxes;
    const bool ean13 = jan.size() == 13;
    // The groups: the first digit, and the dark guard modules they stand between.
    struct Group {
        int first, count, after_dark, before_dark;
    };
    const std::array<Group, 2> groups = ean13 ? std::array<Group, 2>{{{1, 6, 3, 47}, {7, 6, 49, 93}}}
                                              : std::array<Group, 2>{{{0, 4, 17, 47}, {4, 4, 49, 79}}};
    const auto put_digit = [&](int digit, int along) {
        const auto& rows = kDotDigits[static_cast<size_t>(digit)];
        for (int row = 0; row < kDotDigitHeight; ++row) {
            const char* ink = rows[static_cast<size_t>(row)];
            // Each run of ink along a row is one box, a row of n dots deep.
            for (int col = 0; col < kDotDigitWidth; ++col) {
                if (ink[col] != '#' || (col > 0 && ink[col - 1] == '#')) continue;
                int end = col;
                while (end + 1 < kDotDigitWidth && ink[end + 1] == '#') ++end;
                boxes.push_back({along + col * n, row * n, along + (end + 1) * n - 1, (row + 1) * n - 1});
            }
        }
    };
    for (const Group& g : groups) {
        // Light dots between the two dark guard modules, less the clearance either side.
        const int room_start = g.after_dark * n + kDotDigitClear;
        const int room = (g.before_dark - g.after_dark - 1) * n - 2 * kDotDigitClear;
        const int used = (g.count - 1) * kDotDigitPitch * n + kDotDigitWidth * n;
        const int start = room_start + (room - used) / 2;
        for (int i = 0; i < g.count; ++i)
            put_digit(digit_value(jan[g.first + i]), start + i * kDotDigitPitch * n);
    }
    if (ean13) put_digit(digit_value(jan[0]), -kDotDigitClear - kDotDigitWidth * n);
    return boxes;
}

// Drawn digits where a module is a single dot; from two dots up the font's,
// scaled with the printed symbol, read as well as on a 203-dpi head.
bool drawn_digits(int module_dots) { return module_dots == 1; }

// The symbol on the canvas's grid. Along it (across the page upright, up it
// turned) every module is n whole dots on a pitch of whole dots from the dot
// where the first printed bar starts: a scanner reads the widths of bars and
// spaces, and a twips pitch would make each a dot wider or narrower by where
// it fell. Off whole dots (n 0) the modules stand at the layout's twips.
struct SymbolGrid {
    bool turned = false;
    int n = 0;
    int first = 0;      // upright module 1's first dot; turned the dot module 1 covers, its lowest
    double along = 1;   // twips a dot along the symbol
    double across = 1;  // and across it

    // Module m's (from 1) extent along the symbol, as fill_box takes it.
    std::pair<double, double> module_span(int m) const {
        const int low = turned ? first - n * (m - 1) : first + n * (m - 1);
        return {dot_edge(low, along), dot_edge(low + n - 1, along)};
    }
    // A box of whole dots from the symbol's (SymbolDots), `beyond` the dot
    // across it where their rows start.
    JanBar box(const SymbolDots& b, int beyond) const {
        if (!turned)
            return {dot_edge(first + b.along1, along), dot_edge(beyond + b.across1, across),
                    dot_edge(first + b.along2, along), dot_edge(beyond + b.across2, across)};
        const int start = first + n - 1;
        return {dot_edge(beyond + b.across1, across), dot_edge(start - b.along2, along),
                dot_edge(beyond + b.across2, across), dot_edge(start - b.along1, along)};
    }
    // Twips along the symbol where its centre guard's middle falls.
    double centre_guard() const {
        return (turned ? first + n - kCentreGuardMiddle * n : first + kCentreGuardMiddle * n) * along;
    }
};

SymbolGrid symbol_grid(const JanRequest& r, int size, const CanvasGrid& grid) {
    SymbolGrid g;
    g.turned = r.turned;
    if (!grid.whole_dots) return g;
    g.along = r.turned ? grid.twips_y : grid.twips_x;
    g.across = r.turned ? grid.twips_x : grid.twips_y;
    if (r.turned) {
        // Module 1 on the dot that holds y, each module after it n whole dots
        // higher: the symbol grows up the page, towards its top edge.
        g.first = dot_of(r.y, g.along);
        g.n = module_that_fits(r.module, g.along,
                               [&](double t, int k) { return dot_of(r.y, t) - k * (size - 1) >= 0; });
        return g;
    }
    g.first = dot_of(r.x - kPrintedBarLead, g.along);
    double limit = grid.page_width > 0 ? grid.page_width : 0;
    if (r.room_end > 0) limit = limit > 0 ? std::min(limit, r.room_end) : r.room_end;
    g.n = module_that_fits(r.module, g.along, [&](double t, int k) {
        return limit <= 0 || (dot_of(r.x - kPrintedBarLead, t) + k * size) * t <= limit;
    });
    return g;
}

// The bars: on whole dots where the grid has them, else at the layout's twips
// (upright each module 0.2 twips further on than its width, turned rounded to
// whole twips at each step). Gives back where the layout's last step ended.
double place_bars(const JanRequest& r, const QString& modules, const SymbolGrid& g, PlacedJan& placed) {
    double at = r.turned ? r.y : r.x;
    const bool drawn = encodable_length(r.jan);
    for (int m = 1; m <= modules.size(); ++m) {
        if (drawn && modules[m - 1] == u'1') {
            const int32_t reach =
                r.bar_extent + (r.guard_ext > 0 && is_guard_module(r.jan.size(), m) ? r.guard_ext : 0);
            const auto [from, to] = g.n ? g.module_span(m) : std::pair{at, at + r.module - 1};
            placed.bars.push_back(r.turned ? JanBar{r.x, from, r.x + reach, to}
                                           : JanBar{from, double(r.y), to, double(r.y + reach)});
        }
        at = r.turned ? platform::round_half_even(at - layout_pitch(r.module, false))
                      : at + layout_pitch(r.module, false);
    }
    return at;
}

void place_drawn_digits(const JanRequest& r, const SymbolGrid& g, JanDigits& digits) {
    const int beyond = dot_of((r.turned ? r.x : r.y) + r.bar_extent, g.across) + 1 + kDotDigitDrop;
    for (const SymbolDots& b : dot_digits(r.jan, g.n)) digits.boxes.push_back(g.box(b, beyond));
}

void place_upright_digits(const JanRequest& r, const SymbolGrid& g, int32_t char_pitch, PlacedJan& placed) {
    const bool drawn = encodable_length(r.jan);
    JanDigits& digits = placed.digits;
    digits.text = barcode_digits_text(r.jan);
    if (drawn && drawn_digits(g.n)) {
        place_drawn_digits(r, g, digits);
        for (const JanBar& b : digits.boxes) placed.end = std::max(placed.end, b.x2);
        placed.end = std::max(placed.end, placed.bars.back().x2);
        return;
    }
    digits.y = r.y + r.bar_extent + kDigitsDrop;
    digits.size = kDigitsPoints;
    digits.x = r.x + kDigitsInset;
    const auto scale = g.n && drawn
                           ? printed_digits_scale(r.module, g.n, g.along, layout_pitch(r.module, false))
                           : std::nullopt;
    if (scale) {
        // A head whose whole dots make a much narrower or wider symbol: the
        // digits shrink or grow with it, to the next whole point (a size
        // rounded down leaves a coarse head's digits too few dots to read
        // by), and their groups' gap goes on the printed centre guard so no
        // guard bar reaches into a digit.
        digits.size = std::max(1, static_cast<int>(std::ceil(kDigitsPoints * *scale)));
        const qsizetype gap = digits.text.lastIndexOf(u' ');
        const double to_gap = (label_text_advance(char_pitch, digits.size, static_cast<int>(gap)) +
                               label_text_advance(char_pitch, digits.size, static_cast<int>(gap + 1))) /
                              2;
        digits.bold = digits.size * kTwipsPerPoint / g.across < kBoldBelowDots;
        // An emboldened glyph reaches a dot further right: half of it goes
        // back, so both groups keep clear of the guard between them.
        digits.x = g.centre_guard() - to_gap - (digits.bold ? g.along / 2 : 0);
    }
    placed.end = digits.x + label_text_advance(char_pitch, digits.size, static_cast<int>(digits.text.size()));
    if (!placed.bars.empty()) placed.end = std::max(placed.end, placed.bars.back().x2);
}

void place_turned_digits(const JanRequest& r, const SymbolGrid& g, double layout_end,
                         const TurnedAdvance& advance, PlacedJan& placed) {
    const bool drawn = encodable_length(r.jan);
    JanDigits& digits = placed.digits;
    digits.text = barcode_digits_text(r.jan);
    const double x_twips = r.x + r.bar_extent + kTurnedDigitsGap;
    const double y_twips = layout_end + (r.jan.size() == 13 ? kTurnedDigitsBackEan13 : kTurnedDigitsBackEan8);
    if (!g.n) {
        digits.x = x_twips;
        digits.y = y_twips - kTurnedPreviewRaise;
        digits.size = kTurnedPreviewHeight;
        return;
    }
    if (drawn && drawn_digits(g.n)) {
        place_drawn_digits(r, g, digits);
        return;
    }
    const double tx = g.across, ty = g.along;
    const double ratio = printer_dot_ratio(static_cast<float>(tx));
    const int32_t dot_x = platform::round_half_even(x_twips / tx + kTurnedPrintedAcrossAt203 * ratio);
    int32_t dot_y = platform::round_half_even(y_twips / ty + kTurnedPrintedUpAt203 * ratio);
    const auto scale =
        drawn ? printed_digits_scale(r.module, g.n, ty, layout_pitch(r.module, true)) : std::nullopt;
    digits.bold = true;
    digits.size =
        std::max(1, platform::round_half_even(kTurnedDigitsHeightAt203 * ratio * scale.value_or(1.0)));
    // The digits' gap between their groups goes on the printed centre guard,
    // so the guards that reach in among the digits fall between them: the
    // whole-dot pitch makes the printed symbol longer or shorter than its
    // twips, and the font's own widths are not those the twips were laid out
    // for.
    const qsizetype gap = digits.text.lastIndexOf(u' ');
    if (drawn && gap > 0 && advance) {
        const double to_gap = advance(digits.text.left(gap), digits.size, true) +
                              advance(digits.text.mid(gap, 1), digits.size, true) / 2;
        if (to_gap > 0) dot_y = static_cast<int32_t>(std::lround((g.centre_guard() + to_gap) / ty));
    }
    digits.x = dot_x * tx;
    digits.y = dot_y * ty;
}

}  // namespace

PlacedJan place_jan_barcode(const JanRequest& request, const CanvasGrid& grid, int32_t char_pitch,
                            const TurnedAdvance& advance) {
    const QString modules = module_string(request.jan);
    const SymbolGrid g = symbol_grid(request, static_cast<int>(modules.size()), grid);
    PlacedJan placed;
    placed.module_dots = g.n;
    const double layout_end = place_bars(request, modules, g, placed);
    if (request.turned)
        place_turned_digits(request, g, layout_end, advance, placed);
    else
        place_upright_digits(request, g, char_pitch, placed);
    return placed;
}

double draw_jan_barcode(LabelRun& run, const JanRequest& request) {
    LabelCanvas& canvas = page1_canvas(run, request.turned ? PreviewKind::Landscape : PreviewKind::Portrait);
    const PlacedJan placed = place_jan_barcode(
        request, canvas.grid(), run.job.char_pitch, [&canvas](const QString& text, int height, bool bold) {
            return canvas.rotated_text_advance(text, kLabelFace, height, bold);
        });
    const JanDigits& d = placed.digits;
    const auto fill = [&canvas](const std::vector<JanBar>& boxes) {
        for (const JanBar& b : boxes) canvas.fill_box(b.x1, b.y1, b.x2, b.y2);
    };
    if (request.turned) {
        fill(placed.bars);
        fill(d.boxes);
        if (!d.text.isEmpty() && d.boxes.empty())
            canvas.draw_rotated_text(d.x, d.y, d.text, kLabelFace, d.size, d.bold);
        return 0;
    }
    // The digits first, through the text writer, on the same target as the bars.
    if (d.boxes.empty())
        print_label_text(run, static_cast<float>(d.x), static_cast<float>(d.y), d.text, kLabelFace, d.bold, 0,
                         d.size);
    fill(d.boxes);
    fill(placed.bars);
    return placed.end;
}

}  // namespace render
