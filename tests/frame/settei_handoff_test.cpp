/*
 * Tests how the settings window Settei hands work to the paper list window Yousi_Set and to the
 * printer family question P_Select, and takes their answers back. The fixture installs two fake
 * queues, writes settings for printer "Label", paper 0514 and portrait offset 1700, and then shows
 * Settei. While the list is open, Settei and its list button stay disabled until the list closes
 * by a choice, a clear, a cancel or the close box. expect_restored checks that state after pending
 * events have run. Family questions are answered from a zero-delay timer, because the pick that
 * raises them waits for the answer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <optional>

#include "frame/kakunin.h"
#include "frame/p_select.h"
#include "frame/screen_flow.h"
#include "frame/settei.h"
#include "frame/work_bar.h"
#include "frame/yousi_set.h"
#include "support/combo_input.h"
#include "support/printer_fake.h"
#include "support/scripted_messages.h"
#include "support/shown_window.h"
#include "support/temp_dir.h"

namespace frame {
namespace {

using print::fake_medium;
using print::fake_queue;

class HandoffTest : public ::testing::Test {
  protected:
    void SetUp() override {
        printers = print::FakePrinters::create({
            fake_queue(
                "Label", 203,
                {fake_medium("c65x45", 65, 45), fake_medium("c40x28", 40, 28), fake_medium("a6", 105, 148)}),
            fake_queue("TEC R12", 305, {fake_medium("c65x45", 65, 45)}),
        });
        // TearDown deletes every window before it resets this, so no window asks for a session
        // after the fake printers are gone.
        sessions.emplace(printers->factory());
        settings::UserSettings s;
        s.printer_name = "Label";
        s.paper_number = "0514";
        s.portrait_offset_x = "1700";
        ASSERT_TRUE(settings::write_settings(s));
        window = new Settei;
        window->show();
    }
    void TearDown() override {
        // List and question windows left open by a test are top-level, so they are deleted here to
        // keep them out of the next test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Yousi_Set*>(w) || qobject_cast<P_Select*>(w)) delete w;
        delete window;
        sessions.reset();
    }

    // Returns the shown list, or null together with a failed expectation if open_paper_list showed
    // no list.
    Yousi_Set* open_list() {
        window->open_paper_list();
        Yousi_Set* list = shown_window<Yousi_Set>();
        EXPECT_NE(list, nullptr);
        return list;
    }

    void expect_restored() {
        // The window is restored after the list closes, which happens through events, so those
        // events run before the checks.
        QApplication::processEvents();
        EXPECT_TRUE(window->isEnabled());
        EXPECT_TRUE(window->Command4->isEnabled());
        EXPECT_EQ(window->Command4->text(), "登録用紙の一覧を表示");
        EXPECT_FALSE(shown_window<Yousi_Set>());
    }

    // Finds the row by its number prefix and gives -1 when no entry starts with that number.
    int row_of(Yousi_Set* list, const QString& number) {
        for (int i = 0; i < list->List1->count(); ++i)
            if (list->List1->item(i)->text().startsWith(number)) return i;
        return -1;
    }

    WorkingFolder folder;
    ScriptedMessages messages;
    RecordingEnder ender;
    std::shared_ptr<print::FakePrinters> printers;
    std::optional<print::SessionsInPlace> sessions;
    QPointer<Settei> window;
};

TEST_F(HandoffTest, PaperListShowsTheChosenPrintersPapersAndWaitsDisabled) {
    Yousi_Set* list = open_list();
    EXPECT_EQ(list->windowTitle(), "用紙の選択");
    EXPECT_EQ(list->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(list->Label3->text(), "Labelに登録されている用紙一覧");
    QStringList entries;
    for (int i = 0; i < list->List1->count(); ++i) entries << list->List1->item(i)->text();
    // All three media of "Label" appear in number order, each with its four-digit number.
    EXPECT_EQ(entries,
              (QStringList{"0070:105mmx148mmラベル ", "0256:65mmx45mmラベル ", "0513:40mmx28mmラベル "}));
    EXPECT_FALSE(window->isEnabled());
    EXPECT_FALSE(window->Command4->isEnabled());
    // While the list is open, the list button is disabled and shows a wait caption.
    EXPECT_EQ(window->Command4->text(), "少々お待ち下さい");
    // Listing used a session of its own and no WorkBar outlives it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* bar = qobject_cast<WorkBar*>(w)) {
            EXPECT_FALSE(bar->isVisible());
        }
}

TEST_F(HandoffTest, ChoosingAnEntryHandsItsNumberBack) {
    Yousi_Set* list = open_list();
    list->List1->setCurrentRow(row_of(list, "0256"));
    QTest::mouseClick(list->Command1, Qt::LeftButton);
    EXPECT_EQ(window->Label14->text(), "0256");
    expect_restored();
}

TEST_F(HandoffTest, DoubleClickChoosesToo) {
    Yousi_Set* list = open_list();
    QListWidgetItem* item = list->List1->item(row_of(list, "0070"));
    list->List1->setCurrentItem(item);
    // The signal is emitted directly, which gives the handler the same item a real double click
    // would.
    emit list->List1->itemDoubleClicked(item);
    EXPECT_EQ(window->Label14->text(), "0070");
    expect_restored();
}

TEST_F(HandoffTest, ChoosingWithoutASelectionAsksForOneAndStaysOpen) {
    Yousi_Set* list = open_list();
    // The focused list shows no current entry until the user picks one.
    QApplication::setActiveWindow(list);
    list->List1->setFocus();
    EXPECT_TRUE(list->List1->hasFocus());
    EXPECT_EQ(list->List1->currentRow(), -1);
    QTest::mouseClick(list->Command1, Qt::LeftButton);
    EXPECT_EQ(messages.shown, QStringList{"使用する用紙を選択して下さい"});
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(window->isEnabled());
    // The stored paper number 0514 is left as it was.
    EXPECT_EQ(window->Label14->text(), "0514");
}

TEST_F(HandoffTest, ClearCancelAndCloseBox) {
    Yousi_Set* list = open_list();
    // Command3 clears the number to "0000". Further down, Command2 and the close box both keep the
    // earlier value even when a row is selected.
    QTest::mouseClick(list->Command3, Qt::LeftButton);
    EXPECT_EQ(window->Label14->text(), "0000");
    expect_restored();

    // The number is reset so the cancel and close checks can tell an unchanged value from a
    // cleared one.
    window->Label14->setText("0514");
    list = open_list();
    list->List1->setCurrentRow(0);
    QTest::mouseClick(list->Command2, Qt::LeftButton);
    EXPECT_EQ(window->Label14->text(), "0514");
    expect_restored();

    list = open_list();
    list->List1->setCurrentRow(0);
    list->close();
    EXPECT_EQ(window->Label14->text(), "0514");
    expect_restored();
}

TEST_F(HandoffTest, AMissingPrinterGivesAnEmptyListThatCanStillBeCleared) {
    // No queue is named "Gone", so the list opens empty after the message.
    window->Combo1->setEditText("Gone");
    Yousi_Set* list = open_list();
    EXPECT_EQ(messages.shown, QStringList{"プリンターが見つかりませんでした"});
    EXPECT_EQ(list->List1->count(), 0);
    QTest::mouseClick(list->Command3, Qt::LeftButton);
    EXPECT_EQ(window->Label14->text(), "0000");
    expect_restored();
}

// Answers the family question through its window once it is on screen.
void answer_family_question(std::function<void(P_Select*)> act, QStringList* captions, bool* opener_disabled,
                            QWidget* opener) {
    // The pointers are captured by value. If no question is showing when the timer fires, nothing
    // is answered and the test's expectations fail.
    QTimer::singleShot(0, [=] {
        P_Select* q = PrinterFamilyMailbox::current();
        if (!q) return;
        *captions << q->windowTitle() << q->Command1->text() << q->Command2->text();
        *opener_disabled = !opener->isEnabled();
        act(q);
    });
}

TEST_F(HandoffTest, FamilyAnswerFillsTheChosenModelsValues) {
    QStringList captions;
    bool disabled = false;
    answer_family_question([](P_Select* q) { QTest::mouseClick(q->Command2, Qt::LeftButton); }, &captions,
                           &disabled, window);
    int i = window->Combo1->findText("TEC R12");
    // A real list pick of the TEC queue raises the family question and waits for its answer.
    pick_from_list(window->Combo1, i);
    // The expected list is the window title followed by the captions of its two family buttons.
    EXPECT_EQ(captions, (QStringList{"プリンター選択", "Ｔ１２ または Ｒ１２", "Ｔ４１２ または Ｒ４１２"}));
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(window->isEnabled());
    // The second family's answer "2" is kept in Label4 and fills portrait x and y (Text2, Text3)
    // and landscape x and y (Text5, Text4) with that family's values.
    EXPECT_EQ(window->Label4->text(), "2");
    EXPECT_EQ(window->Text2->text(), "1830");
    EXPECT_EQ(window->Text3->text(), "110");
    EXPECT_EQ(window->Text5->text(), "1820");
    EXPECT_EQ(window->Text4->text(), "20");
    EXPECT_EQ(window->Label5->text(), "(基本値:1830)");
}

TEST_F(HandoffTest, ClosingTheFamilyQuestionChangesNothing) {
    QStringList captions;
    bool disabled = false;
    const QString hint = window->Label5->text();
    answer_family_question([](P_Select* q) { q->close(); }, &captions, &disabled, window);
    int i = window->Combo1->findText("TEC R12");
    pick_from_list(window->Combo1, i);
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(window->isEnabled());
    // Label4 keeps "skip" and the stored 1700 stays in place.
    EXPECT_EQ(window->Label4->text(), "skip");
    EXPECT_EQ(window->Text2->text(), "1700");
    EXPECT_EQ(window->Label5->text(), hint);
}

// An empty Window subclass that the backup hook creates, so the test can watch Settei hide and
// come back.
class BackupStandIn : public platform::Window {};

TEST_F(HandoffTest, BackupButtonHidesTheWindowUntilTheBackupWindowCloses) {
    QTest::mouseClick(window->Command3, Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());  // no backup window in this program yet: nothing happens

    QPointer<platform::Window> backup;
    // The hook saves the new window in a QPointer, which turns null if the window is deleted, and
    // returns it.
    screen_flow().backup = [&] { return backup = new BackupStandIn; };
    QTest::mouseClick(window->Command3, Qt::LeftButton);
    ASSERT_TRUE(backup);
    EXPECT_TRUE(backup->isVisible());
    EXPECT_FALSE(window->isVisible());
    backup->close();
    EXPECT_TRUE(window->isVisible());
    // The hook is cleared so that later tests find no backup window.
    screen_flow().backup = nullptr;
}

}  // namespace
}  // namespace frame
