/*
 * Reads and rewrites the preset strings file, kept in CP932, where a title item is followed by its
 * five presets. find_field_presets walks the items with ItemReader, finds the title and takes the
 * next five. with_preset_line builds the whole new file in memory, and save_preset_line writes it
 * through a temporary file.
 */
#include "editor/preset_file.h"

#include <QFileInfo>

#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/item_file.h"
#include "store/product_file.h"

namespace editor {

std::optional<PresetSlots> find_field_presets(const QByteArray& file, const QString& title,
                                              TitleMatch match) {
    platform::ItemReader reader = platform::ItemReader::from_cp932(file);
    for (;;) {
        std::optional<QString> item = reader.next();
        if (!item) return std::nullopt;
        // With BeginsWith, a title "品名" also matches an item "品名１"; the first match wins.
        if (match == TitleMatch::Equal ? *item == title : item->startsWith(title)) break;
    }
    PresetSlots texts;
    // Slots past the end of the file stay nullopt.
    for (auto& slot : texts)
        if (std::optional<QString> item = reader.next()) slot = store::kanma_unescape(*item);
    return texts;
}

std::optional<PresetSlots> read_field_presets(const QString& title, TitleMatch match, const QString& path) {
    std::optional<QByteArray> file = platform::read_file(path, frame::kMostPresetFileBytes);
    if (!file) return std::nullopt;
    return find_field_presets(*file, title, match);
}

QByteArray with_preset_line(const std::optional<QByteArray>& old_file, const QString& title,
                            const std::array<QString, frame::kPresetSlotCount>& texts) {
    frame::PresetStringLine line{title, {}};
    // Escaped so a comma in a preset cannot split it into further items.
    for (int i = 0; i < frame::kPresetSlotCount; ++i) line.presets[i] = store::kanma_escape(texts[i]);
    const QByteArray new_line = platform::to_cp932(line.text());

    // A missing file starts from the default lines.
    const QList<QByteArray> lines = platform::split_raw_lines(
        old_file ? *old_file : platform::line_writer(frame::default_preset_lines()));
    QByteArray out;
    bool replaced = false;
    for (const QByteArray& raw : lines) {
        // Every line that begins with the title is replaced, not only the first.
        if (platform::from_cp932(raw).startsWith(title)) {
            out += new_line;
            replaced = true;
        } else {
            out += raw;
        }
        // Every line, kept or replaced, ends in CRLF.
        out += "\r\n";
    }
    if (!replaced) out += new_line + "\r\n";
    return out;
}

bool save_preset_line(const QString& title, const std::array<QString, frame::kPresetSlotCount>& texts,
                      const QString& path, const QString& tmp_path) {
    // The old file is replaced only by the rename: deleting it first would lose
    // every preset if the rename then failed.
    std::optional<QByteArray> old = platform::read_file(path, frame::kMostPresetFileBytes);
    // Only a file that is not there counts as the defaults; one that is there
    // but unreadable must not be overwritten with them.
    if (!old && QFileInfo::exists(path)) return false;
    return platform::replace_file(path, tmp_path, with_preset_line(old, title, texts));
}

}  // namespace editor
