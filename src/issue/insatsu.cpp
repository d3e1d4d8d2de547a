/*
 * Runs the issuing window: it lays out its controls, loads a registered product into the boxes by
 * number or from the list, keeps the expiry display in step with the base date, days and mode, and
 * hands the boxes to an IssueRunner to print, preview or dump. loaded_record_ is the shared state:
 * the edit marks, the expiry display and every run read it, and a load of a nonzero number clears
 * it before searching. The constructor makes the printer session before the window targets and the
 * runner, which take it by reference. on_load selects the printer and finds the product file
 * before any load; dump_print drives load_product_for_issue and issue_labels once per product
 * number.
 */
#include "issue/insatsu.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QSet>
#include <QSignalBlocker>
#include <QTimer>

#include "issue/expiry_display.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/item_file.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/program.h"
#include "platform/removable_drive.h"
#include "platform/text.h"
#include "print/printer.h"
#include "render/print_refusals.h"
#include "render/window_targets.h"
#include "settings/user_settings.h"
#include "store/product_store.h"

namespace issue {
namespace {

// Compared with the record's label format to choose the colours of the label box.
const QString k28x38 = QStringLiteral("28×38");

QLabel* make_label(QWidget* parent, const QString& text) {
    return platform::make_label(parent, text, platform::gothic(12), Qt::AlignLeft | Qt::AlignVCenter);
}

QLineEdit* make_box(QWidget* parent, double points, bool bold = true, bool digits = false) {
    QLineEdit* t = platform::make_line_edit(parent, platform::gothic(points, bold));
    // Digit boxes take no Japanese conversion.
    if (digits) t->setAttribute(Qt::WA_InputMethodEnabled, false);
    return t;
}

QPushButton* make_button(QWidget* parent, const QString& caption) {
    return platform::make_button(parent, caption, platform::gothic(12));
}

// A box's own back colour: the line edit paints its Base.
void set_box_colours(QLineEdit* box, std::uint32_t text, std::uint32_t back) {
    platform::set_text_colour(box, platform::bgr(text));
    platform::set_background(box, platform::bgr(back));
    QPalette p = box->palette();
    p.setColor(QPalette::Base, platform::bgr(back));
    box->setPalette(p);
}

void set_red(QLineEdit* box, bool red) { platform::set_text_colour(box, platform::bgr(red ? 0xFF : 0)); }

// Focus moving between the window's own controls; activation and popups do not count.
bool between_controls(const QFocusEvent* e) {
    const Qt::FocusReason r = e->reason();
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && r != Qt::MenuBarFocusReason;
}

bool is_enter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

// Returns the sorted numbers worth dumping, or an empty list when the file cannot be read. A key
// counts only if it reads back exactly as four_digits of its own number, lies from 1 to
// kDumpLastNumber, and its record has a name, generic name or contents after unescaping.
QList<int> dump_numbers(const QString& product_path) {
    QList<int> numbers;
    const auto bytes = platform::read_file(product_path, store::kMostProductFileBytes);
    if (!bytes) return numbers;
    const QList<QByteArray> lines = platform::split_raw_lines(*bytes);
    QSet<QString> seen;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString key = store::line_key(lines[i]);
        // A key is marked seen before it is checked, so a repeat is skipped even when its first
        // line did not qualify.
        if (seen.contains(key)) continue;
        seen.insert(key);
        bool ok = false;
        const int n = key.toInt(&ok);
        if (!ok || n < 1 || n > kDumpLastNumber || store::four_digits(n) != key) continue;
        const auto r =
            store::ProductRecord::from_fields(store::split_product_line(platform::from_cp932(lines[i])));
        const QString name = store::kanma_unescape(r.product_name);
        const QString generic = store::kanma_unescape(r.generic_name);
        const QString contents =
            store::kanma_unescape(r.net_contents) + store::kanma_unescape(r.contents_unit);
        if (!name.isEmpty() || !generic.isEmpty() || !contents.isEmpty()) numbers << n;
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

insatsu::insatsu() {
    setWindowTitle(QStringLiteral("印刷処理"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    set_client_twips(13905, 8280);
    Label1 = platform::make_banner(this, QStringLiteral("印 刷 処 理"), platform::gothic(18),
                                   platform::bgr(platform::kTitleYellow));
    place(Label1, 120, 120, 13665, 495);

    Label9 = make_label(this, QStringLiteral("■登録済み品名リスト■"));
    place(Label9, 120, 750, 5400, 300);
    List1 = new QListWidget(this);
    List1->setFont(platform::gothic(14.25));
    place(List1, 120, 1080, 5400, 7020);

    const int left = 5700;
    Label10 = make_label(this, QStringLiteral("キーワードで検索"));
    place(Label10, left, 1110, 2100, 360);
    Text6 = make_box(this, 14.25);
    place(Text6, 7800, 1080, 4320, 420);
    Command4 = make_button(this, QStringLiteral("検索"));
    place(Command4, 12240, 1080, 1545, 420);

    Label6 = make_label(this, QStringLiteral("登録番号"));
    place(Label6, left, 1710, 1155, 360);
    Text1 = make_box(this, 18, false, true);
    Text1->setAlignment(Qt::AlignRight);
    place(Text1, 6870, 1650, 1335, 480);
    Label8 = make_label(this, QStringLiteral("印刷枚数"));
    place(Label8, 8400, 1710, 1155, 360);
    Text4 = make_box(this, 18, false, true);
    place(Text4, 9570, 1650, 1155, 480);
    Command1 = make_button(this, QStringLiteral("印刷"));
    place(Command1, 10920, 1650, 2865, 480);

    Label2 = make_label(this, QStringLiteral("印刷基準日時"));
    place(Label2, left, 2340, 1755, 360);
    const std::array<QString, 5> units = {QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日"),
                                          QStringLiteral("時"), QStringLiteral("分")};
    std::array<QLineEdit**, 5> boxes = {&Text7, &Text8, &Text9, &Text10, &Text11};
    std::array<QLabel**, 5> unit_labels = {&Label11, &Label12, &Label13, &Label14, &Label15};
    // Lays out the five base-date boxes left to right: the year box is 900 wide and the others are
    // 600. Each unit label sits 30 past its box, and the next box starts 390 past the box's end.
    // For example, year is at 7500, month at 7500 + 900 + 390 = 8790, and day at 8790 + 600 + 390
    // = 9780.
    int x = 7500;
    for (int k = 0; k < 5; ++k) {
        const int width = k == 0 ? 900 : 600;
        *boxes[k] = make_box(this, 12, true, true);
        (*boxes[k])->setAlignment(Qt::AlignRight);
        place(*boxes[k], x, 2310, width, 390);
        *unit_labels[k] = make_label(this, units[k]);
        place(*unit_labels[k], x + width + 30, 2340, 300, 360);
        x += width + 390;
    }

    Label7 = make_label(this, QStringLiteral("期限表示方法"));
    place(Label7, left, 2910, 1755, 360);
    // A typed mode is a text of its own, not a new entry.
    Combo5 = platform::make_combo(this, platform::gothic(14.25), date_display_modes(), true);
    place(Combo5, 7500, 2880, 6285, 450);

    // Each caption sits 30 below its box's top so that the two share a line.
    auto field_row = [this](QLabel*& label, const QString& caption, QLineEdit*& box, int top) {
        label = make_label(this, caption);
        place(label, left, top + 30, 1155, 360);
        box = make_box(this, 14.25);
        place(box, 6870, top, 6915, 420);
    };
    field_row(Label5, QStringLiteral("品名"), Text2, 3480);
    field_row(Label4, QStringLiteral("名称"), Text3, 4020);
    field_row(Label3, QStringLiteral("内容量"), Text5, 4560);

    Label17 = make_label(this, QStringLiteral("加算日"));
    place(Label17, left, 5130, 1155, 360);
    Text13 = make_box(this, 15.75, true, true);
    place(Text13, 6870, 5100, 1500, 450);
    Label18 = make_label(this, QStringLiteral("ラベル"));
    place(Label18, 8700, 5130, 1000, 360);
    Text14 = make_box(this, 14.25);
    Text14->setAlignment(Qt::AlignCenter);
    Text14->setReadOnly(true);
    place(Text14, 9700, 5100, 4085, 450);

    Label16 = make_label(this, QStringLiteral("期限表示"));
    place(Label16, left, 5730, 1155, 360);
    Text12 = make_box(this, 12);
    Text12->setReadOnly(true);
    set_box_colours(Text12, 0, platform::kTitleYellow);
    place(Text12, 6870, 5700, 6915, 420);

    dump_progress = make_label(this, QString());
    place(dump_progress, left, 6600, 8085, 360);
    dump_progress->hide();

    Command5 = make_button(this, QStringLiteral("ダンプ出力"));
    place(Command5, left, 7380, 2400, 600);
    Command5->hide();
    Command2 = make_button(this, QStringLiteral("印刷結果の表示"));
    place(Command2, 8280, 7380, 3000, 600);
    Command3 = make_button(this, QStringLiteral("終了する"));
    place(Command3, 11460, 7380, 2325, 600);

    // Tab runs from the year box to the print button in the same order as the Enter chain below.
    setTabOrder(Text7, Text8);
    setTabOrder(Text8, Text9);
    setTabOrder(Text9, Text10);
    setTabOrder(Text10, Text11);
    setTabOrder(Text11, Combo5);
    setTabOrder(Combo5, Text2);
    setTabOrder(Text2, Text3);
    setTabOrder(Text3, Text5);
    setTabOrder(Text5, Text13);
    setTabOrder(Text13, Text4);
    setTabOrder(Text4, Command1);

    set_enter_chain(
        {Text7, Text8, Text9, Text10, Text11, Combo5, Text2, Text3, Text5, Text13, Text4, Command1});
    // Enter in an empty keyword box goes to the number box; otherwise it goes to the search
    // button.
    on_enter(Text6, [this] {
        if (Text6->text().isEmpty())
            Text1->setFocus(Qt::TabFocusReason);
        else
            Command4->setFocus(Qt::TabFocusReason);
    });
    on_enter(Text1, [this] { number_entered(); });
    // Enter on the list loads only a selected current item, the same test that choose_from_list
    // makes.
    on_enter(List1, [this] {
        if (List1->currentItem() && List1->currentItem()->isSelected()) choose_from_list();
    });

    // These boxes pass through eventFilter for F12, digit filtering, select-on-focus and the work
    // done on leaving.
    for (QWidget* w :
         {static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text6), static_cast<QWidget*>(Text13)})
        w->installEventFilter(this);
    for (QLineEdit* box : base_boxes()) box->installEventFilter(this);

    connect(Command1, &QPushButton::clicked, this, [this] { issue_labels(); });
    connect(Command2, &QPushButton::clicked, this, [this] { preview_issue(); });
    connect(Command3, &QPushButton::clicked, this, [this] { close(); });
    connect(Command4, &QPushButton::clicked, this, [this] { search_products(); });
    connect(Command5, &QPushButton::clicked, this, [this] { dump_print(); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { choose_from_list(); });

    // Typing a number forgets which number an Enter has already loaded, so leaving the box loads
    // again.
    connect(Text1, &QLineEdit::textEdited, this, [this] {
        loaded_by_enter_.reset();
        clean_typed(Text1);
    });
    for (QLineEdit* box : {Text4, Text6})
        connect(box, &QLineEdit::textEdited, this, [this, box] { clean_typed(box); });
    for (QLineEdit* box : base_boxes())
        connect(box, &QLineEdit::textEdited, this, [this, box] { clean_typed(box); });
    // The product boxes listen to textChanged, not textEdited, so a load re-marks them too. A box
    // turns red while it differs from the loaded record, or from empty when nothing is loaded.
    connect(Text2, &QLineEdit::textChanged, this, [this] {
        clean_typed(Text2);
        mark_edited(Text2, loaded_record_ ? loaded_record_->product_name : QString());
    });
    connect(Text3, &QLineEdit::textChanged, this, [this] {
        clean_typed(Text3);
        mark_edited(Text3, loaded_record_ ? loaded_record_->generic_name : QString());
    });
    connect(Text5, &QLineEdit::textChanged, this, [this] {
        clean_typed(Text5);
        mark_edited(
            Text5, loaded_record_ ? loaded_record_->net_contents + loaded_record_->contents_unit : QString());
    });
    connect(Text13, &QLineEdit::textChanged, this, [this] {
        clean_typed(Text13);
        mark_edited(Text13, loaded_record_ ? loaded_record_->expiry_days : QString());
    });
    // The display refreshes both when an entry is chosen and on every typed change to the mode
    // text.
    connect(Combo5, &QComboBox::activated, this, [this] { mode_changed(); });
    connect(Combo5->lineEdit(), &QLineEdit::textEdited, this, [this] { mode_changed(); });

    printer_ = print::make_printer_session();
    // The targets and the runner are built on printer_, so the session must be made first.
    targets_ = render::make_window_targets(*printer_, this);
    runner_ = std::make_unique<IssueRunner>(*printer_, *targets_, this);
}

insatsu::~insatsu() = default;

// Each load starts with nothing loaded and with the current time in the base boxes.
void insatsu::on_load() {
    loaded_record_.reset();
    centre();
    const QDateTime now = platform::now();
    for (int k = 0; k < 5; ++k) base_boxes()[k]->setText(current_part_text(now, k));

    const settings::UserSettings settings = settings::read_settings().values;
    runner_->take_settings(settings);
    // A printer that cannot be selected ends the program with code 0 after the message.
    if (!printer_->select_printer(settings.printer_name)) {
        platform::show_ok(this, render::printer_unusable_at_load_message(settings.printer_name,
                                                                         printer_->scheduler_silent()));
        platform::end_program(0);
        return;
    }

    const auto folder = store::storage_folder(settings.storage_place, platform::removable_drive_root());
    if (folder) {
        product_path_ = store::product_path(*folder);
    } else {
        // No stick: no product file, and never the working folder's in its place.
        product_path_.clear();
        platform::show_ok(this, store::no_removable_drive_message());
    }

    // Number 0000 loads nothing, because load_product_for_issue returns early on zero. With no
    // record, mode_changed here only cleans the mode text.
    Text1->setText(QStringLiteral("0000"));
    Combo5->setCurrentIndex(0);
    mode_changed();
    fill_list();
}

bool insatsu::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // F12 in the keyword box shows or hides the dump button and is consumed.
        if (watched == Text6 && k->key() == Qt::Key_F12) {
            Command5->setVisible(!Command5->isVisible());
            return true;
        }
        // In a base box, a key that carries text other than Enter is dropped when digit_key_passes
        // refuses it.
        if (base_part_of(watched) >= 0 && !is_enter(k) && !k->text().isEmpty()) {
            if (!platform::digit_key_passes(k->text())) return true;
        }
    } else if (e->type() == QEvent::FocusIn) {
        if (watched == Text1 || base_part_of(watched) >= 0) {
            auto* box = static_cast<QLineEdit*>(watched);
            // The select-all is deferred to the next event loop turn so that the focus handling
            // still under way does not replace it.
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        }
    } else if (e->type() == QEvent::FocusOut && between_controls(static_cast<QFocusEvent*>(e))) {
        if (watched == Text1) number_left();
        if (watched == Text13) days_left();
        if (const int part = base_part_of(watched); part >= 0) base_box_left(part);
    }
    return platform::Window::eventFilter(watched, e);
}

// Returns 0 to 4 for the year to minute boxes, and -1 for any other control.
int insatsu::base_part_of(const QObject* control) const {
    const auto boxes = base_boxes();
    for (int k = 0; k < 5; ++k)
        if (boxes[k] == control) return k;
    return -1;
}

BaseDateTexts insatsu::base_texts() const {
    BaseDateTexts b;
    for (int k = 0; k < 5; ++k) b.parts[k] = base_boxes()[k]->text();
    return b;
}

// The texts go in as raw box contents, in the order number, name, generic name, contents, days and
// mode; the base parts are not normalised here.
IssueInputs insatsu::inputs() const {
    IssueInputs in;
    in.texts = {Text1->text(), Text2->text(),  Text3->text(),
                Text5->text(), Text13->text(), Combo5->currentText()};
    in.copies = Text4->text();
    in.base = base_texts();
    return in;
}

// Setting only on a change also ends the recursion: for the textChanged boxes, setText fires the
// handler again, which then finds nothing to strip.
void insatsu::clean_typed(QLineEdit* box) {
    const QString clean = platform::strip_control_chars(box->text());
    if (clean != box->text()) box->setText(clean);
}

void insatsu::mark_edited(QLineEdit* box, const QString& stored) { set_red(box, box->text() != stored); }

void insatsu::fill_list() {
    List1->clear();
    // Without a product file the list stays empty.
    if (!product_path_.isEmpty()) List1->addItems(store::fill_product_list(product_path_));
}

void insatsu::choose_from_list() {
    QListWidgetItem* item = List1->currentItem();
    if (!item || !item->isSelected()) return;
    // The list entries begin with the four-digit registration number.
    Text1->setText(item->text().left(4));
    load_product_for_issue();
}

void insatsu::number_entered() {
    // The load moves the focus on when it finds the product: that departure
    // is this Enter's, not another load.
    entering_number_ = true;
    load_product_for_issue();
    entering_number_ = false;
    // This is set only when the load left focus in the number box, as when no product was found.
    // The next departure then does not load the same number again.
    if (Text1->hasFocus()) loaded_by_enter_ = Text1->text();
}

// Leaving loads unless the box still holds the number the last Enter loaded; that mark is used up
// either way.
void insatsu::number_left() {
    if (entering_number_) return;
    const bool served = loaded_by_enter_ && *loaded_by_enter_ == Text1->text();
    loaded_by_enter_.reset();
    if (!served) load_product_for_issue();
}

void insatsu::load_product_for_issue() {
    Text1->setText(normalise_registration_number(Text1->text()));
    // A number that reads as 0 loads nothing and leaves the boxes and loaded_record_ as they were.
    if (platform::whole_number(Text1->text()) == 0) return;

    loaded_record_.reset();
    const auto record =
        product_path_.isEmpty() ? std::nullopt : store::find_product_for_issue(product_path_, Text1->text());
    // A number not found, or no product file, clears every product box and leaves nothing loaded.
    // The number is selected for retyping.
    if (!record) {
        for (QLineEdit* box : {Text2, Text3, Text5, Text4, Text13, Text12, Text14}) box->clear();
        Text1->setSelection(0, Text1->text().size());
        return;
    }
    // The record is set before the boxes, so the textChanged handlers compare the new texts with
    // this record.
    loaded_record_ = record;
    Text2->setText(record->product_name);
    Text3->setText(record->generic_name);
    Text5->setText(record->net_contents + record->contents_unit);
    Text4->clear();
    Text13->setText(record->expiry_days);
    // setText does not signal an unchanged text: the colours follow the record anyway.
    mark_edited(Text2, record->product_name);
    mark_edited(Text3, record->generic_name);
    mark_edited(Text5, record->net_contents + record->contents_unit);
    mark_edited(Text13, record->expiry_days);

    if (record->label_format == k28x38)
        set_box_colours(Text14, 0x003333, 0x88FFFF);  // RGB(51, 51, 0) on RGB(255, 255, 136)
    else
        set_box_colours(Text14, 0x990000, 0xFFC0C0);  // RGB(0, 0, 153) on RGB(192, 192, 255)
    Text14->setText(record->label_format);

    update_expiry_display();
    // Moving on to the copies box is the departure from the number box that entering_number_ keeps
    // from causing a second load.
    Text4->setFocus(Qt::OtherFocusReason);
}

void insatsu::search_products() {
    List1->clear();
    const QStringList found =
        product_path_.isEmpty() ? QStringList() : search_product_lines(product_path_, Text6->text());
    // Results replace the list. When nothing is found the full list comes back and focus returns
    // to the keyword box.
    if (!found.isEmpty()) {
        List1->addItems(found);
        platform::show_ok(this, QStringLiteral("検索しました"));
        return;
    }
    platform::show_ok(this, QStringLiteral("入力されたキーワードに対する商品がありません"));
    Text6->setFocus(Qt::OtherFocusReason);
    fill_list();
}

void insatsu::base_box_left(int part) {
    QLineEdit* box = base_boxes()[part];
    const QDateTime now = platform::now();
    // One reading of now serves both the kept text and the red mark, so the two agree. A box is
    // red while it differs from the current time's part.
    const QString kept = base_part_on_leaving(part, box->text(), now);
    if (kept != box->text()) box->setText(kept);
    set_red(box, box->text() != current_part_text(now, part));
    update_expiry_display();
}

void insatsu::days_left() {
    // The text is written back only if days_on_leaving changed it.
    const QString kept = days_on_leaving(Text13->text());
    if (kept != Text13->text()) Text13->setText(kept);
    update_expiry_display();
}

void insatsu::mode_changed() {
    update_expiry_display();
    const QString clean = platform::strip_control_chars(Combo5->currentText());
    if (clean != Combo5->currentText()) Combo5->setEditText(clean);
}

// Nothing is shown or checked until a record is loaded. The normalised base parts are written back
// into the boxes, only where they differ, before the line is built.
void insatsu::update_expiry_display() {
    if (!loaded_record_) return;
    BaseDateTexts base = base_texts();
    normalise_base_parts(base);
    for (int k = 0; k < 5; ++k)
        if (base_boxes()[k]->text() != base.parts[k]) base_boxes()[k]->setText(base.parts[k]);
    const ExpiryDisplay shown = expiry_display(*loaded_record_, Combo5->currentText(), Text13->text(), base);
    Text12->setText(shown.text);
    // Told at every refresh until the boxes name a date: in this mode the
    // display refreshes only on leaving a box, choosing the mode or a load.
    if (shown.impossible_date) platform::show_ok(this, kImpossibleDateMessage, kImpossibleDateTitle);
}

RunOutcome insatsu::issue_labels() {
    // The button stays disabled during the run, and after Ended it stays disabled.
    Command1->setEnabled(false);
    const RunOutcome outcome = runner_->issue_labels(inputs(), loaded_record_);
    if (outcome == RunOutcome::Ended) return outcome;
    Command1->setEnabled(true);
    // Focus goes where the user acts next: copies after a refused count, the number after no
    // product, and the keyword box after a finished run or an impossible date.
    switch (outcome) {
        case RunOutcome::CopiesRefused:
            Text4->setFocus(Qt::OtherFocusReason);
            break;
        case RunOutcome::NoProduct:
            Text1->setFocus(Qt::OtherFocusReason);
            break;
        case RunOutcome::Done:
        case RunOutcome::ImpossibleDate:
            Text6->setFocus(Qt::OtherFocusReason);
            break;
        default:
            break;
    }
    return outcome;
}

void insatsu::preview_issue() { runner_->preview_issue(inputs(), loaded_record_); }

// A second call while a dump runs returns at once.
void insatsu::dump_print() {
    if (dumping_) return;
    {
        // The base date is checked once, with the same normalising as the display, before anything
        // is disabled.
        BaseDateTexts base = base_texts();
        normalise_base_parts(base);
        // One notice before the run rather than one for each product.
        if (!build_base_datetime(base)) {
            platform::show_ok(this, kImpossibleDateMessage, kImpossibleDateTitle);
            return;
        }
    }
    dumping_ = true;
    // Without a product file the number list is empty.
    const QList<int> numbers = product_path_.isEmpty() ? QList<int>() : dump_numbers(product_path_);
    // All five buttons are disabled for the run and enabled again only when end_dump returns its
    // ends and the program is not ending.
    const std::array<QWidget*, 5> buttons = {Command1, Command2, Command3, Command4, Command5};
    for (QWidget* b : buttons) b->setEnabled(false);
    dump_progress->show();
    runner_->begin_dump();
    bool finished = true;
    bool failed = false;
    QList<std::pair<QString, QString>> left_out;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        dump_progress->setText(QStringLiteral("ダンプ印刷中 %1 / %2 件目 (登録番号 %3)")
                                   .arg(i + 1)
                                   .arg(numbers.size())
                                   .arg(store::four_digits(numbers[i])));
        // Repaint between documents; the user's clicks and keys wait for the end.
        const QPointer<insatsu> alive(this);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The window may have been closed from its title bar meanwhile.
        if (!alive) return;
        if (!is_open() || platform::program_ending()) {
            finished = false;
            break;
        }
        // Each product loads as if typed. The number goes in unpadded, and load_product_for_issue
        // normalises it.
        loaded_by_enter_.reset();
        Text1->setText(QString::number(numbers[i]));
        load_product_for_issue();
        // A number whose product boxes all came back empty is skipped without printing.
        if (Text2->text().isEmpty() && Text3->text().isEmpty() && Text5->text().isEmpty()) continue;
        // Told once at the end: one box per product would stop the run at each.
        if (loaded_record_) {
            if (const auto refused = barcode_refusal(*loaded_record_)) {
                left_out.append({loaded_record_->registration_number, *refused});
                continue;
            }
        }
        // Each product is issued as one copy.
        Text4->setText(QStringLiteral("1"));
        if (issue_labels() != RunOutcome::Done) {
            // Told already; the rest would fail alike.
            finished = false;
            failed = true;
            break;
        }
    }
    // The window paints on and says what it waits for while the queue works.
    const std::optional<QList<print::JobEnd>> ends = runner_->end_dump(
        [this](int printed, int sent) { dump_progress->setText(dump_waiting_text(printed, sent)); });
    // If end_dump gives nothing or the program is ending, the call returns here, with the buttons
    // still disabled and dumping_ still set.
    if (!ends || platform::program_ending()) return;
    dump_progress->hide();
    for (QWidget* b : buttons) b->setEnabled(true);
    dumping_ = false;
    // Those left out before a failure would otherwise go unmentioned, and no
    // label the queue did not print goes untold, however the run stopped.
    const QString told =
        dump_end_message({failed || finished ? left_out : decltype(left_out){}, !finished, *ends});
    if (!finished) {
        if (!told.isEmpty()) platform::show_ok(this, told);
        return;
    }
    // The run ends where a run over every number would: on 0300.
    if (numbers.isEmpty() || numbers.last() != kDumpLastNumber) {
        Text1->setText(QString::number(kDumpLastNumber));
        load_product_for_issue();
    }
    platform::show_ok(this, told);
}

}  // namespace issue
