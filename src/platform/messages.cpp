#include "platform/messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <algorithm>

namespace platform {
namespace {

// QMessageBox turns "\r" into nothing visible; the program's messages use it
// as their line break, so show it as one.
QString for_display(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

// A box wraps any text wider than about half the screen, and Japanese text
// breaks between any two characters, so a headline led by blanks lost its last
// "■■■" to a line of its own. The program's notices are written line by line:
// the box takes the width of its longest line, within the screen.
void widen_to_longest_line(QMessageBox& box, const QString& shown) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!label || !grid) return;
    label->ensurePolished();
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& line : shown.split(u'\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
    // A pixel for the rounding of the advances.
    widest += 2;
    if (const QScreen* screen = box.screen())
        widest = std::min(widest, screen->availableGeometry().width() * 9 / 10);
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    grid->addItem(new QSpacerItem(widest, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(),
                  column);
}

class QtMessageBoxes : public MessageBoxes {
  public:
    void ok(QWidget* parent, const QString& text, const QString& title) override {
        QMessageBox box(QMessageBox::NoIcon, title, for_display(text), QMessageBox::NoButton, parent);
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        widen_to_longest_line(box, box.text());
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }
    bool yes_no(QWidget* parent, const QString& text, const QString& title) override {
        QMessageBox box(QMessageBox::NoIcon, title, for_display(text), QMessageBox::NoButton, parent);
        QPushButton* yes = box.addButton(QStringLiteral("はい"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
        widen_to_longest_line(box, box.text());
        box.setDefaultButton(yes);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
        return box.clickedButton() == yes;
    }
};

QtMessageBoxes real_boxes;
MessageBoxes* current = nullptr;

}  // namespace

MessageBoxes& message_boxes() { return current ? *current : real_boxes; }
void set_message_boxes(MessageBoxes* boxes) { current = boxes; }

void show_ok(QWidget* parent, const QString& text, const QString& title) {
    message_boxes().ok(parent, text, title);
}
bool ask_yes_no(QWidget* parent, const QString& text, const QString& title) {
    return message_boxes().yes_no(parent, text, title);
}

}  // namespace platform
