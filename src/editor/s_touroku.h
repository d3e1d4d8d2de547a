#pragma once

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <array>
#include <memory>

#include "editor/entry_fields.h"
#include "editor/field_rules.h"
#include "editor/pending_notice.h"
#include "editor/ruled_lines.h"
#include "frame/kakunin.h"
#include "platform/window.h"
#include "render/label_job.h"
#include "store/product_file.h"
#include "store/product_store.h"

namespace print {
class PrinterSession;
}
namespace render {
class LabelTargets;
}

namespace editor {

// The value lists of the registration window's boxes, in list order.
const QStringList& contents_unit_list();
const QStringList& expiry_title_list();
const QStringList& expiry_format_list();
const QStringList& expiry_placement_list();
const QStringList& recycle_mark_list();
const QStringList& label_format_list();

// The registration window: one product at a time, with its counters, ruled-line
// switches, the product list, save, delete, load and the preview.
class S_Touroku : public platform::Window {
    Q_OBJECT
  public:
    S_Touroku();
    ~S_Touroku() override;

    void switch_label_format();
    // position 1 to 11 of the ruled-line flags
    void toggle_ruled_line(int position);
    void toggle_all_ruled_lines();
    void preview_label();
    void leave_editor();
    void normalise_registration_number();

    void save_product();
    void delete_product();
    void load_product_into_editor(const QString& number);
    void reset_product_editor();
    void refill_product_list();

    void update_ingredients_counter();
    void show_expiry_note_counter();
    void normalise_ingredients();
    void normalise_expiry_days();
    void update_barcode_counter();
    void check_barcode();
    // Every counter, in the order a format switch recounts them.
    void recount_all();
    // Shows a notice that a mouse press left waiting, before the clicked action runs.
    void settle_notice();

    // The registration number as the file and the picture know it (normalised first).
    QString registration_number();
    // A control by its name ("Text2", "Combo7", ...), as the helper windows name the fields.
    QWidget* control(const QString& name) const;
    QString field_text(const QString& control) const;
    // Sets a field's text and runs its change handling, as typing does.
    void write_field(const QString& control, const QString& text);

    render::LabelFormat label_format() const;

    // Caption labels; those of the printed blocks are the ruled-line switches.
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label11, *Label12,
        *Label14, *Label15, *Label16, *Label18, *Label19, *Label20, *Label33, *Label35, *Label36;
    // Counters.
    QLabel *Label9, *Label17, *Label21, *Label22, *Label23, *Label24, *Label25, *Label26, *Label27, *Label29,
        *Label30, *Label31, *Label32, *Label34, *Label39, *Label40;
    QLabel* Label37;  // hidden: the confirmation dialog's answer field

    EntryLine *Text1, *Text2, *Text3, *Text5, *Text6, *Text7, *Text9, *Text11, *Text12, *Text13, *Text14,
        *Text15, *Text16;
    EntryText *Text4, *Text8;
    QComboBox *Combo1, *Combo2, *Combo4, *Combo5, *Combo6, *Combo7;
    QListWidget* List1;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7;

  signals:
    // A double-click on one of the long fields: the enlarged editor's opening
    // for that field's title.
    void field_editor_requested(const QString& title);
    // A double-click on the barcode field: the in-store code calculator's opening.
    void calculator_requested();

  protected:
    void on_load() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void build_controls();
    void connect_handlers();
    void set_up_keyboard();
    void show_switches();
    void show_counter(QLabel* counter, const CounterView& view);
    void count_field(QWidget* field);
    bool right_column_empty() const;
    void select_format(const QString& name);
    void select_recycle_mark(const QString& mark);
    // Shows a stored field's text in its control, as a load does.
    void put_field(const QString& control, const QString& text);
    void list_selection_changed();
    void load_selected_product();
    // Asks the separator question when the key would remove a colon; true discards the key.
    bool guard_separator(QKeyEvent* e, const QString& before, const QString& after);
    // Every question and notice of the window goes through here, one at a time.
    QString confirm(const frame::ConfirmRequest& request);
    static frame::ConfirmRequest notice(const QString& first_line, const QString& last_line);
    // The notice after a save ("新規保存しました" / "上書き保存しました") and the
    // question before a delete.
    static frame::ConfirmRequest save_notice(store::SaveResult::Kind kind);
    static frame::ConfirmRequest delete_question(const QString& key);
    // A product file the window could not read or write.
    void report_file_failure(store::FileResult result);
    void close_later();

    std::unique_ptr<print::PrinterSession> printer_;
    std::unique_ptr<render::LabelTargets> targets_;
    render::LabelJob job_;
    RuledLineSwitches switches_;
    store::ProductFiles files_;
    // A question or notice is waiting: no save, delete, preview or other notice runs inside it.
    bool waiting_ = false;
    PendingNotice* pending_notice_ = nullptr;
    std::array<std::vector<QLabel*>, RuledLineSwitches::kCount> switch_labels_;
};

}  // namespace editor
