#include "compose/block_engine.h"
#include "portrait_fixture.h"

namespace {

namespace slot = render::slot;

QStringList box(int x, int top, int bottom, int title_x = 0, int title_bottom = 0) {
    QStringList lines;
    const auto line = [&](int x1, int y1, int x2, int y2) {
        lines << QStringLiteral("%1,%2-%3,%4").arg(x1).arg(y1).arg(x2).arg(y2);
    };
    if (title_x) {
        line(x, title_bottom, title_x, title_bottom);
        line(title_x, top, title_x, title_bottom);
    }
    line(x, top, x + 2360, top);
    line(x, bottom, x + 2360, bottom);
    line(x, top, x, bottom);
    line(x + 2360, top, x + 2360, bottom);
    return lines;
}

// One product with every kind of block, previewed at the origin (40, 50).
TEST_F(PortraitLabel, FullLabelBlocksBoxesAndTags) {
    field(slot::ruled_lines) = QStringLiteral("ooxoooxxoxo");
    field(slot::product_name) = QStringLiteral("品名:りんご<m>青森の契約農家");
    field(slot::generic_name) = QStringLiteral("<w>名称:果実");
    field(slot::ingredients) = QStringLiteral("原材料名：小麦粉、砂糖?卵、牛乳");
    field(slot::net_contents) = QStringLiteral("内容量:1");
    field(slot::contents_unit) = QStringLiteral("個");
    field(slot::expiry_title) = QStringLiteral("消費期限:");
    field(slot::expiry_days) = QStringLiteral("3");
    field(slot::storage_method) = QStringLiteral("<b>保存方法:常温");
    field(slot::spare1) = QStringLiteral("<d>製造 YYYY.MM.DD");
    field(slot::responsible_party) = QStringLiteral("<w>製造者:ぱるもか食品");
    field(slot::remarks_price) = QStringLiteral("備考:123456789012345678901234567890");
    preview();

    QStringList expected_lines;
    expected_lines << box(40, 36, 236, 374, 236)     // 品名, title cell 4 bytes
                   << box(40, 236, 636, 586, 636)    // wide 名称: two rows, cell 30 + Int(76*4*1.7)
                   << box(40, 836, 1036, 526, 1036)  // 内容量 after the unruled ingredients' row
                   << box(40, 1036, 1236, 678, 1236)
                   << box(40, 1236, 1436, 678, 1436)  // "<b>" is not part of the item name
                   // a level-1 block prints "<w>" as typed: one row, and the tag is in the item name
                   << box(40, 1636, 1836, 754, 1836) << box(40, 1836, 2236, 374, 2036);  // 35 bytes: two rows
    EXPECT_EQ(ruled_lines(targets, "Pr_view/1"), expected_lines);

    const QStringList expected_text = {
        "60,52,16:品名 りんご",
        "60,272,28b:名称 果実",
        "60,652,16:原材料名：小麦粉、砂糖",
        "60,852,16:内容量 1個",
        "60,1052,16:消費期限",
        "726,1052,16:2024年05月04日",
        "60,1252,16b:保存方法 常温",
        "60,1452,16:製造 2024.05.04",
        "60,1652,16:<w>製造者 ぱるもか食品",
        "60,1852,16:備考 12345678901234567890123456",
        "60,2052,16:7890",
    };
    EXPECT_EQ(text_lines(targets, "Pr_view/1"), expected_text);
    EXPECT_EQ(text_lines(targets, "Pr_view/2"), QStringList{"42,52,16:卵、牛乳"});
    EXPECT_EQ(job.line_index, 11);
    EXPECT_TRUE(messages(targets).isEmpty());
}

TEST_F(PortraitLabel, UnruledLabelUsesThePitch164) {
    field(slot::product_name) = QStringLiteral("品名:りんご");
    field(slot::generic_name) = QStringLiteral("名称:果実");
    preview();
    EXPECT_TRUE(ruled_lines(targets, "Pr_view/1").isEmpty());
    EXPECT_EQ(text_lines(targets, "Pr_view/1"), (QStringList{"60,52,16:品名:りんご", "60,216,16:名称:果実"}));
    EXPECT_EQ(job.line_pitch, 164);
}

TEST_F(PortraitLabel, LinePitchNeedsElevenLowerCaseX) {
    for (const char* flags : {"xxxxxxxxxxo", "xxxxxXxxxxx", "xxxxxxxxxx"}) {
        field(slot::ruled_lines) = QString::fromLatin1(flags);
        preview();
        EXPECT_EQ(job.line_pitch, 200) << flags;
    }
}

// The box is measured on what is printed: an "<m>" outside the product name is
// printed, so it counts.
TEST_F(PortraitLabel, BoxCountsTheWholePrintedText) {
    field(slot::ruled_lines) = QStringLiteral("xxxxxxxxxxo");
    field(slot::remarks_price) =
        QStringLiteral("備考:") + QString(26, u'a') + QStringLiteral("<m>") + QString(10, u'b');
    preview();
    EXPECT_EQ(ruled_lines(targets, "Pr_view/1"), box(40, 36, 436, 374, 236));
    EXPECT_EQ(text_lines(targets, "Pr_view/1").size(), 2);
}

// The "2130" printer's upright y offset is 0, so a print run raises the origin
// until the first box stands at 0: the product name's and the generic name's
// boxes start there, any later block's box only below it.
TEST_F(PortraitLabel, BoxesAtTheTopOfAPrintedLabel) {
    use_printer(QStringLiteral("TEC B-2130"));
    job.portrait_origin_y = 0;
    field(slot::ruled_lines) = QStringLiteral("ooooooooooo");
    struct Case {
        const char* name;
        QString product_name, generic_name;
        QStringList lines;
    } cases[] = {
        {"product name", "品名:りんご", "", box(120, 0, 200, 454, 200)},
        {"no product name", "", "名称:果実", box(120, 0, 200, 454, 200)},
        {"neither: the ingredients' box", "", "", {}},
    };
    for (const Case& c : cases) {
        targets.clear();
        field(slot::product_name) = c.product_name;
        field(slot::generic_name) = c.generic_name;
        field(slot::ingredients) = c.generic_name.isEmpty() && c.product_name.isEmpty()
                                       ? QStringLiteral("原材料名:りんご")
                                       : QString();
        print();
        EXPECT_EQ(ruled_lines(targets, "printer"), c.lines) << c.name;
        EXPECT_EQ(text_lines(targets, "printer").size(), 1) << c.name;
    }
}

TEST_F(PortraitLabel, TwentyEightByThirtyEightIsPlainText) {
    field(slot::label_format) = render::kFormat28x38;
    field(slot::ruled_lines) = QStringLiteral("ooooooooooo");
    field(slot::product_name) = QStringLiteral("<b>品名:") + QString(40, u'a');
    field(slot::spare3) = QStringLiteral("予備3");
    field(slot::remarks_price) = QStringLiteral("備考");
    preview();
    // Only the outline of the preview, no boxes; rows of 36 bytes (37 with the hang), 135 apart.
    EXPECT_EQ(ruled_lines(targets, "Pr_view/1"),
              (QStringList{"0,0-2150,0", "0,0-0,1630", "2150,0-2150,1630", "0,1630-2150,1630"}));
    EXPECT_EQ(text_lines(targets, "Pr_view/1"),
              (QStringList{"60,52,12:品名:" + QString(32, u'a'), "60,187,12:" + QString(8, u'a'),
                           "60,322,12:予備3"}));
}

TEST_F(PortraitLabel, LineLimitOnA2130Printer) {
    use_printer(QStringLiteral("TEC B-2130"));
    field(slot::ruled_lines) = QStringLiteral("ooooooooooo");
    compose::PortraitRun r(run, render::LabelFormat::Portrait65x45);
    job.portrait_origin_x = 40;
    job.portrait_origin_y = 50;
    job.line_pitch = 200;
    job.model_2130 = 1;
    job.line_index = 15;
    QString text = QString(90, u'a');
    compose::print_label_block_lines(r, text, 0);
    EXPECT_EQ(job.line_index, 17);
    EXPECT_EQ(text_lines(targets).size(), 2);
    EXPECT_EQ(text, QString(28, u'a'));
    EXPECT_EQ(messages(targets), QStringList{compose::kLineLimitMessage});

    // 28x38 without the marker: a partial row on line 10 still prints, one more does not.
    targets.clear();
    r.format = render::LabelFormat::Small28x38;
    job.model_2130 = 0;
    job.line_index = 10;
    text = QStringLiteral("abc");
    compose::print_label_block_lines(r, text, 0);
    EXPECT_EQ(job.line_index, 11);
    EXPECT_TRUE(messages(targets).isEmpty());
    text = QStringLiteral("d");
    compose::print_label_block_lines(r, text, 0);
    EXPECT_EQ(messages(targets), QStringList{compose::kLineLimitMessage});
}

}  // namespace
