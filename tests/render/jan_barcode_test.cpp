#include "render/jan_barcode.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTransform>
#include <functional>
#include <map>
#include <numeric>

#include "render/label_text.h"
#include "render/printer_canvas.h"
#include "run_fixture.h"
#include "support/bars_only_canvas.h"

using namespace render;

namespace {

// The EAN tables as printed in the standard, typed in separately from the encoder's.
const char* L[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                     "0110001", "0101111", "0111011", "0110111", "0001011"};
const char* G[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                     "0111001", "0000101", "0010001", "0001001", "0010111"};
const char* R[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                     "1001110", "1010000", "1000100", "1001000", "1110100"};

int ones(const QString& modules) { return static_cast<int>(modules.count(u'1')); }

// What the printer page shows after `draw` on a real printer canvas.
QImage printed_page(RecordedRun& r, const std::function<void(LabelRun&)>& draw) {
    PrinterCanvas canvas(*r.session);
    PrinterPageTargets targets(canvas);
    LabelRun run{r.job, *r.session, targets};
    draw(run);
    r.session->end_document();
    return r.printers->pages.size() == 1 ? r.printers->pages.front() : QImage();
}

}  // namespace

TEST(ModuleString, TwoEan13CodesByHand) {
    // 4 selects L G L L G G for the left half.
    EXPECT_EQ(module_string("4901234567894"), QString("101") + L[9] + G[0] + L[1] + L[2] + G[3] + G[4] +
                                                  "01010" + R[5] + R[6] + R[7] + R[8] + R[9] + R[4] + "101");
    // 0 selects six L.
    EXPECT_EQ(module_string("0123456789012"), QString("101") + L[1] + L[2] + L[3] + L[4] + L[5] + L[6] +
                                                  "01010" + R[7] + R[8] + R[9] + R[0] + R[1] + R[2] + "101");
}

TEST(ModuleString, EveryFirstDigitParity) {
    const char* parity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                              "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    for (int d = 0; d < 10; ++d) {
        const QString modules = module_string(QString::number(d) + "555555555555");
        ASSERT_EQ(modules.size(), 95);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(modules.mid(3 + 7 * i, 7), parity[d][i] == 'L' ? L[5] : G[5]) << "first digit " << d;
    }
}

TEST(ModuleString, Ean8LayoutAndOtherLengths) {
    EXPECT_EQ(module_string("49123456"), QString(14, u'0') + "101" + L[4] + L[9] + L[1] + L[2] + "01010" +
                                             R[3] + R[4] + R[5] + R[6] + "101");
    EXPECT_EQ(module_string("49123456").size(), 81);
    EXPECT_EQ(module_string("490123456789"), "10101010101");
    EXPECT_EQ(module_string(""), "10101010101");
    EXPECT_EQ(module_string("490123456789A"), module_string("4901234567890"));
    EXPECT_EQ(barcode_digits_text("4901234567894"), " 490123 4567894");
    EXPECT_EQ(barcode_digits_text("49123456"), "   4912 3456");
    EXPECT_EQ(barcode_digits_text("490123456789A"), " 490123 456789A");
    EXPECT_EQ(barcode_digits_text("490123456789"), "");
}

TEST(ModuleString, GuardModules) {
    const QString m13 = module_string("4901234567894");
    QList<int> dark_guards;
    for (int m = 1; m <= 95; ++m)
        if (is_guard_module(13, m) && m13[m - 1] == u'1') dark_guards << m;
    EXPECT_EQ(dark_guards, (QList<int>{1, 3, 47, 49, 93, 95}));
    const QString m8 = module_string("49123456");
    dark_guards.clear();
    for (int m = 1; m <= 81; ++m)
        if (is_guard_module(8, m) && m8[m - 1] == u'1') dark_guards << m;
    EXPECT_EQ(dark_guards, (QList<int>{15, 17, 47, 49, 79, 81}));
}

TEST(DrawJanBarcode, UprightPreview) {
    RecordedRun r;
    LabelRun run = r.run();
    draw_jan_barcode(run, {530, 3070, "4901234567894", 14, 350, 40});
    const auto boxes = r.targets.of_kind(RecordedOp::Box, "Pr_view/1");
    ASSERT_EQ(static_cast<int>(boxes.size()), ones(module_string("4901234567894")))
        << r.targets.dump().toStdString();
    EXPECT_EQ(boxes.front().describe(), "Pr_view/1 box (530,3070)-(543,3460)");
    EXPECT_NEAR(boxes.back().x1, 530 + 94 * 14.2, 1e-9);  // module 95, a guard
    EXPECT_EQ(boxes.back().y2, 3460);
    EXPECT_EQ(boxes[2].y2, 3420);  // module 7, a plain bar
    const auto text = r.targets.of_kind(RecordedOp::Text, "Pr_view/1");
    ASSERT_EQ(text.size(), 15u);
    EXPECT_EQ(text[0].describe(), "Pr_view/1 text (640,3440) \" \"");
    EXPECT_EQ(text[1].describe(), "Pr_view/1 text (714,3440) \"4\"");
    // The digits come before the bars.
    EXPECT_EQ(r.targets.ops.back().kind, RecordedOp::Box);
}

TEST(DrawJanBarcode, Ean8TwelveCharactersAndNoGuardExtension) {
    RecordedRun r;
    LabelRun run = r.run();
    draw_jan_barcode(run, {0, 0, "49123456", 14, 350, 40});
    auto boxes = r.targets.of_kind(RecordedOp::Box);
    ASSERT_FALSE(boxes.empty());
    EXPECT_NEAR(boxes.front().x1, 198.8, 1e-9);
    EXPECT_EQ(r.targets.of_kind(RecordedOp::Text).size(), 12u);

    r.targets.clear();
    draw_jan_barcode(run, {0, 0, "490123456789", 14, 350, 40});
    EXPECT_TRUE(r.targets.of_kind(RecordedOp::Box).empty());
    EXPECT_TRUE(r.targets.of_kind(RecordedOp::Text).empty());

    r.targets.clear();
    draw_jan_barcode(run, {0, 0, "4901234567894", 14, 350, 0});
    for (const RecordedOp& b : r.targets.of_kind(RecordedOp::Box)) EXPECT_EQ(b.y2, 350);
}

TEST(DrawJanBarcodeRotated, PreviewStacksUpwardsWithTurnedDigits) {
    RecordedRun r(kFormatLandscape);
    LabelRun run = r.run();
    draw_jan_barcode(run, {3040, 1650, "4901234567894", 14, 350, 40, true});
    const QString modules = module_string("4901234567894");
    const auto boxes = r.targets.of_kind(RecordedOp::Box, "Pr_view_Yoko/1");
    ASSERT_EQ(static_cast<int>(boxes.size()), ones(modules));
    int k = 0;
    for (int m = 1; m <= 95; ++m) {
        if (modules[m - 1] != u'1') continue;
        const RecordedOp& b = boxes[k++];
        EXPECT_EQ(b.y1, 1650 - 14 * (m - 1)) << m;
        EXPECT_EQ(b.y2, b.y1 + 13);
        EXPECT_EQ(b.x2, is_guard_module(13, m) ? 3430 : 3390);
    }
    const auto digits = r.targets.of_kind(RecordedOp::RotatedText);
    ASSERT_EQ(digits.size(), 1u);
    EXPECT_EQ(digits[0].describe(),
              "Pr_view_Yoko/1 rotated (3410,1560) \" 490123 4567894\" \"ＭＳ ゴシック\" h20");
    EXPECT_TRUE(r.targets.lines("Pr_view/1").isEmpty());
}

TEST(DrawJanBarcodeRotated, PrintedDigitsFollowTheLandscapeOrigin) {
    RecordedRun r(kFormatLandscape);
    r.job.print_mode = 1;
    r.job.landscape_origin_x = 1000;
    LabelRun run = r.run();
    draw_jan_barcode(run, {4000, 1650, "49123456", 14, 350, 40, true});
    const auto boxes = r.targets.of_kind(RecordedOp::Box, "printer");
    ASSERT_FALSE(boxes.empty());
    const double tx = 1440.0f / 203.0f;
    // Module 15 on the head's dots: 14 modules of two dots above the dot that holds 1650.
    EXPECT_NEAR(boxes.front().y1, (std::floor(1650 / tx) - 28 + 0.5) * tx, 1e-3);
    EXPECT_NEAR(boxes.front().y2 - boxes.front().y1, tx, 1e-3);
    const auto digits = r.targets.of_kind(RecordedOp::RotatedText, "printer");
    ASSERT_EQ(digits.size(), 1u);
    // y after 81 modules is 1650 - 1134; the digits stand 1260 above that, on a
    // canvas that cannot measure them.
    EXPECT_NEAR(digits[0].x1, std::nearbyint((1000 - 2910) / tx + 885) * tx, 1e-3);
    EXPECT_NEAR(digits[0].y1, std::nearbyint((1650 - 1134 + 1260 - 3480) / tx + 463) * tx, 1e-3);
    EXPECT_EQ(digits[0].size, 20);
    EXPECT_TRUE(digits[0].bold);
}

struct Resolution {
    int dpi;
    int dots_per_module;
};
constexpr Resolution kResolutions[] = {{203, 2}, {300, 3}, {305, 3}};
// Heads that round the module's 14 twips down (1.46 and 2.33 dots) as well as up.
constexpr Resolution kModuleResolutions[] = {{150, 1}, {203, 2}, {240, 2}, {300, 3}, {305, 3}};

// What a scan along one row (or, turned, one column read from the top) of the page shows.
QString scan_row(const QImage& page, int row) {
    QString printed;
    for (int px = 0; px < page.width(); ++px) printed += qGray(page.pixel(px, row)) < 128 ? u'1' : u'0';
    return printed;
}
QString scan_column(const QImage& page, int column) {
    QString printed;
    for (int py = 0; py < page.height(); ++py) printed += qGray(page.pixel(column, py)) < 128 ? u'1' : u'0';
    return printed;
}

// On the head every module is the same whole number of dots, bars and spaces
// alike, wherever in a dot the start offsets put the symbol: a bar or space a
// dot wider or narrower is what makes a scanner read another valid code.
TEST(DrawJanBarcode, EveryPrintedModuleIsWholeDotsAtEveryStart) {
    const QString code = QStringLiteral("4901234567894");
    for (const Resolution res : kModuleResolutions) {
        QString expected;
        for (QChar m : module_string(code)) expected += QString(res.dots_per_module, m);
        for (double x : {530.0, 528.0, 531.5, 533.5, 534.7, 800.0}) {
            RecordedRun r(kFormatPortrait, res.dpi);
            r.job.print_mode = 1;
            const QImage page = printed_page(r, [&](LabelRun& run) {
                draw_jan_barcode(run, {x, 1000, code, 14, 350, 40});
            });
            ASSERT_FALSE(page.isNull());
            const double t = 1440.0f / static_cast<float>(res.dpi);
            const QString printed = scan_row(page, static_cast<int>(1200 / t));
            const int first = static_cast<int>(printed.indexOf(u'1'));
            ASSERT_GE(first, 0) << x;
            // The first bar starts on the dot that holds x - 3.
            EXPECT_EQ(first, static_cast<int>(std::floor((x - 3) / t))) << res.dpi << " dpi, x " << x;
            EXPECT_EQ(printed.mid(first).toStdString(),
                      (expected + QString(printed.size() - first - expected.size(), u'0')).toStdString())
                << res.dpi << " dpi, x " << x;
        }
    }
}

// The turned symbol by the same rule, read from the top down (module 95 first).
TEST(DrawJanBarcodeRotated, EveryPrintedModuleIsWholeDotsAtEveryStart) {
    const QString code = QStringLiteral("4901234567894");
    const QString modules = module_string(code);
    for (const Resolution res : kModuleResolutions) {
        QString expected;
        for (int m = static_cast<int>(modules.size()) - 1; m >= 0; --m)
            expected += QString(res.dots_per_module, modules[m]);
        for (int y : {1650, 1652, 1654, 1655, 1700, 2003}) {
            RecordedRun r(kFormatLandscape, res.dpi);
            r.job.print_mode = 1;
            const QImage page = printed_page(r, [&](LabelRun& run) {
                draw_jan_barcode(run, {1000, y, code, 14, 350, 40, true});
            });
            ASSERT_FALSE(page.isNull());
            const double t = 1440.0f / static_cast<float>(res.dpi);
            const QString printed = scan_column(page, static_cast<int>(1100 / t));
            const int first = static_cast<int>(printed.indexOf(u'1'));
            const int last = static_cast<int>(printed.lastIndexOf(u'1'));
            ASSERT_GE(first, 0) << y;
            // Module 1, the lowest, covers the dot that holds y.
            EXPECT_EQ(last - res.dots_per_module + 1, static_cast<int>(std::floor(y / t)))
                << res.dpi << " dpi, y " << y;
            EXPECT_EQ(printed.mid(first, last - first + 1).toStdString(), expected.toStdString())
                << res.dpi << " dpi, y " << y;
        }
    }
}

// Dots of the digits (on the whole page, not among the bars) that touch a bar dot, sides and corners.
int digit_dots_touching_bars(const QImage& whole, const QImage& bars) {
    const auto dark = [](const QImage& i, int x, int y) {
        return x >= 0 && y >= 0 && x < i.width() && y < i.height() && qGray(i.pixel(x, y)) < 128;
    };
    int touching = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            if (!dark(whole, x, y) || dark(bars, x, y)) continue;
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) near = near || dark(bars, x + dx, y + dy);
            touching += near;
        }
    return touching;
}

// The printed digits keep clear of every bar, the guard bars included, on both
// symbols: the turned digits are placed from where the printed bars end.
TEST(DrawJanBarcode, PrintedDigitsTouchNoBar) {
    const QStringList codes = {"4901234567894", "4569951116179", "0123456789012",
                               "9784567890125", "49123456",      "45678905"};
    for (const Resolution res : kResolutions) {
        for (const QString& code : codes) {
            for (bool turned : {false, true}) {
                const auto draw = [&](LabelRun& run) {
                    run.job.landscape_origin_x = 0;
                    if (turned)
                        draw_jan_barcode(run, {3000, 2300, code, 14, 350, 40, true});
                    else
                        draw_jan_barcode(run, {530, 1000, code, 14, 350, 40});
                };
                RecordedRun whole(turned ? kFormatLandscape : kFormatPortrait, res.dpi);
                whole.job.print_mode = 1;
                if (turned) whole.session->set_landscape();
                const QImage page = printed_page(whole, draw);
                RecordedRun bars(turned ? kFormatLandscape : kFormatPortrait, res.dpi);
                bars.job.print_mode = 1;
                if (turned) bars.session->set_landscape();
                PrinterCanvas canvas(*bars.session);
                BarsOnly only(canvas);
                PrinterPageTargets targets(only);
                LabelRun run{bars.job, *bars.session, targets};
                draw(run);
                bars.session->end_document();
                ASSERT_EQ(bars.printers->pages.size(), 1u);
                const QImage bar_page = bars.printers->pages.front();
                ASSERT_FALSE(page.isNull());
                EXPECT_EQ(digit_dots_touching_bars(page, bar_page), 0)
                    << res.dpi << " dpi, " << code.toStdString() << (turned ? " turned" : " upright");
            }
        }
    }
}

namespace {

// Codes against their symbols as the standard's tables give them, typed in
// digit by digit: the start guard, the left half in L and G as the first
// digit's parity pattern has it (EAN-8: all L), the centre guard, the right
// half in R, the end guard.
struct StandardSymbol {
    const char* code;
    const char* modules;
};
// clang-format off
const StandardSymbol kStandardSymbols[] = {
    {"4901234567894",
     "101" "0001011" "0100111" "0011001" "0010011" "0100001" "0011101"
     "01010"
     "1001110" "1010000" "1000100" "1001000" "1110100" "1011100" "101"},
    {"0123456789012",
     "101" "0011001" "0010011" "0111101" "0100011" "0110001" "0101111"
     "01010"
     "1000100" "1001000" "1110100" "1110010" "1100110" "1101100" "101"},
    {"1234567890128",
     "101" "0010011" "0111101" "0011101" "0110001" "0000101" "0010001"
     "01010"
     "1001000" "1110100" "1110010" "1100110" "1101100" "1001000" "101"},
    {"9780201379624",
     "101" "0111011" "0001001" "0100111" "0010011" "0100111" "0011001"
     "01010"
     "1000010" "1000100" "1110100" "1010000" "1101100" "1011100" "101"},
    {"6901234567892",
     "101" "0001011" "0100111" "0110011" "0011011" "0111101" "0100011"
     "01010"
     "1001110" "1010000" "1000100" "1001000" "1110100" "1101100" "101"},
    {"8500060000122",
     "101" "0110001" "0100111" "0001101" "0100111" "0000101" "0001101"
     "01010"
     "1110010" "1110010" "1110010" "1100110" "1101100" "1101100" "101"},
    {"49123456",
     "101" "0100011" "0001011" "0011001" "0010011" "01010" "1000010" "1011100" "1001110" "1010000" "101"},
    {"96385074",
     "101" "0001011" "0101111" "0111101" "0110111" "01010" "1001110" "1110010" "1000100" "1011100" "101"},
};
// clang-format on

// The symbol as its bars were put down: a "1" for the module each bar stands
// on, and a "1" in `long_bars` for each bar that reaches past the plain ones.
struct DrawnSymbol {
    QString modules;
    QString long_bars;
};

// `module_of` gives the module a bar stands on (0 for module 1), or -1 when
// the bar is not exactly one module on the symbol's pitch; `length` its length.
DrawnSymbol drawn_symbol(const std::vector<RecordedOp>& bars, int size,
                         const std::function<int(const RecordedOp&)>& module_of,
                         const std::function<double(const RecordedOp&)>& length) {
    DrawnSymbol d{QString(size, u'0'), QString(size, u'0')};
    double plain = 1e9;
    for (const RecordedOp& b : bars) plain = std::min(plain, length(b));
    for (const RecordedOp& b : bars) {
        const int m = module_of(b);
        if (m < 0 || m >= size) return {QStringLiteral("a bar off the pitch"), {}};
        d.modules[m] = u'1';
        if (length(b) > plain) d.long_bars[m] = u'1';
    }
    return d;
}

// The module a value stands on from the first, when it is a whole number of `pitch` from it.
int on_pitch(double from_first, double pitch) {
    const double m = from_first / pitch;
    return std::abs(m - std::round(m)) < 1e-6 ? static_cast<int>(std::round(m)) : -1;
}

}  // namespace

// Every code's bars, upright and turned, on the preview and on a 203 dpi head,
// are the standard's symbol module for module, and exactly its guard bars
// (the dark modules of the start, centre and end guards) reach further. The
// preview's upright pitch is 14.2 twips, its turned pitch 14 (the position
// rounded after each 14.2), each bar one module; on the head two whole dots.
TEST(DrawJanBarcode, EveryCodeDrawsTheStandardsSymbol) {
    const double t = 1440.0f / 203.0f;
    const auto dot = [t](double twips) { return static_cast<int>(std::floor(twips / t)); };
    for (const StandardSymbol& s : kStandardSymbols) {
        const QString code = QString::fromLatin1(s.code);
        // The EAN-8 symbol stands 14 empty modules in, in the middle of an EAN-13's width.
        const QString expected = QString(code.size() == 8 ? 14 : 0, u'0') + QString::fromLatin1(s.modules);
        ASSERT_EQ(expected.size(), code.size() == 8 ? 81 : 95) << s.code;
        EXPECT_EQ(module_string(code), expected) << s.code;
        QString guards(expected.size(), u'0');
        const int lead = code.size() == 8 ? 14 : 0;
        for (int m = 0; m < guards.size(); ++m) {
            const int i = m - lead;  // within the standard's symbol
            const bool guard = (i >= 0 && i < 3) || (m >= 45 && m < 50) || m >= guards.size() - 3;
            if (guard && expected[m] == u'1') guards[m] = u'1';
        }
        for (const bool printing : {false, true}) {
            for (const bool turned : {false, true}) {
                RecordedRun r(turned ? kFormatLandscape : kFormatPortrait);
                r.job.print_mode = printing ? 1 : 0;
                LabelRun run = r.run();
                if (turned)
                    draw_jan_barcode(run, {3040, 1650, code, 14, 350, 40, true});
                else
                    draw_jan_barcode(run, {530, 3070, code, 14, 350, 40});
                const auto bars = r.targets.of_kind(RecordedOp::Box);
                std::function<int(const RecordedOp&)> module_of;
                if (!printing && !turned)
                    module_of = [&](const RecordedOp& b) {
                        return b.x2 - b.x1 == 13 ? on_pitch(b.x1 - 530, 14.2) : -1;
                    };
                if (!printing && turned)
                    module_of = [&](const RecordedOp& b) {
                        return b.y2 - b.y1 == 13 ? on_pitch(1650 - b.y1, 14) : -1;
                    };
                if (printing && !turned)
                    module_of = [&](const RecordedOp& b) {
                        return dot(b.x2) - dot(b.x1) == 1 ? on_pitch(dot(b.x1) - dot(530 - 3), 2) : -1;
                    };
                if (printing && turned)
                    module_of = [&](const RecordedOp& b) {
                        return dot(b.y2) - dot(b.y1) == 1 ? on_pitch(dot(1650) - dot(b.y1), 2) : -1;
                    };
                const DrawnSymbol d =
                    drawn_symbol(bars, static_cast<int>(expected.size()), module_of,
                                 [&](const RecordedOp& b) { return turned ? b.x2 - b.x1 : b.y2 - b.y1; });
                const std::string where = std::string(s.code) + (printing ? " printed" : " preview") +
                                          (turned ? " turned" : " upright");
                EXPECT_EQ(d.modules.toStdString(), expected.toStdString()) << where;
                EXPECT_EQ(d.long_bars.toStdString(), guards.toStdString()) << where;
            }
        }
    }
}

namespace {

// A head's grid over a 45 x 65 mm page, as a printer canvas gives it.
CanvasGrid head_grid(int dpi) {
    CanvasGrid g = dot_grid(dpi, dpi);
    g.page_width = 45 * 1440 / 25.4;
    g.page_height = 65 * 1440 / 25.4;
    return g;
}

int dot_at(double twips, double t) { return static_cast<int>(std::floor(twips / t)); }

struct HeadCase {
    int dpi;
    int module_dots;   // the rounded module, room enough
    int fitted_dots;   // upright, with a picture 1600 twips on; turned from y 1600
    bool bold_digits;  // the upright font digits are emboldened
    bool scaled;       // the digits follow a symbol other than the layout's
};
// Where a module is one dot the digits are drawn in whole dots, elsewhere the font's.
bool drawn_digits(int module_dots) { return module_dots == 1; }
// From the rounded module at every head (1.46 dots at 150, 1.56 at 160, 3.5
// at 360) to the module that keeps the symbol where the layout's fitted.
constexpr HeadCase kHeads[] = {
    {133, 1, 1, false, true},  {150, 1, 1, false, true},  {160, 2, 1, false, true},
    {180, 2, 2, false, true},  {203, 2, 2, false, false}, {240, 2, 2, false, true},
    {300, 3, 3, false, false}, {305, 3, 3, false, false}, {360, 4, 4, false, true},
    {600, 6, 6, false, false},
};

}  // namespace

// place on every head: whole-dot bars on one pitch, the digits under the
// printed symbol and clear of its guards by two dots, the module that fits.
TEST(PlaceJanBarcode, EveryHeadFromOneModulePitch) {
    const QString code = QStringLiteral("4901234567894");
    const QString modules = module_string(code);
    for (const HeadCase& h : kHeads) {
        SCOPED_TRACE(h.dpi);
        const CanvasGrid grid = head_grid(h.dpi);
        const double t = grid.twips_x;
        JanRequest upright{150, 3020, code, kJanModule, 350, kJanGuardExtension, false};
        const PlacedJan p = place_jan_barcode(upright, grid, 74, {});
        EXPECT_EQ(p.module_dots, h.module_dots);
        ASSERT_EQ(static_cast<int>(p.bars.size()), ones(modules));
        const int first = dot_at(p.bars.front().x1, t);
        for (const JanBar& b : p.bars) {
            EXPECT_EQ(dot_at(b.x2, t) - dot_at(b.x1, t) + 1, h.module_dots);
            EXPECT_EQ((dot_at(b.x1, t) - first) % h.module_dots, 0);
        }
        const int last = dot_at(p.bars.back().x2, t);
        EXPECT_EQ(last - first + 1, 95 * h.module_dots);
        // The font digits' cells stand under the printed symbol; where they
        // follow a symbol other than the layout's, their gap is centred on its
        // centre guard. Drawn digits lay out no font line.
        const JanDigits& d = p.digits;
        EXPECT_EQ(d.boxes.empty(), !drawn_digits(h.module_dots));
        if (drawn_digits(h.module_dots)) {
            EXPECT_EQ(d.size, 0);
            for (const JanBar& b : d.boxes) EXPECT_LE(b.x2, p.end);
        } else {
            EXPECT_EQ(d.bold, h.bold_digits);
            EXPECT_GE(d.x + label_text_advance(74, d.size, 1), p.bars.front().x1);
            EXPECT_LE(dot_at(d.x + label_text_advance(74, d.size, 15), t), last + 2 * h.module_dots);
            const double gap_left = d.x + label_text_advance(74, d.size, 7);
            const double gap_right = d.x + label_text_advance(74, d.size, 8);
            // Modules 47 to 49, the centre guard's bars and the space between.
            const double guard_middle = (first + 47.5 * h.module_dots) * t;
            if (h.scaled) {
                EXPECT_NEAR((gap_left + gap_right) / 2, guard_middle, t);
            }
        }
        EXPECT_GE(p.end, p.bars.back().x2);

        // Something 1600 twips on: a rounded module that would run into it gives way.
        upright.room_end = 150 + 1600;
        const PlacedJan fitted = place_jan_barcode(upright, grid, 74, {});
        EXPECT_EQ(fitted.module_dots, h.fitted_dots);
        EXPECT_LE(fitted.bars.back().x2, upright.room_end);
        EXPECT_EQ(fitted.digits.boxes.empty(), !drawn_digits(h.fitted_dots));
        EXPECT_LE(fitted.end, upright.room_end);

        // Where the layout's symbol would run 4 twips into it but the 203-dpi
        // head's symbol keeps clear, every head keeps clear.
        upright.room_end = 150 + 1345;
        EXPECT_LE(place_jan_barcode(upright, grid, 74, {}).bars.back().x2, upright.room_end);

        // A layout whose own symbol runs into what stands beside it keeps the
        // rounded module: shrinking it would hide a label the offsets put wrong.
        upright.room_end = 150 + 1300;
        EXPECT_EQ(place_jan_barcode(upright, grid, 74, {}).module_dots, h.module_dots);

        // Turned from 1600 twips down: the symbol stays on the page.
        const JanRequest turned{3000, 1600, code, kJanModule, 350, kJanGuardExtension, true};
        const PlacedJan r = place_jan_barcode(turned, grid, 74, {});
        EXPECT_EQ(r.module_dots, h.fitted_dots);
        double top = 1e9;
        for (const JanBar& b : r.bars) top = std::min(top, b.y1);
        EXPECT_GE(top, 0);
        EXPECT_EQ(r.digits.text, barcode_digits_text(code));
        EXPECT_EQ(r.digits.bold, !drawn_digits(h.fitted_dots));
        EXPECT_EQ(r.digits.boxes.empty(), !drawn_digits(h.fitted_dots));
        // Turned from 1300 twips down the layout's own symbol runs off the top: the rounded module stays.
        EXPECT_EQ(
            place_jan_barcode({3000, 1300, code, kJanModule, 350, kJanGuardExtension, true}, grid, 74, {})
                .module_dots,
            h.module_dots);
    }
    // Off a whole-dot grid the layout's twips stand: 14.2 a module upright, 14 turned.
    const PlacedJan preview = place_jan_barcode({530, 3070, code, 14, 350, 40, false}, CanvasGrid{}, 74, {});
    EXPECT_EQ(preview.module_dots, 0);
    EXPECT_NEAR(preview.bars.back().x1, 530 + 94 * 14.2, 1e-9);
    EXPECT_EQ(preview.digits.x, 640);
    EXPECT_EQ(preview.digits.size, 8);
    EXPECT_FALSE(preview.digits.bold);
    EXPECT_TRUE(preview.digits.boxes.empty());
}

namespace {

// The drawn digits of a placed symbol on a head, each as the dots it covers,
// in the order they stand along the symbol, and the symbol's bars in dots.
struct DrawnLine {
    QList<QImage> glyphs;  // each digit's own dots, cut to its ink
    QList<QRect> at;       // where each stands, in dots along (x) and across (y)
    QList<QRect> bars;
};

DrawnLine drawn_line(const PlacedJan& p, const CanvasGrid& grid) {
    const auto dot = [](double twips, double t) { return static_cast<int>(std::floor(twips / t)); };
    QImage ink(2000, 2000, QImage::Format_Grayscale8);
    ink.fill(255);
    DrawnLine line;
    for (const JanBar& b : p.digits.boxes)
        for (int y = dot(b.y1, grid.twips_y); y <= dot(b.y2, grid.twips_y); ++y)
            for (int x = dot(b.x1, grid.twips_x); x <= dot(b.x2, grid.twips_x); ++x) ink.setPixel(x, y, 0);
    for (const JanBar& b : p.bars)
        line.bars << QRect(QPoint(dot(b.x1, grid.twips_x), dot(b.y1, grid.twips_y)),
                           QPoint(dot(b.x2, grid.twips_x), dot(b.y2, grid.twips_y)));
    // Each digit is one piece of ink, its dots joined side or corner.
    QImage seen = ink;
    for (int x = 0; x < ink.width(); ++x)
        for (int y = 0; y < ink.height(); ++y) {
            if (qGray(seen.pixel(x, y)) != 0) continue;
            QRect box;
            std::vector<QPoint> todo{{x, y}};
            QList<QPoint> dots;
            while (!todo.empty()) {
                const QPoint q = todo.back();
                todo.pop_back();
                if (!seen.rect().contains(q) || qGray(seen.pixel(q)) != 0) continue;
                seen.setPixel(q, 255);
                box |= QRect(q, QSize(1, 1));
                dots << q;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) todo.push_back(q + QPoint(dx, dy));
            }
            QImage g(box.size(), QImage::Format_Grayscale8);
            g.fill(255);
            for (const QPoint& q : dots) g.setPixel(q - box.topLeft(), 0);
            line.glyphs << g;
            line.at << box;
        }
    return line;
}

bool ink_at(const QImage& g, int x, int y) { return g.rect().contains(x, y) && qGray(g.pixel(x, y)) == 0; }

// Enclosed light regions: what makes a 0, 6, 8 or 9 what it is.
int holes(const QImage& g) {
    QImage light(g.width() + 2, g.height() + 2, QImage::Format_Grayscale8);
    light.fill(255);
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x)
            if (ink_at(g, x, y)) light.setPixel(x + 1, y + 1, 0);
    int regions = 0;
    for (int y = 0; y < light.height(); ++y)
        for (int x = 0; x < light.width(); ++x) {
            if (qGray(light.pixel(x, y)) != 255) continue;
            ++regions;
            std::vector<QPoint> todo{{x, y}};
            while (!todo.empty()) {
                const QPoint q = todo.back();
                todo.pop_back();
                if (!light.rect().contains(q) || qGray(light.pixel(q)) != 255) continue;
                light.setPixel(q, 128);
                todo.insert(todo.end(),
                            {q + QPoint(1, 0), q - QPoint(1, 0), q + QPoint(0, 1), q - QPoint(0, 1)});
            }
        }
    return regions - 1;  // the light around the digit
}

int dots_apart(const QImage& a, const QImage& b) {
    int apart = 0;
    for (int y = 0; y < std::max(a.height(), b.height()); ++y)
        for (int x = 0; x < std::max(a.width(), b.width()); ++x) apart += ink_at(a, x, y) != ink_at(b, x, y);
    return apart;
}

}  // namespace

// On a head whose module is one dot, every digit of both lengths, both ways
// round, is its own piece of ink of one size (the 1 a dot narrower), the first of thirteen before the
// start guard; each group stands centred between its guard bars, two dots or
// more clear of them, three between neighbours; each digit has its own shape:
// the holes of 0, 6, 8 (two) and 9, a 1 with a foot and no bar across its top
// (a 7's), a 2 with one along its foot (a 7 has none), and no two digits
// within three dots of each other.
TEST(PlaceJanBarcode, DrawnDigitsAreEachTheirOwnShapeAndCentredBetweenTheGuards) {
    const CanvasGrid grid = head_grid(150);
    std::map<QChar, QImage> shapes;
    for (const QString code : {"5234167890122", "4567890323455", "01234567", "89023145"}) {
        for (const bool turned : {false, true}) {
            SCOPED_TRACE(code.toStdString() + (turned ? " turned" : " upright"));
            const PlacedJan p = place_jan_barcode({turned ? 3000.0 : 150.0, turned ? 3000 : 1000, code,
                                                   kJanModule, 350, kJanGuardExtension, turned},
                                                  grid, 74, {});
            ASSERT_EQ(p.module_dots, 1);
            DrawnLine line = drawn_line(p, grid);
            ASSERT_EQ(line.glyphs.size(), code.size());
            if (turned) {
                // Read as the label is: turned back, the digits along the symbol from module 1.
                for (QImage& g : line.glyphs) g = g.transformed(QTransform().rotate(90));
                for (QRect& r : line.at) r = QRect(-r.bottom(), r.left(), r.height(), r.width());
                for (QRect& r : line.bars) r = QRect(-r.bottom(), r.left(), r.height(), r.width());
            }
            QList<int> order(line.glyphs.size());
            std::iota(order.begin(), order.end(), 0);
            std::sort(order.begin(), order.end(),
                      [&](int a, int b) { return line.at[a].left() < line.at[b].left(); });
            DrawnLine sorted;
            for (int i : order) sorted.glyphs << line.glyphs[i], sorted.at << line.at[i];
            sorted.bars = line.bars;
            std::sort(sorted.bars.begin(), sorted.bars.end(),
                      [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
            line = sorted;
            QRect symbol;
            int plain_end = std::numeric_limits<int>::max();
            for (const QRect& b : line.bars) symbol |= b, plain_end = std::min(plain_end, b.bottom());
            for (int i = 0; i < line.glyphs.size(); ++i) {
                EXPECT_EQ(line.glyphs[i].size(), QSize(code[i] == u'1' ? 3 : 4, 9)) << i;
                EXPECT_GT(line.at[i].top(), plain_end + 2) << i;
                if (i > 0) {
                    EXPECT_GE(line.at[i].left() - line.at[i - 1].right() - 1, 3) << i;
                }
                const QChar digit = code[i];
                if (shapes.count(digit)) {
                    EXPECT_EQ(shapes[digit], line.glyphs[i]) << "digit " << digit.toLatin1();
                }
                shapes[digit] = line.glyphs[i];
            }
            // The dark guard bars either side of each group, and the light dots between them and its digits.
            QList<int> guards;
            for (const QRect& b : line.bars)
                if (b.bottom() > plain_end) guards << b.left();
            ASSERT_EQ(guards.size(), 6);
            if (code.size() == 13)
                EXPECT_LT(line.at.front().right() + 2, guards[0]);
            else
                EXPECT_GT(line.at.front().left(), guards[1]);
            const int lead = code.size() == 13 ? 1 : 0;
            const int per_group = (code.size() - lead) / 2;
            for (int g = 0; g < 2; ++g) {
                const QRect& first = line.at[lead + g * per_group];
                const QRect& last = line.at[lead + g * per_group + per_group - 1];
                const int before = first.left() - guards[1 + 2 * g] - 1;
                const int after = guards[2 + 2 * g] - last.right() - 1;
                EXPECT_GE(std::min(before, after), 2) << "group " << g;
                EXPECT_EQ(before, after) << "group " << g;
            }
        }
    }
    ASSERT_EQ(shapes.size(), 10u);
    const QString with_holes = QStringLiteral("1000001021");  // holes by digit 0 to 9
    for (const auto& [digit, shape] : shapes) {
        EXPECT_EQ(holes(shape), with_holes[digit.digitValue()].digitValue()) << "digit " << digit.toLatin1();
        for (const auto& [other, other_shape] : shapes)
            if (other < digit) {
                EXPECT_GE(dots_apart(shape, other_shape), 4) << digit.toLatin1() << other.toLatin1();
            }
    }
    const auto row_ink = [](const QImage& g, int y) {
        int n = 0;
        for (int x = 0; x < g.width(); ++x) n += ink_at(g, x, y);
        return n;
    };
    EXPECT_EQ(row_ink(shapes[u'7'], 0), 4);
    EXPECT_LT(row_ink(shapes[u'1'], 0), 4);
    EXPECT_GE(row_ink(shapes[u'1'], 8), 3);
    EXPECT_LE(row_ink(shapes[u'7'], 8), 1);
    EXPECT_EQ(row_ink(shapes[u'2'], 8), 4);
    EXPECT_FALSE(ink_at(shapes[u'0'], 1, 4) || ink_at(shapes[u'0'], 2, 4));
    EXPECT_TRUE(ink_at(shapes[u'8'], 1, 4) && ink_at(shapes[u'8'], 2, 4));
}
