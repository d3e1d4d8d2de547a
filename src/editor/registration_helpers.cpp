/*
 * Wires the registration window to the field editor, the in-store code calculator and the picture
 * functions. One RegistrationHandoffs object serves both handoff interfaces and turns field titles
 * into control names through find_field_title. Every connection uses it as context, so all of them
 * end with the window.
 */
#include "editor/registration_helpers.h"

#include "editor/field_titles.h"
#include "editor/handoffs.h"
#include "editor/kakudai_input.h"
#include "editor/nonplu.h"
#include "editor/product_pictures.h"
#include "editor/s_touroku.h"

namespace editor {
namespace {

// Lives as a child of the window, so it ends with it.
class RegistrationHandoffs : public QObject, public FieldEditorHandoff, public InStoreCodeHandoff {
  public:
    explicit RegistrationHandoffs(S_Touroku* window) : QObject(window), window_(window) {}

    QWidget* registration_window() override { return window_; }
    // An unknown title gives an empty control name.
    QString field_text(const QString& title) override { return window_->field_text(control(title)); }
    void write_field(const QString& title, const QString& text) override {
        window_->write_field(control(title), text);
    }
    void hand_back_code(const QString& code) override {
        window_->Text12->setText(code);
        // The same code again changes no text, and its counter must still be current.
        window_->update_barcode_counter();
        // Moves on past the barcode field once the code is in.
        window_->Combo4->setFocus(Qt::OtherFocusReason);
    }

  private:
    static QString control(const QString& title) {
        const FieldTitle* f = find_field_title(title);
        return f ? f->control : QString();
    }
    S_Touroku* window_;
};

}  // namespace

void hook_up_registration_helpers(S_Touroku* window) {
    auto* handoffs = new RegistrationHandoffs(window);
    QObject::connect(window, &S_Touroku::field_editor_requested, handoffs,
                     [handoffs](const QString& title) { open_field_editor(title, *handoffs); });
    QObject::connect(window, &S_Touroku::calculator_requested, handoffs,
                     [handoffs] { open_instore_calculator(*handoffs); });
    QObject::connect(window->Command6, &QPushButton::clicked, handoffs, [window] {
        // The delete button follows whether a picture exists afterwards.
        window->Command7->setEnabled(register_product_image(window, window->registration_number()));
    });
    QObject::connect(window->Command7, &QPushButton::clicked, handoffs, [window] {
        window->Command7->setEnabled(delete_product_image(window, window->registration_number()));
    });
}

}  // namespace editor
