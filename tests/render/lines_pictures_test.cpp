/*
 * Checks how label pictures and lines reach the drawing targets. A RecordedRun built for a label
 * format gives a LabelRun, and paint_label_image and draw_label_line draw through it. The targets
 * record each operation as a text line naming the canvas, the shape and its rectangle. Print mode
 * 0 sends work to page one of a preview window, mode 1 sends it to the printer, and an empty
 * format draws nothing.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "render/label_lines.h"
#include "run_fixture.h"
#include "support/temp_dir.h"

using namespace render;

TEST(PaintLabelImage, RectangleByFormatAndMode) {
    struct Case {
        QString format;
        int print_mode;
        QString expected;
    };
    // Only the 28x38 format moves its box between modes: the preview box starts at y 30 and is
    // 2050x1520, the printer box 2200x1500. The other formats keep their place and lose 70 from
    // the height on the printer (3650 to 3580).
    const std::vector<Case> cases = {
        {kFormatPortrait, 0, "Pr_view/1 picture \"p.bmp\" (1740,110) 2300x3650"},
        {kFormatPortrait, 1, "printer picture \"p.bmp\" (1740,110) 2300x3580"},
        {kFormatLandscape, 0, "Pr_view_Yoko/1 picture \"p.bmp\" (1740,110) 2300x3650"},
        {kFormatLandscape, 1, "printer picture \"p.bmp\" (1740,110) 2300x3580"},
        {kFormat28x38, 0, "Pr_view/1 picture \"p.bmp\" (1740,30) 2050x1520"},
        {kFormat28x38, 1, "printer picture \"p.bmp\" (1740,110) 2200x1500"},
    };
    WorkingFolder folder;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder.path("p.bmp"), "BMP"));
    for (const Case& c : cases) {
        RecordedRun r(c.format);
        r.job.print_mode = c.print_mode;
        r.job.portrait_origin_x = 1740;
        r.job.portrait_origin_y = 110;
        // Every expected line starts at (1740,110) or (1740,30), even for the landscape format, so
        // this landscape origin never shows in the rectangle.
        r.job.landscape_origin_x = 5;
        LabelRun run = r.run();
        EXPECT_TRUE(paint_label_image(run, "p.bmp"));
        EXPECT_EQ(r.targets.lines(), QStringList{c.expected});
    }
}

TEST(PaintLabelImage, UnreadablePictureFailsAndUnknownFormatDrawsNothing) {
    WorkingFolder folder;
    folder.write("0001.bmp", "not a picture");
    RecordedRun r;
    LabelRun run = r.run();
    // A file holding plain text and a file that does not exist both give false.
    EXPECT_FALSE(paint_label_image(run, "0001.bmp"));
    EXPECT_FALSE(paint_label_image(run, "missing.bmp"));

    RecordedRun unknown("");
    LabelRun run2 = unknown.run();
    paint_label_image(run2, "0001.bmp");
    draw_label_line(run2, 0, 0, 100, 0, 1);
    EXPECT_TRUE(unknown.targets.ops.empty());
    EXPECT_EQ(product_image_file("0012"), "0012.bmp");
    EXPECT_EQ(label_format_image_file(LabelFormat::Landscape65x45), "65×45(ヨコ).bmp");
}

TEST(DrawLabelLine, GoesToThePageOneCanvas) {
    RecordedRun r(kFormat28x38);
    LabelRun run = r.run();
    draw_label_line(run, 0, 0, 2150, 0, 1);
    // The run was built before this change, yet the second line goes to the printer, so the run
    // reads the job's print mode at each draw.
    r.job.print_mode = 1;
    draw_label_line(run, 10, 20, 10, 400, 1);
    EXPECT_EQ(r.targets.lines(),
              (QStringList{"Pr_view/1 line (0,0)-(2150,0) w1", "printer line (10,20)-(10,400) w1"}));
}
