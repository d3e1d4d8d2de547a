#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <array>

#include "editor/editor_text_box.h"
#include "frame/preset_strings.h"
#include "platform/window.h"

namespace editor {

class Kakudai_Input;

// The preset strings window: the five presets of one field, each stored from
// the edit box or taken back into it.
class Mojiretsu_Write : public platform::Window {
    Q_OBJECT
  public:
    // Opened only from the enlarged editor, which waits disabled until it closes.
    Mojiretsu_Write(Kakudai_Input* editor, const QString& title, const QString& text);

    QLabel* Label1;
    std::array<QLabel*, frame::kPresetSlotCount> slot_numbers;  // Label3 to Label7
    std::array<QLabel*, frame::kPresetSlotCount> Label2;
    std::array<QPushButton*, frame::kPresetSlotCount> Command2;
    std::array<QPushButton*, frame::kPresetSlotCount> Command3;
    EditorTextBox* Text1;
    QPushButton* Command1;
    QLabel* Label8;

    void show_field_presets();
    void save_preset_slot(int slot);
    void edit_preset_slot(int slot);

  protected:
    void on_unload() override;
    void on_activate() override { show_field_presets(); }

  private:
    void set_slot(int slot, const QString& text, bool grey);
    QString editor_title() const;

    QPointer<Kakudai_Input> editor_;
    std::array<bool, frame::kPresetSlotCount> grey_{};
};

}  // namespace editor
