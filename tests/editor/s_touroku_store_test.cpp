/*
 * Covers storing, loading, deleting and previewing products through the registration window. It
 * checks the exact CP932 bytes written to 商品情報.tsv, the number order in the file, list selection
 * and focus after deletes, the comma escape round trip, the format switch that locks fields and
 * recounts, and preview drawing. Tests seed the file with write_products, open the window, and
 * then compare folder contents, the confirms and messages recorders, and the draw operations that
 * record_runs() captures. A FixedClock on the stack pins the date the previews' expiry lines count
 * from.
 */
#include "platform/clock.h"
#include "platform/services.h"
#include "render/preview_windows.h"
#include "render/window_targets.h"
#include "s_touroku_fixture.h"
#include "support/labels/label_log.h"
#include "support/shown_window.h"
#include "support/switch_flags.h"
#include "support/widget_colours.h"

namespace {

using editor::S_Touroku;

// The previews' expiry lines count from a day of the test's own.
class FixedClock : public platform::Clock {
  public:
    // Every call returns the same moment, so an expiry of n added days always prints as that day
    // plus n.
    QDateTime now() const override { return QDateTime(QDate(2026, 5, 17), QTime(8, 4)); }

  private:
    // Built from the object itself, so declaring a FixedClock is all a test does to put it in use.
    platform::ScopedService<platform::Clock> in_place_{*this};
};

// Encodes to CP932, the encoding the product file is written in, so expectations compare raw
// bytes.
QByteArray sj(const QString& text) { return platform::to_cp932(text); }
// One header line ending in CRLF is all a product file holds once its last product is deleted.
QByteArray header_line() { return sj(store::ProductFileHeader) + "\r\n"; }

// Switch labels toggle on a left click, so tests press them the way a user would.
void click_label(QLabel* label) { QTest::mouseClick(label, Qt::LeftButton); }

TEST_F(RegistrationTest, TypedProductIsStoredInTheFileLayoutAndComesBackUnchanged) {
    S_Touroku& w = open();
    w.Text2->setFocus(Qt::TabFocusReason);
    type_text(w.Text2, QStringLiteral("りんご,①"));
    w.Text3->setFocus(Qt::TabFocusReason);
    type_text(w.Text3, QStringLiteral("ｼﾞｬﾑ\u301C"));
    w.Text4->setFocus(Qt::TabFocusReason);
    type_text(w.Text4, QStringLiteral("りんご、砂糖"));
    w.Text7->setFocus(Qt::TabFocusReason);
    w.Text7->insert(QString::fromUtf16(u"\U0001F600"));  // no CP932 character: never stored as "?"
    w.Text12->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.Text12, "490123456789");
    w.Command1->setFocus(Qt::TabFocusReason);  // leaving the barcode completes it
    // After the label click, Text4 holds the typed ideographic comma in its half-width form and
    // its counter reads 20.
    click_label(w.Label2);
    EXPECT_EQ(w.Text4->text(), "原材料名:りんご､砂糖");
    EXPECT_EQ(w.Label23->text(), "(20) ");
    w.Command1->click();

    // The expected record is built from sj() pieces, with raw byte runs spliced in where the
    // stored bytes must match exactly. Its tab-separated fields end with a trailing tab and CRLF,
    // and the comma is stored as "<kanma>".
    const QByteArray line = "0001\t" + sj("品名:りんご<kanma>") + "\x87\x40\t" + sj("名称:") +
                            "\xBC\xDE\xAC\xD1\x81\x60\t" + sj("原材料名:りんご") + "\xA4" + sj("砂糖") +
                            "\t" + sj("内 容 量:\tｇ\t消費期限:\tYYYY年MM月DD日\t\t\t保存方法:") + "\xA5" +
                            sj("\t\t\t製造者:\t\t\t4901234567894\tなし\t\t\t65×45(タテ)\toxxxxxxxxxx\t") +
                            "\r\n";
    const QByteArray saved = header_line() + line;
    EXPECT_EQ(folder.read(QStringLiteral("商品情報.tsv")), saved);
    // The first request is the barcode-completion notice raised when focus left Text12, and the
    // second is the save notice.
    ASSERT_EQ(confirms.requests.size(), 2u);
    EXPECT_EQ(confirms.requests[1].middle_line, "新規保存しました");
    EXPECT_EQ(confirms.requests[1].no_caption, "はい");
    // A new product: the editor starts afresh with the next number.
    EXPECT_EQ(w.Text1->text(), "0002");
    EXPECT_EQ(w.Text2->text(), "品名:");
    EXPECT_EQ(w.Text12->text(), "");
    EXPECT_EQ(w.Label30->text(), "(0/13) ");
    EXPECT_EQ(QApplication::focusWidget(), w.Text1);
    ASSERT_EQ(w.List1->count(), 1);
    EXPECT_EQ(w.List1->item(0)->text(), QStringLiteral("0001:りんご<kanma>①"));  // the name as stored

    w.List1->setFocus(Qt::TabFocusReason);
    w.List1->setCurrentRow(0);
    EXPECT_TRUE(w.Command4->isEnabled());
    // Return in the list loads the selected product. The stored "<kanma>" shows as a comma again,
    // and the wave dash typed in Text3 comes back as the fullwidth tilde that CP932 decoding
    // yields.
    QTest::keyClick(w.List1, Qt::Key_Return);
    EXPECT_EQ(w.Text1->text(), "0001");
    EXPECT_EQ(w.Text2->text(), "品名:りんご,①");
    EXPECT_EQ(w.Text3->text(), QStringLiteral("名称:ｼﾞｬﾑ～"));
    EXPECT_EQ(w.Text12->text(), "4901234567894");
    EXPECT_EQ(w.Label30->text(), "(13/13) ");
    EXPECT_EQ(shown_switch_flags(w), "oxxxxxxxxxx");
    EXPECT_EQ(w.Command5->text(), "罫線あり");

    // Saving a product that already exists and is unchanged rewrites identical bytes and keeps its
    // list row selected.
    w.Command1->click();
    EXPECT_EQ(folder.read(QStringLiteral("商品情報.tsv")), saved);
    EXPECT_EQ(confirms.requests.back().middle_line, "上書き保存しました");
    ASSERT_EQ(w.List1->selectedItems().size(), 1);
    EXPECT_EQ(w.List1->currentRow(), 0);
    EXPECT_TRUE(w.Command4->isEnabled());
    EXPECT_EQ(w.Text2->text(), "品名:りんご,①");

    // Deleting asks first; "いいえ(N)" keeps everything.
    w.Command4->click();
    EXPECT_EQ(confirms.requests.back().first_line, "登録番号:0001を削除します");
    EXPECT_EQ(confirms.requests.back().last_line, "よろしいですか？");
    EXPECT_EQ(confirms.requests.back().yes_caption, "はい(Y)");
    EXPECT_EQ(folder.read(QStringLiteral("商品情報.tsv")), saved);
    confirms.answers = {frame::kAnswerExecute};
    w.Command4->click();
    EXPECT_EQ(folder.read(QStringLiteral("商品情報.tsv")), header_line());
    EXPECT_EQ(w.List1->count(), 0);
    EXPECT_FALSE(w.Command4->isEnabled());
    EXPECT_EQ(w.Text1->text(), "0001");
    EXPECT_EQ(w.Text2->text(), "品名:");
}

// The notice after each save and the question before a delete, in full.
TEST_F(RegistrationTest, SaveNoticesAndTheDeleteQuestionGoThroughTheConfirmationDialog) {
    S_Touroku& w = open();
    // The first save of the empty editor creates 0001. Saving again under 0001 overwrites it, and
    // Cancel on the delete question keeps the list at one entry.
    w.Command1->click();
    w.Text1->setText("0001");
    w.Command1->click();
    w.List1->setCurrentRow(0);
    confirms.answers = {frame::kAnswerCancel};
    w.Command4->click();
    EXPECT_EQ(confirms.keys, (QStringList{"s_touroku", "s_touroku", "s_touroku"}));
    ASSERT_EQ(confirms.requests.size(), 3u);
    for (int i : {0, 1}) {
        const frame::ConfirmRequest& n = confirms.requests[size_t(i)];
        EXPECT_EQ(n.middle_line, i == 0 ? "新規保存しました" : "上書き保存しました");
        EXPECT_FALSE(n.question);
        EXPECT_EQ(n.no_caption, "はい");
        EXPECT_TRUE(n.first_line.isEmpty() && n.last_line.isEmpty());
    }
    const frame::ConfirmRequest& q = confirms.requests[2];
    EXPECT_EQ(q.first_line, "登録番号:0001を削除します");
    EXPECT_EQ(q.last_line, "よろしいですか？");
    EXPECT_TRUE(q.middle_line.isEmpty());
    EXPECT_TRUE(q.question);
    EXPECT_EQ(q.yes_caption, "はい(Y)");
    EXPECT_EQ(q.no_caption, "いいえ(N)");
    EXPECT_EQ(w.List1->count(), 1);
}

TEST_F(RegistrationTest, SavesInNumberOrderAndDeleteSelectsTheNextProduct) {
    write_products({platform::from_cp932(sj(store::ProductFileHeader)), "0003\t品名:あ\t", "0005\t品名:い\t",
                    "0007\t品名:う\t"});
    S_Touroku& w = open();
    // The proposed number is one past the highest stored (7 gives 0008), not the first gap.
    EXPECT_EQ(w.Text1->text(), "0008");
    w.List1->setCurrentRow(1);
    confirms.answers = {frame::kAnswerExecute};
    // Deleting 0005 makes the following row, 0007, current and selected. The proposed number stays
    // 0008, because 7 is still stored.
    QTest::keyClick(w.List1, Qt::Key_Delete);
    ASSERT_EQ(w.List1->count(), 2);
    EXPECT_EQ(w.List1->currentItem()->text(), "0007:う");
    EXPECT_TRUE(w.List1->currentItem()->isSelected());
    EXPECT_EQ(w.Text1->text(), "0008");

    w.Text1->setText("4");
    w.Command1->click();
    const QByteArray file = folder.read(QStringLiteral("商品情報.tsv"));
    // Saving 4 writes its record between 0003 and 0007, so the file stays in number order.
    EXPECT_LT(file.indexOf("0003"), file.indexOf("0004"));
    EXPECT_LT(file.indexOf("0004"), file.indexOf("0007"));
}

TEST_F(RegistrationTest, AfterADeleteTheNumberHasTheFocusSelected) {
    write_products(
        {platform::from_cp932(sj(store::ProductFileHeader)), "0003\t品名:あ\t", "0005\t品名:い\t"});
    S_Touroku& w = open();
    w.List1->setCurrentRow(0);
    w.Command4->setFocus(Qt::TabFocusReason);
    confirms.answers = {frame::kAnswerExecute};
    // Deleting 0003 leaves 0005, so the number field gets focus with 0006 selected.
    QTest::keyClick(w.Command4, Qt::Key_Return);
    ASSERT_EQ(w.List1->count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), w.Text1);
    EXPECT_EQ(w.Text1->selectedText(), "0006");

    // The Delete key in the list ends there as well.
    w.List1->setFocus(Qt::TabFocusReason);
    w.List1->setCurrentRow(0);
    confirms.answers = {frame::kAnswerExecute};
    QTest::keyClick(w.List1, Qt::Key_Delete);
    EXPECT_EQ(w.List1->count(), 0);
    EXPECT_EQ(QApplication::focusWidget(), w.Text1);
    // With the list empty the proposal falls back to 0001.
    EXPECT_EQ(w.Text1->selectedText(), "0001");
}

TEST_F(RegistrationTest, ProductListFromTheKeyboardStartsWithNoCurrentEntry) {
    write_products(
        {platform::from_cp932(sj(store::ProductFileHeader)), "0003\t品名:あ\t", "0005\t品名:い\t"});
    S_Touroku& w = open();
    w.Command2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.Command2, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.List1);
    // Reaching the list by Tab must not make a row current. Return then loads nothing until Down
    // selects the first row.
    EXPECT_EQ(w.List1->currentItem(), nullptr);
    EXPECT_TRUE(w.List1->selectedItems().isEmpty());
    QTest::keyClick(w.List1, Qt::Key_Return);
    EXPECT_EQ(w.Text2->text(), "品名:");
    QTest::keyClick(w.List1, Qt::Key_Down);
    ASSERT_NE(w.List1->currentItem(), nullptr);
    EXPECT_EQ(w.List1->currentItem()->text(), "0003:あ");
    EXPECT_TRUE(w.List1->currentItem()->isSelected());
    QTest::keyClick(w.List1, Qt::Key_Return);
    EXPECT_EQ(w.Text2->text(), "品名:あ");
}

TEST_F(RegistrationTest, ABarcodeLongerThanThirteenIsCutWhenLoaded) {
    write_products(
        {platform::from_cp932(sj(store::ProductFileHeader)),
         "0003\t品名:あ\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t490123456789012\t\t\t\t65×45(タテ)\txxxxxxxxxxx\t"});
    S_Touroku& w = open();
    w.load_product_into_editor("0003");
    EXPECT_EQ(w.Text12->text(), "4901234567890");
    EXPECT_EQ(w.Label30->text(), "(13/13) ");
}

// Every typed field stores a comma as "<kanma>"; the editor shows it as the
// comma the shop typed, up to the second recycle caption, and a save writes it
// back once, never "<kanma>" escaped again.
TEST_F(RegistrationTest, AStoredCommaInEveryTypedFieldLoadsAsACommaAndIsSavedBackOnce) {
    const struct {
        const char* control;
        int field;
        QString stored;
    } cases[] = {
        {"Text2", 1, "品名:あ<kanma>い"},     {"Text3", 2, "名称:か<kanma>き"},
        {"Text4", 3, "原材料名:さ<kanma>し"}, {"Text7", 10, "保存方法:た<kanma>ち"},
        {"Text15", 11, "な<kanma>に"},        {"Text16", 12, "は<kanma>ひ"},
        {"Text8", 13, "製造者:ま<kanma>み"},  {"Text9", 14, "や<kanma>ゆ"},
        {"Text11", 15, "価格:ら<kanma>り"},   {"Text13", 18, "わ<kanma>を"},
        {"Text14", 19, "ん<kanma>ア"},
    };
    // The list is sized to the record's field count, with unset fields empty. Index 0 is the
    // number, 17 the recycle text, 20 the format and 21 the switch flags, and the cases fill the
    // typed fields at their own indexes.
    QStringList fields(store::ProductRecord::kFieldCount);
    fields[0] = "0005";
    fields[17] = "プラ";
    fields[20] = "65×45(タテ)";
    fields[21] = "xxxxxxxxxxx";
    for (const auto& c : cases) fields[c.field] = c.stored;
    // Stored records end with a trailing tab, so the join adds one.
    const QString line = fields.join('\t') + '\t';
    write_products({platform::from_cp932(sj(store::ProductFileHeader)), line});
    // The exact bytes write_products produced are kept, so the save below can be checked for
    // writing back exactly the same file.
    const QByteArray stored = folder.read(QStringLiteral("商品情報.tsv"));

    S_Touroku& w = open();
    w.load_product_into_editor("0005");
    for (const auto& c : cases)
        EXPECT_EQ(w.field_text(QString::fromLatin1(c.control)), QString(c.stored).replace("<kanma>", ","))
            << c.control;
    w.Command1->click();
    EXPECT_EQ(confirms.requests.back().middle_line, "上書き保存しました");
    // Identical bytes after the save mean each comma was escaped once, never as an escaped
    // "<kanma>".
    EXPECT_EQ(folder.read(QStringLiteral("商品情報.tsv")), stored);
}

TEST_F(RegistrationTest, ListWithNothingSelectedLoadsAndDeletesNothing) {
    write_products({platform::from_cp932(sj(store::ProductFileHeader)), "0003\t品名:あ\t"});
    S_Touroku& w = open();
    w.Text2->setText("品名:いまのまま");
    w.List1->setFocus(Qt::TabFocusReason);
    // With no selection, Return and Delete must do nothing, and no question may be asked.
    w.List1->clearSelection();
    QTest::keyClick(w.List1, Qt::Key_Return);
    QTest::keyClick(w.List1, Qt::Key_Delete);
    EXPECT_EQ(w.Text2->text(), "品名:いまのまま");
    EXPECT_TRUE(confirms.requests.empty());
    w.load_product_into_editor("");
    EXPECT_EQ(w.Text2->text(), "品名:いまのまま");
}

TEST_F(RegistrationTest, FormatSwitchLocksTheSmallLabelsFieldsAndRecounts) {
    // The clock and recording are set up before the window opens, so the preview's draw operations
    // are captured and dated from the fixed day.
    FixedClock clock;
    record_runs();
    S_Touroku& w = open();
    w.Text9->setText("予備");
    click_label(w.Label2);
    click_label(w.Label12);
    w.Combo7->setCurrentIndex(2);
    emit w.Combo7->activated(2);
    for (QWidget* f :
         {static_cast<QWidget*>(w.Text9), static_cast<QWidget*>(w.Text11), static_cast<QWidget*>(w.Text12),
          static_cast<QWidget*>(w.Combo4), static_cast<QWidget*>(w.Text13), static_cast<QWidget*>(w.Text14)})
        EXPECT_FALSE(f->isEnabled());
    EXPECT_TRUE(w.Label15->isHidden());
    EXPECT_TRUE(w.Label30->isHidden());
    // Switching format recounts against the small label's limits, and its locked fields' labels
    // are greyed to 0xCCCCCC.
    EXPECT_EQ(w.Label21->text(), "(5/37) ");
    EXPECT_EQ(w.Label34->text(), "(0/28) ");
    EXPECT_EQ(text_colour(w.Label12), platform::bgr(0xCCCCCC));
    EXPECT_EQ(text_colour(w.Label16), platform::bgr(0xCCCCCC));
    EXPECT_EQ(w.Command5->text(), "罫線あり");
    click_label(w.Label3);  // off stays off in the small label
    EXPECT_EQ(shown_switch_flags(w), "xxxxxxxxxoo");

    // The small label's preview rules none of its blocks, keeps the locked
    // spare field's text and dates the expiry by its added days.
    w.Command3->click();
    // Only the four sides of the 2150×1630 frame are ruled. Text lines read "x,y,size:text".
    EXPECT_EQ(ruled_lines(*recorded, "Pr_view/1"),
              QStringList({"0,0-2150,0", "0,0-0,1630", "2150,0-2150,1630", "0,1630-2150,1630"}));
    const QStringList small_lines = text_lines(*recorded, "Pr_view/1");
    EXPECT_TRUE(small_lines.contains("559,592,12:2026年05月17日")) << recorded->dump().toStdString();
    EXPECT_TRUE(small_lines.contains("60,997,12:予備")) << recorded->dump().toStdString();

    // Going back to the first format unlocks the fields and resets the switches to all off, but
    // Text9 keeps the text typed while it was locked.
    w.Combo7->setCurrentIndex(0);
    emit w.Combo7->activated(0);
    EXPECT_EQ(shown_switch_flags(w), "xxxxxxxxxxx");
    EXPECT_TRUE(w.Text9->isEnabled());
    EXPECT_EQ(w.Text9->text(), "予備");
    EXPECT_EQ(text_colour(w.Label12), platform::bgr(0));
    EXPECT_EQ(text_colour(w.Label7), platform::bgr(0));
    click_label(w.Label8);  // the expiry block's four labels switch together
    EXPECT_EQ(text_colour(w.Label35), platform::bgr(0xFF8080));
    EXPECT_EQ(shown_switch_flags(w), "xxxxoxxxxxx");

    // A double-click on these two labels shows a refusal instead of toggling a switch.
    QTest::mouseDClick(w.Label15, Qt::LeftButton);
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(messages.shown.back(), "バーコードの外側に罫線表示は行なえません");
    QTest::mouseDClick(w.Label16, Qt::LeftButton);
    EXPECT_EQ(messages.shown.back(), "リサイクルマークの外側に罫線表示は行なえません");
    EXPECT_EQ(shown_switch_flags(w), "xxxxoxxxxxx");  // neither is a switch
}

TEST_F(RegistrationTest, LandscapeCountersFollowTheRightColumn) {
    S_Touroku& w = open();
    w.Combo7->setCurrentIndex(1);
    emit w.Combo7->activated(1);
    // Sixty characters against a limit of 45 are shown as a count over the limit. A digit typed
    // into the barcode then turns this counter into a red notice.
    w.Text3->setText(QString(60, u'a'));
    EXPECT_EQ(w.Label22->text(), "(60/45) ");
    w.Text12->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.Text12, "4");
    EXPECT_EQ(w.Label22->text(), QStringLiteral("複数行表示 "));
    EXPECT_EQ(text_colour(w.Label22), platform::bgr(0xFF0000));
}

TEST_F(RegistrationTest, PreviewDrawsTheLabelInTheFormatsPreviewWindow) {
    // The leading tab makes "0001" + fields a whole record. The two products differ only in the
    // format text, which decides whether the portrait or the landscape preview opens.
    const QString fields =
        "\t品名:りんごジャム\t名称:ジャム\t原材料名:りんご､砂糖\t内 容 量:200\tｇ\t賞味期限:\t"
        "YYYY年MM月DD日\t90\t\t保存方法:直射日光を避けて保存\t\t\t製造者:ぱるもか食品\t\t価格:500円\t"
        "4901234567894\tなし\t\t\t";
    write_products({platform::from_cp932(sj(store::ProductFileHeader)),
                    "0001" + fields + "65×45(タテ)\tooooooooooo\t",
                    "0002" + fields + "65×45(ヨコ)\tooooooooooo\t"});
    S_Touroku& w = open();
    const struct {
        const char* number;
        render::PreviewKind kind;
    } cases[] = {{"0001", render::PreviewKind::Portrait}, {"0002", render::PreviewKind::Landscape}};
    for (const auto& c : cases) {
        w.load_product_into_editor(c.number);
        w.Command3->click();
        render::PreviewWindowBase* view =
            c.kind == render::PreviewKind::Portrait
                ? static_cast<render::PreviewWindowBase*>(shown_window<render::Pr_view>())
                : shown_window<render::Pr_view_Yoko>();
        ASSERT_NE(view, nullptr) << c.number;
        EXPECT_TRUE(view->isVisible());
        const QImage page = view->picDraw->image();
        // Counts the pixels darker than gray 100. Over 1000 of them shows the label was actually
        // drawn, not just a blank page.
        int dark = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 100) ++dark;
        EXPECT_GT(dark, 1000) << c.number;
        EXPECT_FALSE(printers->log.contains("begin")) << c.number;  // a preview prints nothing
        // With SHOT set, screenshots of the window and the preview are saved under that prefix for
        // inspection.
        if (qEnvironmentVariableIsSet("SHOT")) {
            w.grab().save(qEnvironmentVariable("SHOT") + c.number + ".png");
            view->grab().save(qEnvironmentVariable("SHOT") + c.number + ".preview.png");
        }
        view->close();
    }
}

// A stored JAN whose check digit is wrong is told before its preview, as the
// issuing window's preview tells it, and the label still shows.
TEST_F(RegistrationTest, PreviewOfAWrongStoredCheckDigitTellsItAndShowsTheLabel) {
    // Fourteen tabs after the product name reach the barcode field.
    const QString fields = "\t品名:りんごジャム\t名称:ジャム" + QString(14, u'\t');
    write_products({platform::from_cp932(sj(store::ProductFileHeader)),
                    "0001" + fields + "4901234567890\tなし\t\t\t65×45(タテ)\tooooooooooo\t",
                    "0002" + fields + "49012340\tなし\t\t\t65×45(タテ)\tooooooooooo\t"});
    S_Touroku& w = open();
    const struct {
        const char* number;
        const char* told;
    } cases[] = {{"0001", "13桁目のﾁｪｯｸﾃﾞｨｼﾞｯﾄが異常です\rこの場合「4」かと思われます"},
                 {"0002", " 8桁目のﾁｪｯｸﾃﾞｨｼﾞｯﾄが異常です\rこの場合「7」かと思われます"}};
    for (const auto& c : cases) {
        messages.shown.clear();
        w.load_product_into_editor(c.number);
        w.Command3->click();
        EXPECT_EQ(messages.shown, QStringList{QString::fromUtf8(c.told)}) << c.number;
        render::Pr_view* view = shown_window<render::Pr_view>();
        ASSERT_NE(view, nullptr) << c.number;
        EXPECT_TRUE(view->isVisible()) << c.number;
        view->close();
    }
}

// Each control's text reaches the label where its field is drawn, the product
// picture comes from the registration number, and the editor's landscape
// preview starts lower than the issuing window's (its first text at 46, not 12).
TEST_F(RegistrationTest, PreviewDrawsEveryFieldFromItsControl) {
    FixedClock clock;
    record_runs();
    // The picture file takes its name from the registration number written into Text1, 0007.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder.path("0007.bmp"), "BMP"));
    S_Touroku& w = open();
    w.Combo7->setCurrentIndex(1);
    emit w.Combo7->activated(1);
    const char* named[] = {"Text2",  "Text3", "Text4", "Text5",  "Combo1", "Combo2", "Text7",
                           "Text15", "Text8", "Text9", "Text11", "Text13", "Text14", "Text16"};
    // Each control gets its own name as text, so every drawn line shows which control it came
    // from. Combo boxes take edit text instead.
    for (const char* name : named) {
        QWidget* c = w.control(name);
        ASSERT_NE(c, nullptr) << name;
        if (auto* combo = qobject_cast<QComboBox*>(c))
            combo->setEditText(QString::fromLatin1(name));
        else
            w.write_field(name, QString::fromLatin1(name));
    }
    w.write_field("Text1", "0007");
    w.Combo6->setEditText("YYYY年MM月DD日");
    // Three added days move the fixed 17th to 2026年05月20日 in the expiry line.
    w.write_field("Text6", "3");
    w.Text12->setText("4901234567894");
    w.Combo4->setCurrentIndex(1);
    w.Command3->click();

    const std::string log = recorded->dump().toStdString();
    // The :: selects the free function that reads messages from the recording, not the fixture's
    // messages member.
    ASSERT_TRUE(::messages(*recorded).isEmpty()) << log;
    EXPECT_EQ(text_lines(*recorded, "Pr_view_Yoko/1").join(" | ").toStdString(),
              "60,46,16:Text2 | 60,210,16:Text3 | 60,374,16:Text4 | 60,538,16:Text5Combo1 | "
              "60,702,16:Combo2 | 504,702,16:2026年05月20日 | 60,866,16:Text7 | 60,1030,16:Text15 | "
              "60,1194,16:Text16 | 60,1358,16:Text8 | 60,1522,16:Text9 | 60,1686,16:Text11 | "
              "2990,2004,12:Text13 | 2990,2134,12:Text14");
    const QStringList drawn_pictures = pictures(*recorded, "Pr_view_Yoko/1");
    EXPECT_TRUE(drawn_pictures.contains("pura.bmp@3090,1654,350x310")) << log;
    EXPECT_EQ(drawn_pictures.filter("0007.bmp@").size(), 1) << log;
    const auto digits = recorded->of_kind(RecordedOp::RotatedText, "Pr_view_Yoko/1");
    ASSERT_EQ(digits.size(), 1u) << log;
    // The one rotated text is the barcode's digits in their printed grouping.
    EXPECT_EQ(digits.front().text, " 490123 4567894");
    EXPECT_FALSE(printers->log.contains("begin"));
}

TEST_F(RegistrationTest, HelperWindowsOpenWithoutTheFieldsLeaveHandling) {
    S_Touroku& w = open();
    QStringList requested;
    QObject::connect(&w, &S_Touroku::field_editor_requested, [&](const QString& t) { requested << t; });
    // The calculator's opening disables the window: the barcode is not checked then.
    QObject::connect(&w, &S_Touroku::calculator_requested, [&] {
        requested << "calculator";
        w.setEnabled(false);
    });
    QTest::mouseDClick(w.Text8->viewport(), Qt::LeftButton);
    close_helper_windows();  // the editor that opened disabled the window until it closes
    ASSERT_TRUE(w.isEnabled());
    w.Text12->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.Text12, "490123456789");
    // The double-click requests the calculator. No notice follows, and the 12 digits stay as
    // typed.
    QTest::mouseDClick(w.Text12, Qt::LeftButton);
    EXPECT_EQ(requested, QStringList({"責任者表記の登録", "calculator"}));
    EXPECT_TRUE(confirms.requests.empty());
    EXPECT_EQ(w.Text12->text(), "490123456789");
    w.setEnabled(true);

    // write_field stores the text as given. The counter reports the overflow as text rather than
    // as a count.
    w.write_field("Text2", "<w>" + QString(21, u'a'));
    EXPECT_EQ(w.Label21->text(), "文字数超過");
    EXPECT_EQ(w.field_text("Text2"), "<w>" + QString(21, u'a'));
    EXPECT_EQ(w.control("Combo7"), w.Combo7);
}

TEST_F(RegistrationTest, LeavingAsksAndTheCloseBoxDoesNot) {
    S_Touroku& w = open();
    w.Command2->click();
    EXPECT_EQ(confirms.requests.back().first_line, "商品情報の登録を終了します");
    EXPECT_EQ(confirms.requests.back().yes_caption, "はい");
    EXPECT_EQ(confirms.requests.back().no_caption, "いいえ");
    EXPECT_TRUE(w.isVisible());
    confirms.answers = {frame::kAnswerExecute};
    w.Command2->click();
    // The close that follows the execute answer is processed before visibility is checked.
    QApplication::processEvents();
    EXPECT_FALSE(window && window->isVisible());

    S_Touroku& again = open();
    const size_t asked = confirms.requests.size();
    // Closing through the window itself asks nothing, unlike Command2.
    again.close();
    EXPECT_EQ(confirms.requests.size(), asked);
}

}  // namespace
