#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "render/label_canvas.h"

// A label run's targets for tests: every operation on every canvas and preview
// window lands in one log, in order, with exact twips values and the target it
// went to. Messages go into the log and on to the message-box seam, so
// ScriptedMessages still answers them.
//
// Targets are named "printer", "Pr_view/1", "Pr_view/2", "Pr_view_Yoko/1",
// "Pr_view_Yoko/2", and "Pr_view" / "Pr_view_Yoko" for window operations.

struct RecordedOp {
    enum Kind {
        Font,         // text: face; size, bold, italic, underline
        Underline,    // underline
        Transparent,  // transparent
        Text,         // x, y, text
        Line,         // x1, y1, x2, y2, width
        Box,          // x1, y1, x2, y2
        Picture,      // text: file; x1, y1, x2 (width), y2 (height); loaded
        RotatedText,  // x, y, text, face, size (cell height in dots), bold
        NewPage,
        EndDocument,
        Show,                // a preview window shown
        ClearView,           // page
        CopyToView,          // page
        ContinuationNotice,  // on
        PageToggle,          // on
        Message,             // text
    };
    QString target;
    Kind kind;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QString text;
    QString face;
    int size = 0;
    int width = 0;
    int page = 0;
    bool bold = false, italic = false, underline = false, transparent = false, on = false, loaded = false;

    // One readable line, e.g. `printer text (640,3440) "1"`.
    QString describe() const;
};

class RecordingTargets;

// A printer head's grid at this resolution, as a printer canvas has it.
render::CanvasGrid dot_grid(int dpi_x, int dpi_y);

class RecordingCanvas : public render::LabelCanvas {
  public:
    RecordingCanvas(RecordingTargets& owner, QString name) : owner_(owner), name_(std::move(name)) {}
    void set_font(const QString& face, int points, bool bold, bool italic, bool underline) override;
    bool underline() const override { return underline_; }
    void set_underline(bool on) override;
    void set_font_transparent(bool transparent) override;
    bool draw_text(double x, double y, const QString& text) override;
    void draw_line(double x1, double y1, double x2, double y2, int width) override;
    void fill_box(double x1, double y1, double x2, double y2) override;
    bool draw_picture(const QString& file, double x, double y, double width, double height) override;
    void draw_rotated_text(double x, double y, const QString& text, const QString& face, int height_dots,
                           bool bold) override;
    // A log has no glyphs to measure.
    double rotated_text_advance(const QString&, const QString&, int, bool) override { return 0; }
    bool new_page() override;
    render::DocumentEnd end_document() override;
    render::CanvasGrid grid() const override { return grid_; }
    // The canvas named "printer" answers as the printer's page, every other as a preview's.
    render::PageRole role() const override;

    // The printer probe fails while this is set (draw_text returns false).
    bool fail_text = false;
    // Twips, or a printer's dots; the printer page starts on a 203 dpi head's.
    render::CanvasGrid grid_;

  private:
    RecordedOp& add(RecordedOp::Kind kind);
    RecordingTargets& owner_;
    QString name_;
    bool underline_ = false;
};

class RecordingPreview : public render::PreviewTarget {
  public:
    RecordingPreview(RecordingTargets& owner, const QString& name);
    void show() override;
    render::LabelCanvas& page(int number) override;
    void clear_view(int number) override;
    void copy_page_to_view(int number) override;
    void set_continuation_notice(bool visible) override;
    void set_page_toggle_enabled(bool enabled) override;

    RecordingCanvas page1;
    RecordingCanvas page2;

  private:
    RecordingTargets& owner_;
    QString name_;
};

class RecordingTargets : public render::LabelTargets {
  public:
    RecordingTargets();
    render::LabelCanvas& printer_page() override { return printer; }
    render::PreviewTarget& preview(render::PreviewKind kind) override;
    void show_message(const QString& text) override;

    std::vector<RecordedOp> ops;
    RecordingCanvas printer;
    RecordingPreview portrait;   // Pr_view
    RecordingPreview landscape;  // Pr_view_Yoko

    // Every op as describe() gives it, optionally only those of one target; a
    // preview window's name ("Pr_view") takes in its pages and its window operations.
    QStringList lines(const QString& target = {}) const;
    std::vector<RecordedOp> of_kind(RecordedOp::Kind kind, const QString& target = {}) const;
    // The whole log, one op per line, for failure messages.
    QString dump() const;
    void clear() { ops.clear(); }
};

// Recording targets whose printer page is a canvas of the test's own, such as a
// real printer canvas, so its dots can be read back while the previews and
// messages are still logged.
class PrinterPageTargets : public RecordingTargets {
  public:
    explicit PrinterPageTargets(render::LabelCanvas& page) : page_(page) {}
    render::LabelCanvas& printer_page() override { return page_; }

  private:
    render::LabelCanvas& page_;
};
