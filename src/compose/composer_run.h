#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

#include "render/label_canvas.h"
#include "render/label_job.h"

namespace compose {

// What one composer run keeps besides the job: it lives for that run only, so no
// run depends on an earlier one. The upright formats lay out at the portrait
// origin, the turned one at the landscape origin, which the run replaces by its
// working origin and gives back at the end.
struct ComposerRun {
    ComposerRun(render::LabelRun& label_run, render::LabelFormat label_format)
        : run(label_run), format(label_format) {}

    render::LabelRun& run;
    render::LabelFormat format;
    int32_t label_font_size = 8;
    // The run's copy of base_datetime: the expiry line advances it and later "<d>"
    // blocks format the advanced date.
    QDateTime run_datetime;
    int32_t saved_origin_x = 0;
    int32_t saved_origin_y = 0;
    // The last label text's size and weight; the barcode font inherits them.
    int32_t last_text_points = 8;
    bool last_text_bold = false;
    // The turned label's right-hand column (barcode, recycle marks) is in use,
    // which narrows every block.
    bool right_column = false;
    // Where the upright label's printed barcode ends across, its digits
    // included (0: none drawn): the captions beside it stand after it.
    double barcode_end = 0;

    render::LabelJob& job() const { return run.job; }
    // What the run's page is, where the printed label and its preview differ.
    render::PageRole page() const { return render::page1_role(run); }
    const render::LabelGeometry& geometry() const { return render::label_geometry(format); }
    bool tall() const { return format == render::LabelFormat::Portrait65x45; }
    bool turned() const { return format == render::LabelFormat::Landscape65x45; }
    int32_t& origin_x() const { return turned() ? job().landscape_origin_x : job().portrait_origin_x; }
    int32_t& origin_y() const { return turned() ? job().landscape_origin_y : job().portrait_origin_y; }
    // The y under the last printed text line, origin included.
    int32_t text_bottom() const { return origin_y() + 2 + job().line_pitch * job().line_index; }
};

// The upright composer's parts take the run by this name.
using PortraitRun = ComposerRun;

inline const QString kLineLimitMessage =
    QStringLiteral("文字が一部表示出来ません。\r\r文字数を減らし、行数を減らして下さい。");

}  // namespace compose
