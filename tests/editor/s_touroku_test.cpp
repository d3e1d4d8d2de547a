/*
 * Tests the product registration window S_Touroku through the RegistrationTest fixture, which
 * supplies a working folder, recorded messages, a recorded program end, fake printers and an
 * open() helper. Each test prepares files in that folder, opens the window, and then checks the
 * widgets, the messages shown and the product file on disk. Settings come from a nine-line
 * user.dat in CP932, and a storage place of USB memory puts the product file on the drive that
 * FixedDrive reports. Tests that expect the window to close run pending events before they check
 * whether it is visible.
 */
#include <QDir>

#include "platform/removable_drive.h"
#include "s_touroku_fixture.h"
#include "store/product_file.h"
#include "support/fixed_drive.h"
#include "support/huge_file.h"
#include "support/switch_flags.h"

namespace {

using editor::S_Touroku;

TEST_F(RegistrationTest, OpensWithItsStartValuesOnANewFile) {
    S_Touroku& w = open();
    // A new product file holds only the header line, encoded in CP932 and ended with CRLF.
    EXPECT_EQ(folder.read(QStringLiteral("商品情報.tsv")),
              platform::to_cp932(store::ProductFileHeader) + "\r\n");
    EXPECT_EQ(w.Text1->text(), "0001");
    EXPECT_EQ(w.Text2->text(), "品名:");
    EXPECT_EQ(w.Text5->text(), "内 容 量:");
    EXPECT_EQ(w.Text8->text(), "製造者:");
    EXPECT_EQ(w.Combo1->currentText(), "ｇ");
    EXPECT_EQ(w.Combo2->currentText(), "消費期限:");
    EXPECT_EQ(w.Combo6->currentText(), "YYYY年MM月DD日");
    EXPECT_EQ(w.Combo5->currentText(), "");
    EXPECT_EQ(w.Combo7->currentText(), "65×45(タテ)");
    EXPECT_EQ(w.Command5->text(), "罫線なし");
    EXPECT_FALSE(w.Command4->isEnabled());
    EXPECT_FALSE(w.Command7->isEnabled());
    EXPECT_EQ(w.Label21->text(), "(5/31) ");
    EXPECT_EQ(w.Label24->text(), "(11/31) ");
    EXPECT_EQ(w.Label30->text(), "(0/13) ");
    EXPECT_EQ(shown_switch_flags(w), "xxxxxxxxxxx");
    EXPECT_EQ(QApplication::focusWidget(), w.Text1);
}

TEST_F(RegistrationTest, PictureButtonsStandInTheTopRow) {
    S_Touroku& w = open();
    using platform::px;
    // The buttons are placed in twips and converted by px. Command7 starts 12000 − 10890 = 1110
    // twips after Command6, which leaves a 45-twip gap past Command6's 1065-twip width.
    EXPECT_EQ(w.Command6->geometry(), QRect(px(10890), px(210), px(1065), px(375)));
    EXPECT_EQ(w.Command7->geometry(), QRect(px(12000), px(210), px(1065), px(375)));
    EXPECT_FALSE(w.Command6->geometry().intersects(w.Command7->geometry()));
    EXPECT_FALSE(w.Command7->geometry().intersects(w.Command5->geometry()));
}

TEST_F(RegistrationTest, MissingPrinterEndsTheProgram) {
    // This user.dat names the printer "other", and the expected message shows that no available
    // queue has that name.
    folder.write("user.dat", platform::to_cp932(
                                 QStringLiteral("other\r\n1740\r\n110\r\nしない\r\nハードディスク\r\n0000\r\n"
                                                "ソフトウェアにて生成\r\n1740\r\n20\r\n")));
    open();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith("■■■指定されたプリンターのドライバーが見つかりません■■■"));
    // The fixture's ender records the end of the program instead of ending the test process.
    EXPECT_TRUE(ender.ended);
}

TEST_F(RegistrationTest, ASilentSchedulerAtLoadIsToldAsSilent) {
    printers->silent = true;
    open();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(
        "印刷システム（CUPS）が応答しないため、プリンター「label」を使えませんでした\r"));
    EXPECT_TRUE(ender.ended);
}

TEST_F(RegistrationTest, ProductsOnTheStickAndNoStickMeansNoWindow) {
    const QString usb = QStringLiteral(
        "label\r\n1740\r\n110\r\nしない\r\nＵＳＢメモリ\r\n0000\r\n"
        "ソフトウェアにて生成\r\n1740\r\n20\r\n");
    folder.write("user.dat", platform::to_cp932(usb));
    {
        // For this scope FixedDrive reports no removable drive at all.
        FixedDrive none(std::nullopt);
        open();
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_TRUE(messages.shown[0].startsWith("ＵＳＢメモリが見つかりません"));
        QApplication::processEvents();
        // The window may already be deleted, so a null pointer also counts as not shown.
        EXPECT_FALSE(window && window->isVisible());
        EXPECT_FALSE(folder.exists(QStringLiteral("商品情報.tsv")));  // never the working folder
    }
    QDir().mkpath(folder.path("stick"));
    // The drive path ends in a slash, so the product file goes directly inside the stick folder.
    FixedDrive stick(folder.path("stick") + "/");
    S_Touroku& w = open();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(folder.exists(QStringLiteral("stick/商品情報.tsv")));
    w.Text1->setText("12345");  // pasted, the box never left: normalised before the save
    w.Command1->click();
    // The five-digit 12345 is saved as 9999, so a number with too many digits is limited on save
    // and not refused.
    EXPECT_TRUE(folder.read(QStringLiteral("stick/商品情報.tsv")).contains("\r\n9999\t"));
}

// What the store found on opening is the window's to tell: an old file is
// upgraded after its notice, and a file the window cannot read closes it with
// the reason.
TEST_F(RegistrationTest, AnOldFileIsUpgradedAfterItsNoticeAndAnUnreadableOneClosesTheWindow) {
    // This file has no current header, so the store reports it as the old format.
    folder.write(QStringLiteral("商品情報.tsv"),
                 platform::to_cp932(QStringLiteral("0000\t\r\n0001\tりんご\t\r\n")));
    S_Touroku& w = open();
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral("旧バージョン用の商品情報ファイルが検出されました。新バージョン用に"
                                         "更新して読み込みます。")});
    ASSERT_EQ(w.List1->count(), 1);
    EXPECT_EQ(w.List1->item(0)->text(), QStringLiteral("0001:りんご"));
    EXPECT_TRUE(folder.read(QStringLiteral("商品情報.tsv"))
                    .startsWith(platform::to_cp932(store::ProductFileHeader) + "\r\n"));
    // The window is deleted so the next open() builds a new one that reads the replaced file.
    delete window.data();

    messages.shown.clear();
    // The planted file is one byte over store::kMostProductFileBytes, so the store refuses to read
    // it.
    ASSERT_TRUE(plant_huge_file(folder.path(QStringLiteral("商品情報.tsv")), "0001\t",
                                store::kMostProductFileBytes + 1));
    open();
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral("商品情報ファイル(商品情報.tsv)を読み込めませんでした")});
    QApplication::processEvents();
    EXPECT_FALSE(window && window->isVisible());
}

}  // namespace
