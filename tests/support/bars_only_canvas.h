#pragma once

#include <algorithm>
#include <cmath>

#include "render/label_canvas.h"

// A canvas that passes on only the bars: the same label's barcode alone, so a
// page of bars can be set beside the whole page and the digits and the rest of
// the label told apart from the bars. The text advance is still the page's, so
// whatever is placed from it lands where it does on the whole label.
struct BarsOnly : render::LabelCanvas {
    explicit BarsOnly(render::LabelCanvas& page) : page(page) {}
    render::CanvasGrid grid() const override { return page.grid(); }
    render::PageRole role() const override { return page.role(); }
    void set_font(const QString&, int, bool, bool, bool) override {}
    bool underline() const override { return false; }
    void set_underline(bool) override {}
    void set_font_transparent(bool) override {}
    bool draw_text(double, double, const QString&) override { return true; }
    void draw_text_row(const std::vector<PlacedText>&) override {}
    void draw_line(double, double, double, double, int) override {}
    // Whole-dot digits are boxes too, of a few dots each; a bar is the
    // symbol's height long.
    void fill_box(double x1, double y1, double x2, double y2) override {
        if (std::max(std::abs(x2 - x1), std::abs(y2 - y1)) >= kShortestBar) page.fill_box(x1, y1, x2, y2);
    }
    static constexpr double kShortestBar = 200;  // twips; the plain bars are 350
    bool draw_picture(const QString&, double, double, double, double) override { return true; }
    void draw_rotated_text(double, double, const QString&, const QString&, int, bool) override {}
    double rotated_text_advance(const QString& t, const QString& f, int h, bool b) override {
        return page.rotated_text_advance(t, f, h, b);
    }
    bool new_page() override { return page.new_page(); }
    render::DocumentEnd end_document() override { return page.end_document(); }
    render::LabelCanvas& page;
};
