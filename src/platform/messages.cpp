#include "platform/messages.h"

#include <QMessageBox>
#include <QPushButton>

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

class QtMessageBoxes : public MessageBoxes {
  public:
    void ok(QWidget* parent, const QString& text, const QString& title) override {
        QMessageBox box(QMessageBox::NoIcon, title, for_display(text), QMessageBox::NoButton, parent);
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }
    bool yes_no(QWidget* parent, const QString& text, const QString& title) override {
        QMessageBox box(QMessageBox::NoIcon, title, for_display(text), QMessageBox::NoButton, parent);
        QPushButton* yes = box.addButton(QStringLiteral("はい"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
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
