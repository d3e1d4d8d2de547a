// The yardstick of the start benchmark (bench/start_bench.sh): a Qt window
// with one line of Japanese text and nothing else, started as the program
// starts, with its fonts and on its platform.
#include <QApplication>
#include <QLabel>

#include "platform/fonts.h"
#include "platform/program.h"

int main(int argc, char** argv) {
    platform::keep_freed_memory();
    platform::install_font_config();
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("食品内容表示ソフトウェア ぱるもか"));
    window.setWindowTitle(QStringLiteral("bare window"));
    window.show();
    return app.exec();
}
