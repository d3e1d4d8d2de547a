#pragma once

// How a label run draws.
//
// A window that prints or previews owns a LabelJob and a LabelTargets (the real
// one is WindowTargets: the printer page of its PrinterSession and the two
// preview windows). For one composer run it builds a LabelRun from the three and
// hands it to the composer; the composer and the primitives (label_text.h,
// label_lines.h, jan_barcode.h, paper_switch.h) take the LabelRun and pick their
// canvas at every call with page1_canvas()/page2_canvas(), which apply the
// target rule: print_mode other than 0 draws on the printer page, otherwise the
// page of the format's preview window; nullptr means draw nothing. Where the
// printed label and its preview differ, they ask the page picked (its role),
// never the job.
//
// Every position given to a LabelCanvas is in label twips, x to the right and
// y downwards from the page's top-left corner; text is placed by the top-left
// corner of its cell. Tests hand RecordingTargets (tests/support/labels) instead, which
// log every operation in order.

#include <QString>
#include <vector>

#include "render/label_job.h"

namespace print {
class PrinterSession;
}

namespace render {

// What became of a printed document: sent (or nothing to send), or not, with
// why in the words the run shows ("" when it failed for no reason of its own).
struct DocumentEnd {
    bool sent = true;
    QString why;
    explicit operator bool() const { return sent; }
};

// The grid a canvas paints on, in label twips a cell: a printer's dots, on
// which a printed symbol must land whole, or a canvas that draws what the
// layout's twips say (the previews).
struct CanvasGrid {
    double twips_x = 1;
    double twips_y = 1;
    // A printer's head: what must scan (the barcode's bars and spaces) is laid
    // out on whole cells, since a cell a bar covers in part prints whole or not
    // at all and changes its width. A preview's pixels show the layout's twips,
    // which the preview keeps as the labels always had them.
    bool whole_dots = false;
    // The page the grid covers, in twips; 0 where the canvas has no edge to keep to.
    double page_width = 0;
    double page_height = 0;
};

// What a page is to the label drawn on it, where a printed label and its
// preview part ways. The target rule picks the page; the composers and the
// text writers follow what the page answers, so one label is drawn once for
// the printer and the preview alike.
struct PageRole {
    // The printer's page carries the label itself: at the shop's offsets, on
    // a printer the run sets upright or turned and counts copies on, with the
    // printer's own barcode fonts, and text that runs over goes on a page of
    // its own. A preview page pictures the label from its picture's corner, in
    // the preview's own places, and hands its pages to the window's views.
    bool printer_page = false;
    // A preview tells the user of a barcode or a mark that finds no room; the
    // printed label leaves it out without a word, as its preview told it
    // already. Text past the last line, and a pair of marks with no room, are
    // told on either.
    bool tells_misfits = true;
    // The label's font points times this are what the page's fonts take: a
    // preview picture's are screen points, doubled on its scale.
    int font_scale = 2;
    // The device may refuse a drawing: each text is tried with a blank first,
    // and a refusal ends the program.
    bool may_refuse = false;
};
inline constexpr PageRole kPrinterPageRole{true, false, 1, true};
inline constexpr PageRole kPreviewPageRole{};

class LabelCanvas {
  public:
    virtual ~LabelCanvas() = default;

    virtual CanvasGrid grid() const { return {}; }
    virtual PageRole role() const = 0;

    // Face, whole points (1 and up), bold, italic, underline; always the Shift-JIS character set.
    virtual void set_font(const QString& face, int points, bool bold, bool italic, bool underline) = 0;
    virtual bool underline() const = 0;
    virtual void set_underline(bool on) = 0;
    // Transparent text leaves what lies under the character cell; opaque fills it white.
    virtual void set_font_transparent(bool transparent) = 0;
    // false when the device reported an error (the printer probe relies on it).
    virtual bool draw_text(double x, double y, const QString& text) = 0;
    // Characters of the current font, each placed by its own top-left corner:
    // the same as draw_text for each in turn, which is what this does unless a
    // canvas can draw them at once.
    struct PlacedText {
        double x = 0;
        double y = 0;
        QString text;
    };
    virtual void draw_text_row(const std::vector<PlacedText>& row) {
        for (const PlacedText& t : row) draw_text(t.x, t.y, t.text);
    }
    // width in device dots.
    virtual void draw_line(double x1, double y1, double x2, double y2, int width) = 0;
    // A solid black box on whole device dots: from floor(x1 / twips per dot) to
    // floor(x2 / twips per dot), both ends included, and likewise down.
    virtual void fill_box(double x1, double y1, double x2, double y2) = 0;
    // Loads a BMP and paints it stretched into the rectangle; false when it cannot be loaded.
    virtual bool draw_picture(const QString& file, double x, double y, double width, double height) = 0;
    // Text turned 90 degrees counter-clockwise, reading upwards from (x, y): the
    // cell lies to the right of x. height_dots is the font's cell height in
    // device dots (pixels on a preview canvas); weight as QFont::Weight.
    virtual void draw_rotated_text(double x, double y, const QString& text, const QString& face,
                                   int height_dots, bool bold) = 0;
    // How far such a text reaches along its line, in canvas units; 0 when the
    // canvas cannot tell.
    virtual double rotated_text_advance(const QString& text, const QString& face, int height_dots,
                                        bool bold) = 0;
    // Printer page only; a preview canvas ignores them.
    virtual bool new_page() { return true; }
    virtual DocumentEnd end_document() { return {}; }
};

// The end-of-run operations of a preview window, and its two page canvases.
class PreviewTarget {
  public:
    virtual ~PreviewTarget() = default;
    // Shows the window without blocking the opener; loads it first.
    virtual void show() = 0;
    // 1: tmp_Pic, 2: tmp_Pic2; loads the window when it is not loaded.
    virtual LabelCanvas& page(int number) = 0;
    // 1: picDraw, 2: picDraw2.
    virtual void clear_view(int number) = 0;
    virtual void copy_page_to_view(int number) = 0;
    // Label2 "※原材料名拡張表示あり".
    virtual void set_continuation_notice(bool visible) = 0;
    // Command1 of Pr_view_Yoko; Pr_view has no page toggle and ignores it.
    virtual void set_page_toggle_enabled(bool enabled) = 0;
};

class LabelTargets {
  public:
    virtual ~LabelTargets() = default;
    virtual LabelCanvas& printer_page() = 0;
    virtual PreviewTarget& preview(PreviewKind kind) = 0;
    // Every message a run shows goes through here (so a recording can keep it in order).
    virtual void show_message(const QString& text) = 0;
};

// One composer run: the job of the window, the window's current printer and its targets.
struct LabelRun {
    LabelJob& job;
    print::PrinterSession& printer;
    LabelTargets& targets;
};

// The page-1 canvas the target rule picks for the job as it stands; nullptr for
// a preview of a format that is none of the three names.
LabelCanvas* page1_canvas(const LabelRun& run);
// The page-1 canvas by the target rule with the preview window given: the
// painters that draw on one preview window whatever the format.
LabelCanvas& page1_canvas(const LabelRun& run, PreviewKind preview);
// The role of the page-1 canvas the target rule picks; a preview's where there
// is none, as nothing is drawn then.
PageRole page1_role(const LabelRun& run);
// tmp_Pic2 of the format's preview window, whatever print_mode says; nullptr for other formats.
LabelCanvas* page2_canvas(const LabelRun& run);
// The preview window of the job's format, or nullptr for any other text.
PreviewTarget* preview_target(const LabelRun& run);

// 1440 / dpi in single precision; print::kFallbackDpi stands in for a resolution of 0.
float twips_per_dot_x(const print::PrinterSession& printer);
float twips_per_dot_y(const print::PrinterSession& printer);
// The resolution relative to 203 dpi: platform::kTwipsPerDotAt203 / twips per dot across.
float printer_dot_ratio(float twips_per_dot_x);

}  // namespace render
