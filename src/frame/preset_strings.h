#pragma once

#include <QString>
#include <QStringList>

namespace frame {

inline const QString kPresetStringsFile = QStringLiteral("文字列情報.tsv");

// The nine lines a new preset strings file starts with, one per field title.
const QStringList& default_preset_lines();

// Creates the preset strings file with its defaults when it does not exist;
// an existing file, even one that cannot be read, is never overwritten.
void ensure_preset_strings_file(const QString& path = kPresetStringsFile);

}  // namespace frame
