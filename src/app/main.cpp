/*
 * Starts the program: two platform calls run before the QApplication exists and translations after
 * it, the shared screen flow gets a factory for each of its four screens, and the main menu starts
 * with the single instance's state and holder before the event loop runs.
 */
#include <QApplication>

#include "editor/s_touroku.h"
#include "frame/main_menu.h"
#include "frame/screen_flow.h"
#include "frame/settei.h"
#include "issue/insatsu.h"
#include "platform/fonts.h"
#include "platform/program.h"
#include "platform/single_instance.h"
#include "platform/translations.h"
#include "store/backup_window.h"

int main(int argc, char** argv) {
    platform::keep_freed_memory();
    platform::install_font_config();
    QApplication app(argc, argv);
    platform::install_japanese_translations();
    // Closing the last window does not by itself end the event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::SingleInstance instance;

    frame::ScreenFlow& flow = frame::screen_flow();
    flow.registration = [] { return new editor::S_Touroku; };
    flow.issuing = [] { return new issue::insatsu; };
    flow.settings = [] { return new frame::Settei; };
    flow.backup = [] { return new store::Backup; };

    frame::MainMenu menu(instance.state(), instance.holder());
    menu.launch();
    return app.exec();
}
