#include "issue/insatsu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <utility>

#include "issue/expiry_display.h"
#include "issue_fixture.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/services.h"
#include "render/print_refusals.h"
#include "settings/user_settings.h"
#include "store/product_store.h"
#include "support/event_wait.h"
#include "support/patience.h"
#include "support/printer_fake.h"
#include "support/scripted_messages.h"

namespace {

class FixedClock : public platform::Clock {
  public:
    QDateTime now() const override { return QDateTime(QDate(2026, 5, 17), QTime(8, 4)); }
};

// Counts how often the product file is read.
class CountingReads : public platform::FileOps {
  public:
    std::optional<QByteArray> read(const QString& path, qint64 most_bytes) override {
        if (path.endsWith(store::kProductFileName)) ++product_reads;
        return platform::FileOps::read(path, most_bytes);
    }
    int product_reads = 0;
};

bool red(const QLineEdit* box) { return box->palette().color(QPalette::Text) == QColor(255, 0, 0); }

class InsatsuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        printers = print::FakePrinters::create(
            {print::fake_queue("label", 203, {print::fake_medium("label47x65", 47, 65)})});
        sessions.emplace(printers->factory());
        settings.printer_name = "label";
        settings.storage_place = settings::kStorageDisk;
        // A label-sized page needs the shop's offsets: at the first-start ones,
        // made for head-wide pages, the barcode runs off it and nothing is sent.
        settings.portrait_offset_x = QStringLiteral("100");
        settings.portrait_offset_y = QStringLiteral("60");
        auto small = issue_product("0012", "品名:紅茶", "28×38");
        small.expiry_format = "YYYY/M/D";
        write_products(folder, {issue_product("0001", "品名:クッキー"), small});
    }
    void TearDown() override {
        delete window.data();
        sessions.reset();
    }

    issue::insatsu* open() {
        settings::write_settings(settings);
        window = new issue::insatsu;
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window, kPatienceMs))
            << "the issuing window never became active";
        return window;
    }

    void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
    // Typed as the input method commits it, so Japanese text arrives as typing does.
    static void type_text(QLineEdit* box, const QString& text) {
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(box, &e);
    }
    void type_into(QLineEdit* box, const QString& text) {
        box->setFocus(Qt::TabFocusReason);
        box->clear();
        if (box->testAttribute(Qt::WA_InputMethodEnabled))
            type_text(box, text);
        else
            QTest::keyClicks(box, text);
    }
    void load(const QString& number) {
        type_into(window->Text1, number);
        enter(window->Text1);
    }
    // Only a load fills the label format box, and a number that finds nothing empties it.
    bool shows_a_product() const { return !window->Text14->text().isEmpty(); }
    void print_once() {
        type_into(window->Text4, "1");
        enter(window->Text4);
        enter(window->Command1);
    }

    WorkingFolder folder;
    ScriptedMessages boxes;
    RecordingEnder ender;
    FixedClock clock;
    platform::ScopedService<platform::Clock> clock_in_place{clock};
    std::shared_ptr<print::FakePrinters> printers;
    std::optional<print::SessionsInPlace> sessions;
    settings::UserSettings settings;
    QPointer<issue::insatsu> window;
};

TEST_F(InsatsuTest, LoadFillsTheBoxesAndTheList) {
    open();
    const std::array<QString, 5> now = {"2026", "5", "17", "8", "4"};
    const std::array<QLineEdit*, 5> base = {window->Text7, window->Text8, window->Text9, window->Text10,
                                            window->Text11};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(base[k]->text(), now[k]);
    EXPECT_EQ(window->Text1->text(), "0000");
    EXPECT_EQ(window->Combo5->currentText(), render::kDateByAddedDays);
    EXPECT_EQ(window->Combo5->count(), 18);
    EXPECT_EQ(window->List1->count(), 2);
    EXPECT_FALSE(window->Command5->isVisible());
    EXPECT_FALSE(shows_a_product());
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('|').toStdString();
}

TEST_F(InsatsuTest, MissingPrinterEndsTheProgramAtLoad) {
    settings.printer_name = "LABEL";
    open();
    EXPECT_EQ(boxes.shown, QStringList{render::driver_missing_message(render::MissingDriverAt::WindowLoad)});
    EXPECT_TRUE(ender.ended);
}

// A scheduler that does not answer is told as such, not as a driver to install.
TEST_F(InsatsuTest, ASilentSchedulerAtLoadIsToldAsSilent) {
    printers->silent = true;
    open();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].toStdString(),
              ("印刷システム（CUPS）が応答しないため、プリンター「label」を使えませんでした\r" +
               render::scheduler_silent_advice() + "\rこのソフトウェアは、この時点で終了します。")
                  .toStdString());
    EXPECT_TRUE(ender.ended);
}

TEST_F(InsatsuTest, EnterInTheNumberLoadsOnce) {
    open();
    CountingReads reads;
    platform::ScopedService<platform::FileOps> in_place(reads);
    load("12");
    EXPECT_EQ(reads.product_reads, 1);
    EXPECT_EQ(window->Text1->text(), "0012");
    EXPECT_TRUE(shows_a_product());
    EXPECT_EQ(window->Text2->text(), "品名:紅茶");
    EXPECT_EQ(window->Text5->text(), "内容量:6個");
    EXPECT_EQ(window->Text13->text(), "10");
    EXPECT_EQ(window->Text14->text(), "28×38");
    EXPECT_EQ(window->Text12->text(), "賞味期限:2026/5/27");
    EXPECT_EQ(QApplication::focusWidget(), window->Text4);

    // Leaving the box loads again: an edited copy goes back to the record.
    type_into(window->Text2, "品名:別");
    EXPECT_TRUE(red(window->Text2));
    window->Text1->setFocus(Qt::MouseFocusReason);
    window->Text3->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(reads.product_reads, 2);
    EXPECT_EQ(window->Text2->text(), "品名:紅茶");
    EXPECT_FALSE(red(window->Text2));
}

TEST_F(InsatsuTest, NumbersThatFindNothingOrReadZero) {
    open();
    load("12");
    load("abc");  // value 0: the product stays loaded
    EXPECT_EQ(window->Text1->text(), "0000");
    EXPECT_TRUE(shows_a_product());
    EXPECT_EQ(window->Text2->text(), "品名:紅茶");

    load("123456789");
    EXPECT_EQ(window->Text1->text(), "9999");
    EXPECT_FALSE(shows_a_product());
    for (QLineEdit* box : {window->Text2, window->Text3, window->Text5, window->Text4, window->Text13,
                           window->Text12, window->Text14})
        EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(window->Text1->selectedText(), "9999");
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(InsatsuTest, BaseBoxesAndTheExpiryLine) {
    open();
    load("1");
    EXPECT_EQ(window->Text12->text(), "賞味期限:2026.05.27");
    type_into(window->Text8, "13");
    enter(window->Text8);
    EXPECT_EQ(window->Text8->text(), "5");
    EXPECT_FALSE(red(window->Text8));
    type_into(window->Text8, "05");
    window->Text9->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(red(window->Text8));
    EXPECT_EQ(window->Text8->text(), "5");  // the display's own clean-up

    type_into(window->Text13, "1.5");
    EXPECT_EQ(window->Text12->text(), "賞味期限:2026.05.27");  // typing does not refresh
    enter(window->Text13);
    EXPECT_EQ(window->Text12->text(), "賞味期限:2026.05.18");
    type_into(window->Text13, "10000");
    enter(window->Text13);
    EXPECT_EQ(window->Text13->text(), "0");

    // A typed mode refreshes at every keystroke.
    window->Combo5->setFocus(Qt::TabFocusReason);
    window->Combo5->lineEdit()->selectAll();
    type_text(window->Combo5->lineEdit(), "上部");
    EXPECT_EQ(window->Text12->text(), "賞味期限:上部");
}

TEST_F(InsatsuTest, ImpossibleDateIsToldAtEveryRefreshInTheAddedDaysModeAndByEveryRun) {
    open();
    load("1");
    type_into(window->Text8, "4");
    enter(window->Text8);
    EXPECT_TRUE(boxes.shown.isEmpty());  // 17 April
    type_into(window->Text9, "31");
    enter(window->Text9);
    EXPECT_EQ(boxes.shown, QStringList{issue::kImpossibleDateMessage});
    EXPECT_EQ(boxes.titles, QStringList{issue::kImpossibleDateTitle});
    EXPECT_EQ(window->Text12->text(), "賞味期限:");

    // A mode that shows no date shows its line and says nothing.
    window->Combo5->lineEdit()->selectAll();
    type_text(window->Combo5->lineEdit(), "裏面");
    EXPECT_EQ(window->Text12->text(), "賞味期限:裏面");
    window->Combo5->setCurrentIndex(1);
    emit window->Combo5->activated(1);
    EXPECT_EQ(window->Text12->text(), "賞味期限:" + issue_product("0001", "品名:クッキー").expiry_note);
    EXPECT_EQ(boxes.shown.size(), 1);

    // A run is a request of its own and is told again in any mode; nothing is printed.
    type_into(window->Text4, "1");
    window->Command1->click();
    EXPECT_EQ(boxes.shown.size(), 2);
    EXPECT_TRUE(printers->pages.isEmpty());

    // Back in the added days mode, every refresh tells it again until the boxes are corrected.
    const struct {
        const char* step;
        std::function<void()> run;
        int told;
    } steps[] = {
        {"choosing the mode",
         [&] {
             window->Combo5->setCurrentIndex(0);
             emit window->Combo5->activated(0);
         },
         1},
        {"leaving a date box",
         [&] {
             type_into(window->Text10, "8");
             enter(window->Text10);
         },
         1},
        {"leaving a date box for the days, then the days",
         [&] {
             type_into(window->Text13, "3");
             enter(window->Text13);
         },
         2},
        {"loading a product", [&] { load("12"); }, 1},
        {"correcting the day",
         [&] {
             type_into(window->Text9, "30");
             enter(window->Text9);
             enter(window->Text10);
         },
         0},
    };
    for (const auto& step : steps) {
        const qsizetype before = boxes.shown.size();
        step.run();
        EXPECT_EQ(boxes.shown.size() - before, step.told) << step.step;
    }
    EXPECT_EQ(boxes.shown, QStringList(7, issue::kImpossibleDateMessage));
    EXPECT_EQ(boxes.titles, QStringList(7, issue::kImpossibleDateTitle));
}

TEST_F(InsatsuTest, EditedBoxesReachTheLabelNeverTheFile) {
    open();
    const QByteArray before = folder.read(store::kProductFileName);
    load("1");
    type_into(window->Text2, "品名:特製クッキー");
    type_into(window->Text3, "名称:洋菓子");
    type_into(window->Text5, "内容量:12個");
    type_into(window->Text13, "3");
    type_into(window->Text4, "2");
    enter(window->Text4);
    EXPECT_EQ(QApplication::focusWidget(), window->Command1);
    enter(window->Command1);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('|').toStdString();
    EXPECT_EQ(printers->pages.size(), 1);
    EXPECT_TRUE(printers->log.contains("copies 2"));
    EXPECT_EQ(QApplication::focusWidget(), window->Text6);
    EXPECT_EQ(folder.read(store::kProductFileName), before);

    // The label is the one a product stored with the edited texts prints, and
    // not the stored product's own.
    auto edited = issue_product("0001", "品名:特製クッキー");
    edited.generic_name = "名称:洋菓子";
    edited.net_contents = "内容量:12";
    edited.expiry_days = "3";
    write_products(folder, {edited});
    load("1");
    print_once();
    folder.write(store::kProductFileName, before);
    load("1");
    print_once();
    ASSERT_EQ(printers->pages.size(), 3);
    EXPECT_EQ(printers->pages[1], printers->pages[0]);
    EXPECT_NE(printers->pages[2], printers->pages[0]);
}

TEST_F(InsatsuTest, SearchAndList) {
    open();
    type_into(window->Text6, "紅茶");
    enter(window->Text6);
    EXPECT_EQ(QApplication::focusWidget(), window->Command4);
    enter(window->Command4);
    EXPECT_EQ(boxes.shown, QStringList{"検索しました"});
    ASSERT_EQ(window->List1->count(), 1);
    EXPECT_EQ(window->List1->item(0)->text(), "0012:品名:紅茶");

    window->List1->setCurrentRow(0);
    enter(window->List1);
    EXPECT_EQ(window->Text1->text(), "0012");
    EXPECT_TRUE(shows_a_product());

    type_into(window->Text6, "緑茶");
    window->Command4->click();
    EXPECT_EQ(boxes.shown.last(), "入力されたキーワードに対する商品がありません");
    EXPECT_EQ(window->List1->count(), 2);
    EXPECT_EQ(QApplication::focusWidget(), window->Text6);

    window->Text6->clear();
    enter(window->Text6);
    EXPECT_EQ(QApplication::focusWidget(), window->Text1);

    QTest::keyClick(window->Text6, Qt::Key_F12);
    EXPECT_TRUE(window->Command5->isVisible());
    QTest::keyClick(window->Text6, Qt::Key_F12);
    EXPECT_FALSE(window->Command5->isVisible());
}

TEST_F(InsatsuTest, DumpPrintsEveryNumberUpTo300) {
    auto empty = issue_product("0007", QString());
    empty.generic_name.clear();
    empty.net_contents.clear();
    empty.contents_unit.clear();
    write_products(folder, {issue_product("0001", "品名:a"), issue_product("0005", "品名:b"), empty,
                            issue_product("0300", "品名:c"), issue_product("0301", "品名:d")});
    open();
    // The window repaints between documents: what its progress line said meanwhile.
    QStringList progress;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (window->dump_progress->isVisible() && !progress.contains(window->dump_progress->text()))
            progress << window->dump_progress->text();
    });
    watch.start(0);
    const qsizetype selected_before = printers->log.filter("select_printer ").size();
    window->Command5->show();
    window->Command5->click();
    watch.stop();
    // The queue and the user's options are asked for once, by the first product's run.
    EXPECT_EQ(printers->log.filter("select_printer ").size() - selected_before, 1);
    QStringList documents;  // each ended document's settings, as the queue got them
    QString document;
    QStringList chosen;  // how each document's run had the printer chosen before it
    for (const QString& step : printers->log.mid(selected_before)) {
        if (step.startsWith("select_printer") || step == "reselect_printer") {
            chosen << step;
            continue;
        }
        document += (document.isEmpty() ? "" : " ") + step;
        if (step == "end_document") documents << std::exchange(document, QString());
    }
    // One upright label of one copy for each product, in number order (the
    // progress lines), however often the session was asked for the printer.
    EXPECT_EQ(documents, QStringList(3, "portrait copies 1 begin end_document"));
    // Each later product's run starts from the printer as the user left it (its
    // default paper, upright, one copy), never from where the run before left
    // it: on a "2130" head a product's run switches the stock for its format.
    EXPECT_EQ(chosen.join(", ").toStdString(), "select_printer label, reselect_printer, reselect_printer");
    EXPECT_EQ(progress, (QStringList{"ダンプ印刷中 1 / 3 件目 (登録番号 0001)",
                                     "ダンプ印刷中 2 / 3 件目 (登録番号 0005)",
                                     "ダンプ印刷中 3 / 3 件目 (登録番号 0300)"}));
    EXPECT_EQ(boxes.shown, QStringList{issue::kDumpDoneMessage});
    // The jobs are followed once, for the whole run.
    EXPECT_EQ(printers->followed, 1);
    EXPECT_EQ(printers->pages.size(), 3);
    EXPECT_EQ(window->Text1->text(), "0300");
    EXPECT_EQ(window->Text2->text(), "品名:c");
    EXPECT_FALSE(window->dump_progress->isVisible());
    EXPECT_TRUE(window->Command1->isEnabled());
}

TEST_F(InsatsuTest, DumpLeavesOutAWrongCheckDigitAndNamesIt) {
    auto wrong = issue_product("0005", "品名:b");
    wrong.barcode = QStringLiteral("4901234567890");
    auto wrong8 = issue_product("0006", "品名:e");
    wrong8.barcode = QStringLiteral("49012340");
    const QByteArray stored =
        product_file_bytes({issue_product("0001", "品名:a"), wrong, wrong8, issue_product("0300", "品名:c")});
    folder.write(store::kProductFileName, stored);
    open();
    window->Command5->show();
    window->Command5->click();
    EXPECT_EQ(boxes.shown,
              QStringList{"ダンプ印刷を完了しました\r\r次の商品は印刷しませんでした"
                          "\r登録番号 0005: 13桁目のﾁｪｯｸﾃﾞｨｼﾞｯﾄが異常です　この場合「4」かと思われます"
                          "\r登録番号 0006:  8桁目のﾁｪｯｸﾃﾞｨｼﾞｯﾄが異常です　この場合「7」かと思われます"});
    EXPECT_EQ(printers->log.count("begin"), 2);
    EXPECT_EQ(printers->pages.size(), 2);
    EXPECT_EQ(folder.read(store::kProductFileName), stored);
}

// A dump that a failed run stops still names what it had left out before.
TEST_F(InsatsuTest, DumpStoppedByAFailedRunStillNamesWhatItLeftOut) {
    auto wrong = issue_product("0001", "品名:a");
    wrong.barcode = QStringLiteral("4901234567890");
    write_products(folder, {wrong, issue_product("0002", "品名:b"), issue_product("0300", "品名:c")});
    // Every run is refused: its label would land off the page.
    settings.portrait_offset_x = QStringLiteral("9000");
    open();
    window->Command5->show();
    window->Command5->click();
    ASSERT_EQ(boxes.shown.size(), 2) << boxes.shown.join("|").toStdString();
    EXPECT_EQ(boxes.shown[1],
              QStringLiteral("次の商品は印刷しませんでした"
                             "\r登録番号 0001: 13桁目のﾁｪｯｸﾃﾞｨｼﾞｯﾄが異常です　この場合「4」かと思われます"));
    EXPECT_TRUE(printers->pages.isEmpty());
}

// Labels the queue took and did not print are told at the dump's end, with how
// many printed and beside those the dump left out, and after 印刷 once the
// queue has given them up, each with the queue's words; the advice follows
// what stopped them.
TEST_F(InsatsuTest, LabelsTheQueueDidNotPrintAreTold) {
    auto wrong = issue_product("0002", "品名:b");
    wrong.barcode = QStringLiteral("4901234567890");
    write_products(folder, {issue_product("0001", "品名:a"), wrong, issue_product("0005", "品名:e"),
                            issue_product("0300", "品名:c")});
    open();
    using Stage = print::JobState::Stage;
    printers->fates = {{"0001", {0, Stage::Lost, "write error: No space left on device", {}}},
                       {"0005", {0, Stage::Cancelled, {}, {}}},
                       {"0300", {0, Stage::Lost, "The label printer's head is open", {}}}};
    window->Command5->show();
    window->Command5->click();
    EXPECT_EQ(boxes.shown,
              QStringList{"ダンプ印刷で、ラベル 3 枚のうち 0 枚が印刷されました"
                          "\r\rプリンター「label」で次の商品のラベルが印刷されませんでした"
                          "\r登録番号 0001: 空き容量が足りません（write error: No space left on device）"
                          "\r登録番号 0300: The label printer's head is open"
                          "\rパソコンの空き容量とプリンターの状態をご確認下さい"
                          "\r\rプリンター「label」で次の商品のラベルの印刷が取り消されました"
                          "\r登録番号 0005"
                          "\r必要なラベルは、もう一度印刷して下さい"
                          "\r\r次の商品は印刷しませんでした"
                          "\r登録番号 0002: 13桁目のﾁｪｯｸﾃﾞｨｼﾞｯﾄが異常です　この場合「4」かと思われます"});

    // 印刷 gives the window back before the queue has said; the box follows.
    boxes.shown.clear();
    printers->fates = {{"0001", {0, Stage::Lost, "write error: Disk quota exceeded", {}}}};
    window->Text1->setText("1");
    window->load_product_for_issue();
    window->Text4->setText("1");
    EXPECT_EQ(window->issue_labels(), issue::RunOutcome::Done);
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_TRUE(window->Command1->isEnabled());
    ASSERT_TRUE(wait_for_event([&] { return !boxes.shown.isEmpty(); })) << "no box for the lost label";
    EXPECT_EQ(boxes.shown,
              QStringList{"プリンター「label」で次の商品のラベルが印刷されませんでした"
                          "\r登録番号 0001: 空き容量が足りません（write error: Disk quota exceeded）"
                          "\rパソコンの空き容量をご確認下さい"});
}

// A dump stopped by a run the queue did not take still tells, at its end,
// every label it had sent that the queue did not print.
TEST_F(InsatsuTest, DumpStoppedEarlyTellsEveryLabelItLost) {
    write_products(folder, {issue_product("0001", "品名:a"), issue_product("0002", "品名:b"),
                            issue_product("0003", "品名:c"), issue_product("0300", "品名:d")});
    open();
    using Stage = print::JobState::Stage;
    printers->fates = {{"0001", {0, Stage::Lost, "head open", {}}}, {"0002", {0, Stage::Lost, {}, {}}}};
    printers->not_taken = {"0003"};
    window->Command5->show();
    window->Command5->click();
    ASSERT_EQ(boxes.shown.size(), 2) << boxes.shown.join("|").toStdString();
    EXPECT_TRUE(boxes.shown[0].startsWith("プリンター「label」へ印刷データを送れませんでした"))
        << boxes.shown[0].toStdString();
    EXPECT_EQ(boxes.shown[1], QStringLiteral("ダンプ印刷で、ラベル 2 枚のうち 0 枚が印刷されました"
                                             "\r\rプリンター「label」で次の商品のラベルが印刷されませんでした"
                                             "\r登録番号 0001: head open"
                                             "\r登録番号 0002: 印刷が中止されました"
                                             "\rプリンターの状態をご確認下さい"));
    EXPECT_EQ(printers->sent.size(), 2);
}

TEST_F(InsatsuTest, DumpWithAnImpossibleDateOrNothingToPrint) {
    open();
    type_into(window->Text8, "2");
    type_into(window->Text9, "30");
    window->Command5->show();
    window->Command5->click();
    EXPECT_EQ(boxes.shown, QStringList{issue::kImpossibleDateMessage});
    EXPECT_TRUE(printers->log.filter("begin").isEmpty());

    boxes.shown.clear();
    write_products(folder, {issue_product("0301", "品名:d")});
    type_into(window->Text9, "3");
    window->Command5->click();
    EXPECT_EQ(boxes.shown, QStringList{issue::kDumpDoneMessage});
    EXPECT_TRUE(printers->log.filter("begin").isEmpty());
    EXPECT_EQ(window->Text1->text(), "0300");
}

}  // namespace
