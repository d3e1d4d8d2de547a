#pragma once

#include <QString>
#include <cstdint>

#include "compose/composer_run.h"

namespace compose {

// Lays out and draws one "65×45(ヨコ)" label of the run's job, and its
// continuation label when the ingredients are split: on the printer page,
// printed in landscape, when the job prints, else in Pr_view_Yoko. The job's
// slots other than 25 and 26, its base_datetime and its landscape origins are
// left as the caller set them, so per-copy runs print alike.
void compose_landscape_label(render::LabelRun& run);

// The right-hand column is in use when there is a barcode or any recycle mark
// but "なし"; it narrows every block of the label.
bool right_column_used(const render::LabelFields& fields);

// The turned barcode, the recycle marks and their captions beside the blocks, at
// fixed places chosen by the mark, the captions and the barcode.
void draw_right_column(ComposerRun& run);

inline const QString kMarkPairWithBarcodeMessage =
    QStringLiteral("バーコードと文字付きリサイクルマーク×２個は、スペースの関係上、同時に印刷が出来ません");

}  // namespace compose
