/*
 * Builds the in-store code calculator, with digit-only fields for header, item code and price,
 * each with a byte counter. The compute button asks nonplu_barcode for the code and shows it in
 * read-only Text4. The register button hands that code back through InStoreCodeHandoff. Each edit
 * runs update_nonplu_counter, which strips non-digits, colours the field by length and cuts
 * overlong input, and leaving a field pads it. registration_ is taken from the handoff at
 * construction, disabled by open_instore_calculator and re-enabled on registering or unloading.
 */
#include "editor/nonplu.h"

#include <QFocusEvent>

#include "editor/instore_code.h"
#include "platform/cp932.h"
#include "platform/messages.h"
#include "platform/widgets.h"

namespace editor {
namespace {

using platform::bgr;
using platform::gothic;

// Counter and field colours, passed through bgr: black below the width, blue at exactly the width,
// red when input was cut.
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kRed = 0x0000FF;

// Codes are digits; whatever else is typed or pasted is dropped, and the caret
// stays after the digits that stood before it.
bool keep_digits_only(QLineEdit* box) {
    const QString text = box->text();
    QString digits;
    int caret = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] >= u'0' && text[i] <= u'9') {
            digits += text[i];
            // Only digits before the caret move it.
            if (i < box->cursorPosition()) ++caret;
        }
    }
    // Nothing removed: false, so the caller goes on to count.
    if (digits == text) return false;
    box->setText(digits);
    box->setCursorPosition(caret);
    return true;
}

}  // namespace

NONPLU::NONPLU(InStoreCodeHandoff& handoff)
    : handoff_(handoff), registration_(handoff.registration_window()) {
    setObjectName(QStringLiteral("NONPLU"));
    setWindowTitle(QStringLiteral("インストアコード入力ウィンドウ"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowModality(Qt::ApplicationModal);
    set_client_twips(6300, 3270);

    // The input method is switched off on every input box.
    auto box = [this](int left, int top, int width) {
        QLineEdit* b = platform::make_line_edit(this, gothic(15.75));
        b->setAttribute(Qt::WA_InputMethodEnabled, false);
        place(b, left, top, width, 375);
        return b;
    };
    Text1 = box(2580, 750, 795);
    Text2 = box(2580, 1200, 1215);
    Text3 = box(2580, 1650, 1095);
    Command2 =
        platform::make_button(this, QStringLiteral("上記内容でバーコードを下欄に算出する"), gothic(11.25));
    place(Command2, 180, 2160, 5955, 345);
    Text4 = box(1350, 2730, 2565);
    // Only compute_nonplu_barcode writes this box.
    Text4->setReadOnly(true);
    platform::set_background(Text4, Qt::white);
    Command1 = platform::make_button(this, QStringLiteral("登録"), gothic(14.25));
    place(Command1, 3900, 2730, 1065, 375);
    Command3 = platform::make_button(this, QStringLiteral("閉じる"), gothic(14.25));
    place(Command3, 5010, 2730, 1125, 375);

    Label7 = platform::make_banner(this, QStringLiteral("標準NON-PLU(インストアコード)の登録"), gothic(14.25),
                                   bgr(platform::kTitleYellow));
    place(Label7, 150, 150, 5985, 345);
    auto label = [this](const QString& text, int left, int top, int width, int height, double points) {
        QLabel* l = platform::make_label(this, text, gothic(points));
        place(l, left, top, width, height);
        return l;
    };
    Label1 = label(QStringLiteral("ヘッダコード"), 660, 780, 1935, 345, 14.25);
    Label2 = label(QStringLiteral("(0/2桁)"), 3420, 810, 1455, 345, 12);
    Label3 = label(QStringLiteral("アイテムコード"), 360, 1230, 2235, 345, 14.25);
    Label4 = label(QStringLiteral("(0/5桁)"), 3840, 1260, 1305, 345, 12);
    Label5 = label(QStringLiteral("価格"), 1920, 1710, 645, 345, 14.25);
    Label6 = label(QStringLiteral("(0/4桁)"), 3720, 1710, 1305, 345, 12);
    Label8 = label(QStringLiteral("バーコード"), 180, 2820, 1155, 255, 9.75);

    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text3);
    setTabOrder(Text3, Command2);
    setTabOrder(Command2, Text4);
    setTabOrder(Text4, Command1);
    setTabOrder(Command1, Command3);

    // Digit widths 2, 5 and 4, matching the counters' "(0/n桁)" captions.
    inputs_ = {{Text1, Label2, 2}, {Text2, Label4, 5}, {Text3, Label6, 4}};
    for (const Input& input : inputs_) {
        // input is copied into the lambda, so the slot does not depend on inputs_ staying put.
        connect(input.box, &QLineEdit::textChanged, this, [this, input] { update_nonplu_counter(input); });
        // The filter sees each field's focus-out so it can pad the field.
        input.box->installEventFilter(this);
    }
    // Enter in the price goes on to the compute button; Enter on a button presses it.
    set_enter_chain({Text1, Text2, Text3});
    on_enter(Text3, [this] { Command2->setFocus(Qt::TabFocusReason); });
    connect(Command2, &QPushButton::clicked, this, [this] { compute_nonplu_barcode(); });
    connect(Command1, &QPushButton::clicked, this, [this] { hand_back_instore_code(); });
    connect(Command3, &QPushButton::clicked, this, [this] { close(); });
    Text1->setFocus();
}

void NONPLU::update_nonplu_counter(const Input& input) {
    // The rewrite's own textChanged already ran this function for the cleaned text.
    if (keep_digits_only(input.box)) return;  // the change that removed them counts the field
    // Any edit clears the computed code, so a code from older input cannot be registered.
    Text4->clear();
    const QString suffix = QStringLiteral("/%1桁) ").arg(input.width);
    // Digits are one byte each, so this is the digit count.
    const int bytes = platform::sjis_byte_length(input.box->text());
    if (bytes <= input.width) {
        // With width 4, "123" shows "(3/4桁) " in black and "1234" shows it in blue.
        const uint32_t colour = bytes == input.width ? kBlue : kBlack;
        platform::set_text_colour(input.box, bgr(colour));
        platform::set_text_colour(input.counter, bgr(colour));
        input.counter->setText(u'(' + QString::number(bytes) + suffix);
        return;
    }
    platform::set_text_colour(input.box, bgr(kRed));
    platform::set_text_colour(input.counter, bgr(kRed));
    // The cut is a change of its own and counts the field again.
    input.box->setText(input.box->text().left(input.width));
    input.box->setCursorPosition(input.width);
    input.counter->setText(u'(' + QString::number(input.width) + suffix);
}

void NONPLU::pad_nonplu_field(const Input& input) {
    // A field already padded is not changed, so a code computed from it stays.
    input.box->setText(pad_nonplu_value(input.box->text(), input.width));
}

bool NONPLU::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Focus lost to another window or a popup does not pad; only moving between controls does.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (const Input& input : inputs_)
                if (input.box == watched) pad_nonplu_field(input);
        }
    }
    return platform::Window::eventFilter(watched, e);
}

void NONPLU::compute_nonplu_barcode() {
    // nullopt when the three fields do not make a valid code.
    const std::optional<QString> code = nonplu_barcode(Text1->text(), Text2->text(), Text3->text());
    if (!code) {
        platform::show_ok(this,
                          QStringLiteral("入力されたコードや価格に異常があります。") + platform::CR +
                              QStringLiteral("コードや価格を再度確認して下さい"),
                          QStringLiteral("入力されたデータが異常です"));
        return;
    }
    Text4->setText(*code);
    // Moves to the register button so a following Enter registers.
    Command1->setFocus(Qt::OtherFocusReason);
}

void NONPLU::hand_back_instore_code() {
    // Only a computed code has 13 characters; any edit since computing has cleared it.
    if (Text4->text().size() != 13) {
        platform::show_ok(this, QStringLiteral("バーコードが算出されていません"), QStringLiteral("エラー"));
        return;
    }
    const QString code = Text4->text();
    // When the registration window is gone nothing is handed back, but the calculator still
    // closes.
    if (registration_) {
        // Enabled first: hand_back_code moves focus into that window, which a disabled widget does
        // not take.
        registration_->setEnabled(true);
        handoff_.hand_back_code(code);
    }
    close();
}

void NONPLU::on_unload() {
    if (registration_) {
        registration_->setEnabled(true);
        registration_->activateWindow();
    }
}

NONPLU* open_instore_calculator(InStoreCodeHandoff& handoff) {
    // Paired with on_unload, which enables it again.
    if (QWidget* w = handoff.registration_window()) w->setEnabled(false);
    auto* calculator = new NONPLU(handoff);
    calculator->show();
    calculator->activateWindow();
    calculator->Text1->setFocus();
    return calculator;
}

}  // namespace editor
