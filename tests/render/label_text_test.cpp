#include "render/label_text.h"

#include <gtest/gtest.h>

#include "run_fixture.h"
#include "support/scripted_messages.h"

using namespace render;

namespace {

struct Drawn {
    QString ch;
    double x;
    double y;
    bool underlined;
};

std::vector<Drawn> drawn_text(const RecordingTargets& t, const QString& target) {
    std::vector<Drawn> out;
    for (const RecordedOp& op : t.of_kind(RecordedOp::Text, target))
        out.push_back({op.text, op.x1, op.y1, op.underline});
    return out;
}

// "a@1000" is the character a at x 1000; a trailing "_" marks it underlined.
QStringList describe(const std::vector<Drawn>& drawn) {
    QStringList out;
    for (const Drawn& d : drawn)
        out << QStringLiteral("%1@%2,%3%4").arg(d.ch).arg(d.x).arg(d.y).arg(d.underlined ? "_" : "");
    return out;
}

struct TextCase {
    const char* name;
    int size;
    QString text;
    QStringList expected;
};

}  // namespace

TEST(PrintLabelText, PitchUnderlineAndLineCases) {
    const std::vector<TextCase> cases = {
        {"underline in the middle",
         8,
         "ab<u>cd</u>ef",
         {"a@1000,500", "b@1074,500", "c@1148,500_", "d@1222,500_", "e@1296,500", "f@1370,500"}},
        {"full width around a tag", 8, "あ<u>い</u>う", {"あ@1000,500", "い@1148,500_", "う@1296,500"}},
        {"closing tag first switches on", 8, "</u>x", {"x@1000,500_"}},
        {"two tags together", 8, "<u></u>ab", {"a@1000,500_", "b@1074,500"}},
        {"closing then opening", 8, "</u><u>ab", {"a@1000,500_", "b@1074,500"}},
        {"tag alone", 8, "<u>", {}},
        {"tag at the end", 8, "a<u>", {"a@1000,500"}},
        {"unclosed", 8, "<u>ab", {"a@1000,500_", "b@1074,500_"}},
        {"upper case is text", 8, "<U>a", {"<@1000,500", "U@1074,500", ">@1148,500", "a@1222,500"}},
        {"six points", 6, "abcde", {"a@1000,500", "b@1055,500", "c@1111,500", "d@1166,500", "e@1222,500"}},
        {"fourteen points", 14, "abcd", {"a@1000,500", "b@1124,500", "c@1249,500", "d@1374,500"}},
        {"fourteen-point blank pulls left", 14, "a b", {"a@1000,500", " @1124,500", "b@1199,500"}},
        {"half and full width", 8, "aあb", {"a@1000,500", "あ@1074,500", "b@1222,500"}},
        {"carriage return", 8, "ab\rcd", {"a@1000,500", "b@1074,500", "c@1000,700", "d@1074,700"}},
        {"tag before a carriage return", 8, "a<u>\rb", {"a@1000,500", "b@1000,700_"}},
        {"empty", 8, "", {}},
    };
    for (const TextCase& c : cases) {
        RecordedRun r;
        LabelRun run = r.run();
        print_label_text(run, 1000, 500, c.text, kLabelFace, 0, 0, c.size);
        EXPECT_EQ(describe(drawn_text(r.targets, "Pr_view/1")), c.expected) << c.name << "\n"
                                                                            << r.targets.dump().toStdString();
    }
}

TEST(PrintLabelText, PreviewDoublesTheFontButKeepsThePitch) {
    RecordedRun r;
    LabelRun run = r.run();
    print_label_text(run, 40, 50.5f, "ab", kLabelFace, 1, 0, 8);
    EXPECT_EQ(r.targets.lines(),
              (QStringList{"Pr_view/1 font \"ＭＳ ゴシック\" 16 bold", "Pr_view/1 transparent",
                           "Pr_view/1 text (40,50) \"a\"", "Pr_view/1 text (114,50) \"b\""}));
}

TEST(PrintLabelText, PrintRunProbesThePrinterFirst) {
    RecordedRun r;
    r.job.print_mode = 1;
    LabelRun run = r.run();
    print_label_text(run, 100, 200, "a", kLabelFace, 0, 0, 8);
    EXPECT_EQ(r.targets.lines(),
              (QStringList{"printer font \"ＭＳ ゴシック\" 1", "printer opaque", "printer text (0,0) \" \"",
                           "printer transparent", "printer font \"ＭＳ ゴシック\" 8",
                           "printer text (100,200) \"a\""}));
}

TEST(PrintLabelText, FailedProbeReportsAndEndsTheProgram) {
    ScriptedMessages messages;
    RecordingEnder ender;
    RecordedRun r;
    r.job.print_mode = 1;
    r.targets.printer.fail_text = true;
    LabelRun run = r.run();
    print_label_text(run, 100, 200, "abc", kLabelFace, 0, 0, 8);
    EXPECT_TRUE(ender.ended);
    EXPECT_EQ(messages.shown,
              QStringList{"プリンター出力の際に異常を検出しました\rソフトウェアを終了します"});
    EXPECT_EQ(r.targets.of_kind(RecordedOp::Text).size(), 1u);  // the probe only
    platform::reset_program_ending();
}

TEST(PrintLabelText, LandscapeFormatDrawsOnItsOwnPreviewAndUnknownFormatsDrawNothing) {
    RecordedRun landscape(kFormatLandscape);
    LabelRun run = landscape.run();
    print_label_text(run, 0, 0, "a", kLabelFace, 0, 0, 8);
    EXPECT_EQ(landscape.targets.of_kind(RecordedOp::Text, "Pr_view_Yoko/1").size(), 1u);
    EXPECT_TRUE(landscape.targets.lines("Pr_view").isEmpty());

    RecordedRun unknown("65x45");
    LabelRun run2 = unknown.run();
    print_label_text(run2, 0, 0, "a", kLabelFace, 0, 0, 8);
    print_label_text_page2(run2, 0, 0, "a", kLabelFace, 0, 0, 8);
    EXPECT_TRUE(unknown.targets.ops.empty());
}

TEST(PrintLabelText, ManyTagsKeepSwitching) {
    RecordedRun r;
    LabelRun run = r.run();
    QString text;
    for (int i = 0; i < 150; ++i) text += "<u>x";
    print_label_text(run, 0, 0, text, kLabelFace, 0, 0, 8);
    const auto drawn = drawn_text(r.targets, "Pr_view/1");
    ASSERT_EQ(drawn.size(), 150u);
    for (int i = 0; i < 150; ++i) {
        EXPECT_EQ(drawn[i].underlined, i % 2 == 0) << i;
        EXPECT_EQ(drawn[i].x, 74 * i);
    }
}

// A block's rows are written one call each; the underline goes on across them.
TEST(PrintLabelText, CarriedUnderlineContinuesOnTheNextText) {
    struct Case {
        const char* name;
        QString first, second;
        QStringList expected;  // both texts, the second one 200 lower
    } cases[] = {
        {"on across the end", "a<u>b", "c</u>d", {"a@0,0", "b@74,0_", "c@0,200_", "d@74,200"}},
        {"tag after the last character", "a<u>", "bc", {"a@0,0", "b@0,200_", "c@74,200_"}},
        {"two pending tags switch one per character", "a<u></u>", "bc", {"a@0,0", "b@0,200_", "c@74,200"}},
        {"closing tag first turns it off", "<u>a", "</u>b", {"a@0,0_", "b@0,200"}},
    };
    for (const auto& c : cases) {
        RecordedRun r;
        LabelRun run = r.run();
        UnderlineCarry carry;
        print_label_text(run, 0, 0, c.first, kLabelFace, 0, 0, 8, &carry);
        print_label_text(run, 0, 200, c.second, kLabelFace, 0, 0, 8, &carry);
        EXPECT_EQ(describe(drawn_text(r.targets, "Pr_view/1")), c.expected) << c.name;
    }
}

TEST(PrintLabelTextPage2, PlainPitchNoMarkupNoBlankRule) {
    RecordedRun r;
    LabelRun run = r.run();
    print_label_text_page2(run, 1000, 500, "<u>a b\rc", kLabelFace, 0, 0, 14);
    EXPECT_EQ(r.targets.lines().first(), "Pr_view/2 font \"ＭＳ ゴシック\" 28");
    EXPECT_EQ(describe(drawn_text(r.targets, "Pr_view/2")),
              (QStringList{"<@1000,500", "u@1129,500", ">@1259,500", "a@1388,500", " @1518,500", "b@1647,500",
                           "c@1000,700"}));
}
