#include "portrait_fixture.h"

namespace {

namespace slot = render::slot;

// Walks the recorded page in drawing order: every box's left border opens the
// box of the block that is framed next, and every character printed after it
// (the block's rows, and the expiry line after block 5) must lie inside it.
// Returns one line per character that does not.
QStringList text_outside_its_box(const RecordingTargets& targets, const QString& target, int origin_x) {
    QStringList faults;
    bool have_box = false;
    double top = 0, bottom = 0;
    int size = 0;
    for (const RecordedOp& op : targets.ops) {
        if (op.target != target) continue;
        if (op.kind == RecordedOp::Line && op.x1 == origin_x && op.x2 == origin_x) {
            have_box = true;
            top = op.y1;
            bottom = op.y2;
        } else if (op.kind == RecordedOp::Font) {
            size = op.size;
        } else if (op.kind == RecordedOp::Text && op.text != u" ") {
            // A row is 200 high and starts 16 above its text; a 14-point row (28 on
            // the preview canvas) starts 36 above and takes two rows.
            const bool wide = size == 28;
            const double row_top = op.y1 - (wide ? 36 : 16);
            const double row_bottom = row_top + (wide ? 400 : 200);
            if (!have_box || row_top < top || row_bottom > bottom) {
                faults << QStringLiteral("%1 at y %2 outside %3-%4")
                              .arg(op.text)
                              .arg(op.y1)
                              .arg(top)
                              .arg(bottom);
            }
        }
    }
    return faults;
}

// Every block ruled, a block before and after the tricky one, so a box cursor
// that falls out of step with the text shows in the blocks that follow.
TEST_F(PortraitLabel, RuledBoxesHoldTheirOwnText) {
    struct Case {
        const char* name;
        int slot;
        QString text;
        const char* printer = "label";
    } cases[] = {
        {"empty expiry title", slot::expiry_title, ""},
        {"expiry title", slot::expiry_title, "消費期限:"},
        {"expiry line running on", slot::expiry_title, "賞味期限（開封前、冷蔵保存の場合）:"},
        {"tag-only wide block", slot::generic_name, "<w>"},
        {"wide block with text", slot::generic_name, "<w>名称:果実"},
        {"tag-only bold block", slot::storage_method, "<b>"},
        {"bold block with text", slot::storage_method, "<b>保存方法:常温"},
        {"wide tag where the level prints it", slot::storage_method, "<w>保存方法:常温"},
        {"split ingredients", slot::ingredients, "原材料名:小麦粉、砂糖、卵、牛乳、バター?食塩"},
        {"title stopped by the line limit", slot::expiry_title, QString(60, u'期') + ":", "TEC B-2130"},
    };
    for (const auto& c : cases) {
        targets.clear();
        use_printer(QString::fromLatin1(c.printer));
        field(slot::ruled_lines) = QStringLiteral("ooooooooooo");
        field(slot::product_name) = QString(c.printer) == "label"
                                        ? QStringLiteral("品名:りんご")
                                        : QStringLiteral("品名:") + QString(450, u'a');
        field(slot::generic_name) = QStringLiteral("名称:果実");
        field(slot::ingredients) = QStringLiteral("原材料名:りんご");
        field(slot::expiry_title) = QStringLiteral("消費期限:");
        field(slot::expiry_days) = QStringLiteral("3");
        field(slot::storage_method) = QStringLiteral("保存方法:冷蔵");
        field(slot::responsible_party) = QStringLiteral("製造者:ぱるもか食品");
        field(c.slot) = c.text;
        preview();
        EXPECT_EQ(text_outside_its_box(targets, "Pr_view/1", 40).join(u'\n'), QString()) << c.name;
        if (QString(c.printer) == "label") {
            EXPECT_TRUE(text_lines(targets, "Pr_view/1").last().contains("製造者 ぱるもか食品")) << c.name;
        }
    }
}

// "<u>卵</u>" with its tags before, at and after a row's end, in both formats:
// the allergen, and only it, prints underlined, and no piece of a tag prints.
TEST_F(PortraitLabel, UnderlineSurvivesRowBreaks) {
    for (const QString& format : {render::kFormatPortrait, render::kFormat28x38}) {
        const int width = format == render::kFormatPortrait ? 30 : 36;
        for (int lead = width - 5; lead <= width + 1; ++lead) {
            targets.clear();
            field(slot::label_format) = format;
            field(slot::ingredients) = QString(lead, u'a') + QStringLiteral("<u>卵</u>bc");
            preview();
            QString drawn, underlined;
            for (const RecordedOp& op : targets.of_kind(RecordedOp::Text, "Pr_view/1")) {
                drawn += op.text;
                if (op.underline) underlined += op.text;
            }
            const std::string name = format.toStdString() + " lead " + std::to_string(lead);
            EXPECT_EQ(drawn, QString(lead, u'a') + QStringLiteral("卵bc")) << name;
            EXPECT_EQ(underlined, QStringLiteral("卵")) << name;
        }
    }
}

}  // namespace
