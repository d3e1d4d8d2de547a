#include "support/scripted_messages.h"

ScriptedMessages::ScriptedMessages() { platform::set_message_boxes(this); }
ScriptedMessages::~ScriptedMessages() { platform::set_message_boxes(nullptr); }

void ScriptedMessages::ok(QWidget*, const QString& text, const QString& title) {
    shown << text;
    titles << title;
}

bool ScriptedMessages::yes_no(QWidget*, const QString& text, const QString& title) {
    shown << text;
    titles << title;
    if (answers.empty()) return true;
    bool a = answers.front();
    answers.pop_front();
    return a;
}

RecordingEnder::RecordingEnder() {
    platform::reset_program_ending();
    platform::set_program_ender(this);
}
RecordingEnder::~RecordingEnder() {
    platform::set_program_ender(nullptr);
    platform::reset_program_ending();
}
