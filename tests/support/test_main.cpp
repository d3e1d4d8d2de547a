/*
 * Runs every test inside one Qt application set up with the program's fonts and Japanese
 * translations.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/fonts.h"
#include "platform/translations.h"

int main(int argc, char** argv) {
    // Offscreen unless the environment already names a platform.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::install_font_config();
    QApplication app(argc, argv);
    platform::install_japanese_translations();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
