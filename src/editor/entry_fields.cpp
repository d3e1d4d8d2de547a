#include "editor/entry_fields.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTextBlock>

namespace editor {
namespace {

QKeyEvent copy_of(const QKeyEvent* e) {
    return QKeyEvent(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), e->count());
}

void run(const std::function<void()>& hook) {
    if (hook) hook();
}

// A window opens with the focus on one of its fields, and that first focus
// arrives with the activation's reason: it still counts as the field getting
// the focus (the registration number selects its text for the first number typed).
bool gets_field_focus(QWidget* field, Qt::FocusReason reason) {
    static const char* const kFocusGiven = "parumoka_focus_given";
    QWidget* window = field->window();
    const bool first = !window->property(kFocusGiven).toBool();
    window->setProperty(kFocusGiven, true);
    return first || is_field_focus_change(reason);
}

}  // namespace

bool is_deleting_key(QKeyEvent* e) {
    return e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace ||
           e->matches(QKeySequence::DeleteEndOfWord) || e->matches(QKeySequence::DeleteStartOfWord) ||
           e->matches(QKeySequence::DeleteEndOfLine) || e->matches(QKeySequence::DeleteCompleteLine);
}

bool is_field_focus_change(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

EntryLine::EntryLine(QWidget* parent) : QLineEdit(parent) {}

QString EntryLine::text_after_key(QKeyEvent* e) const {
    QLineEdit scratch;
    scratch.setText(text());
    if (hasSelectedText())
        scratch.setSelection(selectionStart(), selectionLength());
    else
        scratch.setCursorPosition(cursorPosition());
    // Cut (Shift+Delete among its keys) would fill the clipboard from the copy
    // before the user has answered; it takes the selection away, nothing more.
    if (e->matches(QKeySequence::Cut)) {
        if (scratch.hasSelectedText()) scratch.del();
        return scratch.text();
    }
    QKeyEvent copy = copy_of(e);
    QCoreApplication::sendEvent(&scratch, &copy);
    return scratch.text();
}

void EntryLine::focusInEvent(QFocusEvent* e) {
    // Qt selects the whole text when the focus arrives by Tab; the fields keep
    // their caret instead (the registration number selects its text itself).
    const int caret = cursorPosition();
    const bool had_selection = hasSelectedText();
    QLineEdit::focusInEvent(e);
    if (!selects_all_on_tab && !had_selection && hasSelectedText()) setCursorPosition(caret);
    if (gets_field_focus(this, e->reason())) run(hooks.got_focus);
}

void EntryLine::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (is_field_focus_change(e->reason()) && window()->isEnabled()) run(hooks.lost_focus);
}

void EntryLine::mouseDoubleClickEvent(QMouseEvent* e) {
    QLineEdit::mouseDoubleClickEvent(e);
    run(hooks.double_clicked);
}

void EntryLine::keyPressEvent(QKeyEvent* e) {
    if (hooks.key_down && hooks.key_down(e)) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

EntryText::EntryText(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void EntryText::setText(const QString& text) { setPlainText(text); }

QString EntryText::text_after_key(QKeyEvent* e) const {
    QPlainTextEdit scratch;
    scratch.setPlainText(toPlainText());
    QTextCursor c(scratch.document());
    c.setPosition(textCursor().anchor());
    c.setPosition(textCursor().position(), QTextCursor::KeepAnchor);
    scratch.setTextCursor(c);
    if (e->matches(QKeySequence::Cut)) {
        if (c.hasSelection()) c.removeSelectedText();
        return scratch.toPlainText();
    }
    QKeyEvent copy = copy_of(e);
    QCoreApplication::sendEvent(&scratch, &copy);
    return scratch.toPlainText();
}

void EntryText::focusInEvent(QFocusEvent* e) {
    QPlainTextEdit::focusInEvent(e);
    if (gets_field_focus(this, e->reason())) run(hooks.got_focus);
}

void EntryText::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    if (is_field_focus_change(e->reason()) && window()->isEnabled()) run(hooks.lost_focus);
}

void EntryText::mouseDoubleClickEvent(QMouseEvent* e) {
    QPlainTextEdit::mouseDoubleClickEvent(e);
    run(hooks.double_clicked);
}

void EntryText::keyPressEvent(QKeyEvent* e) {
    if (hooks.key_down && hooks.key_down(e)) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

}  // namespace editor
