/*
 * Records every message box's text and title in order; yes/no boxes pop their answers from the
 * queue.
 */
#include "support/scripted_messages.h"

void ScriptedMessages::ok(QWidget*, const QString& text, const QString& title) {
    shown << text;
    titles << title;
}

bool ScriptedMessages::yes_no(QWidget*, const QString& text, const QString& title) {
    shown << text;
    titles << title;
    // An empty queue answers yes.
    if (answers.empty()) return true;
    bool a = answers.front();
    answers.pop_front();
    return a;
}
