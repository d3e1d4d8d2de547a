/*
 * Builds the preset strings window for one field and keeps its five slot labels in step with the
 * preset strings file. On activation, show_field_presets reads the presets for the editor's title
 * and fills the slots, greying those whose stored preset is empty. "ここへ登録" copies the edit box
 * into a slot and writes all five labels back under the hidden Label8 title, restoring the slot if
 * the write fails. "編集" copies a slot back into the edit box, and closing re-enables the editor
 * that opened the window.
 */
#include "editor/mojiretsu_write.h"

#include "editor/kakudai_input.h"
#include "editor/preset_file.h"
#include "platform/messages.h"
#include "platform/widgets.h"

namespace editor {
namespace {

using platform::bgr;
using platform::gothic;

// Background of a slot that holds text; kGrey marks a slot whose preset is empty.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kGrey = 0xE0E0E0;

// Row tops for each slot, indexed by slot. The slot text and its register button sit at kSlotTops,
// the full-width number at kNumberTops and the edit button at kEditTops.
const int kSlotTops[] = {870, 2310, 3780, 5280, 6780};
const int kNumberTops[] = {1320, 2730, 4200, 5700, 7200};
const int kEditTops[] = {1740, 3180, 4650, 6150, 7650};

}  // namespace

Mojiretsu_Write::Mojiretsu_Write(Kakudai_Input* editor, const QString& title, const QString& text)
    : editor_(editor) {
    setObjectName(QStringLiteral("Mojiretsu_Write"));
    setWindowTitle(QStringLiteral("文字列の事前登録"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowModality(Qt::ApplicationModal);
    set_client_twips(11085, 8220);
    set_opener(editor);

    Label1 = platform::make_banner(this, QStringLiteral("「") + title + QStringLiteral("」用の文字列登録"),
                                   gothic(18), bgr(platform::kTitleYellow));
    place(Label1, 240, 180, 10575, 435);
    const QString numbers[] = {QStringLiteral("１"), QStringLiteral("２"), QStringLiteral("３"),
                               QStringLiteral("４"), QStringLiteral("５")};
    for (int i = 0; i < frame::kPresetSlotCount; ++i) {
        slot_numbers[i] = platform::make_label(this, numbers[i], gothic(15.75));
        place(slot_numbers[i], 240, kNumberTops[i], 345, 345);
        Label2[i] =
            platform::make_banner(this, QString(), gothic(14.25), bgr(kWhite), Qt::AlignLeft | Qt::AlignTop);
        Label2[i]->setWordWrap(true);
        place(Label2[i], 570, kSlotTops[i], 3675, 1185);
        Command2[i] = platform::make_button(this, QStringLiteral("ここへ登録"), gothic(12, false));
        place(Command2[i], 4260, kSlotTops[i], 1065, 825);
        Command3[i] = platform::make_button(this, QStringLiteral("編集"), gothic(11.25, false));
        place(Command3[i], 4260, kEditTops[i], 1065, 330);
        // i is captured by value, so each button acts on its own row.
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { save_preset_slot(i); });
        connect(Command3[i], &QPushButton::clicked, this, [this, i] { edit_preset_slot(i); });
    }
    Text1 = new EditorTextBox(this);
    Text1->setFont(gothic(15.75, false));
    Text1->setPlainText(text);
    place(Text1, 5460, 840, 5325, 6525);
    // The window opens on the text to register: the first control of the form
    // would be slot 1's "ここへ登録", which one Enter would store over.
    Text1->setFocus(Qt::OtherFocusReason);
    Command1 = platform::make_button(this, QStringLiteral("前のウインドウに戻る"), gothic(14.25));
    platform::set_background(Command1, bgr(0xFFC0FF));
    place(Command1, 5460, 7560, 5325, 435);
    connect(Command1, &QPushButton::clicked, this, [this] { close(); });
    // The hidden label keeps the title as given. save_preset_slot writes under it, and
    // editor_title falls back on it once the editor is gone.
    Label8 = new QLabel(title, this);
    Label8->hide();
}

// editor_ is a QPointer and reads as null after the editor is destroyed.
QString Mojiretsu_Write::editor_title() const { return editor_ ? editor_->windowTitle() : Label8->text(); }

// grey_ and the background are set together, so a failed save can restore both.
void Mojiretsu_Write::set_slot(int slot, const QString& text, bool grey) {
    Label2[slot]->setText(text);
    grey_[slot] = grey;
    platform::set_background(Label2[slot], bgr(grey ? kGrey : kWhite));
}

void Mojiretsu_Write::show_field_presets() {
    // Puts the caret after the last character; for "abc" the position is 3.
    Text1->set_caret(static_cast<int>(Text1->toPlainText().size()));
    // Nothing comes back when the file cannot be read or has no item beginning with the title. The
    // slots then keep what they already show.
    const std::optional<PresetSlots> presets = read_field_presets(editor_title(), TitleMatch::BeginsWith);
    if (!presets) return;
    for (int i = 0; i < frame::kPresetSlotCount; ++i) {
        const std::optional<QString>& preset = (*presets)[i];
        // A slot the file ended before stays as it is.
        if (!preset) continue;
        // An empty preset keeps the label's current text but greys it.
        if (preset->isEmpty())
            set_slot(i, Label2[i]->text(), true);
        else
            set_slot(i, *preset, false);
    }
}

void Mojiretsu_Write::save_preset_slot(int slot) {
    // Saved so a failed write can put the slot back.
    const QString old_text = Label2[slot]->text();
    const bool old_grey = grey_[slot];
    const QString text = Text1->toPlainText();
    // Storing an empty edit box greys the slot.
    set_slot(slot, text, text.isEmpty());
    std::array<QString, frame::kPresetSlotCount> texts;
    // All five labels are written, so the file's line mirrors the window, including the text still
    // shown in greyed slots.
    for (int i = 0; i < frame::kPresetSlotCount; ++i) texts[i] = Label2[i]->text();
    if (!save_preset_line(Label8->text(), texts)) {
        // The slot shows what the file holds, not what could not be stored.
        set_slot(slot, old_text, old_grey);
        platform::show_ok(this, QStringLiteral("文字列情報ファイルへの登録に失敗しました"));
    }
}

void Mojiretsu_Write::edit_preset_slot(int slot) {
    Text1->setPlainText(Label2[slot]->text());
    Text1->set_caret(static_cast<int>(Text1->toPlainText().size()));
}

void Mojiretsu_Write::on_unload() {
    // Skipped when the editor has already been destroyed.
    if (editor_) editor_->setEnabled(true);
}

}  // namespace editor
