#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

#include "frame/preset_strings.h"

namespace editor {

// The five presets read for a title; a slot is empty (nullopt) when the file
// ended before it, which only a hand-edited file can do.
using PresetSlots = std::array<std::optional<QString>, frame::kPresetSlotCount>;

// The enlarged editor takes the first item that equals its title; the preset
// strings window the first item that begins with it.
enum class TitleMatch { Equal, BeginsWith };

// The presets after the title's item, "<kanma>" turned back into ","; nothing
// when the file holds no such item.
std::optional<PresetSlots> find_field_presets(const QByteArray& file, const QString& title, TitleMatch match);
std::optional<PresetSlots> read_field_presets(const QString& title, TitleMatch match,
                                              const QString& path = frame::kPresetStringsFile);

// The file with every line that begins with the title replaced by the title's
// new line (appended when none does); other lines keep their bytes. A file
// that is missing counts as the nine default lines.
QByteArray with_preset_line(const std::optional<QByteArray>& old_file, const QString& title,
                            const std::array<QString, frame::kPresetSlotCount>& texts);

// Rewrites the file through its temporary file; false (old file untouched)
// when any step fails.
bool save_preset_line(const QString& title, const std::array<QString, frame::kPresetSlotCount>& texts,
                      const QString& path = frame::kPresetStringsFile,
                      const QString& tmp_path = frame::kPresetStringsTmpFile);

}  // namespace editor
