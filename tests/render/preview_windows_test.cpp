/*
 * Tests the preview windows that stand in for the printer while a label is checked on screen. Box
 * sizes come from the printer's twips per dot, which is 1440 divided by the resolution.
 * WindowTargets is built on a printer session and, optionally, an opener window, and it hands out
 * one Pr_view or Pr_view_Yoko per preview kind. When loaded, that window selects the printer named
 * first in user.dat and sizes its canvases from it. Closing a window unloads it, so the next
 * request builds a new one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include "platform/cp932.h"
#include "platform/window.h"
#include "render/window_targets.h"
#include "support/printer_fake.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

using namespace render;

TEST(PreviewSizes, FollowThePrinterResolution) {
    struct Case {
        int dpi;
        int canvas_w, canvas_h, view_w;  // Pr_view
        int yoko_canvas_w, yoko_canvas_h, yoko_view_h;
    };
    // In each row the portrait view is 250 wider than its canvas and just as tall, and the
    // landscape view is as wide as its canvas and 100 shorter. At 203 dpi, t is about 7.09 twips
    // per dot: the portrait canvas is 5350 x 7372 with a view 5600 wide, and the landscape canvas
    // is 7372 x 5100 with a view 5000 high.
    for (const Case c :
         {Case{203, 5350, 7372, 5600, 7372, 5100, 5000}, Case{300, 5255, 7208, 5505, 7208, 5005, 4905},
          Case{305, 5250, 7200, 5500, 7200, 5000, 4900}, Case{600, 4959, 6700, 5209, 6700, 4709, 4609}}) {
        const float t = 1440.0f / static_cast<float>(c.dpi);
        const PreviewBoxSizes p = portrait_preview_sizes(t);
        EXPECT_EQ(p.canvas_width, c.canvas_w) << c.dpi;
        EXPECT_EQ(p.canvas_height, c.canvas_h) << c.dpi;
        EXPECT_EQ(p.view_width, c.view_w) << c.dpi;
        EXPECT_EQ(p.view_height, c.canvas_h) << c.dpi;
        const PreviewBoxSizes y = landscape_preview_sizes(t);
        EXPECT_EQ(y.canvas_width, c.yoko_canvas_w) << c.dpi;
        EXPECT_EQ(y.canvas_height, c.yoko_canvas_h) << c.dpi;
        EXPECT_EQ(y.view_width, c.yoko_canvas_w) << c.dpi;
        EXPECT_EQ(y.view_height, c.yoko_view_h) << c.dpi;
    }
}

namespace {

struct PreviewFixture {
    explicit PreviewFixture(const QString& queue = "label", int dpi_x = 203, int dpi_y = 203) {
        print::FakePrinters::Queue q;
        q.name = queue;
        q.dpi_x = dpi_x;
        q.dpi_y = dpi_y;
        q.media = {print::fake_medium("l", 45, 65)};
        printers = print::FakePrinters::create({q});
        session = printers->make_session();
        // The first line names the queue the windows should select.
        folder.write("user.dat",
                     platform::to_cp932(queue + "\r\n1740\r\n110\r\nしない\r\nハードディスク\r\n0000\r\n"
                                                "ソフトウェアにて生成\r\n1740\r\n20\r\n"));
    }
    WorkingFolder folder;
    std::shared_ptr<print::FakePrinters> printers;
    std::unique_ptr<print::PrinterSession> session;
};

}  // namespace

TEST(PreviewWindows, LoadSelectsThePrinterAndSizesFromItsResolutionAcross) {
    // The resolutions differ across and down. The expected sizes below are the 300 dpi row of the
    // table above, so sizing follows the horizontal resolution.
    PreviewFixture f("label-2130", 300, 600);
    WindowTargets targets(*f.session);
    auto& yoko = static_cast<Pr_view_Yoko&>(targets.preview(PreviewKind::Landscape));
    yoko.page(1);
    EXPECT_EQ(f.session->device_name(), "label-2130");
    // Loading the landscape window also sets the printer to landscape, as the fake's call log
    // shows.
    EXPECT_TRUE(f.printers->log.contains("landscape"));
    EXPECT_EQ(yoko.tmp_Pic.image().size(), QSize(platform::px(7208), platform::px(5005)));
    EXPECT_EQ(yoko.picDraw->size(), QSize(platform::px(7208), platform::px(4905)));

    auto& portrait = static_cast<Pr_view&>(targets.preview(PreviewKind::Portrait));
    portrait.page(2);
    // Asking for page 2 sizes the second canvas, tmp_Pic2, with the portrait sizes.
    EXPECT_EQ(portrait.tmp_Pic2.image().size(), QSize(platform::px(5255), platform::px(7208)));
    EXPECT_EQ(portrait.windowTitle(), "印刷出力の確認");
}

TEST(PreviewWindows, MissingPrinterIsReportedAndTheWindowStillLoads) {
    ScriptedMessages messages;
    PreviewFixture f;
    // This overwrites the fixture's settings so that the first line names a queue the fake does
    // not have.
    f.folder.write("user.dat", "gone\r\n");
    WindowTargets targets(*f.session);
    targets.preview(PreviewKind::Portrait).show();
    EXPECT_EQ(messages.shown, QStringList{"指定のプリンターが見つかりません"});
    EXPECT_TRUE(static_cast<Pr_view&>(targets.preview(PreviewKind::Portrait)).isVisible());
}

TEST(PreviewWindows, LandscapePageToggle) {
    PreviewFixture f;
    WindowTargets targets(*f.session);
    auto& yoko = static_cast<Pr_view_Yoko&>(targets.preview(PreviewKind::Landscape));
    yoko.show();
    // Command1 toggles between the first and second page frames, and its caption always names the
    // page that is not on show.
    EXPECT_EQ(yoko.Command1->text(), "２枚目を見る");
    EXPECT_TRUE(yoko.picFrame->isVisible());
    EXPECT_FALSE(yoko.picFrame2->isVisible());
    QTest::mouseClick(yoko.Command1, Qt::LeftButton);
    EXPECT_EQ(yoko.Command1->text(), "１枚目を見る");
    EXPECT_FALSE(yoko.picFrame->isVisible());
    EXPECT_TRUE(yoko.picFrame2->isVisible());
    QTest::mouseClick(yoko.Command1, Qt::LeftButton);
    EXPECT_EQ(yoko.Command1->text(), "２枚目を見る");
    EXPECT_TRUE(yoko.picFrame->isVisible());
    EXPECT_FALSE(yoko.picFrame2->isVisible());
}

TEST(PreviewWindows, CloseButtonUnloadsAndTheNextRunGetsAFreshWindow) {
    PreviewFixture f;
    WindowTargets targets(*f.session);
    auto* first = &static_cast<Pr_view&>(targets.preview(PreviewKind::Portrait));
    first->show();
    first->page(1).fill_box(0, 0, 100, 100);
    // After this click, preview() must build a new window, and that window's page 1 starts white
    // even though the old one was filled black at the same spot.
    QTest::mouseClick(first->Command2, Qt::LeftButton);
    EXPECT_TRUE(first->unloaded());
    auto& second = static_cast<Pr_view&>(targets.preview(PreviewKind::Portrait));
    EXPECT_NE(&second, first);
    second.page(1);
    EXPECT_EQ(second.tmp_Pic.image().pixelColor(0, 0), QColor(Qt::white));
}

TEST(PreviewWindows, MessageBoxDuringARunLeavesThePreviewOpenAnotherWindowClosesIt) {
    PreviewFixture f;
    platform::Window opener;
    opener.resize(200, 200);
    opener.show();
    QApplication::setActiveWindow(&opener);
    WindowTargets targets(*f.session, &opener);
    auto& preview = static_cast<Pr_view&>(targets.preview(PreviewKind::Portrait));
    // The preview deletes itself once it is closed: only a guarded pointer may look at it then.
    QPointer<Pr_view> guard(&preview);
    preview.show();
    QApplication::setActiveWindow(&preview);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &preview);

    // A notice of the run: a real box that takes the activation and gives it back.
    QMessageBox box(QMessageBox::Information, "ぱるもか", "バーコードを印字するスペースがありません");
    box.show();
    QApplication::setActiveWindow(&box);
    QCoreApplication::processEvents();
    box.close();
    // Activation moves from the box to the opener and not from the preview, so the preview must
    // stay open.
    QApplication::setActiveWindow(&opener);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(preview.isVisible());
    EXPECT_FALSE(preview.unloaded());

    // The user clicks back into the opener while the preview is active.
    QApplication::setActiveWindow(&preview);
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(&opener);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Either the preview has already deleted itself or it is at least unloaded, and the guard
    // keeps the check off freed memory.
    EXPECT_TRUE(guard.isNull() || guard->unloaded());
}

TEST(PreviewWindows, CopyPageShowsTheCanvasAndTheNotice) {
    PreviewFixture f;
    WindowTargets targets(*f.session);
    auto& preview = static_cast<Pr_view&>(targets.preview(PreviewKind::Portrait));
    preview.show();
    preview.page(1).fill_box(0, 0, 1000, 1000);
    // Page 1 is filled, then view 1 is cleared and copied from page 1, so black at (10,10) in
    // picDraw can only come from the copy. picDraw2, the second view, stays white.
    preview.clear_view(1);
    preview.copy_page_to_view(1);
    // Passing true shows Label2 with its notice text.
    preview.set_continuation_notice(true);
    EXPECT_EQ(preview.picDraw->image().pixelColor(10, 10), QColor(Qt::black));
    EXPECT_EQ(preview.picDraw2->image().pixelColor(10, 10), QColor(Qt::white));
    EXPECT_TRUE(preview.Label2->isVisible());
    EXPECT_EQ(preview.Label2->text(), "※原材料名拡張表示あり");
}
