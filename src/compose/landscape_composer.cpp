#include "compose/landscape_composer.h"

#include <array>
#include <optional>

#include "compose/block_engine.h"
#include "compose/recycle_marks.h"
#include "print/printer.h"
#include "render/jan_barcode.h"
#include "render/label_text.h"

namespace compose {
namespace {

// Where the column's parts stand, from the working origin.
constexpr int32_t kBarcodeX = 3000;
constexpr int32_t kBarLength = 350;
constexpr int32_t kPictureX = 3050;
constexpr int32_t kCaptionX = 2950;
constexpr int32_t kCaptionPoints = 6;

// The barcode's rows, one for each recycle mark (a mark and its other name):
// the y the turned symbol grows upwards from. A print run measures it from the
// origin; a preview puts it at a fixed place on the canvas, so the editor's
// lowered preview moves the marks but not the barcode.
struct BarcodeRow {
    const QString* mark;
    const QString* other;
    int32_t print_from_origin;
    int32_t preview_at;
};
const std::array<BarcodeRow, 3> kBarcodeRows = {{
    {&kNoMark, &kNoMark, 1600, 1650},
    {&kPlasticMark, &kPaperMark, 1500, 1550},
    {&kPaperThenPlastic, &kPlasticThenPaper, 1400, 1450},
}};

// The mark column's rows, by one mark or a pair, captions or none, with or
// without a barcode, print or preview: where the pictures and captions stand,
// y from the origin; 0 leaves a part out.
struct ColumnPlaces {
    int32_t upper_y, upper_height;
    int32_t lower_y;  // always 310 high
    int32_t caption1_y, caption2_y;
};
struct ColumnRow {
    bool pair;
    bool captions;
    std::optional<bool> barcode;  // nothing: either way
    std::optional<bool> print;    // nothing: print and preview alike
    ColumnPlaces places;
};
const std::array<ColumnRow, 7> kColumnRows = {{
    {false, false, {}, true, {1750, 310, 0, 0, 0}},
    {false, false, {}, false, {1710, 310, 0, 0, 0}},
    {false, true, {}, true, {1650, 310, 0, 2000, 2130}},
    {false, true, {}, false, {1610, 310, 0, 1960, 2090}},
    {true, false, {}, {}, {1550, 350, 2000, 0, 0}},
    {true, true, false, {}, {300, 350, 1200, 730, 1580}},
    // A captioned pair leaves no room for a barcode: nothing of it is drawn.
    {true, true, true, {}, {0, 0, 0, 0, 0}},
}};

// A picture that is missing or unreadable is left out; the rest still draws.
void paint_mark(ComposerRun& r, const QString& file, int32_t y, int32_t height) {
    if (render::LabelCanvas* canvas = render::page1_canvas(r.run))
        canvas->draw_picture(file, r.origin_x() + kPictureX, y, 350, height);
}

void print_caption(ComposerRun& r, int32_t y, const QString& caption) {
    if (caption.isEmpty()) return;
    render::print_label_text(r.run, float(r.origin_x() + kCaptionX), float(y), caption, render::kLabelFace, 0,
                             0, kCaptionPoints);
}

// The working origin of a run: print runs take the landscape offsets turned
// (item 9 across, item 8 down; a "2130" printer has no 2870 margin), previews sit
// at the canvas's corner. The editor's preview is lowered so that its first
// block can be ruled.
void set_working_origin(ComposerRun& r) {
    render::LabelJob& job = r.job();
    r.saved_origin_x = job.landscape_origin_x;
    r.saved_origin_y = job.landscape_origin_y;
    if (r.page().printer_page) {
        job.landscape_origin_x = r.saved_origin_y + (job.model_2130 == 1 ? 0 : 2870);
        job.landscape_origin_y = r.saved_origin_x;
    } else {
        job.landscape_origin_x = r.geometry().preview_origin_x;
        job.landscape_origin_y = r.geometry().preview_origin_y;
    }
    job.line_index = 0;
    if (job.from_editor == 1 && job.landscape_origin_y + job.row_offset < 0) {
        job.landscape_origin_y = 30 - job.row_offset;
    }
}

}  // namespace

bool right_column_used(const render::LabelFields& fields) {
    return !fields[render::slot::barcode].isEmpty() || fields[render::slot::recycle_mark] != kNoMark;
}

void draw_right_column(ComposerRun& r) {
    const render::LabelJob& job = r.job();
    const auto& f = job.label_fields;
    const QString& code = f[render::slot::barcode];
    const QString& mark = f[render::slot::recycle_mark];
    const render::PageRole page = r.page();
    const bool print = page.printer_page;
    const int32_t y = r.origin_y();

    for (const BarcodeRow& row : kBarcodeRows) {
        if (mark != *row.mark && mark != *row.other) continue;
        if (!code.isEmpty()) {
            render::draw_jan_barcode(r.run, {.x = double(r.origin_x() + kBarcodeX),
                                             .y = print ? y + row.print_from_origin : row.preview_at,
                                             .jan = code,
                                             .bar_extent = kBarLength,
                                             .turned = true});
        }
        break;
    }

    const bool single = mark == kPlasticMark || mark == kPaperMark;
    const bool pair = mark == kPaperThenPlastic || mark == kPlasticThenPaper;
    if (!single && !pair) return;
    const QString& caption1 = f[render::slot::recycle_caption1];
    const QString& caption2 = f[render::slot::recycle_caption2];
    const bool captions = !caption1.isEmpty() || !caption2.isEmpty();
    for (const ColumnRow& row : kColumnRows) {
        if (row.pair != pair || row.captions != captions) continue;
        if (row.barcode && *row.barcode != !code.isEmpty()) continue;
        if (row.print && *row.print != print) continue;
        const ColumnPlaces& at = row.places;
        if (at.upper_y == 0) {
            if (page.tells_misfits) r.run.targets.show_message(kMarkPairWithBarcodeMessage);
            return;
        }
        const bool paper_first = mark == kPaperMark || mark == kPaperThenPlastic;
        paint_mark(r, paper_first ? kPaperPicture : kPlasticPicture, y + at.upper_y, at.upper_height);
        if (at.lower_y) paint_mark(r, paper_first ? kPlasticPicture : kPaperPicture, y + at.lower_y, 310);
        if (at.caption1_y) print_caption(r, y + at.caption1_y, caption1);
        if (at.caption2_y) print_caption(r, y + at.caption2_y, caption2);
        return;
    }
}

void compose_landscape_label(render::LabelRun& run) {
    render::LabelJob& job = run.job;
    if (job.format() != render::LabelFormat::Landscape65x45) return;

    ComposerRun r(run, render::LabelFormat::Landscape65x45);
    r.right_column = right_column_used(job.label_fields);
    begin_label_run(r);
    if (r.page().printer_page) {
        run.printer.set_landscape();
    } else if (render::PreviewTarget* preview = render::preview_target(run)) {
        preview->show();
    }
    // The pictures stand at the job's portrait origin, as on the upright label.
    paint_label_pictures(r);
    set_working_origin(r);
    compose_label_blocks(r);
    draw_right_column(r);
    finish_label_run(r);
}

}  // namespace compose
