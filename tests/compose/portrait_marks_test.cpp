/*
 * Checks the bottom band of the upright label: where the barcode and recycle marks go below the
 * last text row, when they no longer fit, and what the user is told. BottomBand fixes the origin
 * at (40, 50) and the pitch at 1, so each case can sit on either side of a limit.
 * portrait_barcode_place() is checked as a computation from the job alone.
 * place_portrait_barcode() and draw_recycle_marks() are checked through what they record. The last
 * tests run whole previews and prints.
 */
#include "compose/portrait_marks.h"

#include "portrait_fixture.h"

namespace {

namespace slot = render::slot;

// The room tests read text_bottom = Y + 2 + line_pitch * line_index; a pitch of 1
// puts it on any twip.
class BottomBand : public PortraitLabel {
  protected:
    // The origin and pitch are set here, before any test calls bottom_at(), because it reads the
    // origin.
    BottomBand() {
        job.portrait_origin_x = 40;
        job.portrait_origin_y = 50;
        job.line_pitch = 1;
    }
    // Solves text_bottom = Y + 2 + pitch * line_index for line_index with a pitch of 1. With Y 50,
    // a bottom of 2852 gives 2800. It reads portrait_origin_y as it is now, so a test that changes
    // Y must do so first.
    void bottom_at(int text_bottom) { job.line_index = text_bottom - job.portrait_origin_y - 2; }
    // place_portrait_barcode() and draw_recycle_marks() draw through r, while
    // portrait_barcode_place() needs only the job.
    compose::PortraitRun r{run, render::LabelFormat::Portrait65x45};
};

// Cases come in pairs on both sides of a limit. Without a mark, a 13-digit code keeps its bars at
// 3070 up to a text bottom of 3100. It drops 70, to 3140, from 3101, and has no room at 3170. A
// single mark moves the bars to x 160. An 8-digit code puts its digits 160 right of the bars. With
// a pair of marks, the bars sit 6 below the text (2674 gives 2680).
TEST_F(BottomBand, BarcodeRows) {
    struct Case {
        const char* name;
        const char* code;
        const char* mark;
        int model_2130;
        int origin_y;
        int text_bottom;
        int row;  // 0: no barcode
        int bars_x = 0, bars_y = 0, bar_height = 0, font_x = 0, font_y = 0;
    } cases[] = {
        {"none, room", "4901234567894", "なし", 0, 50, 2852, 2, 500, 3070, 350, 500, 3050},
        {"none, last twip", "4901234567894", "なし", 0, 50, 3169, 2, 500, 3140, 350, 500, 3120},
        {"none, drop starts", "4901234567894", "なし", 0, 50, 3101, 2, 500, 3140, 350, 500, 3120},
        {"none, no drop", "4901234567894", "なし", 0, 50, 3100, 2, 500, 3070, 350, 500, 3050},
        {"none, full", "4901234567894", "なし", 0, 50, 3170, 0},
        {"single mark", "4901234567894", "プラ", 0, 50, 2000, 3, 160, 3070, 350, 160, 3050},
        {"single mark on 2130", "4901234567894", "紙", 1, 110, 2000, 3, 160, 3120, 290, 160, 3110},
        {"eight, none", "49012347", "なし", 0, 50, 2000, 4, 500, 3070, 350, 660, 3050},
        {"eight, mark", "49012347", "紙", 0, 50, 2000, 5, 160, 3070, 350, 320, 3050},
        {"pair", "4901234567894", "紙＆プラ", 1, 50, 2674, 1, 500, 2680, 350, 500, 2680},
        {"pair moves with Y", "49012347", "プラ＆紙", 0, 150, 2774, 1, 500, 2780, 350, 500, 2780},
        {"pair, full", "4901234567894", "プラ＆紙", 0, 50, 2675, 0},
        {"twelve digits", "490123456789", "なし", 0, 50, 100, 0},
        {"empty", "", "なし", 0, 50, 100, 0},
    };
    // No targets.clear() is needed: the placement is computed from the job and nothing is drawn.
    for (const auto& c : cases) {
        field(slot::barcode) = QString::fromUtf8(c.code);
        field(slot::recycle_mark) = QString::fromUtf8(c.mark);
        job.model_2130 = c.model_2130;
        job.portrait_origin_y = c.origin_y;
        bottom_at(c.text_bottom);
        const auto place = compose::portrait_barcode_place(job);
        // ASSERT ends the test when presence is wrong, so the fields below are read only from a
        // real placement.
        ASSERT_EQ(place.has_value(), c.row != 0) << c.name;
        if (!place) continue;
        EXPECT_EQ(place->row, c.row) << c.name;
        EXPECT_EQ(place->bars_x, c.bars_x) << c.name;
        EXPECT_EQ(place->bars_y, c.bars_y) << c.name;
        EXPECT_EQ(place->bar_height, c.bar_height) << c.name;
        EXPECT_EQ(place->font_x, c.font_x) << c.name;
        EXPECT_EQ(place->font_y, c.font_y) << c.name;
    }
}

// One call has three outcomes: bars are drawn; a preview past the last fitting bottom (3252 >
// 3169) gets a no-room message; a print run, or a 12-digit code, stays silent.
TEST_F(BottomBand, BarcodeDrawnOrReported) {
    field(slot::barcode) = QStringLiteral("4901234567894");
    bottom_at(2852);
    job.barcode_method = QStringLiteral("バーコードフォント使用");  // a preview draws bars whatever it says
    compose::place_portrait_barcode(r);
    auto boxes = targets.of_kind(RecordedOp::Box, "Pr_view/1");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().x1, 530);  // 30 right of the print position
    EXPECT_EQ(boxes.front().y1, 3070);

    targets.clear();
    bottom_at(3252);
    compose::place_portrait_barcode(r);
    EXPECT_EQ(messages(targets), QStringList{compose::kBarcodeNoRoomMessage});
    EXPECT_TRUE(targets.of_kind(RecordedOp::Box).empty());

    targets.clear();
    job.print_mode = 1;
    compose::place_portrait_barcode(r);
    EXPECT_TRUE(messages(targets).isEmpty());
    // A 12-digit code gets no placement, so nothing is drawn or reported even with room.
    field(slot::barcode) = QStringLiteral("490123456789");
    bottom_at(100);
    compose::place_portrait_barcode(r);
    EXPECT_TRUE(messages(targets).isEmpty());
    EXPECT_TRUE(targets.of_kind(RecordedOp::Box).empty());
}

TEST_F(BottomBand, BarcodeFontFallsBackToBars) {
    // The fallback shows only where the font is missing, so elsewhere the test is skipped.
    if (compose::barcode_font_available("jan13")) GTEST_SKIP() << "this machine has the jan13 font";
    field(slot::barcode) = QStringLiteral("4901234567894");
    job.print_mode = 1;
    job.barcode_method = QStringLiteral("バーコードフォント使用");
    bottom_at(2852);
    compose::place_portrait_barcode(r);
    const auto boxes = targets.of_kind(RecordedOp::Box, "printer");
    ASSERT_FALSE(boxes.empty());
    // Printed bars start 3 twips left of the module, within half a dot of the head.
    EXPECT_NEAR(boxes.front().x1, 497, 1440.0 / 203 / 2);
}

// Pictures read file@x,y,widthxheight. With no caption, the mark stands at 3120 for a bottom up to
// 3110 and at 3200 from 3111 to 3152; it has no room at 3153. One caption lowers the limit to
// 3022. In the two-caption case the mark sits 10 below the text (2972 gives 2982). A one-space
// caption still counts, so 3100 is too low.
TEST_F(BottomBand, SingleMark) {
    struct Case {
        const char* name;
        const char* caption1;
        const char* caption2;
        int text_bottom;
        QStringList pictures;  // empty: no room
        QStringList texts;
    } cases[] = {
        {"mark only, upper", "", "", 3110, {"pura.bmp@1790,3120,350x310"}, {}},
        {"mark only, lower", "", "", 3111, {"pura.bmp@1790,3200,350x310"}, {}},
        {"mark only, last", "", "", 3152, {"pura.bmp@1790,3200,350x310"}, {}},
        {"mark only, full", "", "", 3153, {}, {}},
        {"one caption", "PP<r>", "", 3022, {"pura.bmp@1790,3120,350x310"}, {"1690,3462,12:PP<r>"}},
        {"one caption, full", "PP", "", 3023, {}, {}},
        {"two captions", "", "容器", 2972, {"pura.bmp@1790,2982,350x310"}, {"1690,3430,12:容器"}},
        {"two captions, full", "A", "B", 2973, {}, {}},
        {"blank caption counts", " ", "", 3100, {}, {}},
    };
    for (const auto& c : cases) {
        targets.clear();
        field(slot::recycle_mark) = QStringLiteral("プラ");
        field(slot::recycle_caption1) = QString::fromUtf8(c.caption1);
        field(slot::recycle_caption2) = QString::fromUtf8(c.caption2);
        bottom_at(c.text_bottom);
        compose::draw_recycle_marks(r);
        EXPECT_EQ(pictures(targets, "Pr_view/1"), c.pictures) << c.name;
        EXPECT_EQ(text_lines(targets, "Pr_view/1"), c.texts) << c.name;
        // In these preview runs a full band gives the message. The print run below records nothing
        // at all.
        EXPECT_EQ(messages(targets),
                  c.pictures.isEmpty() ? QStringList{compose::kMarkNoRoomMessage} : QStringList())
            << c.name;
    }
    // A print run without room shows nothing.
    targets.clear();
    job.print_mode = 1;
    bottom_at(3200);
    compose::draw_recycle_marks(r);
    EXPECT_TRUE(targets.ops.empty());
}

// The picture named first in the field goes to x 140 and the other to 1240. kami.bmp is 350x350 at
// y 3230 and pura.bmp is 350x310 at 3270, each 50 higher on a 2130. Room ends after a text bottom
// of 3202, or after 2749 when the barcode field holds even one character.
TEST_F(BottomBand, MarkPair) {
    struct Case {
        const char* name;
        const char* mark;
        const char* barcode;
        int model_2130;
        int text_bottom;
        QStringList pictures;
    } cases[] = {
        {"paper first", "紙＆プラ", "", 0, 3202, {"kami.bmp@140,3230,350x350", "pura.bmp@1240,3270,350x310"}},
        {"plastic first",
         "プラ＆紙",
         "",
         0,
         3202,
         {"pura.bmp@140,3270,350x310", "kami.bmp@1240,3230,350x350"}},
        {"on 2130", "紙＆プラ", "", 1, 100, {"kami.bmp@140,3180,350x350", "pura.bmp@1240,3220,350x310"}},
        {"no room", "紙＆プラ", "", 0, 3203, {}},
        {"with a barcode",
         "プラ＆紙",
         "1",
         0,
         2749,
         {"pura.bmp@140,3270,350x310", "kami.bmp@1240,3230,350x350"}},
        {"with a barcode, no room", "プラ＆紙", "1", 0, 2750, {}},
    };
    for (const auto& c : cases) {
        // Each case runs as a preview and as a print run; page1() picks the target that each run
        // records on.
        for (int mode : {0, 1}) {
            targets.clear();
            job.print_mode = mode;
            field(slot::recycle_mark) = QString::fromUtf8(c.mark);
            field(slot::barcode) = QString::fromUtf8(c.barcode);
            job.model_2130 = c.model_2130;
            bottom_at(c.text_bottom);
            compose::draw_recycle_marks(r);
            EXPECT_EQ(pictures(targets, page1()), c.pictures) << c.name << mode;
            // The pair tells the user in print runs too.
            EXPECT_EQ(messages(targets),
                      c.pictures.isEmpty() ? QStringList{compose::kMarkPairNoRoomMessage} : QStringList())
                << c.name << mode;
        }
    }
}

// Captions go at x 540 and 1640. A caption split by "<r>" into two rows puts them 120 apart; three
// rows are 120 and 130 apart. A four-row caption prints nothing while the other caption still
// prints. An empty row keeps its place, and only the exact lower-case "<r>" splits.
TEST_F(BottomBand, PairCaptionRows) {
    struct Case {
        const char* caption1;
        const char* caption2;
        const char* mark;
        QStringList texts;
    } cases[] = {
        {"PET", "容器", "紙＆プラ", {"540,3342,12:PET", "1640,3362,12:容器"}},
        {"PET", "容器", "プラ＆紙", {"540,3342,12:PET", "1640,3342,12:容器"}},
        {"A<r>B", "", "紙＆プラ", {"540,3322,12:A", "540,3442,12:B"}},
        {"A<r>B<r>C", "", "紙＆プラ", {"540,3232,12:A", "540,3352,12:B", "540,3482,12:C"}},
        {"A<r>B<r>C<r>D", "X", "紙＆プラ", {"1640,3362,12:X"}},
        {"<r>B", "T<r>", "紙＆プラ", {"540,3442,12:B", "1640,3322,12:T"}},
        {"A<R>B", "A< r>B", "紙＆プラ", {"540,3342,12:A<R>B", "1640,3362,12:A< r>B"}},
    };
    for (const auto& c : cases) {
        targets.clear();
        field(slot::recycle_mark) = QString::fromUtf8(c.mark);
        field(slot::recycle_caption1) = QString::fromUtf8(c.caption1);
        field(slot::recycle_caption2) = QString::fromUtf8(c.caption2);
        bottom_at(2000);
        compose::draw_recycle_marks(r);
        EXPECT_EQ(text_lines(targets, "Pr_view/1"), c.texts) << c.caption1 << " / " << c.caption2;
    }
}

// None of these values draws. "紙&プラ" uses an ASCII ampersand and matches neither pair. Though 3300
// is past every limit, no message is recorded.
TEST_F(BottomBand, OtherMarksDrawNothing) {
    for (const char* mark : {"なし", "", "ビン", "紙&プラ"}) {
        targets.clear();
        field(slot::recycle_mark) = QString::fromUtf8(mark);
        bottom_at(3300);
        compose::draw_recycle_marks(r);
        EXPECT_TRUE(targets.ops.empty()) << mark;
    }
}

// A missing picture is left out, and the captions still print.
TEST_F(PortraitLabel, MissingMarkPictureKeepsItsCaptions) {
    // The working folder has no pictures, so the first picture op records loaded as false. The
    // captions still land where PairCaptionRows puts them.
    field(slot::recycle_mark) = QStringLiteral("紙＆プラ");
    field(slot::recycle_caption1) = QStringLiteral("外箱");
    field(slot::recycle_caption2) = QStringLiteral("袋");
    preview();
    const auto drawn = targets.of_kind(RecordedOp::Picture, "Pr_view/1");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_FALSE(drawn[0].loaded);
    EXPECT_TRUE(text_lines(targets, "Pr_view/1").contains("540,3342,12:外箱"));
    EXPECT_TRUE(text_lines(targets, "Pr_view/1").contains("1640,3362,12:袋"));
}

// On the small format, the overflowing product name yields only the line-limit message. No barcode
// bars (recorded as Box ops) and no mark pictures are drawn.
TEST_F(PortraitLabel, SmallLabelHasNoBarcodeOrMarks) {
    field(slot::label_format) = render::kFormat28x38;
    field(slot::barcode) = QStringLiteral("490123456789");
    field(slot::recycle_mark) = QStringLiteral("紙＆プラ");
    field(slot::ruled_lines) = QString(11, u'o');
    field(slot::product_name) = QString(2000, u'a');
    preview();
    EXPECT_TRUE(targets.of_kind(RecordedOp::Box).empty());
    EXPECT_TRUE(targets.of_kind(RecordedOp::Picture).empty());
    EXPECT_EQ(messages(targets), QStringList{compose::kLineLimitMessage});
}

// Text after "?" in the ingredients continues on a second page. Rows hold 30 characters upright
// and 36 on the small format, so 61 and 73 each give two full rows and one a. A print run from
// origin 120 starts at (122, 112). A count of 0 still breaks the page once but prints no row.
TEST_F(PortraitLabel, ContinuationLabel) {
    struct Case {
        const QString& format;
        bool print;
        int count;
        QStringList lines;
    } cases[] = {
        {render::kFormatPortrait,
         false,
         61,
         {"42,52,16:" + QString(30, u'a'), "42,252,16:" + QString(30, u'a'), "42,452,16:a"}},
        {render::kFormat28x38,
         false,
         73,
         {"42,52,12:" + QString(36, u'a'), "42,187,12:" + QString(36, u'a'), "42,322,12:a"}},
        {render::kFormatPortrait, true, 31, {"122,112,8:" + QString(30, u'a'), "122,312,8:a"}},
        {render::kFormatPortrait, true, 0, {}},
    };
    for (const auto& c : cases) {
        targets.clear();
        field(slot::label_format) = c.format;
        field(slot::ruled_lines) = QString(11, u'o');
        field(slot::ingredients) = QStringLiteral("原材料名:小麦?") + QString(c.count, u'a');
        job.print_mode = c.print ? 1 : 0;
        job.portrait_origin_x = 120;
        compose();
        if (c.print) {
            ASSERT_EQ(targets.of_kind(RecordedOp::NewPage, "printer").size(), 1u);
            // Only the continuation follows the page break.
            RecordingTargets after;
            bool broken = false;
            for (const auto& op : targets.ops) {
                if (broken) after.ops.push_back(op);
                if (op.kind == RecordedOp::NewPage) broken = true;
            }
            EXPECT_EQ(text_lines(after, "printer"), c.lines);
        } else {
            EXPECT_EQ(text_lines(targets, "Pr_view/2"), c.lines);
            // A preview marks the continuation with a notice that is switched on.
            const auto notice = targets.of_kind(RecordedOp::ContinuationNotice);
            ASSERT_EQ(notice.size(), 1u);
            EXPECT_TRUE(notice[0].on);
        }
    }
}

// With no "?" there is no second page. A preview records six window ops with the notice off and no
// text on Pr_view/2, and a print run records no NewPage.
TEST_F(PortraitLabel, PreviewFinishWithoutSplit) {
    field(slot::ingredients) = QStringLiteral("原材料名:小麦");
    preview();
    QStringList window_ops;
    for (const auto& op : targets.ops) {
        if (op.kind == RecordedOp::Show || op.kind == RecordedOp::ClearView ||
            op.kind == RecordedOp::CopyToView || op.kind == RecordedOp::ContinuationNotice)
            window_ops << op.describe();
    }
    EXPECT_EQ(window_ops.size(), 6) << window_ops.join('\n').toStdString();
    EXPECT_FALSE(targets.of_kind(RecordedOp::ContinuationNotice).front().on);
    EXPECT_TRUE(text_lines(targets, "Pr_view/2").isEmpty());

    targets.clear();
    print();
    EXPECT_TRUE(targets.of_kind(RecordedOp::NewPage).empty());
}

}  // namespace
