#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

class QKeyEvent;

namespace editor {

// The hooks a field of the registration window needs. Focus hooks run only for
// focus moving between the window's controls and for the first focus the
// window gives when it opens (not for a later activation, popups, or the
// window being disabled while a helper window is open) and after Qt's own
// handling, so a caret placed there stays.
struct FieldHooks {
    std::function<void()> got_focus;
    std::function<void()> lost_focus;
    std::function<void()> double_clicked;
    // Before the key acts on the field; true discards it.
    std::function<bool(QKeyEvent*)> key_down;
};

// A one-line text box.
class EntryLine : public QLineEdit {
    Q_OBJECT
  public:
    explicit EntryLine(QWidget* parent = nullptr);
    FieldHooks hooks;
    // The edit part of a combo box selects its text on Tab, as every combo box does.
    bool selects_all_on_tab = false;
    // The text the key would leave behind, worked out on a copy of the field.
    QString text_after_key(QKeyEvent* e) const;

  protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// A multi-line text box; its text never holds a line end typed with Enter.
class EntryText : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit EntryText(QWidget* parent = nullptr);
    FieldHooks hooks;
    QString text() const { return toPlainText(); }
    void setText(const QString& text);
    QString text_after_key(QKeyEvent* e) const;

  protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// A key that deletes text: Delete and Backspace with any modifier, and the
// word and line deletions of the platform's key bindings.
bool is_deleting_key(QKeyEvent* e);
// A field-to-field focus change, as the field events of the windows mean it.
bool is_field_focus_change(Qt::FocusReason reason);

}  // namespace editor
