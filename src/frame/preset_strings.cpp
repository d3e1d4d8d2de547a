/*
 * Builds the default contents of the preset strings file and writes them only when that file is
 * missing. Each PresetStringLine joins its title and its presets with commas. default_preset_lines
 * turns the nine built-in lines into text on its first call and hands the same list to every later
 * call.
 */
#include "frame/preset_strings.h"

#include <QFileInfo>

#include "platform/files.h"
#include "platform/item_file.h"

namespace frame {

// Every slot adds a comma, empty ones included, so a title with no presets still gives the title
// and five commas, e.g. "品名の登録,,,,,".
QString PresetStringLine::text() const {
    QString line = title;
    for (const QString& preset : presets) line += u',' + preset;
    return line;
}

const QStringList& default_preset_lines() {
    // Slots left out of a brace list are empty strings: the 原材料名 line has one preset and four
    // empty slots.
    static const QStringList lines = [] {
        const PresetStringLine defaults[] = {
            {QStringLiteral("品名の登録"), {}},
            {QStringLiteral("名称の登録"), {}},
            {QStringLiteral("原材料名の登録"), {QStringLiteral("商品包装○部○○に記載？原材料名：")}},
            {QStringLiteral("予備欄１の登録"),
             {QStringLiteral("冷凍前加熱の有無:加熱してありません"), QStringLiteral("採取海域："),
              QStringLiteral("使用上の注意：賞味期限内にお召し上がりください。")}},
            {QStringLiteral("予備欄２の登録"),
             {QStringLiteral("加熱調理の必要性:加熱して下さい"), QStringLiteral("採取海域："),
              QStringLiteral("使用上の注意：賞味期限内にお召し上がりください。")}},
            {QStringLiteral("保存方法の登録"),
             {QStringLiteral("高温・多湿・直射日光を避け、常温にて保存して下さい"),
              QStringLiteral("要冷蔵(１０℃以下)"), QStringLiteral("１０℃以下で保存して下さい"),
              QStringLiteral("４℃以下で保存して下さい"), QStringLiteral("－１８℃以下で保存して下さい")}},
            {QStringLiteral("予備欄３の登録"),
             {QStringLiteral("採取海域："),
              QStringLiteral("使用上の注意：賞味期限内にお召し上がりください。")}},
            {QStringLiteral("責任者表記の登録"), {}},
            {QStringLiteral("備考/価格の登録"),
             {QStringLiteral("原材料配合割合："),
              QStringLiteral("使用上の注意：お早めにお召し上がりください。"),
              QStringLiteral(
                  "製品には万全を期しておりますが､万一不都合がございましたら､お買い上げの月日・店名"
                  "をお書き添えの上､箱ごとお送り下さい。")}},
        };
        QStringList out;
        for (const PresetStringLine& line : defaults) out << line.text();
        return out;
    }();
    return lines;
}

void ensure_preset_strings_file(const QString& path) {
    // Only a missing path is filled; an existing file is left as it is, whatever it holds.
    if (QFileInfo::exists(path)) return;
    // A failed write is not fatal: the enlarged editor then simply shows no presets.
    platform::write_file(path, platform::line_writer(default_preset_lines()));
}

}  // namespace frame
