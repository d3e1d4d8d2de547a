#pragma once

#include <QString>

class QWidget;

namespace editor {

// The registration window's side of the enlarged field editor: the editor reads
// one field by its title ("品名の登録", ...) and, on "登 録", writes it back.
class FieldEditorHandoff {
  public:
    virtual ~FieldEditorHandoff() = default;
    // Disabled from the opening until the editor closes, however it closes.
    virtual QWidget* registration_window() = 0;
    virtual QString field_text(const QString& title) = 0;
    // Sets the field's text and runs the field's change handling, as typing does.
    virtual void write_field(const QString& title, const QString& text) = 0;
};

// The registration window's side of the in-store code calculator.
class InStoreCodeHandoff {
  public:
    virtual ~InStoreCodeHandoff() = default;
    // Disabled while the calculator is open.
    virtual QWidget* registration_window() = 0;
    // Replaces the barcode field by the 13-digit code (its counter brought up to
    // date) and moves the focus to the recycle-mark choice.
    virtual void hand_back_code(const QString& code) = 0;
};

}  // namespace editor
