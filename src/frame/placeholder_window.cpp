/*
 * A fixed-size window with the given caption, a centred notice that the screen is not available
 * and one button whose click closes the window.
 */
#include "frame/placeholder_window.h"

#include <QLabel>
#include <QPushButton>

namespace frame {

PlaceholderWindow::PlaceholderWindow(const QString& caption) {
    setWindowTitle(caption);
    set_client_twips(6180, 2400);
    auto* text = platform::make_label(this, QStringLiteral("この画面はまだ用意されていません"),
                                      platform::gothic(12), Qt::AlignCenter);
    place(text, 120, 400, 5940, 600);
    auto* back = platform::make_button(this, QStringLiteral("メインメニューに戻る"), platform::gothic(12));
    place(back, 1740, 1500, 2700, 435);
    connect(back, &QPushButton::clicked, this, &QWidget::close);
}

}  // namespace frame
