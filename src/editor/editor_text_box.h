#pragma once

#include <QPlainTextEdit>
#include <functional>

namespace editor {

// The large edit box of the field and preset windows: Enter never makes a line
// break (Return, Enter and Shift+Enter alike), pasted or dropped line breaks are
// dropped, and every typed character, from the keyboard or committed by the
// input method, is announced with the text as it was before it acts.
class EditorTextBox : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit EditorTextBox(QWidget* parent = nullptr);

    // A character 0 stands for a discarded Enter.
    std::function<void(const QString& before, QChar typed)> on_typed;

    int caret() const;
    int selection_start() const;
    int selection_length() const;
    void set_caret(int position);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace editor
