/*
 * Shows the program's OK and yes-or-no boxes on screen through MessageBox. show_ok and ask_yes_no
 * go through whichever MessageBoxes service<MessageBoxes>() yields, so another implementation can
 * answer them instead.
 */
#include "platform/messages.h"

#include <QPushButton>

#include "platform/message_box.h"
#include "platform/services.h"

namespace platform {
namespace {

class QtMessageBoxes : public MessageBoxes {
  public:
    void ok(QWidget* parent, const QString& text, const QString& title) override {
        MessageBox box(parent, title, text);
        QPushButton* ok = box.add_button(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        ok->setDefault(true);
        box.set_escape_button(ok);
        box.exec();
    }
    bool yes_no(QWidget* parent, const QString& text, const QString& title) override {
        MessageBox box(parent, title, text);
        QPushButton* yes = box.add_button(QStringLiteral("はい"), QDialogButtonBox::YesRole);
        // No is the escape button, so Escape or the close box answers no.
        box.set_escape_button(box.add_button(QStringLiteral("いいえ"), QDialogButtonBox::NoRole));
        yes->setDefault(true);
        box.exec();
        // Any button other than yes, including one pressed by Escape, gives false.
        return box.clicked_button() == yes;
    }
};

}  // namespace

MessageBoxes& MessageBoxes::real() {
    // A single instance, made on the first call and kept for the rest of the program.
    static QtMessageBoxes on_screen;
    return on_screen;
}

MessageBoxes& message_boxes() { return service<MessageBoxes>(); }

void show_ok(QWidget* parent, const QString& text, const QString& title) {
    message_boxes().ok(parent, text, title);
}
bool ask_yes_no(QWidget* parent, const QString& text, const QString& title) {
    return message_boxes().yes_no(parent, text, title);
}

}  // namespace platform
