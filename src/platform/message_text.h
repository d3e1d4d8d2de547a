#pragma once

#include <QChar>
#include <QString>

namespace platform {

// The title and the line break of every notice. They are plain text, so the
// libraries that word a notice without showing it need no window to do so.
inline const QString kProgramTitle = QStringLiteral("ぱるもか");

// Multi-line messages join their lines with a single carriage return.
inline constexpr QChar CR = u'\r';

}  // namespace platform
