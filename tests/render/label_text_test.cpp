/*
 * Checks the label text writers against a RecordedRun fixture that logs every font, mode and text
 * call per drawing target, and against real 203-dpi page images. The cases set the character pitch
 * for each point size and width, the switching of the <u> tag, line breaks on carriage return,
 * doubled preview fonts, the printer probe and its failure path, and the choice of target by
 * format. They also check the underline carried from one call to the next and that bold glyphs
 * keep all the ink of the plain ones.
 */
#include "render/label_text.h"

#include <gtest/gtest.h>

#include "render/printer_canvas.h"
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

// Keeps only text calls made on the named target, in the order they were drawn.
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

// At 8 points a half-width character advances 74 and a full-width one 148, and a carriage return
// goes back to x 1000 and 200 lower. Tags take no space. Each <u> or </u> waits and flips the
// underline at the next drawn character, one tag per character, so a closing tag first turns it on
// and a pair before "ab" marks only a. At 14 points a blank moves the next character on by about
// 75 instead of about 125.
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
        // The argument after the face is bold; with the default print mode the drawing goes to the
        // preview target "Pr_view/1".
        print_label_text(run, 1000, 500, c.text, kLabelFace, 0, 0, c.size);
        EXPECT_EQ(describe(drawn_text(r.targets, "Pr_view/1")), c.expected) << c.name << "\n"
                                                                            << r.targets.dump().toStdString();
    }
}

TEST(PrintLabelText, PreviewDoublesTheFontButKeepsThePitch) {
    RecordedRun r;
    LabelRun run = r.run();
    // In preview the font is doubled to 16 and made bold, yet the pitch stays 74; the y of 50.5 is
    // drawn at 50.
    print_label_text(run, 40, 50.5f, "ab", kLabelFace, 1, 0, 8);
    EXPECT_EQ(r.targets.lines(),
              (QStringList{"Pr_view/1 font \"ＭＳ ゴシック\" 16 bold", "Pr_view/1 transparent",
                           "Pr_view/1 text (40,50) \"a\"", "Pr_view/1 text (114,50) \"b\""}));
}

TEST(PrintLabelText, PrintRunProbesThePrinterFirst) {
    RecordedRun r;
    // With print mode 1 the first call probes the printer with a one-point font and an opaque
    // blank at 0,0, then goes transparent and sets the real 8-point font, not doubled.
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
    // A failing probe shows one message, ends the program through the ender and draws no label
    // text.
    r.targets.printer.fail_text = true;
    LabelRun run = r.run();
    print_label_text(run, 100, 200, "abc", kLabelFace, 0, 0, 8);
    EXPECT_TRUE(ender.ended);
    EXPECT_EQ(messages.shown,
              QStringList{"プリンター出力の際に異常を検出しました\rソフトウェアを終了します"});
    EXPECT_EQ(r.targets.of_kind(RecordedOp::Text).size(), 1u);  // the probe only
}

TEST(PrintLabelText, LandscapeFormatDrawsOnItsOwnPreviewAndUnknownFormatsDrawNothing) {
    RecordedRun landscape(kFormatLandscape);
    LabelRun run = landscape.run();
    print_label_text(run, 0, 0, "a", kLabelFace, 0, 0, 8);
    // The landscape format draws on "Pr_view_Yoko/1" and leaves the plain preview untouched.
    EXPECT_EQ(landscape.targets.of_kind(RecordedOp::Text, "Pr_view_Yoko/1").size(), 1u);
    EXPECT_TRUE(landscape.targets.lines("Pr_view").isEmpty());

    RecordedRun unknown("65x45");
    LabelRun run2 = unknown.run();
    print_label_text(run2, 0, 0, "a", kLabelFace, 0, 0, 8);
    print_label_text_page2(run2, 0, 0, "a", kLabelFace, 0, 0, 8);
    // A format name with an ASCII x is not known, so neither writer records anything.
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
        // The underline flips before every x, starting on, and each x lands 74 on because the tags
        // take no space.
        EXPECT_EQ(drawn[i].underlined, i % 2 == 0) << i;
        EXPECT_EQ(drawn[i].x, 74 * i);
    }
}

// A block's rows are written one call each; the underline goes on across them.
TEST(PrintLabelText, CarriedUnderlineContinuesOnTheNextText) {
    // The second text is drawn 200 lower with the same carry, so tags left waiting at the end of
    // the first text still flip on its characters.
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
    // The page-two writer goes to "Pr_view/2" with the font doubled to 28, draws tags as text and
    // gives a blank the full pitch of about 129.5; the carriage return still goes back to x 1000.
    print_label_text_page2(run, 1000, 500, "<u>a b\rc", kLabelFace, 0, 0, 14);
    EXPECT_EQ(r.targets.lines().first(), "Pr_view/2 font \"ＭＳ ゴシック\" 28");
    EXPECT_EQ(describe(drawn_text(r.targets, "Pr_view/2")),
              (QStringList{"<@1000,500", "u@1129,500", ">@1259,500", "a@1388,500", " @1518,500", "b@1647,500",
                           "c@1000,700"}));
}

// IPAGothic has no bold face: the printer draws each glyph again a whole dot to
// the right, so a bold glyph has more ink than the plain one on 1-bit dots,
// every glyph, the turned digits too; a fraction of a dot rounded away for many.
TEST(PrintLabelText, PrintedBoldGlyphsCarryMoreInkThanPlain) {
    const QString sample =
        QStringLiteral("あいうえおかきくけこさしすせそABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    // A portrait job at 203 dots per inch that prints, so the canvas renders real pages to images.
    RecordedRun r(kFormatPortrait, 203);
    r.job.print_mode = 1;
    PrinterCanvas canvas(*r.session);
    PrinterPageTargets targets(canvas);
    LabelRun run{r.job, *r.session, targets};
    // Thirteen glyphs a row, each in a cell of 180 twips; plain rows above bold ones,
    // 1440 twips (203 dots) apart, so both fall on the dots alike.
    const auto cell = [](int i, bool bold) {
        return QPointF(40 + 180 * (i % 13), 100 + 180 * (i / 13) + (bold ? 1440 : 0));
    };
    for (int i = 0; i < sample.size(); ++i)
        for (bool bold : {false, true})
            print_label_text(run, cell(i, bold).x(), cell(i, bold).y(), sample.mid(i, 1), kLabelFace, bold, 0,
                             8);
    // A plain and a bold turned "0", measured below by the ink in a 300 by 500 box over each.
    canvas.draw_rotated_text(300, 3500, "0", kLabelFace, 20, false);
    canvas.draw_rotated_text(800, 3500, "0", kLabelFace, 20, true);
    // Ending the document renders the one page into the image the test reads.
    ASSERT_TRUE(r.session->end_document());
    ASSERT_EQ(r.printers->pages.size(), 1u);
    const QImage page = r.printers->pages.front();
    // Twips per dot, about 7.09, so a 180-twip cell covers some 25 dots.
    const double t = 1440.0f / 203.0f;
    // Counts dark dots, gray below 128, in a rectangle given in twips.
    const auto ink = [&](QPointF at, double w, double h) {
        int dots = 0;
        for (int y = int(at.y() / t); y < int((at.y() + h) / t); ++y)
            for (int x = int(at.x() / t); x < int((at.x() + w) / t); ++x)
                dots += qGray(page.pixel(x, y)) < 128;
        return dots;
    };
    // Every dot of the plain glyph, and of it one dot to the right, is in the bold one.
    const auto missing = [&](QPointF plain, QPointF bold) {
        int dots = 0;
        // Offset in dots from the plain cell to the bold one, 0 across and 203 down for these
        // cells.
        const int dx = int(bold.x() / t) - int(plain.x() / t), dy = int(bold.y() / t) - int(plain.y() / t);
        for (int y = int(plain.y() / t); y < int((plain.y() + 180) / t); ++y)
            for (int x = int(plain.x() / t); x < int((plain.x() + 180) / t); ++x)
                if (qGray(page.pixel(x, y)) < 128)
                    for (int shift : {0, 1}) dots += qGray(page.pixel(x + dx + shift, y + dy)) >= 128;
        return dots;
    };
    for (int i = 0; i < sample.size(); ++i) {
        const int plain = ink(cell(i, false), 180, 180), bold = ink(cell(i, true), 180, 180);
        EXPECT_GT(plain, 0) << sample.mid(i, 1).toStdString();
        EXPECT_GT(bold, plain) << sample.mid(i, 1).toStdString();
        EXPECT_EQ(missing(cell(i, false), cell(i, true)), 0) << sample.mid(i, 1).toStdString();
    }
    // The bold turned digit also leaves more ink than the plain one.
    EXPECT_GT(ink(QPointF(800, 3000), 300, 500), ink(QPointF(300, 3000), 300, 500));
}

// An opaque text cell is filled once: the second drawing of a bold glyph, a
// dot to the right, must not wipe its first stroke, so every dot of the plain
// glyph, and of it one dot on, is in the bold one, as with transparent text.
TEST(PrinterCanvas, OpaqueBoldTextKeepsItsFirstStroke) {
    const QString sample = QStringLiteral("あ国ABH08");
    RecordedRun r(kFormatPortrait, 203);
    PrinterCanvas canvas(*r.session);
    // Plain glyphs above bold ones, 1440 twips (203 dots) apart.
    const auto cell = [](int i, bool bold) { return QPoint(40 + 180 * i, 100 + (bold ? 1440 : 0)); };
    for (bool bold : {false, true}) {
        canvas.set_font(kLabelFace, 8, bold, false, false);
        // Opaque text fills its cell, which is why the second bold stroke could cover the first.
        canvas.set_font_transparent(false);
        for (int i = 0; i < sample.size(); ++i)
            canvas.draw_text(cell(i, bold).x(), cell(i, bold).y(), sample.mid(i, 1));
    }
    ASSERT_TRUE(r.session->end_document());
    ASSERT_EQ(r.printers->pages.size(), 1u);
    const QImage page = r.printers->pages.front();
    const double t = 1440.0 / 203.0;
    const auto black = [&](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
    for (int i = 0; i < sample.size(); ++i) {
        const QPoint plain(int(cell(i, false).x() / t), int(cell(i, false).y() / t));
        int ink = 0, lost = 0;
        // A 26-dot square takes in the whole 180-twip cell.
        for (int y = plain.y(); y < plain.y() + 26; ++y)
            for (int x = plain.x(); x < plain.x() + 26; ++x)
                if (black(x, y)) {
                    ++ink;
                    // For each plain dark dot, the matching dot in the bold cell and the dot to
                    // its right must both be dark; each one that is not counts as lost.
                    lost += !black(x, y + 203) + !black(x + 1, y + 203);
                }
        EXPECT_GT(ink, 0) << sample.mid(i, 1).toStdString();
        EXPECT_EQ(lost, 0) << sample.mid(i, 1).toStdString();
    }
}
