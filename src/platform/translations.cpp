#include "platform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

bool install_japanese_translations() {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    // Owned by the application, so it goes when the application goes.
    auto* qt_texts = new QTranslator(app);
    if (!qt_texts->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(qt_texts)) {
        delete qt_texts;
        return false;
    }
    return true;
}

}  // namespace platform
