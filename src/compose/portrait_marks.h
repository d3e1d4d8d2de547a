#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "compose/composer_run.h"

// The bottom band of a "65×45(タテ)" label: the barcode and the recycle marks,
// each placed only where the printed text leaves room for it.
namespace compose {

inline const QString kSoftwareBarcode = QStringLiteral("ソフトウェアにて生成");
inline const QString kBarcodeNoRoomMessage = QStringLiteral(
    "表示スペースが足りない為、バーコードの表示が行えませんでした\r２行以上の空きスペースを確保して下さい。");
inline const QString kMarkNoRoomMessage = QStringLiteral(
    "表示スペースが足りない為、リサイクルマークの表示が行えませんでした\r"
    "マークのみの場合は２行、文字入りの場合は３行以上の空きスペースを確保して下さい。");
inline const QString kMarkPairNoRoomMessage = QStringLiteral(
    "表示スペースが足りない為、リサイクルマークの表示が行えませんでした\r３行以上の空きスペースを確保して下さ"
    "い。");

// A single recycle mark's picture stands this far right of the label origin.
inline constexpr int32_t kMarkPictureX = 1750;

// Where the barcode goes, or nothing when the code has no row or no room.
struct BarcodePlace {
    int row = 0;         // 1 to 5
    int32_t bars_x = 0;  // print x; a preview draws 30 further right
    int32_t bars_y = 0;
    int32_t bar_height = 0;
    QString font_face;  // "jan13" or "jan8"
    int32_t font_x = 0;
    int32_t font_y = 0;
};
// Nothing for an empty code, a code of another length than 13 or 8, or no room.
std::optional<BarcodePlace> portrait_barcode_place(const render::LabelJob& job);

// Whether this machine has the barcode font (fontconfig's families).
bool barcode_font_available(const QString& face);

void place_portrait_barcode(PortraitRun& run);

// The rows of a caption split at each "<r>": up to four rows; `tags` counts every tag.
struct CaptionRows {
    int tags = 0;
    QStringList rows;  // always four
};
CaptionRows split_recycle_caption(const QString& caption);

// "プラ" and "紙" get the single mark, every other value the pair layout, which
// draws for "紙＆プラ" and "プラ＆紙" only.
void draw_recycle_marks(PortraitRun& run);
void draw_single_recycle_mark(PortraitRun& run, const QString& picture);
void draw_recycle_mark_pair(PortraitRun& run);

}  // namespace compose
