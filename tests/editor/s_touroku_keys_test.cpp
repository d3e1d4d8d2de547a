/*
 * Exercises the registration window's keyboard handling through the RegistrationTest fixture. It
 * covers the Enter and Tab focus chain, padding and loading of the number, the question before a
 * key deletes a colon separator, Shift+Delete and the clipboard, caret placement, fields that take
 * digits only, and the barcode check digit when focus leaves. Each test opens the window with
 * open(), drives it with QTest key, mouse and focus events, and then checks focus, field text and
 * what the fixture's messages and confirms recorders collected. Replies to dialogs are queued in
 * messages.answers or confirms.on_ask before the key that raises them is sent.
 */
#include <QClipboard>

#include "s_touroku_fixture.h"

namespace {

using editor::S_Touroku;

// Sends Return to whichever widget has focus and returns the widget focused afterwards, so one
// step of the Enter chain can be checked in a single expression.
QWidget* press_enter() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    return QApplication::focusWidget();
}

TEST_F(RegistrationTest, TheNumberIsSelectedWhenTheWindowOpens) {
    // The header goes through CP932 and back, as a stored file's would. With 0005 the highest
    // stored number, the window proposes 0006.
    write_products({platform::from_cp932(platform::to_cp932(store::ProductFileHeader)),
                    "0005\t品名:みかん\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t65×45(タテ)\txxxxxxxxxxx\t"});
    S_Touroku& w = open();
    ASSERT_EQ(QApplication::focusWidget(), w.Text1);
    // The number field opens focused with all of its text selected, so the typed "5" replaces it.
    // Enter then pads the number to 0005 and loads that stored product.
    EXPECT_EQ(w.Text1->selectedText(), "0006");
    QTest::keyClicks(QApplication::focusWidget(), "5");
    EXPECT_EQ(press_enter(), w.Text2);
    EXPECT_EQ(w.Text1->text(), "0005");
    EXPECT_EQ(w.Text2->text(), "品名:みかん");
}

TEST_F(RegistrationTest, EnterRunsDownTheFormAndSkipsTheSmallLabelsLockedFields) {
    S_Touroku& w = open();
    // The stops expected from Text2 onward. Text10 never takes focus, and after Text14 focus ends
    // on Command3.
    const std::vector<QWidget*> order{w.Text3,  w.Text4,  w.Text5,  w.Combo1, w.Combo2,  w.Combo6, w.Text6,
                                      w.Combo5, w.Text7,  w.Text15, w.Text16, w.Text8,   w.Text9,  w.Text11,
                                      w.Text12, w.Combo4, w.Text13, w.Text14, w.Command3};
    w.Text2->setFocus(Qt::TabFocusReason);
    for (QWidget* next : order) EXPECT_EQ(press_enter(), next) << next->objectName().toStdString();
    // Enter in these fields moves focus and inserts nothing.
    EXPECT_EQ(w.Text4->text(), "原材料名:");  // no line break went in
    EXPECT_EQ(w.Text8->text(), "製造者:");

    // activated is emitted by hand because setCurrentIndex does not emit it, and the format switch
    // listens to activated. In this format the fields after Text8 are locked, so Enter and Tab
    // both jump from Text8 to Command3.
    w.Combo7->setCurrentIndex(2);
    emit w.Combo7->activated(2);
    w.Text8->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(press_enter(), w.Command3);
    w.Text8->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.Text8, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.Command3);
}

TEST_F(RegistrationTest, EnterInTheNumberMovesOnThenLoads) {
    write_products({platform::from_cp932(platform::to_cp932(store::ProductFileHeader)),
                    "0007\t品名:みかん\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t65×45(タテ)\txxxxxxxxxxx\t"});
    S_Touroku& w = open();
    w.Text1->setFocus(Qt::TabFocusReason);
    w.Text1->selectAll();
    QTest::keyClicks(w.Text1, "7a");
    // The number field drops the letter, so only "7" is kept.
    EXPECT_EQ(w.Text1->text(), "7");
    EXPECT_EQ(press_enter(), w.Text2);
    EXPECT_EQ(w.Text1->text(), "0007");
    EXPECT_EQ(w.Text2->text(), "品名:みかん");

    // A number no product has keeps what the fields show.
    w.Text3->setText("名称:そのまま");
    w.Text1->setFocus(Qt::TabFocusReason);
    // No product has 12, so the number is still padded on leaving but Text3 keeps its edited text.
    w.Text1->setText("12");
    EXPECT_EQ(press_enter(), w.Text2);
    EXPECT_EQ(w.Text1->text(), "0012");
    EXPECT_EQ(w.Text3->text(), "名称:そのまま");
}

TEST_F(RegistrationTest, SeparatorGuardAsksBeforeAKeyRemovesAColon) {
    S_Touroku& w = open();
    const QString text = QStringLiteral("品名:りんご");
    // caret is the cursor position, or the selection start when selection (a length) is nonzero.
    // asked says whether the question must appear, answer is the scripted reply, and left is the
    // text expected afterwards. In "品名:りんご" the colon sits at index 2, so Delete at 2 or Backspace
    // at 3 would remove it and asks. Delete at 3 takes り silently, and a selection from 1 of
    // length 3 covers the colon and asks.
    struct Case {
        int caret, selection;
        int key;
        Qt::KeyboardModifiers mods;
        bool asked;
        bool answer;
        const char16_t* left;
    } cases[] = {
        {2, 0, Qt::Key_Delete, Qt::NoModifier, true, false, u"品名:りんご"},
        {2, 0, Qt::Key_Delete, Qt::NoModifier, true, true, u"品名りんご"},
        {3, 0, Qt::Key_Delete, Qt::NoModifier, false, true, u"品名:んご"},
        {3, 0, Qt::Key_Backspace, Qt::NoModifier, true, false, u"品名:りんご"},
        {2, 0, Qt::Key_Backspace, Qt::NoModifier, false, true, u"品:りんご"},
        {1, 3, Qt::Key_Backspace, Qt::NoModifier, true, false, u"品名:りんご"},
        {3, 2, Qt::Key_Delete, Qt::NoModifier, false, true, u"品名:ご"},
        {6, 0, Qt::Key_Delete, Qt::NoModifier, false, true, u"品名:りんご"},
        {0, 0, Qt::Key_Backspace, Qt::NoModifier, false, true, u"品名:りんご"},
        {1, 3, Qt::Key_Delete, Qt::ShiftModifier, true, false, u"品名:りんご"},
        // The word deletions ask only when the word they take holds the colon.
        {3, 0, Qt::Key_Backspace, Qt::ControlModifier, true, false, u"品名:りんご"},
        {6, 0, Qt::Key_Backspace, Qt::ControlModifier, false, true, u"品名:"},
        {2, 0, Qt::Key_Delete, Qt::ControlModifier, true, true, u"品名りんご"},
    };
    w.Text2->setFocus(Qt::TabFocusReason);
    // Each case restores the text, the caret and the message log, so no case depends on the one
    // before it.
    for (const Case& c : cases) {
        w.Text2->setText(text);
        if (c.selection)
            w.Text2->setSelection(c.caret, c.selection);
        else
            w.Text2->setCursorPosition(c.caret);
        messages.shown.clear();
        // The single queued answer is what the question dialog returns, true meaning the deletion
        // goes ahead.
        messages.answers = {c.answer};
        QTest::keyClick(w.Text2, static_cast<Qt::Key>(c.key), c.mods);
        EXPECT_EQ(messages.shown.size(), c.asked ? 1 : 0) << c.caret << " key " << c.key;
        if (c.asked) {
            EXPECT_EQ(messages.shown[0], editor::kSeparatorQuestion);
            EXPECT_EQ(messages.titles[0], "ぱるもか");
        }
        EXPECT_EQ(w.Text2->text(), QString::fromUtf16(c.left)) << c.caret << " key " << c.key;
        // A refused key must leave the caret where it was. This is checked only without a
        // selection, because setSelection places the caret at the selection's end.
        if (c.asked && !c.answer && !c.selection) {
            EXPECT_EQ(w.Text2->cursorPosition(), c.caret);
        }
        // The dialog must hand focus back to the field it interrupted.
        EXPECT_EQ(QApplication::focusWidget(), w.Text2);
    }

    // The multi-line fields, the expiry title and a time of day in the remarks are guarded too.
    for (QWidget* field : {static_cast<QWidget*>(w.Text4), static_cast<QWidget*>(w.Combo2->lineEdit()),
                           static_cast<QWidget*>(w.Text11)}) {
        field->setFocus(Qt::TabFocusReason);
        if (auto* box = qobject_cast<editor::EntryText*>(field)) {
            box->setText("原材料名:小麦");
            QTextCursor c = box->textCursor();
            c.setPosition(4);
            box->setTextCursor(c);
        } else {
            auto* line = static_cast<QLineEdit*>(field);
            line->setText("12：30");
            line->setCursorPosition(2);
        }
        messages.shown.clear();
        messages.answers = {false};
        QTest::keyClick(field, Qt::Key_Delete);
        EXPECT_EQ(messages.shown.size(), 1) << field->metaObject()->className();
    }
    EXPECT_EQ(w.Text4->text(), "原材料名:小麦");
    EXPECT_EQ(w.Text11->text(), "12：30");

    // Typing over a selected colon asks nothing.
    w.Text2->setText(text);
    w.Text2->setFocus(Qt::TabFocusReason);
    w.Text2->setSelection(2, 1);
    messages.shown.clear();
    QTest::keyClicks(w.Text2, "x");
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(w.Text2->text(), "品名xりんご");
}

TEST_F(RegistrationTest, ShiftDeleteAnsweredNoLeavesTheClipboard) {
    S_Touroku& w = open();
    // QWidget has no text(), so the lambda reads the text from whichever of the two concrete
    // fields is under test.
    auto text_of_field = [&](QWidget* field) { return field == w.Text2 ? w.Text2->text() : w.Text4->text(); };
    for (QWidget* field : {static_cast<QWidget*>(w.Text2), static_cast<QWidget*>(w.Text4)}) {
        field->setFocus(Qt::TabFocusReason);
        if (auto* box = qobject_cast<editor::EntryText*>(field)) {
            box->setText("品名:りんご");
            QTextCursor c = box->textCursor();
            c.setPosition(1);
            c.setPosition(4, QTextCursor::KeepAnchor);
            box->setTextCursor(c);
        } else {
            w.Text2->setText("品名:りんご");
            w.Text2->setSelection(1, 3);
        }
        // The clipboard is seeded with a known value, so any cut made despite the No answer shows
        // up as a changed clipboard.
        QApplication::clipboard()->setText("そのまま");
        messages.shown.clear();
        messages.answers = {false};
        QTest::keyClick(field, Qt::Key_Delete, Qt::ShiftModifier);
        EXPECT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(QApplication::clipboard()->text(), "そのまま") << field->objectName().toStdString();
        EXPECT_EQ(text_of_field(field), "品名:りんご");

        // Yes cuts the selection, as the key does.
        messages.answers = {true};
        QTest::keyClick(field, Qt::Key_Delete, Qt::ShiftModifier);
        // The selection from index 1, three characters long, is "名:り". Cutting it leaves "品んご".
        EXPECT_EQ(QApplication::clipboard()->text(), "名:り");
        EXPECT_EQ(text_of_field(field), "品んご");
    }
}

TEST_F(RegistrationTest, CaretGoesAfterAnEndingSeparator) {
    S_Touroku& w = open();
    w.Text3->setFocus(Qt::TabFocusReason);
    // The caret is moved to 0 while Text2 lacks focus. The check below then shows that gaining
    // focus moves the caret past "品名:", to 3.
    w.Text2->setCursorPosition(0);
    w.Text2->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.Text2->cursorPosition(), 3);
    EXPECT_FALSE(w.Text2->hasSelectedText());
    // A product name that goes on keeps the caret where it was, and Tab selects nothing.
    w.Text3->setText("名称:ジャム");
    // Text3 holds more than its caption, so gaining focus must keep the caret at 1 and select
    // nothing.
    w.Text3->setCursorPosition(1);
    w.Text2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.Text2, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.Text3);
    EXPECT_EQ(w.Text3->cursorPosition(), 1);
    EXPECT_FALSE(w.Text3->hasSelectedText());
}

TEST_F(RegistrationTest, DigitFieldsKeepDigitsAndDeleteStillWorks) {
    S_Touroku& w = open();
    w.Text12->setFocus(Qt::TabFocusReason);
    // Only digits get in: "49a0 1-2" keeps 4, 9, 0, 1, 2.
    QTest::keyClicks(w.Text12, "49a0 1-2");
    EXPECT_EQ(w.Text12->text(), "49012");
    w.Text12->setCursorPosition(0);
    QTest::keyClick(w.Text12, Qt::Key_Delete);
    EXPECT_EQ(w.Text12->text(), "9012");
    QTest::keyClick(w.Text12, Qt::Key_End);
    QTest::keyClick(w.Text12, Qt::Key_Backspace);
    EXPECT_EQ(w.Text12->text(), "901");

    // Pasted text is cleaned and cut like typed text, the caret after what was kept.
    w.Text12->clear();
    // Cleaning keeps the 16 digits 4901234567890123. The cut to 13 leaves 4901234567890, with the
    // caret at 13 and the counter full, so a further "5" is refused.
    QApplication::clipboard()->setText("49-0123 4567890123");
    w.Text12->paste();
    EXPECT_EQ(w.Text12->text(), "4901234567890");
    EXPECT_EQ(w.Text12->cursorPosition(), 13);
    EXPECT_EQ(w.Label30->text(), "(13/13) ");
    QTest::keyClicks(w.Text12, "5");
    EXPECT_EQ(w.Text12->text(), "4901234567890");

    w.Text6->setFocus(Qt::TabFocusReason);
    // Text6 keeps digits and a dot. Leaving it with ".5" adds the leading zero, giving "0.5".
    QTest::keyClicks(w.Text6, "1x .-5");
    EXPECT_EQ(w.Text6->text(), "1.5");
    w.Text6->setCursorPosition(0);
    QTest::keyClick(w.Text6, Qt::Key_Delete);
    EXPECT_EQ(w.Text6->text(), ".5");
    QTest::keyClick(w.Text6, Qt::Key_Tab);
    EXPECT_EQ(w.Text6->text(), "0.5");

    w.Text1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.Text1->selectedText(), "0001");
    w.Text1->setCursorPosition(0);
    QTest::keyClick(w.Text1, Qt::Key_Delete);
    EXPECT_EQ(w.Text1->text(), "001");
    // Pasting "2.5" over the selected number and then leaving the field ends at 0002.
    QApplication::clipboard()->setText("2.5");
    w.Text1->selectAll();
    w.Text1->paste();
    w.Text2->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.Text1->text(), "0002");
    // Input methods are switched off for the three digit fields, so composed text cannot get
    // around the key filter. Text2 keeps them.
    for (QWidget* f :
         {static_cast<QWidget*>(w.Text1), static_cast<QWidget*>(w.Text6), static_cast<QWidget*>(w.Text12)})
        EXPECT_FALSE(f->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(w.Text2->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST_F(RegistrationTest, LeavingTheBarcodeCompletesOrChecksItsDigit) {
    S_Touroku& w = open();
    w.Text12->setFocus(Qt::TabFocusReason);
    // The 12 digits get the check digit on leaving. Odd positions 4+0+2+4+6+8 = 24, even positions
    // (9+1+3+5+7+9)×3 = 102, and 126 leaves 6, so the digit is 10−6 = 4.
    QTest::keyClicks(w.Text12, "490123456789");
    w.Combo4->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.Text12->text(), "4901234567894");
    ASSERT_EQ(confirms.requests.size(), 1u);
    EXPECT_EQ(confirms.keys[0], "s_touroku");
    EXPECT_EQ(confirms.requests[0].first_line, "バーコードの13桁目のチェック");
    EXPECT_EQ(confirms.requests[0].last_line, "ディジットを自動計算しました");
    EXPECT_TRUE(confirms.requests[0].middle_line.isEmpty());
    EXPECT_FALSE(confirms.requests[0].question);
    EXPECT_EQ(confirms.requests[0].no_caption, "了解");
    EXPECT_EQ(w.Label30->text(), "(13/13) ");

    // Entering and leaving again with the barcode unchanged raises no second notice.
    w.Text12->setFocus(Qt::TabFocusReason);
    w.Combo4->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(confirms.requests.size(), 1u);

    // A full 13 digits with a wrong last digit is only warned about. The warning suggests 4, and
    // the text stays as typed.
    w.Text12->setText("4901234567890");
    w.Text12->setFocus(Qt::TabFocusReason);
    w.Combo4->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(confirms.requests.size(), 2u);
    EXPECT_EQ(confirms.requests[1].last_line, "この場合「4」かと思われます");
    EXPECT_EQ(w.Text12->text(), "4901234567890");
}

TEST_F(RegistrationTest, NoSaveRunsInsideANoticesWait) {
    S_Touroku& w = open();
    w.Text12->setText("4901234567890");
    // The save button is pressed while the wrong-digit warning still waits.
    confirms.on_ask = [&] {
        confirms.on_ask = nullptr;
        w.Command1->click();
    };
    w.Text12->setFocus(Qt::TabFocusReason);
    w.Command1->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(confirms.requests.size(), 1u);
    EXPECT_EQ(confirms.requests[0].first_line, "13桁目のﾁｪｯｸﾃﾞｨｼﾞｯﾄが異常です");
    // The list stays empty, which proves the click made during the wait saved nothing.
    EXPECT_EQ(w.List1->count(), 0);
    w.Command1->click();
    ASSERT_EQ(confirms.requests.size(), 2u);
    EXPECT_EQ(confirms.requests[1].middle_line, "新規保存しました");
}

}  // namespace
