/*
 * Tests the settings window Settei: how it loads user.dat into its boxes, how it cleans and saves
 * them, how it is left, and how it fills offsets and base-value hints when a printer is chosen.
 * The fixture installs three fake queues and records messages, program ends and confirmation
 * notices. Each test writes its settings before it constructs the window, because the window loads
 * them when it is created. RecordingNotices answers the save notice with cancel at once, so a
 * successful save finishes without any dialog. StoredValuesTest runs focus, list and backup round
 * trips for two queues and checks that only a pick from the list replaces tuned offsets.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <optional>

#include "frame/kakunin.h"
#include "frame/p_select.h"
#include "frame/screen_flow.h"
#include "frame/settei.h"
#include "frame/yousi_set.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/services.h"
#include "settings/user_settings.h"
#include "support/combo_input.h"
#include "support/patience.h"
#include "support/printer_fake.h"
#include "support/scripted_messages.h"
#include "support/shown_window.h"
#include "support/temp_dir.h"

namespace frame {
namespace {

using print::fake_medium;
using print::fake_queue;

// Records the save notice and acknowledges it the way its button does.
class RecordingNotices : public ConfirmDialogs {
  public:
    // Records the caller key and the request, then writes the cancel answer into the label
    // registered under that key, the same way the dialog's button does.
    QString ask(const QString& caller_key, const ConfirmRequest& request) override {
        keys << caller_key;
        requests.push_back(request);
        if (QLabel* f = ConfirmMailbox::field(caller_key)) f->setText(kAnswerCancel);
        return kAnswerCancel;
    }
    QStringList keys;
    std::vector<ConfirmRequest> requests;
};

// Answers the printer-family question with its first family, and counts it.
class FirstFamily : public PrinterFamilyMailbox {
  public:
    // Always answers with the first family and counts how many times it was asked.
    QString ask(QLabel*, QWidget*, const PrinterFamily&) override {
        ++asked;
        return QStringLiteral("1");
    }
    int asked = 0;

  private:
    // Holds this object in place as the family mailbox while the fixture lives, so questions come
    // here and no window is shown.
    platform::ScopedService<PrinterFamilyMailbox> in_place_{*this};
};

class FailingWrites : public platform::FileOps {
  public:
    // Every new-file write fails, so any save that goes through FileOps fails while this is in
    // place.
    bool write_new(const QString&, const QByteArray&, std::optional<mode_t>) override { return false; }
};

// Converts expected file text to CP932 so it can be compared with the bytes on disk.
QByteArray dat(const QString& text) { return platform::to_cp932(text); }

class SetteiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        printers = print::FakePrinters::create({
            fake_queue("Office", 600, {fake_medium("iso_a4_210x297mm", 210, 297)}),
            fake_queue("SATO 412v", 203, {fake_medium("c65x45", 65, 45)}),
            fake_queue("TEC R12", 305, {fake_medium("c65x45", 65, 45)}),
        });
        sessions.emplace(printers->factory());
    }
    void TearDown() override {
        // The QPointer is null if the window has already deleted itself after closing.
        if (window) delete window;
        sessions.reset();
    }

    // The settings are written first, because the constructor reads user.dat.
    Settei* open(const settings::UserSettings& s) {
        EXPECT_TRUE(settings::write_settings(s));
        window = new Settei;
        window->show();
        return window;
    }

    static settings::UserSettings stored(const QString& printer) {
        settings::UserSettings s;
        s.printer_name = printer;
        s.portrait_offset_x = "1700";
        s.portrait_offset_y = "90";
        s.collate_copies = settings::kCollateOn;
        s.storage_place = settings::kStorageDisk;
        s.paper_number = "0256";
        s.barcode_method = settings::kBarcodeFont;
        s.landscape_offset_x = "1650";
        s.landscape_offset_y = "30";
        return s;
    }

    WorkingFolder folder;
    ScriptedMessages messages;
    RecordingEnder ender;
    RecordingNotices notices;
    // This member is declared after notices, so it installs an object that is already built, and
    // it is destroyed before notices.
    platform::ScopedService<ConfirmDialogs> notices_in_place{notices};
    std::shared_ptr<print::FakePrinters> printers;
    std::optional<print::SessionsInPlace> sessions;
    QPointer<Settei> window;
};

TEST_F(SetteiTest, LoadShowsTheStoredItemsThePrintersAndTheHintsOnly) {
    Settei* w = open(stored("SATO 412v"));
    EXPECT_EQ(w->windowTitle(), "印刷設定");
    EXPECT_EQ(w->Combo1->currentText(), "SATO 412v");
    QStringList listed;
    for (int i = 0; i < w->Combo1->count(); ++i) listed << w->Combo1->itemText(i);
    // Every fake queue is listed, in the fixture's order.
    EXPECT_EQ(listed, (QStringList{"Office", "SATO 412v", "TEC R12"}));
    // The stored offsets stay; the model only shows its base values.
    EXPECT_EQ(w->Text2->text(), "1700");
    EXPECT_EQ(w->Text3->text(), "90");
    EXPECT_EQ(w->Text5->text(), "1650");
    EXPECT_EQ(w->Text4->text(), "30");
    // The hints show the base values of the SATO 412v model, 1800 and 100, while the offsets keep
    // the stored values.
    EXPECT_EQ(w->Label5->text(), "(基本値:1800)");
    EXPECT_EQ(w->Label16->text(), "(基本値:100)");
    EXPECT_EQ(w->Combo2->currentText(), settings::kCollateOn);
    EXPECT_EQ(w->Combo3->currentText(), settings::kStorageDisk);
    EXPECT_EQ(w->Combo4->currentText(), settings::kBarcodeFont);
    EXPECT_EQ(w->Label14->text(), "0256");
    // Label4 holds "skip", meaning there is no family answer. It stays hidden and is the mailbox
    // field for "Settei".
    EXPECT_EQ(w->Label4->text(), "skip");
    EXPECT_FALSE(w->Label4->isVisible());
    EXPECT_EQ(ConfirmMailbox::field("Settei"), w->Label4);
}

TEST_F(SetteiTest, ListBoxesShowWhatAnItemOutsideTheirListMeans) {
    settings::UserSettings s = stored("Office");
    // Unknown values map to defaults: "?" becomes collate off, "Ｃドライブ" becomes USB, and an empty
    // method becomes the font.
    s.collate_copies = "?";
    s.storage_place = "Ｃドライブ";
    s.barcode_method = "";
    Settei* w = open(s);
    EXPECT_EQ(w->Combo2->currentText(), settings::kCollateOff);
    EXPECT_EQ(w->Combo3->currentText(), settings::kStorageUsb);
    EXPECT_EQ(w->Combo4->currentText(), settings::kBarcodeFont);

    // Saving it unchanged is no change of the storage place.
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    // The stored place was not the USB item, yet saving it shown as USB does not end the program,
    // and the ordinary notice follows.
    EXPECT_FALSE(ender.ended);
    EXPECT_EQ(notices.requests.size(), 1u);
}

TEST_F(SetteiTest, SaveCleansEveryItemThatCouldSplitAndWritesTheNineLines) {
    Settei* w = open(stored("Office"));
    // Tabs and line breaks would split the nine-line file. The expected file shows "17,40" saved
    // as 1740, "1\r10" as 110, "1,800" as 1800 and the control byte dropped to give 20.
    w->Combo1->setEditText("Office\t\n");
    w->Text2->setText("17,40");
    w->Text3->setText("1\r10");
    w->Text5->setText("1,800");
    // The literal is split so that \x01 and the following 0 are not read together as a single
    // longer hex escape.
    w->Text4->setText(
        "2\x01"
        "0");
    w->Combo2->setCurrentIndex(0);
    w->Combo4->setCurrentIndex(0);
    QTest::mouseClick(w->Command1, Qt::LeftButton);

    // The lines are, in order: printer, portrait x, portrait y, collate, storage place, paper
    // number, barcode method, landscape x, landscape y.
    EXPECT_EQ(folder.read("user.dat"), dat("Office\r\n1740\r\n110\r\nしない\r\nハードディスク\r\n0256\r\nソフ"
                                           "トウェアにて生成\r\n1800\r\n20\r\n"));
    EXPECT_EQ(w->Combo1->currentText(), "Office");
    EXPECT_EQ(w->Text5->text(), "1800");
    ASSERT_EQ(notices.requests.size(), 1u);
    EXPECT_EQ(notices.keys, QStringList{"Settei"});
    const ConfirmRequest& n = notices.requests[0];
    EXPECT_EQ(n.first_line, "設定を登録しました");
    EXPECT_EQ(n.last_line, "メインメニューに戻ります");
    EXPECT_EQ(n.middle_line, "");
    EXPECT_FALSE(n.question);
    EXPECT_EQ(n.no_caption, "はい");
    EXPECT_TRUE(messages.shown.isEmpty());
    QApplication::processEvents();
    // After the notice the window closes, either deleted or no longer open, once pending events
    // have run.
    EXPECT_TRUE(!window || !window->is_open());
}

TEST_F(SetteiTest, PuttingTheCleanedNameBackKeepsTheTypedOffsets) {
    Settei* w = open(stored("Office"));
    w->Label4->setText("1");  // a family answer was given: typed names now fill values
    // The cleaned name is the listed "SATO 412v", yet saving does not count as a choice, so the
    // typed 1234 and the stored 1650 are kept.
    w->Combo1->setEditText("SATO 412v\t");
    w->Text2->setText("1234");
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    settings::UserSettings saved = settings::read_settings().values;
    EXPECT_EQ(saved.printer_name, "SATO 412v");
    EXPECT_EQ(saved.portrait_offset_x, "1234");
    EXPECT_EQ(saved.landscape_offset_x, "1650");
}

TEST_F(SetteiTest, SaveWithoutAPrinterNameDoesNothing) {
    Settei* w = open(stored("Office"));
    const QByteArray before = folder.read("user.dat");
    // The name cleans to empty, so save writes nothing, shows nothing and keeps the window open.
    w->Combo1->setEditText("\t");
    w->save_settings();
    EXPECT_EQ(folder.read("user.dat"), before);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(notices.requests.empty());
    EXPECT_TRUE(w->is_open());
}

TEST_F(SetteiTest, SaveWithThePlaceholderWritesItAndAsksForAPrinter) {
    // The defaults carry the no-printer placeholder. Save still writes every item and then asks
    // for a printer.
    Settei* w = open(settings::UserSettings::defaults());
    w->Text2->setText("1750");
    w->save_settings();
    EXPECT_EQ(settings::read_settings().values.printer_name, settings::kNoPrinter);
    EXPECT_EQ(settings::read_settings().values.portrait_offset_x, "1750");
    EXPECT_EQ(messages.shown, QStringList{"プリンターが選択されていません\r\rプリンターを選択して下さい"});
    EXPECT_TRUE(notices.requests.empty());
    EXPECT_TRUE(w->is_open());
}

TEST_F(SetteiTest, ChangingTheStoragePlaceSavesAndEndsTheProgram) {
    settings::UserSettings s = stored("Office");
    s.storage_place = settings::kStorageUsb;
    Settei* w = open(s);
    // Index 1 is the hard disk item, as the stored value read back afterwards confirms.
    w->Combo3->setCurrentIndex(1);
    w->save_settings();
    EXPECT_EQ(settings::read_settings().values.storage_place, settings::kStorageDisk);
    EXPECT_EQ(messages.shown,
              QStringList{"商品情報の保存先を変更しましたので、ソフトウェアを一旦終了します\r\r"
                          "恐れ入りますが、ぱるもかを再度起動して下さい"});
    EXPECT_TRUE(ender.ended);
    EXPECT_TRUE(notices.requests.empty());
}

TEST_F(SetteiTest, AFailedWriteIsReportedAndNoNoticeFollows) {
    Settei* w = open(stored("Office"));
    const QByteArray before = folder.read("user.dat");
    FailingWrites failing;
    {
        // The failing writes apply only within this scope, which covers just the one save.
        platform::ScopedService<platform::FileOps> in_place(failing);
        w->Text2->setText("1111");
        w->save_settings();
    }
    EXPECT_EQ(folder.read("user.dat"), before);
    EXPECT_EQ(messages.shown, QStringList{"設定ファイル(user.dat)を書き込めませんでした"});
    EXPECT_TRUE(notices.requests.empty());
    EXPECT_TRUE(w->is_open());
}

TEST_F(SetteiTest, LeavingWithoutAPrinterEndsTheProgramOtherwiseClosesUnsaved) {
    Settei* w = open(settings::UserSettings::defaults());
    // Leaving while the placeholder is still the printer ends the whole program instead of going
    // back to the menu.
    w->leave_settings();
    EXPECT_EQ(
        messages.shown,
        QStringList{"プリンターが選択されていません\r\rメインメニューに戻らず、ソフトウェアを終了します"});
    EXPECT_TRUE(ender.ended);
}

TEST_F(SetteiTest, LeavingWithAPrinterClosesWithoutSaving) {
    Settei* w = open(stored("Office"));
    const QByteArray before = folder.read("user.dat");
    // The printer is edited but not saved, so leaving must keep user.dat byte for byte.
    w->Combo1->setEditText("SATO 412v");
    w->leave_settings();
    QApplication::processEvents();
    EXPECT_EQ(folder.read("user.dat"), before);
    EXPECT_FALSE(ender.ended);
    EXPECT_TRUE(!window || !window->is_open());
}

TEST_F(SetteiTest, ChoosingFromTheListFillsTheModelValuesTypingOnlyTheHints) {
    Settei* w = open(stored("Office"));
    w->activateWindow();
    // The keyboard steps below need the window to be active, and kPatienceMs limits the wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, kPatienceMs)) << "the settings window never became active";
    pick_from_list(w->Combo1, w->Combo1->findText("SATO 412v"));
    EXPECT_EQ(w->Combo1->currentText(), "SATO 412v");
    EXPECT_EQ(w->Text2->text(), "1800");
    EXPECT_EQ(w->Text3->text(), "100");
    EXPECT_EQ(w->Text5->text(), "1800");
    EXPECT_EQ(w->Text4->text(), "100");
    // A pick also takes the model's paper number, "0000" for this SATO name, and sets the
    // landscape hint Label17.
    EXPECT_EQ(w->Label14->text(), "0000");
    EXPECT_EQ(w->Label17->text(), "(基本値:1800)");

    // Stepping through the entries with the arrow keys is a choice too.
    w->Text2->setText("1");
    w->Combo1->setFocus();
    // Up moves to the earlier entry "Office", and Down moves back, filling 1800 over the "1".
    QTest::keyClick(w->Combo1, Qt::Key_Up);
    EXPECT_EQ(w->Combo1->currentText(), "Office");
    QTest::keyClick(w->Combo1, Qt::Key_Down);
    EXPECT_EQ(w->Text2->text(), "1800");

    w->Text2->setText("1");
    w->Combo1->lineEdit()->selectAll();
    // Typing "x408v" updates only the hints, for example the portrait y base of 130, and leaves
    // the typed "1" in Text2.
    QTest::keyClicks(w->Combo1->lineEdit(), "x408v");
    EXPECT_EQ(w->Combo1->currentText(), "x408v");
    EXPECT_EQ(w->Label8->text(), "(基本値:130)");
    EXPECT_EQ(w->Text2->text(), "1");
}

// The shop's tuned values for a queue that is not the first of the list.
class StoredValuesTest : public SetteiTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        SetteiTest::SetUp();
        // The backup hook creates a plain window and keeps it in a QPointer so the test can close
        // it.
        screen_flow().backup = [this] {
            backup = new platform::Window;
            return backup.data();
        };
    }
    void TearDown() override {
        screen_flow().backup = {};
        SetteiTest::TearDown();
    }
    // The tuned offsets differ from the models' base values, so any overwrite would show.
    static settings::UserSettings tuned(const QString& printer) {
        settings::UserSettings s = stored(printer);
        s.portrait_offset_x = "1750";
        s.portrait_offset_y = "120";
        s.landscape_offset_x = "1650";
        s.landscape_offset_y = "30";
        s.paper_number = "0256";
        return s;
    }
    FirstFamily family;
    QPointer<platform::Window> backup;
};

TEST_P(StoredValuesTest, NothingButAChoiceFromTheListChangesThem) {
    Settei* w = open(tuned(GetParam()));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, kPatienceMs)) << "the settings window never became active";
    const QByteArray before = folder.read("user.dat");

    // Enter walks the chain and moves the focus only.
    QWidget* order[] = {w->Combo1, w->Text2, w->Text3, w->Text5, w->Text4, w->Combo2, w->Combo3, w->Command1};
    w->Combo1->setFocus();
    // Seven Return presses move the focus one step along the chain each time. For the printer box
    // the key goes to its line edit, which holds the focus.
    for (int i = 0; i + 1 < 8; ++i) {
        QWidget* target = order[i] == w->Combo1 ? static_cast<QWidget*>(w->Combo1->lineEdit()) : order[i];
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_TRUE(order[i + 1]->hasFocus()) << i;
    }
    // Return moves the focus only, so no save happens during the walk.
    EXPECT_TRUE(notices.requests.empty());

    // Focus into and out of every box, Enter once more in the printer box.
    for (QWidget* box : std::initializer_list<QWidget*>{w->Combo1, w->Text2, w->Combo4, w->Combo1, w->Text4})
        QTest::mouseClick(box, Qt::LeftButton);
    w->Combo1->setFocus();
    QTest::keyClick(w->Combo1->lineEdit(), Qt::Key_Return);

    // The paper list opened and cancelled, then the backup window opened and closed.
    w->Combo1->setFocus();
    QTest::mouseClick(w->Command4, Qt::LeftButton);
    ASSERT_TRUE(shown_window<frame::Yousi_Set>());
    // Command2 cancels the list and leaves paper 0256 in place.
    QTest::mouseClick(shown_window<frame::Yousi_Set>()->Command2, Qt::LeftButton);
    w->Combo1->setFocus();
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    ASSERT_TRUE(backup && backup->isVisible());
    backup->close();
    QApplication::processEvents();
    ASSERT_TRUE(w->is_open());

    EXPECT_EQ(w->Text2->text(), "1750");
    EXPECT_EQ(w->Label14->text(), "0256");
    // The family is never asked, because nothing was picked from the list.
    EXPECT_EQ(family.asked, 0);
    w->activateWindow();
    w->Command1->setFocus();
    QTest::keyClick(w->Command1, Qt::Key_Return);  // Enter on the save button saves
    EXPECT_EQ(notices.requests.size(), 1u);
    // Saving unchanged values writes exactly the same bytes.
    EXPECT_EQ(folder.read("user.dat"), before);
}

TEST_P(StoredValuesTest, TypingAListedNameAndLeavingTheBoxIsNoChoice) {
    Settei* w = open(tuned(GetParam()));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, kPatienceMs)) << "the settings window never became active";
    w->Combo1->setFocus();
    w->Combo1->lineEdit()->selectAll();
    QTest::keyClicks(w->Combo1->lineEdit(), "Office");
    // Typing a listed name and pressing Return is not a pick, so the values stay.
    QTest::keyClick(w->Combo1->lineEdit(), Qt::Key_Return);
    w->Combo1->lineEdit()->selectAll();
    QTest::keyClicks(w->Combo1->lineEdit(), "SATO 412v");
    QTest::mouseClick(w->Text3, Qt::LeftButton);
    EXPECT_EQ(w->Text2->text(), "1750");
    EXPECT_EQ(w->Label14->text(), "0256");
    EXPECT_EQ(family.asked, 0);

    // A pick from the list still proposes the model's values (and asks the family).
    pick_from_list(w->Combo1, w->Combo1->findText("TEC R12"));
    EXPECT_EQ(family.asked, 1);
    // With the first family answer, the TEC pick replaces the tuned 1750.
    EXPECT_NE(w->Text2->text(), "1750");
}

INSTANTIATE_TEST_SUITE_P(Queues, StoredValuesTest, ::testing::Values("SATO 412v", "TEC R12"));

}  // namespace
}  // namespace frame
