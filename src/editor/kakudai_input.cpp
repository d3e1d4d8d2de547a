/*
 * Builds and runs the enlarged field editor window. open_field_editor looks the field up by title,
 * disables the registration window, shows the editor and then loads its preset buttons; the
 * constructor lays out the widgets in twips, fills the box from the handoff and selects the option
 * of the tag the text begins with. Typing, option clicks and preset buttons edit the box through
 * the rules in field_titles, "登 録" writes the text back through the handoff, and on_unload closes
 * any open preset window and re-enables the registration window. Each activation reloads the
 * presets from the file.
 */
#include "editor/kakudai_input.h"

#include <QPainter>

#include "editor/mojiretsu_write.h"
#include "editor/preset_file.h"
#include "platform/widgets.h"

namespace editor {
namespace {

using platform::bgr;
using platform::gothic;

// Caption of a button before any preset is loaded; kUnset marks a slot the file lists as empty.
// Both leave the button disabled.
const QString kUnused = QStringLiteral("未使用");
const QString kUnset = QStringLiteral("未設定");

}  // namespace

HelpLabel::HelpLabel(QWidget* parent) : QLabel(parent) {
    // "<b>" and "<m>" in the help are the tags it explains, and the full-width
    // blank that opens a continuation line is part of the text.
    setTextFormat(Qt::PlainText);
    setFrameShape(QFrame::Box);
}

// One em, which can be smaller than the font's full line height.
int HelpLabel::line_pitch() const { return QFontInfo(font()).pixelSize(); }

void HelpLabel::paintEvent(QPaintEvent* e) {
    // QFrame's handler draws only the box, so QLabel's own text drawing is skipped and the lines
    // are drawn once, below.
    QFrame::paintEvent(e);
    // Lines end in carriage returns and stand one em apart, the Windows font's
    // pitch, so five of them fit the label with room below the last.
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    // One pixel in from the frame; lines running past the bottom are clipped.
    const QRect inside = contentsRect().adjusted(1, 1, -1, -1);
    painter.setClipRect(inside);
    const QFontMetrics metrics(font());
    int top = inside.top();
    for (const QString& line : text().split(u'\r')) {
        // The baseline is raised by half the gap between the font's height and the pitch, centring
        // each line in its one-em slot: height 20 and pitch 15 raise it by 2.
        painter.drawText(inside.left(), top + metrics.ascent() - (metrics.height() - line_pitch()) / 2, line);
        top += line_pitch();
    }
}

// registration_ is a QPointer, so it turns null if the registration window goes away; reading and
// writing back are then skipped.
Kakudai_Input::Kakudai_Input(const FieldTitle& field, FieldEditorHandoff& handoff)
    : field_(field), registration_(handoff.registration_window()), handoff_(handoff) {
    setObjectName(QStringLiteral("Kakudai_Input"));
    setWindowTitle(field.title);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Modal while it is open, as the registration window waits for it disabled.
    setWindowModality(Qt::ApplicationModal);
    set_client_twips(9795, 8985);

    Label1 = platform::make_banner(this, field.title, gothic(18), bgr(platform::kTitleYellow));
    place(Label1, 210, 120, 9375, 435);
    Label3 = new HelpLabel(this);
    Label3->setFont(gothic(11.25, false));
    Label3->setText(field.help);
    platform::set_background(Label3, bgr(platform::kWindowGreen));
    place(Label3, 210, 660, 9375, 1215);

    Text1 = new EditorTextBox(this);
    Text1->setFont(gothic(15.75, false));
    place(Text1, 210, 1980, 5415, 6495);

    Frame1 = new QGroupBox(QStringLiteral("特殊表現(いずれかを選択)"), this);
    Frame1->setFont(gothic(12));
    place(Frame1, 5670, 1980, 3885, 2685);
    // All four buttons share Frame1 as parent, so Qt's auto-exclusivity keeps just one checked.
    auto option = [this](const QString& caption, int top, int width, int height) {
        auto* b = new QRadioButton(caption, Frame1);
        b->setFont(gothic(12));
        place(b, 90, top, width, height);
        return b;
    };
    Option5 = option(QStringLiteral("特殊表現は行なわない"), 300, 3705, 315);
    Option2 = option(QStringLiteral("日付書式での表示を行う"), 720, 3705, 315);
    Option3 = option(QStringLiteral("文字を強調表示する"), 1350, 3705, 315);
    Option4 = option(QStringLiteral("強調１４ポイント文字使用"), 1980, 3765, 285);
    auto hint = [this](const QString& tag, int top, int width) {
        QLabel* l = platform::make_label(
            Frame1, QStringLiteral("→入力行の頭に") + tag + QStringLiteral("が付加されます。"),
            gothic(9, false));
        place(l, 360, top, width, 195);
        return l;
    };
    Label5 = hint(kTagDate, 1050, 3195);
    Label6 = hint(kTagBold, 1680, 3195);
    Label7 = hint(kTagWide, 2280, 3435);

    Command3 = platform::make_button(this, QStringLiteral("よく使う文字列を事前登録する"), gothic(12));
    platform::set_background(Command3, bgr(0xFFFFC0));
    place(Command3, 5700, 5160, 3885, 405);
    // Buttons start disabled with kUnused; load_field_presets enables those whose slot holds text.
    // Each lambda captures its own slot index.
    for (int i = 0; i < frame::kPresetSlotCount; ++i) {
        Command4[i] = platform::make_button(this, kUnused, gothic(9.75, false));
        Command4[i]->setEnabled(false);
        place(Command4[i], 5700, 5610 + 330 * i, 3885, 315);
        connect(Command4[i], &QPushButton::clicked, this, [this, i] { insert_preset(i); });
    }
    Command1 = platform::make_button(this, QStringLiteral("登 録"), gothic(21.75, false));
    platform::set_background(Command1, bgr(platform::kTitleYellow));
    place(Command1, 5700, 7560, 3885, 765);
    Command2 = platform::make_button(this, QStringLiteral("キャンセル"), gothic(12));
    platform::set_background(Command2, bgr(0xFFC0FF));
    place(Command2, 5700, 8400, 3885, 435);
    Label8 = platform::make_label(this, QStringLiteral("※改行は、空白の入力で行なって下さい。(Enter不可)"),
                                  gothic(9.75, false), Qt::AlignRight | Qt::AlignTop);
    place(Label8, 420, 8520, 5145, 255);

    // Without a registration window the box starts empty.
    Text1->setPlainText(registration_ ? handoff.field_text(field.title) : QString());
    // A tag the field does not offer has its option and hint disabled, though option_on_open can
    // still check that option.
    Option2->setEnabled(field.offers_date);
    Label5->setEnabled(field.offers_date);
    Option3->setEnabled(field.offers_bold);
    Label6->setEnabled(field.offers_bold);
    Option4->setEnabled(field.offers_wide);
    Label7->setEnabled(field.offers_wide);
    select_option(option_on_open(field, Text1->toPlainText()));

    // The text box reports the text before the key acts; select_option only checks a button and
    // never edits the text.
    Text1->on_typed = [this](const QString& before, QChar typed) {
        select_option(option_for_typed(field_, before, typed));
    };
    // clicked, not toggled: the user's choice runs the edit, also on the option
    // already selected; selecting from code runs nothing.
    connect(Option2, &QRadioButton::clicked, this, [this] { apply_head_tag(kTagDate); });
    connect(Option3, &QRadioButton::clicked, this, [this] { apply_head_tag(kTagBold); });
    connect(Option4, &QRadioButton::clicked, this, [this] { apply_head_tag(kTagWide); });
    connect(Option5, &QRadioButton::clicked, this, [this] { clear_head_tag(); });
    connect(Command3, &QPushButton::clicked, this, [this] { open_preset_window(); });
    connect(Command1, &QPushButton::clicked, this, [this] { write_back_field(); });
    connect(Command2, &QPushButton::clicked, this, [this] { close(); });
}

HeadOption Kakudai_Input::selected_option() const {
    if (Option2->isChecked()) return HeadOption::Date;
    if (Option3->isChecked()) return HeadOption::Bold;
    if (Option4->isChecked()) return HeadOption::Wide;
    return HeadOption::None;
}

void Kakudai_Input::select_option(HeadOption option) {
    QRadioButton* b = option == HeadOption::Date   ? Option2
                      : option == HeadOption::Bold ? Option3
                      : option == HeadOption::Wide ? Option4
                                                   : Option5;
    b->setChecked(true);
}

// The caret moves by the change in length: "<b>abc" with the caret at 4 becomes "abc" with the
// caret at 1, still before "b".
void Kakudai_Input::replace_text_keeping_caret(const QString& text) {
    // The caret keeps its place in the text after the tag.
    const int before = static_cast<int>(Text1->toPlainText().size());
    const int caret = Text1->caret();
    Text1->setPlainText(text);
    Text1->set_caret(caret + static_cast<int>(text.size()) - before);
}

void Kakudai_Input::apply_head_tag(const QString& tag) {
    replace_text_keeping_caret(editor::apply_head_tag(Text1->toPlainText(), tag));
}

void Kakudai_Input::clear_head_tag() {
    replace_text_keeping_caret(editor::clear_head_tag(Text1->toPlainText()));
}

void Kakudai_Input::load_field_presets() {
    // The caret goes to the end first, so a preset inserted before any click lands after the text.
    Text1->set_caret(static_cast<int>(Text1->toPlainText().size()));
    // Looked up by the window title, which the constructor set to the field's title; nothing read
    // leaves every button as it is.
    const std::optional<PresetSlots> presets = read_field_presets(windowTitle(), TitleMatch::Equal);
    if (!presets) return;
    for (int i = 0; i < frame::kPresetSlotCount; ++i) {
        const std::optional<QString>& preset = (*presets)[i];
        // A slot missing at the end of a hand-cut file leaves its button as it is.
        if (!preset) continue;
        if (preset->isEmpty()) {
            Command4[i]->setText(kUnset);
            Command4[i]->setEnabled(false);
        } else {
            // An emptied slot keeps its old text in field_presets_, but its button is disabled and
            // insert_preset refuses disabled buttons.
            field_presets_[i] = *preset;
            Command4[i]->setText(preset_caption(*preset));
            Command4[i]->setEnabled(true);
        }
    }
}

void Kakudai_Input::insert_preset(int slot) {
    // Out-of-range slots and disabled buttons insert nothing.
    if (slot < 0 || slot >= frame::kPresetSlotCount || !Command4[slot]->isEnabled()) return;
    // The selection start is the insertion point, so selected text is replaced.
    const EditedText edited = editor::insert_preset(Text1->toPlainText(), Text1->selection_start(),
                                                    Text1->selection_length(), field_presets_[slot]);
    Text1->setPlainText(edited.text);
    Text1->set_caret(edited.caret);
    // Focus returns to the box so typing continues where the preset ended.
    Text1->setFocus();
}

void Kakudai_Input::write_back_field() {
    if (registration_) {
        QString text = Text1->toPlainText();
        // Single-line fields lose their line breaks; the window closes whether or not anything was
        // written.
        if (field_.single_line) text = without_line_breaks(text);
        handoff_.write_field(field_.title, text);
    }
    close();
}

void Kakudai_Input::open_preset_window() {
    // At most one preset window while the pointer is set; the editor stays disabled until it is
    // re-enabled from outside.
    if (presets_window_) return;
    presets_window_ = new Mojiretsu_Write(this, field_.title, Text1->toPlainText());
    setEnabled(false);
    presets_window_->show();
    presets_window_->activateWindow();
    presets_window_->show_field_presets();
}

void Kakudai_Input::on_unload() {
    if (presets_window_) {
        // Closing with the editor must not show the editor again.
        presets_window_->set_opener(nullptr);
        presets_window_->close();
    }
    // Re-enabled however the editor closes, by "登 録", "キャンセル" or the close button.
    if (registration_) {
        registration_->setEnabled(true);
        registration_->activateWindow();
    }
}

Kakudai_Input* open_field_editor(const QString& title, FieldEditorHandoff& handoff) {
    const FieldTitle* field = find_field_title(title);
    // An unknown title returns nullptr before anything is disabled.
    if (!field) return nullptr;
    if (QWidget* w = handoff.registration_window()) w->setEnabled(false);
    auto* editor = new Kakudai_Input(*field, handoff);
    editor->show();
    editor->activateWindow();
    // Presets load after show and activation, so the caret and buttons are set on the visible
    // window.
    editor->load_field_presets();
    return editor;
}

}  // namespace editor
