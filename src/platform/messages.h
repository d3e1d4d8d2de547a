#pragma once

#include <QString>

class QWidget;

namespace platform {

inline const QString kProgramTitle = QStringLiteral("ぱるもか");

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

// Multi-line messages join their lines with a single carriage return.
inline constexpr QChar CR = u'\r';

}  // namespace platform
