#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "editor/editor_text_box.h"
#include "editor/field_titles.h"
#include "editor/handoffs.h"
#include "frame/preset_strings.h"
#include "platform/window.h"

namespace editor {

class Mojiretsu_Write;

// The editor's help: plain text in lines ended by carriage returns.
class HelpLabel : public QLabel {
    Q_OBJECT
  public:
    explicit HelpLabel(QWidget* parent = nullptr);
    int line_pitch() const;

  protected:
    void paintEvent(QPaintEvent* e) override;
};

// The enlarged field editor: one registration field in a large box, with its
// head-tag options and five preset buttons.
class Kakudai_Input : public platform::Window {
    Q_OBJECT
  public:
    Kakudai_Input(const FieldTitle& field, FieldEditorHandoff& handoff);

    QLabel* Label1;
    HelpLabel* Label3;
    EditorTextBox* Text1;
    QGroupBox* Frame1;
    QRadioButton* Option5;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QRadioButton* Option4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QPushButton* Command3;
    std::array<QPushButton*, frame::kPresetSlotCount> Command4;
    QPushButton* Command1;
    QPushButton* Command2;
    QLabel* Label8;

    const FieldTitle& field() const { return field_; }
    HeadOption selected_option() const;

    void load_field_presets();
    void insert_preset(int slot);
    void write_back_field();
    void apply_head_tag(const QString& tag);
    void clear_head_tag();
    // Registers presets for this field; the editor waits disabled meanwhile.
    void open_preset_window();

  protected:
    void on_unload() override;
    void on_activate() override { load_field_presets(); }

  private:
    void select_option(HeadOption option);
    void replace_text_keeping_caret(const QString& text);

    const FieldTitle& field_;
    QPointer<QWidget> registration_;
    FieldEditorHandoff& handoff_;
    std::array<QString, frame::kPresetSlotCount> field_presets_;
    QPointer<Mojiretsu_Write> presets_window_;
};

// Opens the editor for the field of that title: the registration window is
// disabled until it closes. Nothing opens for a title of no field.
Kakudai_Input* open_field_editor(const QString& title, FieldEditorHandoff& handoff);

}  // namespace editor
