/*
 * The print-settings window: it loads the stored user settings into its boxes, applies printer
 * model defaults when the printer name changes, and writes the boxes back on save. The hidden
 * Label4 is shared state. Load sets it to "skip" so that name checks show hints only, and the
 * family question and the confirmation each write their answer into it. Saving cleans each item
 * and writes the file. It then asks for a printer, ends the program after a change of storage
 * place, or confirms and closes. The backup window gets this window as its opener while this one
 * hides.
 */
#include "frame/settei.h"

#include <QCoreApplication>
#include <QSignalBlocker>

#include "frame/kakunin.h"
#include "frame/p_select.h"
#include "frame/printer_model_defaults.h"
#include "frame/screen_flow.h"
#include "frame/yousi_set.h"
#include "platform/messages.h"
#include "platform/program.h"
#include "platform/services.h"
#include "platform/text.h"
#include "print/printer.h"
#include "render/print_refusals.h"

namespace frame {
namespace {

// "skip" in Label4 marks name checks that must show hints without overwriting the loaded offsets.
const QString kSkip = QStringLiteral("skip");
// The key Label4 is registered under as the confirmation answer field; confirm() is passed the
// same key.
const QString kCallerKey = QStringLiteral("Settei");

QFont gothic(double points = 12, bool bold = true) { return platform::gothic(points, bold); }

QLabel* make_label(QWidget* parent, const QString& text, double points = 12, bool bold = true) {
    return platform::make_label(parent, text, gothic(points, bold));
}

QComboBox* make_list(QWidget* parent, const QStringList& items) {
    return platform::make_combo(parent, gothic(), items);
}

QPushButton* make_button(QWidget* parent, const QString& caption, double points = 12) {
    return platform::make_button(parent, caption, gothic(points));
}

// A list-only box shows what every reader makes of the stored item: the
// entry it equals, else the entry that a value outside the list stands for.
void select_entry(QComboBox* box, const QString& item, int otherwise) {
    // e.g. a stored storage place not in Combo3's list shows entry 0; an unknown barcode method
    // shows entry 1.
    int i = box->findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(i >= 0 ? i : otherwise);
}

}  // namespace

// Control characters go first, then commas: "A,B" plus a line end becomes "AB".
QString clean_settings_item(const QString& text) {
    QString t = platform::strip_control_chars(text);
    t.remove(QLatin1Char(','));
    return t;
}

// Only whether each side is the disk entry counts, so a switch between the USB entry and an
// unlisted value is no change.
bool storage_place_changed(const QString& loaded, const QString& chosen) {
    return (loaded == settings::kStorageDisk) != (chosen == settings::kStorageDisk);
}

Settei::Settei() {
    setWindowTitle(QStringLiteral("印刷設定"));
    set_client_twips(6345, 6255, false);

    Label2 = platform::make_banner(this, QStringLiteral("各 種 設 定"), gothic(18),
                                   platform::bgr(platform::kTitleYellow));
    place(Label2, 120, 120, 6075, 435);

    Label3 = make_label(this, QStringLiteral("使用プリンタ"));
    place(Label3, 900, 810, 1575, 315);
    // A typed name is a name, not a new list entry, and nothing completes it.
    Combo1 = platform::make_combo(this, gothic(), {}, true);
    place(Combo1, 2460, 750, 3495, 360);

    Label13 = make_label(this, QStringLiteral("使用用紙番号"));
    place(Label13, 870, 1230, 1605, 315);
    Label14 = make_label(this, settings::kDriverPaper);
    Label14->setAlignment(Qt::AlignCenter);
    Label14->setFrameShape(QFrame::Box);
    place(Label14, 2460, 1200, 675, 315);
    Command4 = make_button(this, QStringLiteral("登録用紙の一覧を表示"), 9.75);
    place(Command4, 3120, 1200, 2835, 345);

    // Lays out one offset row: the caption to the left of the box at x 2460, and a small non-bold
    // hint to its right. The caption sits 60 twips lower than the box and the hint 90 twips lower.
    auto offset_row = [this](QLabel*& caption, const QString& text, QLineEdit*& box, QLabel*& hint, int top,
                             int hint_width) {
        caption = make_label(this, text);
        place(caption, 210, top + 60, 2265, 255);
        box = platform::make_line_edit(this, gothic());
        place(box, 2460, top, 1065, 315);
        hint = make_label(this, QString(), 9, false);
        place(hint, 3570, top + 90, hint_width, 225);
    };
    offset_row(Label6, QStringLiteral("縦書き-ﾖｺ開始位置"), Text2, Label5, 1650, 2415);
    offset_row(Label7, QStringLiteral("縦書き-ﾀﾃ開始位置"), Text3, Label8, 2070, 2265);
    offset_row(Label19, QStringLiteral("横書き-ﾖｺ開始位置"), Text5, Label17, 2490, 2415);
    offset_row(Label18, QStringLiteral("横書き-ﾀﾃ開始位置"), Text4, Label16, 2910, 2265);

    Label9 = make_label(this, QStringLiteral("部単位印刷"));
    place(Label9, 1110, 3390, 1365, 255);
    Combo2 = make_list(this, {settings::kCollateOff, settings::kCollateOn});
    place(Combo2, 2460, 3330, 1215, 360);
    Label11 = make_label(this, QStringLiteral("商品情報の保存先"));
    place(Label11, 360, 3840, 2115, 315);
    Combo3 = make_list(this, {settings::kStorageUsb, settings::kStorageDisk});
    place(Combo3, 2460, 3780, 2565, 360);
    Label15 = make_label(this, QStringLiteral("ラベル縦書き時の　バーコード生成方法"), 9.75);
    Label15->setWordWrap(true);
    place(Label15, 330, 4200, 2115, 375);
    Combo4 = make_list(this, {settings::kBarcodeBars, settings::kBarcodeFont});
    place(Combo4, 2460, 4230, 3435, 360);

    Label12 = make_label(this, QStringLiteral("補助機能"));
    place(Label12, 1380, 4710, 1095, 285);
    Command3 = make_button(this, QStringLiteral("商品情報のバックアップ"));
    place(Command3, 2490, 4680, 3045, 345);
    Command1 = make_button(this, QStringLiteral("設定を保存する"));
    place(Command1, 1410, 5640, 1995, 435);
    Command2 = make_button(this, QStringLiteral("メインメニューに戻る"));
    place(Command2, 3480, 5640, 2715, 435);

    // Never shown; it only carries answers between this window and the questions it opens.
    Label4 = new QLabel(this);
    place(Label4, 150, 5880, 1065, 195);
    Label4->hide();
    ConfirmMailbox::register_field(kCallerKey, Label4);

    // Enter moves along this order and ends at the save button; Combo4 is not in it.
    set_enter_chain({Combo1, Text2, Text3, Text5, Text4, Combo2, Combo3, Command1});

    platform::on_list_choice(Combo1, [this] { printer_chosen_from_list(); });
    // textEdited is emitted for typing only, so set_printer_name's setEditText does not start a
    // name check.
    connect(Combo1->lineEdit(), &QLineEdit::textEdited, this, [this] { printer_name_changed(); });
    connect(Command1, &QPushButton::clicked, this, [this] { save_settings(); });
    connect(Command2, &QPushButton::clicked, this, [this] { leave_settings(); });
    connect(Command3, &QPushButton::clicked, this, [this] { show_backup(); });
    connect(Command4, &QPushButton::clicked, this, [this] { open_paper_list(); });
}

void Settei::set_printer_name(const QString& name) {
    // Blocks Combo1's signals so a name put in by code is not taken as a choice from the list.
    QSignalBlocker block(Combo1);
    Combo1->setEditText(name);
}

// A choice from the list always fills the values, even while Label4 still holds "skip".
void Settei::printer_chosen_from_list() { apply_printer_model_defaults(1); }

// Label4 keeps "skip" from load until a family question or the confirmation writes into it; until
// then, typed names update the hints only.
void Settei::printer_name_changed() { apply_printer_model_defaults(Label4->text() == kSkip ? 0 : 1); }

void Settei::apply_printer_model_defaults(int with_values) {
    // Kept because ask() empties Label4 and a cancelled question leaves "c" there, which would
    // drop the "skip" mark.
    const QString before = Label4->text();
    ModelDefaultsDecision d = decide_printer_model_defaults(
        Combo1->currentText(), with_values == 1, [this](const PrinterFamily& family) {
            return platform::service<PrinterFamilyMailbox>().ask(Label4, this, family);
        });
    // A question closed without an answer changes nothing, not even the mailbox.
    if (d.family_asked && !d.values) Label4->setText(before);
    // After a cancelled family question no hints come back, so the labels keep what they showed.
    if (d.hints) {
        Label5->setText((*d.hints)[0]);
        Label8->setText((*d.hints)[1]);
        Label17->setText((*d.hints)[2]);
        Label16->setText((*d.hints)[3]);
    }
    // The boxes and the paper number come from the same row as the hints, e.g. "412v" gives 1800,
    // 100, 1800, 100 and paper 0000.
    if (d.values) {
        Text2->setText(QString::number(d.values->portrait_x));
        Text3->setText(QString::number(d.values->portrait_y));
        Text5->setText(QString::number(d.values->landscape_x));
        Text4->setText(QString::number(d.values->landscape_y));
        Label14->setText(d.values->paper_number);
    }
}

void Settei::load_settings_screen() {
    centre();
    // Set before the name check below, so loading shows hints without replacing the stored
    // offsets.
    Label4->setText(kSkip);
    const settings::UserSettings s = settings::read_settings().values;
    loaded_storage_place_ = s.storage_place;

    set_printer_name(s.printer_name);
    printer_name_changed();

    // Filling an empty editable box would take over its text.
    const std::unique_ptr<print::PrinterSession> session = print::make_printer_session();
    const QStringList printers = session->installed_printers();
    {
        QSignalBlocker block(Combo1);
        Combo1->clear();
        Combo1->addItems(printers);
        // The stored queue is the current entry, so the arrow keys step on from it.
        Combo1->setCurrentIndex(Combo1->findText(s.printer_name, Qt::MatchExactly | Qt::MatchCaseSensitive));
        // setCurrentIndex replaces the edit text with the entry, or with nothing at index -1, so
        // the stored name is put back after it.
        Combo1->setEditText(s.printer_name);
    }

    Text2->setText(s.portrait_offset_x);
    Text3->setText(s.portrait_offset_y);
    select_entry(Combo2, s.collate_copies, 0);
    select_entry(Combo3, s.storage_place, 0);
    select_entry(Combo4, s.barcode_method, 1);
    Text5->setText(s.landscape_offset_x);
    Text4->setText(s.landscape_offset_y);
    Label14->setText(s.paper_number);
    // An empty list from a scheduler that does not answer is no machine without printers.
    if (session->scheduler_silent())
        platform::show_ok(
            this, render::scheduler_silent_message(QStringLiteral("プリンターの一覧を読めませんでした")));
}

void Settei::save_settings() {
    // Putting the cleaned name back is no change of printer: it must not
    // overwrite the offsets about to be saved with model defaults.
    set_printer_name(clean_settings_item(Combo1->currentText()));
    // The offsets are cleaned too; a name that is empty after cleaning stops the save with nothing
    // written and no message.
    for (QLineEdit* box : {Text2, Text3, Text5, Text4}) box->setText(clean_settings_item(box->text()));
    if (Combo1->currentText().isEmpty()) return;

    settings::UserSettings s;
    s.printer_name = Combo1->currentText();
    s.portrait_offset_x = Text2->text();
    s.portrait_offset_y = Text3->text();
    s.collate_copies = Combo2->currentText();
    s.storage_place = Combo3->currentText();
    s.paper_number = Label14->text();
    s.barcode_method = Combo4->currentText();
    s.landscape_offset_x = Text5->text();
    s.landscape_offset_y = Text4->text();
    // The file is written before the printer check, so settings with no printer chosen are still
    // stored.
    if (!settings::write_settings(s)) {
        platform::show_ok(this, QStringLiteral("設定ファイル(user.dat)を書き込めませんでした"));
        return;
    }

    if (!s.printer_chosen()) {
        platform::show_ok(this, QStringLiteral("プリンターが選択されていません") + platform::CR +
                                    platform::CR + QStringLiteral("プリンターを選択して下さい"));
        return;
    }
    // Compared with the place read when the window loaded, so two saves in one session are both
    // measured against that place.
    if (storage_place_changed(loaded_storage_place_, s.storage_place)) {
        platform::show_ok(this,
                          QStringLiteral("商品情報の保存先を変更しましたので、ソフトウェアを一旦終了します") +
                              platform::CR + platform::CR +
                              QStringLiteral("恐れ入りますが、ぱるもかを再度起動して下さい"));
        platform::end_program(0);
        return;
    }

    ConfirmRequest notice;
    notice.first_line = QStringLiteral("設定を登録しました");
    notice.last_line = QStringLiteral("メインメニューに戻ります");
    notice.no_caption = QStringLiteral("はい");
    confirm(kCallerKey, notice);
    // If the program is ending once confirm returns, the window is not closed.
    if (platform::program_ending()) return;
    close();
}

void Settei::leave_settings() {
    // Leaving while the no-printer entry is in the box ends the program instead of going back to
    // the menu.
    if (Combo1->currentText() == settings::kNoPrinter) {
        platform::show_ok(this, QStringLiteral("プリンターが選択されていません") + platform::CR +
                                    platform::CR +
                                    QStringLiteral("メインメニューに戻らず、ソフトウェアを終了します"));
        platform::end_program(0);
        return;
    }
    close();
}

void Settei::open_paper_list() {
    Command4->setText(QStringLiteral("少々お待ち下さい"));
    Command4->setEnabled(false);
    // Paints the relabelled, disabled button before this window is disabled and the list's search
    // begins.
    QCoreApplication::processEvents();
    setEnabled(false);
    // The handoff carries Label14, the button and this window, so the list can write the number,
    // restore the button and enable this window again.
    auto* list = new Yousi_Set(Combo1->currentText(), PaperNumberHandoff{Label14, Command4, this});
    // The list is searched before it appears.
    list->ensure_loaded();
    list->show();
}

void Settei::show_backup() {
    const auto& make = screen_flow().backup;
    if (!make) return;
    // A backup window that is gone or closed is made anew and given this window as opener; an open
    // one is reused and brought forward.
    if (!backup_ || !backup_->is_open()) {
        backup_ = make();
        backup_->set_opener(this);
    }
    backup_->show();
    backup_->raise();
    backup_->activateWindow();
    hide();
}

}  // namespace frame
