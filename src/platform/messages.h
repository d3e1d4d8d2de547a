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
    // The boxes on screen (a test answers them instead: platform/services.h).
    static MessageBoxes& real();
};

MessageBoxes& message_boxes();

void show_ok(QWidget* parent, const QString& text, const QString& title = kProgramTitle);
bool ask_yes_no(QWidget* parent, const QString& text, const QString& title = kProgramTitle);

}  // namespace platform
