#pragma once

#include <QString>

#include "platform/message_text.h"

class QWidget;

namespace platform {

// Every message box of the program goes through here, so tests can answer them.
class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    virtual void ok(QWidget* parent, const QString& text, const QString& title) = 0;
    // true for "はい"
    virtual bool yes_no(QWidget* parent, const QString& text, const QString& title) = 0;
};

MessageBoxes& message_boxes();
// Tests install a scripted double; nullptr restores the real boxes.
void set_message_boxes(MessageBoxes* boxes);

void show_ok(QWidget* parent, const QString& text, const QString& title = kProgramTitle);
bool ask_yes_no(QWidget* parent, const QString& text, const QString& title = kProgramTitle);

}  // namespace platform
