/*
 * Sets FONTCONFIG_FILE, unless it is already set, to the first parumoka-fonts.conf found in the
 * running executable's folder or in up to four folders above it.
 */
#include "platform/fonts.h"

#include <QDir>
#include <QFileInfo>
#include <cstdlib>

namespace platform {

void install_font_config() {
    if (std::getenv("FONTCONFIG_FILE")) return;
    QDir dir = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absoluteDir();
    for (int up = 0; up < 5; ++up) {
        QString conf = dir.filePath(QStringLiteral("parumoka-fonts.conf"));
        if (QFileInfo::exists(conf)) {
            ::setenv("FONTCONFIG_FILE", QFile::encodeName(conf).constData(), 1);
            return;
        }
        if (!dir.cdUp()) break;
    }
}

}  // namespace platform
