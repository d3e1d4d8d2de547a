/*
 * Tests the turned (landscape) label composer through the upright fixture, with the format
 * switched to landscape and the working origin set to 1740, 20. Each test fills label slots with
 * `field`, runs `compose`, `preview` or `print`, and reads back the recorded drawing on `targets`
 * (texts, ruled lines, boxes, pictures, messages) or the fake printers' log. The cases cover where
 * text starts in print and in both previews, and that the job's origins keep their values after a
 * run. They also cover the shared row-breaking rule, title cells and box edges, the line limit on
 * "2130" printers, the continuation label, the right column of marks and barcode, and repeated
 * runs.
 */
#include "compose/block_engine.h"
#include "compose/label_run.h"
#include "compose/landscape_composer.h"
#include "compose/row_breaker.h"
#include "platform/cp932.h"
#include "portrait_fixture.h"

namespace {

namespace slot = render::slot;

// The upright fixture's job on the turned format: previewed from the issuing
// window unless a test says otherwise.
class LandscapeLabel : public PortraitLabel {
  protected:
    // 1740, 20 is the origin the tests read back after each run to prove the composer worked on
    // its own copy.
    LandscapeLabel() {
        field(slot::label_format) = render::kFormatLandscape;
        job.landscape_origin_x = 1740;
        job.landscape_origin_y = 20;
    }
    void compose() override { compose::compose_landscape_label(run); }
    // Printing draws to the "printer" target and previewing to the turned preview's first page, so
    // assertions must pick the target by `print_mode`.
    QString page1() const override {
        return job.print_mode ? QStringLiteral("printer") : QStringLiteral("Pr_view_Yoko/1");
    }
};

// In the printed cases the axes swap: the first text's y is the origin's x plus 2 (1740 + 2 =
// 1742), and the "2130" printers start x at 40 instead of 2910.
TEST_F(LandscapeLabel, WorkingOriginsAndTheirRestore) {
    struct Case {
        const char* name;
        bool print;
        bool from_editor;
        const char* printer;
        int text_x, text_y;  // the first line's first character
        bool first_ruled;
    } cases[] = {
        {"print", true, false, "label", 2910, 1742, true},
        {"print on 2130", true, false, "TEC B-2130", 40, 1742, true},
        {"print on 412v 2130", true, false, "412v-2130", 40, 1742, true},
        {"issuing preview", false, false, "label", 60, 12, false},
        {"editor preview", false, true, "label", 60, 46, true},
    };
    for (const auto& c : cases) {
        // Targets are cleared per case so one case's recorded lines never reach the next case's
        // counts.
        targets.clear();
        use_printer(QString::fromLatin1(c.printer));
        field(slot::ruled_lines) = QStringLiteral("ooooooooooo");
        field(slot::product_name) = QStringLiteral("品名:りんご");
        field(slot::generic_name) = QStringLiteral("名称:果実");
        job.from_editor = c.from_editor ? 1 : 0;
        job.print_mode = c.print ? 1 : 0;
        compose();
        const auto texts = printed_texts(targets, page1());
        ASSERT_FALSE(texts.empty()) << c.name;
        EXPECT_EQ(texts.front().x, c.text_x) << c.name;
        EXPECT_EQ(texts.front().y, c.text_y) << c.name;
        // Blocks 1 and 2 ruled: two boxes, or only the second one.
        EXPECT_EQ(ruled_lines(targets, page1()).size(), c.first_ruled ? 12 : 6) << c.name;
        EXPECT_EQ(job.landscape_origin_x, 1740) << c.name;
        EXPECT_EQ(job.landscape_origin_y, 20) << c.name;
    }
}

// On a "2130" printer with a 40 x 28 mm page the paper switch reloads the
// offsets from user.dat; the run works from those and gives them back.
TEST_F(LandscapeLabel, OriginsAfterAPaperSwitch) {
    // A fake "TEC B-2130" queue with a 40 x 28 and a 47 x 65 medium; the run is expected to switch
    // paper ("select_paper 514") and reload offsets from user.dat.
    print::FakePrinters::Queue queue;
    queue.name = QStringLiteral("TEC B-2130");
    queue.media = {print::fake_medium(QStringLiteral("l40x28"), 40, 28),
                   print::fake_medium(QStringLiteral("l47x65"), 47, 65)};
    printers->queues = {queue};
    session->select_printer(queue.name);
    // user.dat is CP932 text with CRLF lines; its last two numbers, 1650 and 25, are the landscape
    // offsets the assertions below expect.
    folder.write("user.dat", platform::to_cp932(QStringLiteral(
                                 "TEC B-2130\r\n1700\r\n100\r\nしない\r\nハードディスク\r\n0000\r\n"
                                 "ソフトウェアにて生成\r\n1650\r\n25\r\n")));
    field(slot::product_name) = QStringLiteral("品名:りんご");
    print();
    EXPECT_TRUE(printers->log.contains("select_paper 514"));
    // x is the reloaded y offset plus 20 (25 + 20 = 45) and y the reloaded x offset plus 2 (1650 +
    // 2), matching the axis swap of the first test.
    EXPECT_EQ(printed_texts(targets, "printer").front().x, 25 + 20);
    EXPECT_EQ(printed_texts(targets, "printer").front().y, 1650 + 2);
    // Here the job keeps the reloaded offsets, 1650 and 25, rather than the fixture's 1740 and 20.
    EXPECT_EQ(job.landscape_origin_x, 1650);
    EXPECT_EQ(job.landscape_origin_y, 25);
}

// One row rule for every format: upright rows are full when they reach their
// width, turned ones when they pass it; a row full at exactly that count takes
// one more one-byte character.
TEST_F(LandscapeLabel, RowRuleOfEveryFormat) {
    // Limits read from the cases: upright rows close at 30 bytes, 28x38 at 36, turned at 44, and
    // turned beside the right column at 38. A row at the limit still takes a one-byte character:
    // 31 'a' then 'b' gives 31 and 1. A row past it takes nothing more, so 30 'a' then "あ" gives
    // 30 and 2, and 46 'a' turned gives 45 and 1.
    const QString two = QStringLiteral("あ");
    const QString unencodable = QString::fromUtf8("\xF0\x9F\x8D\x8E");  // one byte, as its replacement
    struct Case {
        const char* name;
        render::LabelFormat format;
        bool right_column;
        QString text;
        std::vector<int> bytes;
    } cases[] = {
        {"upright reaches 30", render::LabelFormat::Portrait65x45, false, QString(31, u'a') + "b", {31, 1}},
        {"upright 30 then two-byte",
         render::LabelFormat::Portrait65x45,
         false,
         QString(30, u'a') + two,
         {30, 2}},
        {"28x38 reaches 36", render::LabelFormat::Small28x38, false, QString(40, u'a'), {37, 3}},
        {"turned: 45 one-byte", render::LabelFormat::Landscape65x45, false, QString(46, u'a'), {45, 1}},
        {"turned: 22 two-byte and a hang",
         render::LabelFormat::Landscape65x45,
         false,
         QString(22, u'あ') + "x" + two,
         {45, 2}},
        {"turned: 43 then a two-byte",
         render::LabelFormat::Landscape65x45,
         false,
         QString(21, u'あ') + "x" + two + "y",
         {45, 1}},
        {"turned with the column: 39", render::LabelFormat::Landscape65x45, true, QString(40, u'a'), {39, 1}},
        {"unencodable counts one byte",
         render::LabelFormat::Landscape65x45,
         false,
         QString(43, u'a') + unencodable + "bc",
         {45, 1}},
    };
    for (const auto& c : cases) {
        // A fresh `ComposerRun` per case sets the format; `right_column` narrows the turned row,
        // as the 40 'a' case breaking at 39 shows.
        compose::ComposerRun r(run, c.format);
        r.right_column = c.right_column;
        std::vector<int> bytes;
        // Each row is measured in Shift JIS bytes, the unit `row_full_at` counts in.
        for (const QString& row : compose::break_rows(c.text, compose::row_full_at(r)))
            bytes.push_back(platform::sjis_byte_length(row));
        EXPECT_EQ(bytes, c.bytes) << c.name;
    }
}

// Title cells of 334 and 546 twips, boxes to +3400, or +2930 beside the column.
TEST_F(LandscapeLabel, TitleCellsAndTheRightEdge) {
    // Title cell widths follow from the lines: 374 − 40 = 334 and 586 − 40 = 546. Box right edges
    // are 40 + 3400 = 3440, or 40 + 2930 = 2970 when a barcode takes the right column. "<w>"
    // doubles the box height from 200 to 400 and the text size from 16 to 28b.
    struct Case {
        const char* name;
        const char* product;
        const char* barcode;
        QStringList lines;
        QStringList text;
    } cases[] = {
        {"plain",
         "品名:ABC",
         "",
         {"40,230-374,230", "374,30-374,230", "40,30-3440,30", "40,230-3440,230", "40,30-40,230",
          "3440,30-3440,230"},
         {"60,46,16:品名 ABC"}},
        {"wide",
         "<w>品名:ABC",
         "",
         {"40,430-586,430", "586,30-586,430", "40,30-3440,30", "40,430-3440,430", "40,30-40,430",
          "3440,30-3440,430"},
         {"60,66,28b:品名 ABC"}},
        {"beside the column",
         "品名:ABC",
         "4901234567894",
         {"40,230-374,230", "374,30-374,230", "40,30-2970,30", "40,230-2970,230", "40,30-40,230",
          "2970,30-2970,230"},
         {"60,46,16:品名 ABC"}},
    };
    for (const auto& c : cases) {
        targets.clear();
        // Only block 1 is flagged 'o', so exactly one box of six lines is drawn.
        field(slot::ruled_lines) = QStringLiteral("oxxxxxxxxxx");
        field(slot::product_name) = QString::fromUtf8(c.product);
        field(slot::barcode) = QString::fromUtf8(c.barcode);
        job.from_editor = 1;
        preview();
        EXPECT_EQ(ruled_lines(targets, "Pr_view_Yoko/1"), c.lines) << c.name;
        EXPECT_EQ(text_lines(targets, "Pr_view_Yoko/1"), c.text) << c.name;
    }
}

// Block rows step by 164 twips (12, 176, 340, 504), the pitch left in `job.line_pitch`. The
// expectations show "<m>店頭用" not printed, "<b>" on the expiry format giving full-width digits and
// a bold size, and "<d>YYYY" alone in spare 3 printed as written.
TEST_F(LandscapeLabel, BlocksExpiryAndDateTags) {
    field(slot::product_name) = QStringLiteral("品名:りんご<m>店頭用");
    field(slot::expiry_title) = QStringLiteral("消費期限:");
    field(slot::expiry_days) = QStringLiteral("1.5");
    field(slot::expiry_format) = QStringLiteral("<b>YYYY/MM/DD");
    field(slot::spare1) = QStringLiteral("<b><d>YYYY/MM/DD hh:mm");
    field(slot::spare3) = QStringLiteral("<d>YYYY");
    preview();
    EXPECT_EQ(text_lines(targets, "Pr_view_Yoko/1"),
              (QStringList{"60,12,16:品名:りんご", "60,176,16:消費期限:", "726,176,16b:２０２４／０５／０２",
                           "60,340,16:2024/05/02 21:05", "60,504,16:<d>YYYY"}));
    EXPECT_EQ(job.line_pitch, 164);
}

// On a "2130" printer at the pitch 200 the label holds lines 0 to 11, at 164
// lines 0 to 14; every later block shows the message and prints nothing.
TEST_F(LandscapeLabel, LineLimitOn2130Printers) {
    // 900 one-byte characters fill 20 turned rows of 45, more than either limit allows. With block
    // 1 ruled the pitch is 200 and the last row 11, so the last y is 12 + 200 × 11 = 2212; unruled
    // it is 164 and row 14.
    use_printer(QStringLiteral("TEC B-2130"));
    for (const char* flags : {"oxxxxxxxxxx", "xxxxxxxxxxx"}) {
        targets.clear();
        field(slot::ruled_lines) = QString::fromLatin1(flags);
        field(slot::product_name) = QString(45 * 20, u'a');
        field(slot::storage_method) = QStringLiteral("保存方法:冷蔵");
        preview();
        const int last = flags[0] == 'o' ? 11 : 14;
        const int pitch = flags[0] == 'o' ? 200 : 164;
        const QStringList lines = text_lines(targets, "Pr_view_Yoko/1");
        EXPECT_EQ(lines.size(), last + 1) << flags;
        EXPECT_TRUE(lines.last().startsWith(QStringLiteral("60,%1,16:").arg(12 + pitch * last))) << flags;
        EXPECT_EQ(messages(targets), QStringList(2, compose::kLineLimitMessage)) << flags;
    }
    // Any other printer cuts nothing.
    targets.clear();
    use_printer(QStringLiteral("label"));
    preview();
    // 21 lines: the 20 product-name rows plus the storage line.
    EXPECT_EQ(text_lines(targets, "Pr_view_Yoko/1").size(), 21);
    EXPECT_TRUE(messages(targets).isEmpty());
}

// The continuation label holds 46 bytes a line; a two-byte character that would
// take a line from 45 to 47 starts the next one and leaves the count a byte
// behind, so the lines after it may hold 47.
TEST_F(LandscapeLabel, ContinuationLabel) {
    // The '?' in the ingredients sends the rest to the continuation label. 45 'a' fill a line,
    // since "あ" would make 47. The next line is "あ" plus 45 'b', 47 bytes, and "bbc" ends it.
    const QString drift = QString(45, u'a') + QStringLiteral("あ") + QString(47, u'b') + "c";
    field(slot::ingredients) = QStringLiteral("原材料名:りんご?") + drift;
    preview();
    EXPECT_EQ(
        text_lines(targets, "Pr_view_Yoko/2"),
        (QStringList{"42,12,16:" + QString(45, u'a'), "42,176,16:あ" + QString(45, u'b'), "42,340,16:bbc"}));
    EXPECT_TRUE(targets.lines("Pr_view_Yoko").contains("Pr_view_Yoko continuation notice on"));
    EXPECT_TRUE(targets.lines("Pr_view_Yoko").contains("Pr_view_Yoko page toggle enabled"));

    targets.clear();
    print();
    const QStringList all = targets.lines("printer");
    // The printed continuation must follow a page break, and its last text lands at 2892, 2070 in
    // size 8.
    const int page = all.indexOf("printer new page");
    ASSERT_GE(page, 0);
    EXPECT_EQ(text_lines(targets, "printer").last(), "2892,2070,8:bbc");
}

// The barcode's rows and the mark column's rows of the right column, over mark,
// captions, barcode and run.
TEST_F(LandscapeLabel, RightColumn) {
    // `bars_y` is the first barcode module's y, and 0 means no Box ops at all. Pictures are
    // "file@x,y,wxh" and captions are texts at size 6 when printed, 12 in preview. The last field
    // marks cases expecting the mark-pair-with-barcode message.
    struct Case {
        const char* name;
        const char* mark;
        const char* caption1;
        const char* caption2;
        const char* barcode;
        bool print;
        int bars_y;  // the first module's band; 0: no bars
        QStringList pictures;
        QStringList captions;
        bool message = false;
    } cases[] = {
        {"nothing", "なし", "", "", "", true, 0, {}, {}},
        {"barcode alone, print", "なし", "外箱", "", "4901234567894", true, 3340, {}, {}},
        {"barcode alone, preview", "なし", "", "", "4901234567894", false, 1650, {}, {}},
        {"plastic with caption 2, print",
         "プラ",
         "",
         "ふた",
         "",
         true,
         0,
         {"pura.bmp@5940,3390,350x310"},
         {"5840,3870,6:ふた"}},
        {"paper, preview", "紙", "", "", "4901234567894", false, 1550, {"kami.bmp@3090,1720,350x310"}, {}},
        {"paper with captions, preview",
         "紙",
         "箱",
         "袋",
         "",
         false,
         0,
         {"kami.bmp@3090,1620,350x310"},
         {"2990,1970,12:箱", "2990,2100,12:袋"}},
        {"pair with barcode, print",
         "紙＆プラ",
         "",
         "",
         "4901234567894",
         true,
         3140,
         {"kami.bmp@5940,3290,350x350", "pura.bmp@5940,3740,350x310"},
         {}},
        {"captioned pair, preview",
         "プラ＆紙",
         "外箱<r>",
         "容器",
         "",
         false,
         0,
         {"pura.bmp@3090,310,350x350", "kami.bmp@3090,1210,350x310"},
         {"2990,740,12:外箱<r>", "2990,1590,12:容器"}},
        {"captioned pair and barcode, preview",
         "プラ＆紙",
         "外箱",
         "",
         "4901234567894",
         false,
         1450,
         {},
         {},
         true},
        {"captioned pair and barcode, print", "プラ＆紙", "外箱", "", "4901234567894", true, 3140, {}, {}},
        {"captioned pair and a short code", "紙＆プラ", "外箱", "", "490123456789", false, 0, {}, {}, true},
        {"unknown mark", "ビン", "外箱", "", "4901234567894", false, 0, {}, {}},
    };
    for (const auto& c : cases) {
        targets.clear();
        field(slot::recycle_mark) = QString::fromUtf8(c.mark);
        field(slot::recycle_caption1) = QString::fromUtf8(c.caption1);
        field(slot::recycle_caption2) = QString::fromUtf8(c.caption2);
        field(slot::barcode) = QString::fromUtf8(c.barcode);
        job.print_mode = c.print ? 1 : 0;
        compose();
        const QString page = page1();
        // Barcode modules are recorded as Box ops, so the first box gives the bars' position.
        const auto boxes = targets.of_kind(RecordedOp::Box, page);
        if (c.bars_y == 0) {
            EXPECT_TRUE(boxes.empty()) << c.name;
        } else {
            ASSERT_FALSE(boxes.empty()) << c.name;
            // Printed, the bars stand on the head's dots: within a dot of the asked y.
            if (c.print)
                EXPECT_NEAR(boxes.front().y1, c.bars_y, 1440.0 / 203) << c.name;
            else
                EXPECT_EQ(boxes.front().y1, c.bars_y) << c.name;
            // Bars start 3000 twips right of 2890 when printed and of 40 in preview.
            EXPECT_EQ(boxes.front().x1, (c.print ? 2890 : 40) + 3000) << c.name;
        }
        EXPECT_EQ(pictures(targets, page), c.pictures) << c.name;
        QStringList captions;
        for (const QString& line : text_lines(targets, page)) {
            // The third comma-separated field holds size and text, so its size prefix picks out
            // captions.
            if (line.section(u',', 2, 2).startsWith(c.print ? u"6:" : u"12:")) captions << line;
        }
        EXPECT_EQ(captions, c.captions) << c.name;
        EXPECT_EQ(messages(targets),
                  c.message ? QStringList{compose::kMarkPairWithBarcodeMessage} : QStringList())
            << c.name;
    }
}

// The editor's preview lowers the marks with the origin but not the barcode.
TEST_F(LandscapeLabel, EditorPreviewMovesTheMarksOnly) {
    field(slot::recycle_mark) = QStringLiteral("プラ");
    field(slot::barcode) = QStringLiteral("4901234567894");
    job.from_editor = 1;
    preview();
    // The bars stay at 1550 as in the issuing preview of "paper", while the mark moves from y 1720
    // to 1754. That is the same 34-twip drop the first test shows for text (12 to 46).
    EXPECT_EQ(targets.of_kind(RecordedOp::Box, "Pr_view_Yoko/1").front().y1, 1550);
    EXPECT_EQ(pictures(targets, "Pr_view_Yoko/1"), QStringList{"pura.bmp@3090,1754,350x310"});
}

// Per-copy printing runs the composer once per copy: every copy comes out the same.
TEST_F(LandscapeLabel, RepeatedRunsAreIdenticalAndTheEntryRunsTheTurnedComposer) {
    field(slot::ruled_lines) = QStringLiteral("ooooooooooo");
    field(slot::product_name) = QStringLiteral("<w>品名:りんご<m>memo");
    field(slot::ingredients) = QStringLiteral("原材料名:<u>りんご</u>?続き");
    field(slot::expiry_title) = QStringLiteral("消費期限:");
    field(slot::expiry_days) = QStringLiteral("1.5");
    field(slot::spare1) = QStringLiteral("<d>YYYY/MM/DD hh:mm");
    field(slot::barcode) = QStringLiteral("4901234567894");
    field(slot::recycle_mark) = QStringLiteral("紙＆プラ");
    job.collate_copies = QStringLiteral("する");
    // The fields are saved so the run can be shown to leave every slot unchanged except the two
    // ingredient split slots.
    const render::LabelFields before = job.label_fields;
    QStringList first;
    for (int copy = 0; copy < 3; ++copy) {
        targets.clear();
        // The third copy goes through `run_label_job` with `print_mode` set, so the entry point
        // must draw exactly what the direct composer call drew.
        if (copy == 2) {
            job.print_mode = 1;
            compose::run_label_job(run);
        } else {
            print();
        }
        if (copy == 0) first = targets.lines();
        EXPECT_EQ(targets.lines(), first) << copy;
    }
    for (int s = 0; s < render::kLabelFieldCount; ++s) {
        if (s == slot::ingredients_after_split || s == slot::ingredients_before_split) continue;
        EXPECT_EQ(job.label_fields[s], before[s]) << s;
    }
    // No "copies" entry in the log: each copy comes from its own run.
    EXPECT_FALSE(printers->log.join(' ').contains("copies"));
}

// The frame and product pictures stand at the job's portrait origin, not at the
// turned label's working origin; a file that does not open is left out.
TEST_F(LandscapeLabel, PicturesAtThePortraitOrigin) {
    // The two files hold no image data, yet both are still listed when they exist; once "0001.bmp"
    // is removed it is left out.
    folder.write("65×45(ヨコ).bmp", "not a picture");
    folder.write("0001.bmp", "not a picture");
    print();
    EXPECT_EQ(pictures(targets, "printer"),
              (QStringList{"65×45(ヨコ).bmp@120,110,2300x3580", "0001.bmp@120,110,2300x3580"}));
    targets.clear();
    QFile::remove(folder.path("0001.bmp"));
    preview();
    // The frame is 3580 twips tall when printed and 3650 in the preview.
    EXPECT_EQ(pictures(targets, "Pr_view_Yoko/1"), QStringList{"65×45(ヨコ).bmp@120,110,2300x3650"});
}

// Each run states its orientation: a turned print, then an upright one from the
// same printer session, comes out upright.
TEST_F(LandscapeLabel, OrientationIsSetByEveryRun) {
    field(slot::product_name) = QStringLiteral("品名:りんご");
    print();
    ASSERT_TRUE(printers->log.contains("landscape"));
    // The print logs "portrait" before "landscape", and the page then measures 65 mm, about 3685
    // twips wide.
    EXPECT_LT(printers->log.indexOf("portrait"), printers->log.indexOf("landscape"));
    EXPECT_NEAR(session->page_width_twips(), 65 * 1440 / 25.4, 0.01);
    printers->log.clear();
    field(slot::label_format) = render::kFormatPortrait;
    job.print_mode = 1;
    // Same session, upright composer: only "portrait" is logged and the width returns to 45 mm,
    // about 2551 twips.
    compose::compose_portrait_label(run);
    EXPECT_TRUE(printers->log.contains("portrait"));
    EXPECT_FALSE(printers->log.contains("landscape"));
    EXPECT_NEAR(session->page_width_twips(), 45 * 1440 / 25.4, 0.01);
}

}  // namespace
