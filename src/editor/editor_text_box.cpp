/*
 * A plain text box that never takes line breaks and reports each typed character before it is
 * applied. Keys, input method commits and pasted data each pass through a filter, and on_typed
 * always sees the text as it was before the character acted. The caret helpers read and move Qt's
 * text cursor and measure positions in UTF-16 units.
 */
#include "editor/editor_text_box.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

#include "editor/field_titles.h"

namespace editor {

EditorTextBox::EditorTextBox(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the box wraps its lines
}

int EditorTextBox::caret() const { return textCursor().position(); }
int EditorTextBox::selection_start() const { return textCursor().selectionStart(); }
int EditorTextBox::selection_length() const {
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void EditorTextBox::set_caret(int position) {
    QTextCursor c = textCursor();
    // Out-of-range positions go to the nearest end: 99 in a five-character text becomes 5.
    c.setPosition(std::clamp(position, 0, static_cast<int>(toPlainText().size())));
    setTextCursor(c);
}

void EditorTextBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter is reported with the text as it stands and is swallowed, so Qt never inserts a
        // break.
        if (on_typed) on_typed(toPlainText(), QChar(0));
        e->accept();
        return;
    }
    // Delete types no character, though Qt gives it the text "\x7f"; Tab moves the focus.
    const bool types = e->key() != Qt::Key_Delete && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab;
    // Only the first character of the key's text is reported, and it is reported before the base
    // class changes the text.
    if (types && !e->text().isEmpty() && on_typed) on_typed(toPlainText(), e->text()[0]);
    QPlainTextEdit::keyPressEvent(e);
}

void EditorTextBox::inputMethodEvent(QInputMethodEvent* e) {
    const QString commit = without_line_breaks(e->commitString());
    if (on_typed && !commit.isEmpty()) {
        QString text = toPlainText();
        int at = selection_start();
        int replaced = selection_length();
        // Each committed character is reported against the text it would meet. With "ab" and "b"
        // selected, a commit of "xy" reports ("ab", x) and then ("ax", y).
        for (QChar c : commit) {
            on_typed(text, c);
            text = text.left(at) + c + text.mid(at + replaced);
            ++at;
            replaced = 0;
        }
    }
    // When filtering changed the commit, a rebuilt event with the same preedit and replacement
    // range is passed on in place of the original.
    if (commit != e->commitString()) {
        QInputMethodEvent cleaned(e->preeditString(), e->attributes());
        cleaned.setCommitString(commit, e->replacementStart(), e->replacementLength());
        QPlainTextEdit::inputMethodEvent(&cleaned);
        return;
    }
    QPlainTextEdit::inputMethodEvent(e);
}

void EditorTextBox::insertFromMimeData(const QMimeData* source) {
    // Data with no text is ignored.
    if (!source->hasText()) return;
    insertPlainText(without_line_breaks(source->text()));
}

}  // namespace editor
