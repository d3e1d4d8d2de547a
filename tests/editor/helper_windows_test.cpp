/*
 * Drives the helper windows through real widgets. Kakudai_Input edits one long field over the
 * Opener, Mojiretsu_Write is the preset window it opens, and NONPLU computes an in-store barcode.
 * Opener plays the registration window through both handoff interfaces and logs each write-back
 * and handed-back code, so tests can show that cancelling wrote nothing. Each helper disables the
 * window beneath it while open and re-enables it when closed, which expect_closed checks after
 * processing events. Preset files are kept in a WorkingFolder, and message texts and titles are
 * read back from ScriptedMessages.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "editor/field_titles.h"
#include "editor/kakudai_input.h"
#include "editor/mojiretsu_write.h"
#include "editor/nonplu.h"
#include "editor/preset_file.h"
#include "platform/cp932.h"
#include "support/scripted_messages.h"
#include "support/shown_window.h"
#include "support/temp_dir.h"
#include "support/widget_colours.h"

namespace editor {
namespace {

// Stands in for the registration window: its nine long fields, the barcode
// field and the recycle-mark choice, and what the helpers handed back.
class Opener : public QWidget, public FieldEditorHandoff, public InStoreCodeHandoff {
  public:
    // Builds one QLineEdit per field title, keyed by control name. Text12 starts with a barcode so
    // a test can see that closing without handing back leaves it unchanged.
    Opener() {
        for (const FieldTitle& f : field_titles()) fields[f.control] = new QLineEdit(this);
        Text12 = new QLineEdit(QStringLiteral("4901234567894"), this);
        Combo4 = new QComboBox(this);
        show();
    }
    QWidget* registration_window() override { return this; }
    QString field_text(const QString& title) override { return field(title)->text(); }
    // Logs the control name rather than the title, so tests compare against names such as Text2.
    void write_field(const QString& title, const QString& text) override {
        field(title)->setText(text);
        written << find_field_title(title)->control;
    }
    QLineEdit* field(const QString& title) { return fields[find_field_title(title)->control]; }
    // Both updates the barcode field and logs the code, so a test can check the field and the
    // number of hand-backs.
    void hand_back_code(const QString& code) override {
        Text12->setText(code);
        handed_back << code;
    }

    std::map<QString, QLineEdit*> fields;
    QLineEdit* Text12;
    QComboBox* Combo4;
    QStringList written;
    QStringList handed_back;
};

// Types each character as a key press of its own, as a keyboard without an
// input method would.
void type(QWidget* w, const QString& text) {
    // Sends only a KeyPress carrying the character as text, with no key code and no release, one
    // event per character.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// An unused preset slot is drawn on grey, a stored one on white.
bool grey(const Mojiretsu_Write* w, int slot) {
    // The slot's label background is compared exactly against 0xE0 grey.
    return back_colour(w->Label2[slot]) == QColor(0xE0, 0xE0, 0xE0);
}

class HelperWindows : public ::testing::Test {
  protected:
    // Deletes every top-level window a test left open or hidden so none carries into the next
    // test. The opener is skipped because it is a fixture member and is destroyed with the
    // fixture.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &opener) delete w;
    }

    // The field text is set before opening so the editor starts from it. The checks confirm that
    // an editor came back and that the opener was disabled beneath it.
    Kakudai_Input* open(const char16_t* title, const QString& text) {
        const FieldTitle* f = find_field_title(QString::fromUtf16(title));
        opener.fields[f->control]->setText(text);
        Kakudai_Input* editor = open_field_editor(f->title, opener);
        EXPECT_NE(editor, nullptr);
        EXPECT_FALSE(opener.isEnabled());
        return editor;
    }
    QStringList captions(Kakudai_Input* e) {
        QStringList out;
        // Prefixes + or - for the enabled state, so one list comparison checks each caption and
        // whether its button can be pressed.
        for (QPushButton* b : e->Command4) out << (b->isEnabled() ? "+" : "-") + b->text();
        return out;
    }
    void expect_closed(QWidget* w) {
        QPointer<QWidget> guard(w);  // a window that deletes itself on close may be gone
        QApplication::processEvents();
        EXPECT_TRUE(guard.isNull() || !guard->isVisible());
        EXPECT_TRUE(opener.isEnabled());
    }

    WorkingFolder folder;
    ScriptedMessages messages;
    Opener opener;
};

TEST_F(HelperWindows, EditorWritesBackOnlyOnRegister) {
    Kakudai_Input* e = open(u"品名の登録", "<b>りんご");
    EXPECT_EQ(e->windowTitle(), "品名の登録");
    EXPECT_EQ(e->Label1->text(), "品名の登録");
    // <b> at opening checks Option3; the other expectations pin which options this field enables.
    EXPECT_TRUE(e->Option3->isChecked());
    EXPECT_FALSE(e->Option2->isEnabled());
    EXPECT_FALSE(e->Label5->isEnabled());
    EXPECT_TRUE(e->Option4->isEnabled());
    e->Text1->set_caret(3);
    type(e->Text1, "青");
    // Neither Return nor Shift+Enter puts a line break into this field's text, as the next check
    // shows.
    QTest::keyClick(e->Text1, Qt::Key_Return);
    QTest::keyClick(e->Text1, Qt::Key_Enter, Qt::ShiftModifier);
    EXPECT_EQ(e->Text1->toPlainText(), "<b>青りんご");
    // Only Command1 writes back, and written must hold exactly one control.
    e->Command1->click();
    expect_closed(e);
    EXPECT_EQ(opener.fields["Text2"]->text(), "<b>青りんご");
    EXPECT_EQ(opener.written, QStringList{"Text2"});
}

TEST_F(HelperWindows, HelpIsShownAsWrittenAndClearOfTheBorder) {
    // Only the window's own look is read from the pixels: is a row or column of
    // the label's inside free of text?
    auto blank = [](const QImage& image, QRect area) {
        // The background is read one pixel inside the label, past its one-pixel frame. An area is
        // blank only if every pixel in it matches that colour.
        const QRgb back = image.pixel(1, 1);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixel(x, y) != back) return false;
        return true;
    };
    for (const FieldTitle& f : field_titles()) {
        // utf16() yields ushort units, so they are reinterpreted as char16_t to reuse open's title
        // parameter.
        Kakudai_Input* e = open(reinterpret_cast<const char16_t*>(f.title.utf16()), QString());
        // The help text must be shown unchanged and as plain text, so a tag such as <m> in it is
        // not taken as markup.
        EXPECT_EQ(e->Label3->text(), f.help);
        EXPECT_EQ(e->Label3->textFormat(), Qt::PlainText);
        const QImage shown = e->Label3->grab().toImage();
        const int w = shown.width(), h = shown.height();
        // Nothing touches the bottom border, five lines or fewer.
        EXPECT_TRUE(blank(shown, QRect(1, h - 3, w - 2, 2))) << f.title.toStdString();
        if (f.help.contains(u"\r　<m>")) {
            // The last line opens with a full-width blank: its first em stays empty.
            const int pitch = e->Label3->line_pitch();
            // Checks one line pitch square at the start of the last line, stepped up one pitch
            // from the bottom inset. The square to its right must hold ink, which shows the blank
            // comes from the full-width space and not from an empty line.
            EXPECT_TRUE(blank(shown, QRect(1, h - 2 - pitch, pitch, pitch)));
            EXPECT_FALSE(blank(shown, QRect(pitch + 1, h - 2 - pitch, pitch, pitch)));
        }
        // Each editor is closed and events processed before the next title opens.
        e->close();
        QApplication::processEvents();
    }
}

TEST_F(HelperWindows, CancelAndTheCloseBoxLeaveTheField) {
    // Runs once with Command2 and once with the close box; written stays empty across both passes.
    for (bool close_box : {false, true}) {
        Kakudai_Input* e = open(u"保存方法の登録", "常温");
        QTest::keyClicks(e->Text1, "abc");
        if (close_box)
            e->close();
        else
            e->Command2->click();
        expect_closed(e);
        EXPECT_EQ(opener.fields["Text7"]->text(), "常温");
    }
    EXPECT_TRUE(opener.written.isEmpty());
}

TEST_F(HelperWindows, HeadTagOptionsEditTheTextAndFollowTyping) {
    Kakudai_Input* e = open(u"予備欄１の登録", "<B>abc");
    // Opening ignores the upper-case <B>, so Option5, the option that clears tags, starts checked.
    EXPECT_TRUE(e->Option5->isChecked());
    // Typing re-judges the text and matches either case, so the same <B> now checks Option3.
    QTest::keyClick(e->Text1, Qt::Key_X);
    EXPECT_TRUE(e->Option3->isChecked());
    // Option2 replaces the existing <B> with <d>, rather than adding a second tag.
    e->Option2->click();
    EXPECT_EQ(e->Text1->toPlainText(), "<d>abcx");
    e->Option2->click();  // choosing it again runs the edit again, which changes nothing
    EXPECT_EQ(e->Text1->toPlainText(), "<d>abcx");
    // Option5 clears the head tag and stays checked.
    e->Option5->click();
    EXPECT_EQ(e->Text1->toPlainText(), "abcx");
    EXPECT_TRUE(e->Option5->isChecked());

    // Text the input method commits is judged like typed text.
    e->Text1->setPlainText("<w");
    e->Text1->set_caret(2);
    // Builds a commit-only input method event at caret 2, so > completes <w> and checks Option4.
    QInputMethodEvent commit;
    commit.setCommitString(">");
    QApplication::sendEvent(e->Text1, &commit);
    EXPECT_EQ(e->Text1->toPlainText(), "<w>");
    EXPECT_TRUE(e->Option4->isChecked());
}

TEST_F(HelperWindows, PastedLineBreaksNeverReachTheField) {
    Kakudai_Input* e = open(u"名称の登録", "名称:");
    QApplication::clipboard()->setText(QString::fromUtf16(u"チョコ\r\nクッキー\u2028です"));
    e->Text1->set_caret(3);
    // Pasting removes CRLF and U+2028 before inserting at caret 3, after 名称:.
    e->Text1->paste();
    EXPECT_EQ(e->Text1->toPlainText(), "名称:チョコクッキーです");
    e->Text1->setPlainText("a\nb");  // however it got there
    // Write-back strips line breaks again, so text set directly still reaches Text3 as one line.
    e->Command1->click();
    EXPECT_EQ(opener.fields["Text3"]->text(), "ab");
}

TEST_F(HelperWindows, PresetButtonsShowTheFieldsLine) {
    // The file is written in CP932. Each line is a title followed by its slots, separated by
    // commas. 品名 has five empty slots, 保存方法 has three filled and two empty, and 名称 stops after two
    // slots at the end of the file.
    folder.write(frame::kPresetStringsFile,
                 platform::to_cp932(
                     "品名の登録,,,,,\r\n保存方法の登録,高温・多湿・直射日光を避け、常温にて保存して下さい,"
                     "要 冷 蔵,<kanma>x,,\r\n名称の登録,a,b"));
    Kakudai_Input* e = open(u"保存方法の登録", "保存方法:abc");
    // Captions drop spaces (要 冷 蔵 becomes 要冷蔵) and show <kanma> as a comma. An empty slot shows
    // 未設定 and is disabled.
    EXPECT_EQ(captions(e), (QStringList{"+｢高温・多湿・直射日光｣を左枠へ表示", "+｢要冷蔵｣を左枠へ表示",
                                        "+｢,x｣を左枠へ表示", "-未設定", "-未設定"}));
    // Selects the last two characters, bc, so the preset replaces them.
    e->Text1->moveCursor(QTextCursor::End);
    e->Text1->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
    e->Text1->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
    // The raw slot text is inserted with its spaces kept. The caret is 6 + 5 = 11: six characters
    // before the selection plus the five of 要 冷 蔵.
    e->Command4[1]->click();
    EXPECT_EQ(e->Text1->toPlainText(), "保存方法:a要 冷 蔵");
    EXPECT_EQ(e->Text1->caret(), 11);
    e->close();

    // Editors opened here are left open and are deleted by TearDown.
    EXPECT_EQ(captions(open(u"品名の登録", "")), QStringList(5, "-未設定"));
    // A line cut short by the end of the file: the slots it lacks stay unused.
    EXPECT_EQ(captions(open(u"名称の登録", "")),
              (QStringList{"+｢a｣を左枠へ表示", "+｢b｣を左枠へ表示", "-未使用", "-未使用", "-未使用"}));
    // With no preset file, every slot shows 未使用 and is disabled.
    QFile::remove(folder.path(frame::kPresetStringsFile));
    EXPECT_EQ(captions(open(u"予備欄１の登録", "")), QStringList(5, "-未使用"));
}

TEST_F(HelperWindows, PresetWindowStoresASlotAndTheEditorShowsIt) {
    frame::ensure_preset_strings_file();
    // ensure_preset_strings_file supplies this field's default slots: slot 0 is filled and slot 3
    // is empty, as the next checks show.
    Kakudai_Input* e = open(u"予備欄２の登録", "賞味期限内に, お召し上がり下さい");
    e->Command3->click();
    Mojiretsu_Write* w = shown_window<Mojiretsu_Write>();
    ASSERT_NE(w, nullptr);
    // The preset window disables the editor beneath it and starts with the editor's text in its
    // box.
    EXPECT_FALSE(e->isEnabled());
    EXPECT_EQ(w->Label1->text(), "「予備欄２の登録」用の文字列登録");
    EXPECT_EQ(w->Text1->toPlainText(), "賞味期限内に, お召し上がり下さい");
    EXPECT_EQ(w->Label2[0]->text(), "加熱調理の必要性:加熱して下さい");
    EXPECT_FALSE(grey(w, 0));
    EXPECT_TRUE(grey(w, 3));

    // Command2[3] stores the box into slot 3, which stops its grey.
    w->Command2[3]->click();
    EXPECT_FALSE(grey(w, 3));
    w->Command3[1]->click();  // "編集" copies a slot into the box, "ここへ登録" stores it elsewhere
    EXPECT_EQ(w->Text1->toPlainText(), "採取海域：");
    w->Command2[4]->click();
    // Return in the box adds no line break.
    QTest::keyClick(w->Text1, Qt::Key_Return);
    EXPECT_EQ(w->Text1->toPlainText(), "採取海域：");
    w->Text1->clear();
    w->Command2[0]->click();  // an empty box empties the slot
    EXPECT_TRUE(grey(w, 0));
    // The slots are read back from the file, so these checks cover what was written to disk and
    // not just what the window shows.
    const auto stored = read_field_presets("予備欄２の登録", TitleMatch::Equal);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, (PresetSlots{"", "採取海域：", "使用上の注意：賞味期限内にお召し上がりください。",
                                    "賞味期限内に, お召し上がり下さい", "採取海域："}));

    w->close();  // the close box, as "前のウインドウに戻る"
    QApplication::processEvents();
    // Closing the preset window re-enables only the editor, and the editor's captions are rebuilt
    // from the newly stored slots. Slot 3 is cut to ten characters after its space is dropped.
    EXPECT_TRUE(e->isEnabled());
    EXPECT_FALSE(opener.isEnabled());
    EXPECT_EQ(captions(e),
              (QStringList{"-未設定", "+｢採取海域：｣を左枠へ表示", "+｢使用上の注意：賞味期｣を左枠へ表示",
                           "+｢賞味期限内に,お召し｣を左枠へ表示", "+｢採取海域：｣を左枠へ表示"}));
    e->Command2->click();
    expect_closed(e);
}

TEST_F(HelperWindows, PresetWindowOpensInItsEditBoxAndStoresNothingOnEnter) {
    frame::ensure_preset_strings_file();
    // The file bytes are taken before the window opens and compared after Return and Space reach
    // the box.
    const QByteArray before = folder.read(QStringLiteral("文字列情報.tsv"));
    Kakudai_Input* e = open(u"品名の登録", "品名:りんご");
    e->Command3->click();
    Mojiretsu_Write* w = shown_window<Mojiretsu_Write>();
    ASSERT_NE(w, nullptr);
    // The preset window is activated and events processed so focus settles in its box before the
    // keys are sent.
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w->Text1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(folder.read(QStringLiteral("文字列情報.tsv")), before);
    w->close();
    e->close();
    QApplication::processEvents();
}

TEST_F(HelperWindows, APresetThatCannotBeStoredIsReported) {
    // A folder with the preset file's name makes storing fail.
    ASSERT_TRUE(QDir().mkdir(folder.path(frame::kPresetStringsFile)));
    Kakudai_Input* e = open(u"品名の登録", "x");
    e->Command3->click();
    QPointer<Mojiretsu_Write> w = shown_window<Mojiretsu_Write>();
    w->Command2[2]->click();
    // The failure is reported, and the slot's label stays empty.
    EXPECT_EQ(messages.shown, QStringList{"文字列情報ファイルへの登録に失敗しました"});
    EXPECT_EQ(w->Label2[2]->text(), "");
    // Closing the editor must also leave the preset window closed or hidden; QPointer allows for
    // it having been deleted.
    e->close();
    expect_closed(e);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
}

class Calculator : public HelperWindows {
  protected:
    // The calculator is activated and focused because the tests below depend on which widget has
    // focus.
    void SetUp() override {
        calc = open_instore_calculator(opener);
        calc->activateWindow();
        QApplication::setActiveWindow(calc);
        EXPECT_FALSE(opener.isEnabled());
        calc->Text1->setFocus();
    }
    // Gives the text colour as #rrggbb so it can be compared with a string.
    QString colour(QWidget* w) { return w->palette().color(QPalette::WindowText).name(); }
    NONPLU* calc = nullptr;
};

TEST_F(Calculator, CountersCutAndKeepDigitsOnly) {
    // The label shown at opening has no trailing space, while every update after typing adds one.
    EXPECT_EQ(calc->Label2->text(), "(0/2桁)");
    type(calc->Text1, "1");
    EXPECT_EQ(calc->Label2->text(), "(1/2桁) ");
    EXPECT_EQ(colour(calc->Label2), "#000000");
    // The full-width ２ and the letter are dropped, and 3 is the second digit, so a later 4 has no
    // room.
    type(calc->Text1, "a２3");  // only digits go in; a third one is cut away
    EXPECT_EQ(calc->Text1->text(), "13");
    type(calc->Text1, "4");
    EXPECT_EQ(calc->Text1->text(), "13");
    EXPECT_EQ(calc->Label2->text(), "(2/2桁) ");
    // A full field turns both its counter and its text blue.
    EXPECT_EQ(colour(calc->Label2), "#0000ff");
    EXPECT_EQ(colour(calc->Text1), "#0000ff");

    QApplication::clipboard()->setText("9-87 6x54");
    calc->Text2->setFocus();
    calc->Text2->paste();
    // Pasting keeps only digits: 9,8,7,6,5,4 is six digits, cut to the field's five.
    EXPECT_EQ(calc->Text2->text(), "98765");
    EXPECT_EQ(calc->Label4->text(), "(5/5桁) ");
    QTest::keyClick(calc->Text2, Qt::Key_Delete);  // Delete still deletes in a digit field
    calc->Text2->setCursorPosition(0);
    QTest::keyClick(calc->Text2, Qt::Key_Delete);
    EXPECT_EQ(calc->Text2->text(), "8765");
}

// Return pads the empty two-digit field to 00 and moves focus to the next field.
TEST_F(Calculator, EnterMovesOnAndLeavingAFieldZeroFillsIt) {
    QTest::keyClick(calc->Text1, Qt::Key_Return);
    EXPECT_EQ(calc->Text1->text(), "00");
    EXPECT_EQ(calc->Label2->text(), "(2/2桁) ");
    EXPECT_EQ(QApplication::focusWidget(), calc->Text2);
    type(calc->Text2, "123");
    QTest::keyClick(calc->Text2, Qt::Key_Enter);
    EXPECT_EQ(calc->Text2->text(), "00123");
    type(calc->Text3, "298");
    QTest::keyClick(calc->Text3, Qt::Key_Return);
    EXPECT_EQ(calc->Text3->text(), "0298");
    EXPECT_EQ(QApplication::focusWidget(), calc->Command2);
    QTest::keyClick(calc->Command2, Qt::Key_Return);  // Enter presses the focused button
    // The code is made of 00, then 00123, then the price check digit 1, then 0298, then a last
    // check digit 8.
    EXPECT_EQ(calc->Text4->text(), "0000123102988");
    EXPECT_EQ(QApplication::focusWidget(), calc->Command1);
}

// A three-digit price is rejected with a message box, and no code is shown.
TEST_F(Calculator, HandsBackOnlyACodeComputedFromTheCurrentInputs) {
    calc->Text1->setText("02");
    calc->Text2->setText("12345");
    calc->Text3->setText("29");
    calc->compute_nonplu_barcode();
    EXPECT_EQ(messages.shown,
              QStringList{"入力されたコードや価格に異常があります。\rコードや価格を再度確認して下さい"});
    EXPECT_EQ(messages.titles, QStringList{"入力されたデータが異常です"});
    EXPECT_EQ(calc->Text4->text(), "");
    calc->Text3->setText("0298");
    calc->compute_nonplu_barcode();
    EXPECT_EQ(calc->Text4->text(), "0212345102985");
    // Editing any input empties the computed code, so Command1 finds no code, reports it, and the
    // calculator stays open.
    calc->Text1->setText("03");  // any edit empties the code
    EXPECT_EQ(calc->Text4->text(), "");
    calc->Command1->click();
    EXPECT_EQ(messages.shown.last(), "バーコードが算出されていません");
    EXPECT_EQ(messages.titles.last(), "エラー");
    EXPECT_TRUE(calc->isVisible());
    EXPECT_FALSE(opener.isEnabled());

    // Recomputing with the restored input lets Command1 hand the code back once and close.
    calc->Text1->setText("02");
    calc->Command2->click();
    calc->Command1->click();
    expect_closed(calc);
    EXPECT_EQ(opener.handed_back, QStringList{"0212345102985"});
    EXPECT_EQ(opener.Text12->text(), "0212345102985");
}

TEST_F(Calculator, TheCloseBoxLeavesTheBarcodeField) {
    calc->Text1->setText("02");
    calc->Text2->setText("12345");
    calc->Text3->setText("0298");
    calc->compute_nonplu_barcode();
    // The close box hands nothing back, even though a code was computed.
    calc->close();
    expect_closed(calc);
    EXPECT_EQ(opener.Text12->text(), "4901234567894");
    EXPECT_TRUE(opener.handed_back.isEmpty());
}

}  // namespace
}  // namespace editor
