#include "frame/placeholder_window.h"

#include <QLabel>
#include <QPushButton>

namespace frame {

PlaceholderWindow::PlaceholderWindow(const QString& caption) {
    setWindowTitle(caption);
    set_client_twips(6180, 2400);
    platform::set_background(this, 192, 255, 192);
    auto* text = new QLabel(QStringLiteral("この画面はまだ用意されていません"), this);
    text->setFont(platform::window_font(QStringLiteral("ＭＳ ゴシック"), 12, true));
    text->setAlignment(Qt::AlignCenter);
    place(text, 120, 400, 5940, 600);
    auto* back = new QPushButton(QStringLiteral("メインメニューに戻る"), this);
    back->setFont(platform::window_font(QStringLiteral("ＭＳ ゴシック"), 12, true));
    place(back, 1740, 1500, 2700, 435);
    connect(back, &QPushButton::clicked, this, &QWidget::close);
}

}  // namespace frame
