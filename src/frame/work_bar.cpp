/*
 * Draws the progress window shown while papers are collected. WorkBar holds a label and a
 * ProgressBox. draw_bar stores the bar's right edge in twips and requests a repaint, and
 * paintEvent converts twips to pixels.
 */
#include "frame/work_bar.h"

#include <QPainter>

namespace frame {

ProgressBox::ProgressBox(QWidget* parent) : QWidget(parent) {}

void ProgressBox::draw_bar(int right_twips) {
    right_ = right_twips;
    update();
}

void ProgressBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::gray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // Nothing is drawn at 0 or 1 twip; a right edge of 300 fills from x 1 to 300 twips, 185 twips
    // tall, starting 5 twips down.
    if (right_ > 1) {
        const double px_per_twip = 1.0 / platform::kTwipsPerPixel;
        p.fillRect(QRectF(1 * px_per_twip, 5 * px_per_twip, (right_ - 1) * px_per_twip, 185 * px_per_twip),
                   QColor(0, 0, 255));
    }
}

WorkBar::WorkBar() {
    setWindowTitle(QStringLiteral("用紙検索中"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    set_client_twips(3885, 765);
    Label1 = platform::make_label(this, QStringLiteral("用紙検索中 暫くお待ち下さい"), platform::gothic(12));
    platform::set_background(Label1, platform::bgr(platform::kWindowGreen));
    place(Label1, 180, 120, 3525, 285);
    Picture1 = new ProgressBox(this);
    place(Picture1, 360, 450, 3075, 195);
}

}  // namespace frame
