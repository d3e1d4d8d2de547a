/*
 * Gives the editor windows a shared look. Colours written as &HBBGGRR are unpacked into red, green
 * and blue before they reach the platform setters, fonts use the one gothic face, and labels and
 * buttons are built with that font and an optional background.
 */
#include "editor/window_style.h"

namespace editor {

// Red is the low byte: 0xC0FFFF (kPaleYellow) gives R 0xFF, G 0xFF, B 0xC0.
QColor bgr_colour(uint32_t v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

QFont gothic(double points, bool bold) {
    return platform::window_font(QStringLiteral("ＭＳ ゴシック"), points, bold);
}

void set_window_colour(QWidget* w, uint32_t v) {
    const QColor c = bgr_colour(v);
    platform::set_background(w, c.red(), c.green(), c.blue());
}

void set_text_colour(QWidget* w, uint32_t v) {
    const QColor c = bgr_colour(v);
    platform::set_text_colour(w, c.red(), c.green(), c.blue());
}

QLabel* make_label(QWidget* parent, const QString& text, double points, bool bold,
                   std::optional<uint32_t> back) {
    auto* l = new QLabel(parent);
    // Field texts are full of "<b>" and "<d>"; a label must never take them for markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(gothic(points, bold));
    if (back)
        set_window_colour(l, *back);
    else
        l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

QPushButton* make_button(QWidget* parent, const QString& text, double points, bool bold,
                         std::optional<uint32_t> back) {
    auto* b = new QPushButton(text, parent);
    b->setFont(gothic(points, bold));
    if (back) set_window_colour(b, *back);
    return b;
}

void with_border(QLabel* label) { label->setFrameStyle(QFrame::Panel | QFrame::Sunken); }

void press_on_enter(platform::Window* window, QPushButton* button) {
    window->on_enter(button, [button] {
        // A disabled button is not clicked, so Enter cannot run its action.
        if (button->isEnabled()) button->click();
    });
}

}  // namespace editor
