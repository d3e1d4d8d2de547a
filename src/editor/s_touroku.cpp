/*
 * The product registration window: it edits one product at a time, keeps character counters beside
 * the fields, shows the ruled-line switches and lists the stored products. on_load must run first,
 * since it opens the printer session, the label targets and the product file that preview, load,
 * save and delete rely on. Loading, saving and previewing all walk the kFieldControls table, which
 * pairs each control's name with its record field and its label text. Every question or notice
 * goes through confirm(), which sets waiting_ so that save, delete, preview, leaving and further
 * notices do nothing while a dialog is open.
 */
#include "editor/s_touroku.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <iterator>

#include "compose/label_run.h"
#include "editor/field_titles.h"
#include "editor/registration_helpers.h"
#include "frame/kakunin.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/program.h"
#include "platform/text.h"
#include "platform/widgets.h"
#include "print/printer.h"
#include "render/check_digits.h"
#include "render/print_refusals.h"
#include "render/window_targets.h"
#include "settings/user_settings.h"
#include "store/product_store.h"

namespace editor {
namespace {

// The two captions of Command5; show_switches picks one from button_shows_lines().
const QString kLinesOff = QStringLiteral("罫線なし");
const QString kLinesOn = QStringLiteral("罫線あり");

using platform::bgr;
using platform::gothic;

// The window's key for the confirmation dialog.
const QString kCallerKey = QStringLiteral("s_touroku");

// Colours as the window writes them (&HBBGGRR).
constexpr std::uint32_t kSwitchOn = 0xFF8080;
// Grey for a switch the current format locks, and for Label16 under the small format.
constexpr std::uint32_t kSwitchLocked = 0xCCCCCC;
// Command5's background behind the "罫線なし" caption; the next one goes behind "罫線あり".
constexpr std::uint32_t kLinesOffBack = 0xFFC0C0;
constexpr std::uint32_t kLinesOnBack = 0xC0C0FF;

// Sets both the Base and the Button roles, so an entry field (drawn on Base) and a combo box
// (drawn on Button) both change colour; switch_label_format uses it to grey out the fields the
// small format locks.
void set_field_background(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Button, colour);
    w->setPalette(p);
}

// Blue and red are written in the same &HBBGGRR order, so 0xFF0000 is the blue and 0xFF the red;
// Unchanged leaves whatever colour the widget already has.
void set_colour(QWidget* w, CounterColour colour) {
    switch (colour) {
        case CounterColour::Black:
            platform::set_text_colour(w, bgr(0));
            break;
        case CounterColour::Blue:
            platform::set_text_colour(w, bgr(0xFF0000));
            break;
        case CounterColour::Red:
            platform::set_text_colour(w, bgr(0xFF));
            break;
        case CounterColour::Unchanged:
            break;
    }
}

// Paints one caption label in its switch's state colour: black when off, kSwitchOn when on,
// kSwitchLocked when unavailable.
void set_switch_colour(QLabel* label, SwitchState state) {
    switch (state) {
        case SwitchState::Off:
            platform::set_text_colour(label, bgr(0));
            break;
        case SwitchState::On:
            platform::set_text_colour(label, bgr(kSwitchOn));
            break;
        case SwitchState::Unavailable:
            platform::set_text_colour(label, bgr(kSwitchLocked));
            break;
    }
}

// An editable box shows any text, even one not in its list; a fixed box only moves to an exact,
// case-sensitive match, so an unknown text leaves its current entry.
void set_combo_text(QComboBox* box, const QString& text) {
    if (box->isEditable()) {
        box->setEditText(text);
        return;
    }
    const int i = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) box->setCurrentIndex(i);
}

// Used when an item field gets the focus and ends in a separator, so typing goes on after the
// caption; any other widget kind is left alone.
void put_caret_at_end(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->setCursorPosition(line->text().size());
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(field)) {
        QTextCursor c = text->textCursor();
        c.movePosition(QTextCursor::End);
        text->setTextCursor(c);
    }
}

// Any other kind of widget, or none at all, reads as an empty string, so field_text gives empty
// text for a name that matches no entry control.
QString text_of(const QWidget* field) {
    if (auto* line = qobject_cast<const QLineEdit*>(field)) return line->text();
    if (auto* text = qobject_cast<const QPlainTextEdit*>(field)) return text->toPlainText();
    if (auto* combo = qobject_cast<const QComboBox*>(field)) return combo->currentText();
    return {};
}

// Each entry control with the record field and the label text it stands for,
// in the record's order: the preview, the load and the save all read this table.
struct FieldControl {
    // The object name that control() looks up among the window's direct children.
    const char* control;
    // Pointer to the record member this control loads from and saves to.
    QString store::ProductRecord::*field;
    // Pointer to the EditorLabelTexts member that the preview fills from this control.
    QString render::EditorLabelTexts::*label;
};
using R = store::ProductRecord;
using L = render::EditorLabelTexts;
// The order matters to load_product_into_editor, which puts every field before Combo4 first, then
// the ruled-line switches, then Combo4 and the rest, so that Combo7's format is applied after the
// switches are loaded.
constexpr FieldControl kFieldControls[] = {
    {"Text1", &R::registration_number, &L::Text1},
    {"Text2", &R::product_name, &L::Text2},
    {"Text3", &R::generic_name, &L::Text3},
    {"Text4", &R::ingredients, &L::Text4},
    {"Text5", &R::net_contents, &L::Text5},
    {"Combo1", &R::contents_unit, &L::Combo1},
    {"Combo2", &R::expiry_title, &L::Combo2},
    {"Combo6", &R::expiry_format, &L::Combo6},
    {"Text6", &R::expiry_days, &L::Text6},
    {"Combo5", &R::expiry_note, &L::Combo5},
    {"Text7", &R::storage_method, &L::Text7},
    {"Text15", &R::spare1, &L::Text15},
    {"Text16", &R::spare2, &L::Text16},
    {"Text8", &R::responsible_party, &L::Text8},
    {"Text9", &R::spare3, &L::Text9},
    {"Text11", &R::remarks_price, &L::Text11},
    {"Text12", &R::barcode, &L::Text12},
    {"Combo4", &R::recycle_mark, &L::Combo4},
    {"Text13", &R::recycle_caption1, &L::Text13},
    {"Text14", &R::recycle_caption2, &L::Text14},
    {"Combo7", &R::label_format, &L::Combo7},
};
// The one record field left out is ruled_lines, which is saved from switches_.flags() and loaded
// through switches_.load() rather than through a control.
static_assert(std::size(kFieldControls) == R::kFieldCount - 1,
              "every field but the ruled lines has a control");

}  // namespace

// Builds the widgets, then wires their signals and keyboard hooks, then registers Label37 with the
// confirmation mailbox; the registration comes after the controls are built so that it gets the
// built label.
S_Touroku::S_Touroku() {
    setWindowTitle(QStringLiteral("商品情報の登録"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    set_client_twips(14880, 9780);
    // Parented to the window, so Qt deletes it with the window; a held notice is later shown
    // through confirm(), so it sets waiting_ like any other question.
    pending_notice_ = new PendingNotice([this](const frame::ConfirmRequest& r) { confirm(r); }, this);
    build_controls();
    connect_handlers();
    set_up_keyboard();
    frame::ConfirmMailbox::register_field(kCallerKey, Label37);
    hook_up_registration_helpers(this);
}

S_Touroku::~S_Touroku() = default;

// Each button action calls this first, so a barcode notice held back by a mouse press appears
// before the clicked action runs.
void S_Touroku::settle_notice() { pending_notice_->settle(); }

void S_Touroku::connect_handlers() {
    for (EntryLine* t : {Text2, Text3, Text7, Text15, Text16, Text9, Text11, Text13, Text14})
        connect(t, &QLineEdit::textChanged, this, [this, t] { count_field(t); });
    // The net-contents counter counts the quantity and the unit together, so a change to either
    // box recounts it through Text5.
    connect(Text5, &QLineEdit::textChanged, this, [this] { count_field(Text5); });
    connect(Combo1, &QComboBox::editTextChanged, this, [this] { count_field(Text5); });
    connect(Text8, &QPlainTextEdit::textChanged, this, [this] { count_field(Text8); });
    connect(Text4, &QPlainTextEdit::textChanged, this, [this] { update_ingredients_counter(); });
    connect(Combo5, &QComboBox::editTextChanged, this, [this] { show_expiry_note_counter(); });

    // The user's own edits of the barcode (typed, pasted, committed by an input
    // method) keep digits only; a load shows what the product holds.
    connect(Text12, &QLineEdit::textEdited, this, [this] {
        // textEdited fires only for the user's edits, never for setText, so the setText below does
        // not come back here and a loaded product's barcode is shown as stored.
        const QString typed = Text12->text();
        const QString kept = barcode_field_text(typed);
        if (kept == typed) return;
        // The caret keeps its place among the kept characters: with "12a3" typed and the caret
        // after "a", the text before it keeps "12", so the caret lands at 2 in "123".
        const int caret = static_cast<int>(barcode_field_text(typed.left(Text12->cursorPosition())).size());
        Text12->setText(kept);
        Text12->setCursorPosition(std::min(caret, static_cast<int>(kept.size())));
    });
    // textChanged also fires for a load or a reset, so the counter, the 13-character cut and the
    // dependent counters follow every change of the field.
    connect(Text12, &QLineEdit::textChanged, this, [this] { update_barcode_counter(); });
    // activated fires only on the user's choice; a load or a reset sets the box through
    // select_recycle_mark and recounts through recount_all instead.
    connect(Combo4, &QComboBox::activated, this, [this] {
        update_ingredients_counter();
        // The landscape limits of these three depend on the recycle mark.
        for (QWidget* w :
             {static_cast<QWidget*>(Text2), static_cast<QWidget*>(Text3), static_cast<QWidget*>(Text5)})
            count_field(w);
    });
    // A programmatic change of Combo7 goes through select_format, which calls switch_label_format
    // itself, since setCurrentIndex raises no activated signal.
    connect(Combo7, &QComboBox::activated, this, [this] { switch_label_format(); });

    connect(List1, &QListWidget::itemSelectionChanged, this, [this] { list_selection_changed(); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { load_selected_product(); });

    connect(Command1, &QPushButton::clicked, this, [this] { save_product(); });
    connect(Command2, &QPushButton::clicked, this, [this] { leave_editor(); });
    connect(Command3, &QPushButton::clicked, this, [this] { preview_label(); });
    connect(Command4, &QPushButton::clicked, this, [this] { delete_product(); });
    connect(Command5, &QPushButton::clicked, this, [this] { toggle_all_ruled_lines(); });

    // Only EntryLine and EntryText controls receive the double-click hook; a name that resolves to
    // a combo box or to nothing gets none.
    for (const FieldTitle& f : field_titles()) {
        QWidget* w = control(f.control);
        auto request = [this, title = f.title] {
            settle_notice();
            emit field_editor_requested(title);
        };
        if (auto* line = qobject_cast<EntryLine*>(w)) line->hooks.double_clicked = request;
        if (auto* text = qobject_cast<EntryText*>(w)) text->hooks.double_clicked = request;
    }
    // Assigned after the loop, so it replaces any title hook the loop gave Text12.
    Text12->hooks.double_clicked = [this] { emit calculator_requested(); };
}

void S_Touroku::set_up_keyboard() {
    // Digit fields take no input method and no other character.
    for (EntryLine* t : {Text1, Text6, Text12}) t->setAttribute(Qt::WA_InputMethodEnabled, false);
    // A key_down hook that returns true discards the key, so any character the digit check rejects
    // never reaches the field.
    Text1->hooks.key_down = [](QKeyEvent* e) { return !platform::digit_key_passes(e->text()); };
    Text12->hooks.key_down = [](QKeyEvent* e) { return !platform::digit_key_passes(e->text()); };
    Text6->hooks.key_down = [](QKeyEvent* e) { return !days_key_passes(e->text()); };

    // Selecting everything on entry lets a newly typed number replace the proposed one.
    Text1->hooks.got_focus = [this] { Text1->selectAll(); };
    Text1->hooks.lost_focus = [this] { normalise_registration_number(); };
    Text4->hooks.lost_focus = [this] { normalise_ingredients(); };
    Text6->hooks.lost_focus = [this] { normalise_expiry_days(); };
    Text12->hooks.lost_focus = [this] { check_barcode(); };

    // The item fields: a key that would delete a separator asks first, and a
    // field that ends in one takes the caret after it.
    const std::vector<QWidget*> guarded{Text2,  Text3, Text4, Text5, Combo2->lineEdit(), Text7, Text15,
                                        Text16, Text8, Text9, Text11};
    // Only deleting keys can reach the separator question; every other key returns false and goes
    // through unchanged.
    for (QWidget* w : guarded) {
        if (auto* line = qobject_cast<EntryLine*>(w)) {
            line->hooks.key_down = [this, line](QKeyEvent* e) {
                return is_deleting_key(e) && guard_separator(e, line->text(), line->text_after_key(e));
            };
            // Combo2's edit line gets the separator guard but not the caret move on focus.
            if (line != Combo2->lineEdit())
                line->hooks.got_focus = [line] {
                    if (ends_with_separator(line->text())) put_caret_at_end(line);
                };
        } else if (auto* text = qobject_cast<EntryText*>(w)) {
            text->hooks.key_down = [this, text](QKeyEvent* e) {
                return is_deleting_key(e) && guard_separator(e, text->text(), text->text_after_key(e));
            };
            text->hooks.got_focus = [text] {
                if (ends_with_separator(text->text())) put_caret_at_end(text);
            };
        }
    }

    set_enter_chain({Text2, Text3, Text4, Text5, Combo1, Combo2, Combo6, Text6, Combo5, Text7, Text15, Text16,
                     Text8, Text9, Text11, Text12, Combo4, Text13, Text14});
    // The number is normalised before its first four characters choose the product; a number with
    // no stored product leaves the editor as it was, because the load returns when it finds no
    // record.
    on_enter(Text1, [this] {
        Text2->setFocus(Qt::TabFocusReason);
        normalise_registration_number();
        load_product_into_editor(Text1->text().left(4));
    });
    // The small label locks spare field 3 and everything after it.
    on_enter(Text8, [this] {
        if (!Text9->isEnabled()) Command3->setFocus(Qt::TabFocusReason);
    });
    on_enter(Text14, [this] { Command3->setFocus(Qt::TabFocusReason); });

    const std::vector<QWidget*> tab_order{
        Text1,  Combo7, Command6, Command7, Text2,    Text3,    Text4, Text5,    Combo1,  Combo2,
        Combo6, Text6,  Combo5,   Text7,    Text15,   Text16,   Text8, Text9,    Text11,  Text12,
        Combo4, Text13, Text14,   Command3, Command1, Command2, List1, Command4, Command5};
    // Chains each control to the next, so Tab walks the list in order from Text1 to Command5.
    for (size_t i = 0; i + 1 < tab_order.size(); ++i) setTabOrder(tab_order[i], tab_order[i + 1]);
}

// Each failure stops the load: no usable printer ends the program, while a missing storage folder
// or an unreadable product file shows its message and closes the window after on_load returns.
void S_Touroku::on_load() {
    const settings::SettingsRead settings = settings::read_settings();
    printer_ = print::make_printer_session();
    // A printer that cannot be selected leaves targets_ null, and preview_label returns on a null
    // targets_.
    if (!printer_->select_printer(settings.values.printer_name)) {
        platform::show_ok(this, render::printer_unusable_at_load_message(settings.values.printer_name,
                                                                         printer_->scheduler_silent()));
        platform::end_program();
        return;
    }
    targets_ = render::make_window_targets(*printer_, this);
    job_.portrait_origin_x = settings.values.portrait_x();
    job_.portrait_origin_y = settings.values.portrait_y();
    job_.from_editor = 1;
    job_.print_mode = 0;

    const auto folder = store::storage_folder(settings.values.storage_place, store::removable_drive_root());
    if (!folder) {
        platform::show_ok(this, store::no_removable_drive_message());
        close_later();
        return;
    }
    files_ = store::ProductFiles::in(*folder);
    store::ProductFileOpening opening = store::open_product_file(files_);
    if (opening.legacy) {
        platform::show_ok(this, store::legacy_upgrade_notice());
        // The result of the upgrade replaces the opening's error, so a failed upgrade is reported
        // and closes the window like a failed open.
        opening.error = store::upgrade_legacy_product_file(files_);
    }
    if (opening.error != store::FileResult::Ok) {
        report_file_failure(opening.error);
        close_later();
        return;
    }
    reset_product_editor();
    refill_product_list();
    // The next free number is derived from the list entries as they were just read from the file.
    Text1->setText(store::next_registration_number([this] {
        QStringList entries;
        for (int i = 0; i < List1->count(); ++i) entries << List1->item(i)->text();
        return entries;
    }()));
    Text1->setFocus(Qt::OtherFocusReason);
}

// The zero-delay timer defers the close until control is back in the event loop, after on_load has
// returned.
void S_Touroku::close_later() {
    QTimer::singleShot(0, this, [this] { close(); });
}

// A Combo7 text that names no format reads as Portrait65x45.
render::LabelFormat S_Touroku::label_format() const {
    return render::label_format_from_name(Combo7->currentText()).value_or(render::LabelFormat::Portrait65x45);
}

// True only when the recycle mark is the first of its list and the barcode field is empty; the
// counters pass this on to field_counter.
bool S_Touroku::right_column_empty() const {
    return Combo4->currentText() == recycle_mark_list().first() && Text12->text().isEmpty();
}

// The small format disables the six fields of spare field 3 and the right-hand column and paints
// them green; every other format enables them again on white.
void S_Touroku::switch_label_format() {
    const render::LabelFormat format = label_format();
    const bool small = format == render::LabelFormat::Small28x38;
    for (QWidget* w :
         {static_cast<QWidget*>(Text9), static_cast<QWidget*>(Text11), static_cast<QWidget*>(Text12),
          static_cast<QWidget*>(Combo4), static_cast<QWidget*>(Text13), static_cast<QWidget*>(Text14)}) {
        w->setEnabled(!small);
        set_field_background(w, bgr(small ? platform::kWindowGreen : 0xFFFFFF));
    }
    Label15->setVisible(!small);
    for (QLabel* l : {Label27, Label29, Label30, Label31, Label32}) l->setVisible(!small);
    // The switches follow the format before they are painted, and every counter is recounted last
    // because the limits depend on the format.
    switches_.switch_format(format);
    show_switches();
    if (small)
        platform::set_text_colour(Label16, bgr(kSwitchLocked));
    else
        platform::set_text_colour(Label16, bgr(0));
    recount_all();
}

// A position can have several caption labels, and each one is painted in that position's state.
void S_Touroku::show_switches() {
    for (int p = 1; p <= RuledLineSwitches::kCount; ++p)
        for (QLabel* l : switch_labels_[p - 1]) set_switch_colour(l, switches_.state(p));
    if (switches_.button_shows_lines()) {
        Command5->setText(kLinesOn);
        platform::set_background(Command5, bgr(kLinesOnBack));
    } else {
        Command5->setText(kLinesOff);
        platform::set_background(Command5, bgr(kLinesOffBack));
    }
}

void S_Touroku::toggle_ruled_line(int position) {
    switches_.toggle(position, label_format());
    show_switches();
}

void S_Touroku::toggle_all_ruled_lines() {
    switches_.toggle_all();
    show_switches();
}

void S_Touroku::show_counter(QLabel* counter, const CounterView& view) {
    counter->setText(view.caption);
    set_colour(counter, view.colour);
}

// Picks the counter by the widget's identity; a widget not named here changes no counter. The
// format and the empty-column test are read once and used for whichever counter applies.
void S_Touroku::count_field(QWidget* field) {
    const render::LabelFormat format = label_format();
    const bool empty_column = right_column_empty();
    auto show = [&](QLabel* counter, CountedField kind, const QString& text) {
        show_counter(counter, field_counter(kind, text, format, empty_column));
    };
    if (field == Text2) show(Label21, CountedField::ProductName, Text2->text());
    if (field == Text3) show(Label22, CountedField::GenericName, Text3->text());
    // The unit is appended to the quantity, so "100" with "g" is counted as "100g".
    if (field == Text5 || field == Combo1)
        show(Label24, CountedField::NetContents, Text5->text() + Combo1->currentText());
    if (field == Text7) show(Label25, CountedField::Line, Text7->text());
    if (field == Text15) show(Label17, CountedField::Line, Text15->text());
    if (field == Text16) show(Label40, CountedField::Line, Text16->text());
    if (field == Text9) show(Label27, CountedField::Line, Text9->text());
    if (field == Text11) show(Label29, CountedField::Line, Text11->text());
    if (field == Text8) show(Label26, CountedField::ResponsibleParty, Text8->text());
    if (field == Text13) show(Label31, CountedField::RecycleCaption, Text13->text());
    if (field == Text14) show(Label32, CountedField::RecycleCaption, Text14->text());
    if (field == Text4) update_ingredients_counter();
    if (field == Combo5) show_expiry_note_counter();
    if (field == Text12) update_barcode_counter();
}

void S_Touroku::recount_all() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{Text2, Text3, Text4, Text5, Combo1, Combo5, Text7, Text15, Text16,
                                         Text8, Text9, Text11, Text12, Text13, Text14})
        count_field(w);
}

// When the ingredients are split, the text turns blue and the Label39/Label9 pair shows the count
// before the split; otherwise both are hidden and the text is black. Label23 is shown in every
// case.
void S_Touroku::update_ingredients_counter() {
    const IngredientsView v = ingredients_counter(Text4->text());
    set_colour(Text4, v.split ? CounterColour::Blue : CounterColour::Black);
    Label39->setVisible(v.split);
    Label9->setVisible(v.split);
    if (v.split) show_counter(Label9, {v.before_caption, CounterColour::Black});
    show_counter(Label23, {v.caption, v.split ? CounterColour::Blue : CounterColour::Black});
    Label23->show();
}

void S_Touroku::show_expiry_note_counter() {
    show_counter(Label34, expiry_note_counter(Combo5->currentText(), label_format()));
}

// Writes back only a text that differs, so an already clean field is left untouched.
void S_Touroku::normalise_ingredients() {
    const QString clean = editor::normalise_ingredients(Text4->text());
    if (clean != Text4->text()) Text4->setText(clean);
}

void S_Touroku::normalise_expiry_days() { Text6->setText(editor::normalise_expiry_days(Text6->text())); }

// setText emits textChanged, which runs this method once more; by then the text is at most
// kBarcodeMaxLength long, so the second pass cuts nothing. For example, 15 digits become the first
// 13 with the caret at 13.
void S_Touroku::update_barcode_counter() {
    // The key-up rule: the field never keeps more than 13 characters, also
    // when a product from the file brings more.
    if (Text12->text().size() > kBarcodeMaxLength) {
        Text12->setText(Text12->text().left(kBarcodeMaxLength));
        Text12->setCursorPosition(kBarcodeMaxLength);
    }
    show_counter(Label30,
                 {barcode_counter_caption(static_cast<int>(Text12->text().size())), CounterColour::Black});
    // Whether the barcode is empty decides right_column_empty, so the ingredients counter and the
    // three landscape counters are recounted too.
    update_ingredients_counter();
    for (QWidget* w :
         {static_cast<QWidget*>(Text2), static_cast<QWidget*>(Text3), static_cast<QWidget*>(Text5)})
        count_field(w);
}

// Returns while a question is open, so a focus change during a dialog raises no second notice.
void S_Touroku::check_barcode() {
    if (waiting_) return;
    const BarcodeCheck r = editor::check_barcode(Text12->text());
    if (r.text != Text12->text()) Text12->setText(r.text);
    if (r.notice_first_line.isEmpty()) return;
    const frame::ConfirmRequest n = notice(r.notice_first_line, r.notice_last_line);
    // The focus left with a mouse press on another control: the click goes on first.
    if (QApplication::mouseButtons() != Qt::NoButton)
        pending_notice_->hold(n);
    else
        confirm(n);
}

void S_Touroku::normalise_registration_number() {
    Text1->setText(editor::normalise_registration_number(Text1->text()));
}

// Normalises the field in place as a side effect, so the field shows the number the caller
// receives.
QString S_Touroku::registration_number() {
    normalise_registration_number();
    return Text1->text();
}

// A notice sets only the "no" caption, "了解"; callers ignore the answer.
frame::ConfirmRequest S_Touroku::notice(const QString& first_line, const QString& last_line) {
    frame::ConfirmRequest r;
    r.first_line = first_line;
    r.last_line = last_line;
    r.no_caption = QStringLiteral("了解");
    return r;
}

// A save notice has a middle line only and is not a question; its single button reads "はい".
frame::ConfirmRequest S_Touroku::save_notice(store::SaveResult::Kind kind) {
    frame::ConfirmRequest r;
    r.middle_line = kind == store::SaveResult::Overwritten ? QStringLiteral("上書き保存しました")
                                                           : QStringLiteral("新規保存しました");
    r.question = false;
    r.no_caption = QStringLiteral("はい");
    return r;
}

// The answer is compared with frame::kAnswerExecute; any other answer cancels the delete.
frame::ConfirmRequest S_Touroku::delete_question(const QString& key) {
    frame::ConfirmRequest r;
    r.first_line = QStringLiteral("登録番号:") + key + QStringLiteral("を削除します");
    r.last_line = QStringLiteral("よろしいですか？");
    r.question = true;
    r.yes_caption = QStringLiteral("はい(Y)");
    r.no_caption = QStringLiteral("いいえ(N)");
    return r;
}

void S_Touroku::report_file_failure(store::FileResult result) {
    platform::show_ok(this, store::file_failure_message(result));
}

// The QPointer guards against the window being destroyed while the modal question runs, so
// waiting_ is cleared only on a window that still exists.
QString S_Touroku::confirm(const frame::ConfirmRequest& request) {
    waiting_ = true;
    QPointer<S_Touroku> self(this);
    const QString answer = frame::confirm(kCallerKey, request);
    if (self) waiting_ = false;
    return answer;
}

// Returns while a question is open or when on_load never created targets_. Each label text comes
// from its control through the table, and a switch that is not off counts as on.
void S_Touroku::preview_label() {
    settle_notice();
    if (waiting_ || !targets_) return;
    render::EditorLabelTexts t;
    for (const FieldControl& f : kFieldControls) t.*f.label = field_text(QString::fromLatin1(f.control));
    t.ruled_switches = switches_.on();
    // The label is shown as it stands, but the shop is told first, in the
    // words printing it would use, that its code would be refused.
    if (const auto wrong = render::wrong_check_digit(t.Text12)) platform::show_ok(this, wrong->text());
    // The job takes the current time as its base date and time right before the run, so each
    // preview uses the moment it is drawn.
    render::fill_from_editor(job_.label_fields, t);
    job_.base_datetime = platform::now();
    render::LabelRun run{job_, *printer_, *targets_};
    compose::run_label_job(run);
}

void S_Touroku::leave_editor() {
    settle_notice();
    if (waiting_) return;
    frame::ConfirmRequest q;
    q.first_line = QStringLiteral("商品情報の登録を終了します");
    q.last_line = QStringLiteral("よろしいですか？");
    q.question = true;
    q.yes_caption = QStringLiteral("はい");
    q.no_caption = QStringLiteral("いいえ");
    // The window closes only on the execute answer; any other answer leaves the editor open.
    if (confirm(q) == frame::kAnswerExecute) close();
}

// Clears the selection and the current entry, then updates the delete button, so after a refill it
// stays disabled until a product is picked.
void S_Touroku::refill_product_list() {
    List1->clear();
    List1->addItems(store::fill_product_list(files_.path));
    List1->clearSelection();
    platform::show_no_current_entry(List1);
    list_selection_changed();
}

void S_Touroku::list_selection_changed() { Command4->setEnabled(!List1->selectedItems().isEmpty()); }

// The product's registration number is the first four characters of its list entry, the same key
// that save and delete use.
void S_Touroku::load_selected_product() {
    settle_notice();
    const QList<QListWidgetItem*> items = List1->selectedItems();
    // With nothing selected the number would be empty, which is no product's.
    if (items.isEmpty()) return;
    load_product_into_editor(items.first()->text().left(4));
}

// A name that matches no entry leaves the format as it is; a match runs switch_label_format,
// because setCurrentIndex raises no activated signal.
void S_Touroku::select_format(const QString& name) {
    const int i = Combo7->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) return;
    Combo7->setCurrentIndex(i);
    switch_label_format();
}

// An unknown mark falls back to the first mark of the list instead of leaving the box empty.
void S_Touroku::select_recycle_mark(const QString& mark) {
    const int i = Combo4->findText(mark, Qt::MatchExactly | Qt::MatchCaseSensitive);
    Combo4->setCurrentIndex(i < 0 ? 0 : i);
}

// The item fields start with their caption and colon, which the separator guard protects; choosing
// the first format at the end recounts every counter.
void S_Touroku::reset_product_editor() {
    Text2->setText(QStringLiteral("品名:"));
    Text3->setText(QStringLiteral("名称:"));
    Text4->setText(QStringLiteral("原材料名:"));
    Text5->setText(QStringLiteral("内 容 量:"));
    Text6->clear();
    Text7->setText(QStringLiteral("保存方法:"));
    Text8->setText(QStringLiteral("製造者:"));
    for (EntryLine* t : {Text9, Text11, Text12, Text13, Text14, Text15, Text16}) t->clear();
    set_combo_text(Combo1, contents_unit_list().first());
    set_combo_text(Combo2, expiry_title_list().first());
    select_recycle_mark(recycle_mark_list().first());
    set_combo_text(Combo5, QString());
    set_combo_text(Combo6, expiry_format_list().first());
    select_format(label_format_list().first());
}

// An empty number or an unknown product leaves the editor unchanged.
void S_Touroku::load_product_into_editor(const QString& number) {
    if (number.isEmpty()) return;
    const auto record = store::find_product_for_editor(files_.path, number);
    if (!record) return;
    // Fields up to the barcode, then the switches, so that the format selected
    // last switches them as a format switch does.
    const auto put = [&](const FieldControl& f) {
        put_field(QString::fromLatin1(f.control), *record.*f.field);
    };
    const auto switches_follow =
        std::find_if(std::begin(kFieldControls), std::end(kFieldControls),
                     [](const FieldControl& f) { return f.field == &store::ProductRecord::recycle_mark; });
    // Puts every field before Combo4, loads and paints the switches, then puts Combo4 and Combo7;
    // select_format then runs switch_label_format, which adjusts the loaded switches for the
    // stored format.
    std::for_each(std::begin(kFieldControls), switches_follow, put);
    switches_.load(record->ruled_lines);
    show_switches();
    // Command7 is enabled only when a picture named after the registration number, with ".bmp",
    // can be opened.
    Command7->setEnabled(platform::file_opens(record->registration_number + QStringLiteral(".bmp")));
    std::for_each(switches_follow, std::end(kFieldControls), put);
    // A text set to what the field already held raised no change: count them all.
    recount_all();
}

// The number is normalised before the table is read, so the stored key matches what load and
// delete take from the list.
void S_Touroku::save_product() {
    settle_notice();
    if (waiting_) return;
    normalise_registration_number();
    store::ProductRecord r;
    for (const FieldControl& f : kFieldControls) r.*f.field = field_text(QString::fromLatin1(f.control));
    r.ruled_lines = switches_.flags();
    const store::SaveResult result = store::save_product(files_, r);
    // NotSaved ends the save without a message; Failed reports the file error and leaves the
    // editor as it was.
    if (result.kind == store::SaveResult::NotSaved) return;
    if (result.kind == store::SaveResult::Failed) {
        report_file_failure(result.error);
        return;
    }
    refill_product_list();
    Command4->setEnabled(false);
    Label37->clear();
    // A new product clears the editor and proposes the next free number; an overwrite keeps the
    // editor and selects the saved product's row.
    if (result.kind == store::SaveResult::New) {
        reset_product_editor();
        QStringList entries;
        for (int i = 0; i < List1->count(); ++i) entries << List1->item(i)->text();
        Text1->setText(store::next_registration_number(entries));
        Text1->setFocus(Qt::OtherFocusReason);
    } else {
        for (int i = 0; i < List1->count(); ++i) {
            if (List1->item(i)->text().left(4) == result.number) {
                List1->setCurrentRow(i);
                break;
            }
        }
    }
    // The notice comes last, after the list and the editor already show the result.
    confirm(save_notice(result.kind));
}

void S_Touroku::delete_product() {
    settle_notice();
    if (waiting_) return;
    const QList<QListWidgetItem*> items = List1->selectedItems();
    if (items.isEmpty()) return;
    // The first four characters of the selected entry are the key that store::delete_product
    // removes.
    const QString key = items.first()->text().left(4);
    if (confirm(delete_question(key)) != frame::kAnswerExecute) return;
    Command4->setEnabled(false);
    const store::FileResult written = store::delete_product(files_, key);
    if (written != store::FileResult::Ok) {
        report_file_failure(written);
        return;
    }
    refill_product_list();
    reset_product_editor();
    QStringList entries;
    for (int i = 0; i < List1->count(); ++i) entries << List1->item(i)->text();
    // Numbers are compared as values: after deleting "0005" from "0003", "0005" and "0007", the
    // row of "0007" becomes current; when no number is greater, no row is selected.
    const double deleted = key.toDouble();
    for (int i = 0; i < List1->count(); ++i) {
        if (entries[i].left(4).toDouble() > deleted) {
            List1->setCurrentRow(i);
            break;
        }
    }
    Text1->setText(store::next_registration_number(entries));
    // Disabling the delete button moved the focus on to the ruled-line switch,
    // where Space or Enter would toggle every ruled line: the shop goes on with a number.
    Text1->setFocus(Qt::OtherFocusReason);
    Text1->selectAll();
}

// An empty name returns null at once, because findChild with an empty name matches any child; only
// direct children are searched.
QWidget* S_Touroku::control(const QString& name) const {
    return name.isEmpty() ? nullptr : findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

QString S_Touroku::field_text(const QString& name) const {
    const QWidget* w = control(name);
    return w ? text_of(w) : QString();
}

// Unlike write_field, this counts nothing and routes Combo4 and Combo7 through their select
// helpers, so an unknown mark falls back to the first and an unknown format is ignored.
void S_Touroku::put_field(const QString& name, const QString& text) {
    QWidget* w = control(name);
    if (w == Combo4)
        select_recycle_mark(text);
    else if (w == Combo7)
        select_format(text);
    else if (auto* line = qobject_cast<EntryLine*>(w))
        line->setText(text);
    else if (auto* box = qobject_cast<EntryText*>(w))
        box->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        set_combo_text(combo, text);
}

// Only entry lines and entry texts are written; any other control found by the name keeps its text
// but is still recounted.
void S_Touroku::write_field(const QString& name, const QString& text) {
    QWidget* w = control(name);
    if (auto* line = qobject_cast<EntryLine*>(w)) line->setText(text);
    if (auto* box = qobject_cast<EntryText*>(w)) box->setText(text);
    // A text equal to the old one raises no change.
    if (w) count_field(w);
}

// Asks only when the removed text holds a separator; answering no discards the key, answering yes
// lets the deletion through.
bool S_Touroku::guard_separator(QKeyEvent*, const QString& before, const QString& after) {
    if (!holds_separator(removed_by_edit(before, after))) return false;
    return !platform::ask_yes_no(this, kSeparatorQuestion);
}

// A left press on any switch label toggles that position and is consumed, so the label sees no
// press.
bool S_Touroku::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        for (int p = 1; p <= RuledLineSwitches::kCount; ++p) {
            for (QLabel* l : switch_labels_[p - 1]) {
                if (l == watched) {
                    toggle_ruled_line(p);
                    return true;
                }
            }
        }
    }
    // Double-clicks on Label15 and Label16 explain why no ruled line can be drawn around the
    // barcode or the recycle mark.
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (watched == Label15) {
            platform::show_ok(this, QStringLiteral("バーコードの外側に罫線表示は行なえません"));
            return true;
        }
        if (watched == Label16) {
            platform::show_ok(this, QStringLiteral("リサイクルマークの外側に罫線表示は行なえません"));
            return true;
        }
    }
    // In the product list, Enter loads the selected product and Delete asks to delete it; both
    // keys are consumed.
    if (watched == List1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            load_selected_product();
            return true;
        }
        if (key == Qt::Key_Delete) {
            delete_product();
            return true;
        }
    }
    // On losing focus, the list re-checks its selection so the delete button matches it.
    if (watched == List1 && e->type() == QEvent::FocusOut) list_selection_changed();
    return platform::Window::eventFilter(watched, e);
}

}  // namespace editor
