#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>

namespace frame {

inline const QString kPresetStringsFile = QStringLiteral("文字列情報.tsv");
inline const QString kPresetStringsTmpFile = QStringLiteral("文字列情報.tmp");
inline constexpr int kPresetSlotCount = 5;
// Nine lines of a title and five presets, each a text put into a field: a file
// of more than 4 KiB an item is no preset strings file and is refused unread.
inline constexpr qint64 kMostPresetFileBytes = 9 * (1 + kPresetSlotCount) * 4096;

// One line of the preset strings file: a field title and its five presets in
// their stored form (commas already "<kanma>", no control characters), so the
// line always holds exactly five commas, the first right after the title.
struct PresetStringLine {
    QString title;
    std::array<QString, kPresetSlotCount> presets;

    QString text() const;
};

// The nine lines a new preset strings file starts with, one per field title.
const QStringList& default_preset_lines();

// Creates the preset strings file with its defaults when it does not exist;
// an existing file, even one that cannot be read, is never overwritten.
void ensure_preset_strings_file(const QString& path = kPresetStringsFile);

}  // namespace frame
