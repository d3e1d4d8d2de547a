/*
 * Places the bottom band of an upright label, the barcode and the recycle marks, and checks each
 * against how far the text has reached. portrait_barcode_place picks the row and coordinates from
 * the job's origin and line count. place_portrait_barcode then either types the code in a barcode
 * font or draws bars, and stores in barcode_end where the bars stop. The mark captions read
 * barcode_end, so the barcode must be placed before the marks are drawn. A mark or barcode that
 * does not fit is left out and reported through show_message.
 */
#include "compose/portrait_marks.h"

#include <QFontDatabase>
#include <cmath>

#include "compose/recycle_marks.h"
#include "render/jan_barcode.h"
#include "render/label_text.h"

namespace compose {
namespace {

void print_caption(PortraitRun& run, int32_t x, int32_t y, const QString& text) {
    render::print_label_text(run.run, float(x), float(y), text, render::kLabelFace, 0, 0, 6);
}

// A head whose whole dots make the barcode longer than its layout puts the
// caption beside it after the printed symbol, two dots clear of it.
int32_t caption_x(PortraitRun& run, int32_t x) {
    const render::LabelCanvas* canvas = render::page1_canvas(run.run);
    // With no page canvas, or no bar end recorded, the caption keeps its layout x.
    if (!canvas || run.barcode_end <= 0) return x;
    const render::CanvasGrid grid = canvas->grid();
    // For example, bars ending at 1700.4 on a whole-dot grid with twips_x 15 clear to 1730.4,
    // which rounds up to 1731 and replaces a layout x of 1650.
    const double clear = run.barcode_end + (grid.whole_dots ? 2 * grid.twips_x : 0);
    return clear > x ? static_cast<int32_t>(std::ceil(clear)) : x;
}

// A mark picture that is missing or unreadable is left out; its captions still print.
void paint_mark(PortraitRun& run, const QString& file, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (render::LabelCanvas* canvas = render::page1_canvas(run.run))
        canvas->draw_picture(file, x, y, width, height);
}

}  // namespace

std::optional<BarcodePlace> portrait_barcode_place(const render::LabelJob& job) {
    namespace slot = render::slot;
    const QString& code = job.label_fields[slot::barcode];
    const QString& mark = job.label_fields[slot::recycle_mark];
    const int32_t x = job.portrait_origin_x;
    const int32_t y = job.portrait_origin_y;
    // With y 100, line_pitch 120 and line_index 25, the text bottom is 3102, which is past 3100,
    // so the bars and font drop by 70.
    const int32_t text_bottom = y + 2 + job.line_pitch * job.line_index;
    const int32_t drop = text_bottom > 3100 ? 70 : 0;
    const int32_t m = job.model_2130 == 1 ? 1 : 0;
    if (code.isEmpty()) return std::nullopt;
    const bool thirteen = code.size() == 13;
    if (!thirteen && code.size() != 8) return std::nullopt;
    const QString face = thirteen ? QStringLiteral("jan13") : QStringLiteral("jan8");

    // A pair of marks moves the barcode to row 1 at fixed offsets, and it fits only while the text
    // stays above y + 2625.
    if (mark == kPaperThenPlastic || mark == kPlasticThenPaper) {
        if (!(text_bottom < y + 2625)) return std::nullopt;
        return BarcodePlace{1, x + 460, y + 2630, 350, face, x + 460, y + 2630};
    }
    // This limit is compared without adding the origin y, unlike the limit for a pair of marks.
    if (!(text_bottom < 3170)) return std::nullopt;
    const bool none = mark == kNoMark;
    BarcodePlace place;
    // A 13-digit code with no mark takes row 2. An 8-digit code beside a single mark takes row 5.
    place.row = thirteen ? (none ? 2 : 3) : (none ? 4 : 5);
    place.bars_x = x + (none ? 460 : 120);
    // With model_2130 at 1, the bars sit 10 higher and are 290 tall instead of 350.
    place.bars_y = y + drop + 3020 - 10 * m;
    place.bar_height = 350 - 60 * m;
    place.font_face = face;
    // The 8-digit font text starts 160 to the right of the bars.
    place.font_x = place.bars_x + (thirteen ? 0 : 160);
    // Measured from the label origin like the bars: 20 twips above them at the
    // default offset, and moving with any other offset.
    place.font_y = y + drop + 3000;
    return place;
}

// The family name must match exactly.
bool barcode_font_available(const QString& face) { return QFontDatabase::families().contains(face); }

void place_portrait_barcode(PortraitRun& run) {
    render::LabelJob& job = run.job();
    const QString code = job.label_fields[render::slot::barcode];
    // An empty code is skipped without any message. Only a bad length or a lack of room reaches
    // the message below.
    if (code.isEmpty()) return;
    const auto place = portrait_barcode_place(job);
    const render::PageRole page = run.page();
    if (!place) {
        // The message is shown only on a page that tells misfits.
        if (page.tells_misfits) run.run.targets.show_message(kBarcodeNoRoomMessage);
        return;
    }
    // A single mark's picture stands beside the bars of rows 3 and 5: the
    // printed bars end before it.
    const double room_end = place->row == 3 || place->row == 5 ? job.portrait_origin_x + kMarkPictureX : 0.0;
    // The preview always draws bars, 30 to the right of the print position, whatever the barcode
    // method or font.
    if (!page.printer_page) {
        run.barcode_end = render::draw_jan_barcode(run.run, {.x = place->bars_x + 30.0,
                                                             .y = place->bars_y,
                                                             .jan = code,
                                                             .bar_extent = place->bar_height,
                                                             .room_end = room_end});
        return;
    }
    render::LabelCanvas* canvas = render::page1_canvas(run.run);
    // Typing in the font leaves barcode_end unchanged. The label face is restored afterwards at
    // the same size and weight, so later text is not printed in the barcode font.
    if (job.barcode_method != kSoftwareBarcode && canvas && barcode_font_available(place->font_face)) {
        const bool underline = canvas->underline();
        canvas->set_font(place->font_face, run.last_text_points, run.last_text_bold, false, underline);
        canvas->draw_text(place->font_x, place->font_y, code);
        canvas->set_font(render::kLabelFace, run.last_text_points, run.last_text_bold, false, underline);
        return;
    }
    // Used for the software method, when there is no canvas, or when the font is missing.
    run.barcode_end = render::draw_jan_barcode(run.run, {.x = double(place->bars_x),
                                                         .y = place->bars_y,
                                                         .jan = code,
                                                         .bar_extent = place->bar_height,
                                                         .room_end = room_end});
}

// For example, "A<r>B<r>C" gives tags 2 and rows A, B, C and "". A caption with no tag gives tags
// 0 and the whole caption in row 0. With four or more tags, any text after the fourth tag is
// dropped.
CaptionRows split_recycle_caption(const QString& caption) {
    CaptionRows out;
    out.rows = QStringList(4);
    QString rest = caption;
    const QString tag = QStringLiteral("<r>");
    for (int at = rest.indexOf(tag); at >= 0; at = rest.indexOf(tag)) {
        if (out.tags < 4) out.rows[out.tags] = rest.left(at);
        // Skips the three characters of the tag.
        rest = rest.mid(at + 3);
        ++out.tags;
    }
    if (!rest.isEmpty() && out.tags < 4) out.rows[out.tags] = rest;
    return out;
}

void draw_recycle_marks(PortraitRun& run) {
    const QString& mark = run.job().label_fields[render::slot::recycle_mark];
    if (mark == kPlasticMark) {
        draw_single_recycle_mark(run, kPlasticPicture);
    } else if (mark == kPaperMark) {
        draw_single_recycle_mark(run, kPaperPicture);
    } else {
        draw_recycle_mark_pair(run);
    }
}

void draw_single_recycle_mark(PortraitRun& run, const QString& picture) {
    const render::LabelJob& job = run.job();
    const QString& caption1 = job.label_fields[render::slot::recycle_caption1];
    const QString& caption2 = job.label_fields[render::slot::recycle_caption2];
    const int32_t x = job.portrait_origin_x;
    const int32_t y = job.portrait_origin_y;
    // With no captions, a bottom of 3120 puts the picture at y + 3150, a bottom of 3100 puts it at
    // y + 3070, and 3160 leaves it out. A second caption on its own still takes the two-row layout
    // below.
    const int32_t bottom = run.text_bottom();
    bool drawn = false;
    if (caption1.isEmpty() && caption2.isEmpty()) {
        if (bottom < 3153) {
            paint_mark(run, picture, x + kMarkPictureX, y + (bottom > 3110 ? 3150 : 3070), 350, 310);
            drawn = true;
        }
    } else if (caption2.isEmpty()) {
        if (bottom < 3023) {
            paint_mark(run, picture, x + kMarkPictureX, y + 3070, 350, 310);
            print_caption(run, caption_x(run, x + 1650), y + 3412, caption1);
            drawn = true;
        }
    } else if (bottom < 2973) {
        paint_mark(run, picture, x + kMarkPictureX, y + 2932, 350, 310);
        print_caption(run, caption_x(run, x + 1650), y + 3260, caption1);
        print_caption(run, caption_x(run, x + 1650), y + 3380, caption2);
        drawn = true;
    }
    // Reports only when no branch drew anything and the page tells misfits.
    if (!drawn && run.page().tells_misfits) run.run.targets.show_message(kMarkNoRoomMessage);
}

void draw_recycle_mark_pair(PortraitRun& run) {
    const render::LabelJob& job = run.job();
    const QString& mark = job.label_fields[render::slot::recycle_mark];
    const bool paper_first = mark == kPaperThenPlastic;
    if (!paper_first && mark != kPlasticThenPaper) return;
    const int32_t bottom = run.text_bottom();
    // A barcode below the marks leaves less room: with a code the text must end above 2750,
    // without one above 3203.
    const bool room = job.label_fields[render::slot::barcode].isEmpty() ? bottom < 3203 : bottom < 2750;
    if (!room) {
        // Unlike the single mark, this message is shown on every page role.
        run.run.targets.show_message(kMarkPairNoRoomMessage);
        return;
    }
    const int32_t x = job.portrait_origin_x;
    // With model 2130, the whole pair sits 50 higher.
    const int32_t y = job.portrait_origin_y - 50 * (job.model_2130 == 1 ? 1 : 0);
    const auto paint = [&](const QString& file, int32_t left) {
        // The paper picture is drawn square, 350 by 350, and 40 higher than the plastic one.
        if (file == kPaperPicture) {
            paint_mark(run, file, left, y + 3180, 350, 350);
        } else {
            paint_mark(run, file, left, y + 3220, 350, 310);
        }
    };
    paint(paper_first ? kPaperPicture : kPlasticPicture, x + 100);
    paint(paper_first ? kPlasticPicture : kPaperPicture, x + 1200);

    const auto caption = [&](const QString& text, int32_t left, int32_t single_row_y) {
        const CaptionRows rows = split_recycle_caption(text);
        // With no tag the whole caption prints on its single row. Three or more tags print
        // nothing.
        switch (rows.tags) {
            case 0:
                print_caption(run, left, single_row_y, text);
                break;
            case 1:
                print_caption(run, left, y + 3272, rows.rows[0]);
                print_caption(run, left, y + 3392, rows.rows[1]);
                break;
            case 2:
                print_caption(run, left, y + 3182, rows.rows[0]);
                print_caption(run, left, y + 3302, rows.rows[1]);
                print_caption(run, left, y + 3432, rows.rows[2]);
                break;
            default:
                break;
        }
    };
    caption(job.label_fields[render::slot::recycle_caption1], x + 500, y + 3292);
    // When paper comes first, the second caption's single row sits 20 lower.
    caption(job.label_fields[render::slot::recycle_caption2], x + 1600, y + (paper_first ? 3312 : 3292));
}

}  // namespace compose
