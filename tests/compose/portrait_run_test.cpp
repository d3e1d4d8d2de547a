/*
 * Checks the portrait composer's output through the PortraitLabel fixture. Each test fills label
 * slots with field() and sets job values, then runs preview(), print() or compose(). It compares
 * what landed in targets (text lines, ruled lines, pictures and messages) or the job's state
 * afterwards. Expected text lines begin with an x and a y position; the title sits at x 60, and
 * text after an n-byte title starts at 60 + n * 74. Looping tests call targets.clear() first, so
 * one case's output is never compared with another's.
 */
#include "compose/expiry_line.h"
#include "portrait_fixture.h"

namespace {

namespace slot = render::slot;

// The expiry line joins the title's line; the text after the 9-byte title starts at 60 + 9 * 74.
TEST_F(PortraitLabel, ExpiryLine) {
    // One expiry case. A base that is not valid leaves the job's time as it was, which the
    // empty-days row shows to be 2024/05/01 09:05. Days may be fractional or negative: 1.25 days
    // is 30 hours, giving 2024/05/02 15:05, and -1.5 days goes back 36 hours to 2024/04/29 21:05.
    // Empty or non-numeric days count as zero.
    struct Case {
        QDateTime base;
        const char16_t* days;
        // A leading lower-case <b> gives full-width digits and a trailing b on the expected third
        // number, while <B> is printed as text. GGGE prints the era, and an era's first year is
        // written 元.
        const char16_t* pattern;
        const char16_t* line;
    } cases[] = {
        {{}, u"3", u"YYYY年MM月DD日", u"726,52,16:2024年05月04日"},
        {{}, u"1.25", u"YYYY/MM/DD hh:mm", u"726,52,16:2024/05/02 15:05"},
        {{}, u"-1.5", u"YYYY/MM/DD hh:mm", u"726,52,16:2024/04/29 21:05"},
        {{}, u"", u"YYYY/MM/DD hh:mm", u"726,52,16:2024/05/01 09:05"},
        {{}, u"abc", u"YY/M/D", u"726,52,16:24/5/1"},
        {{}, u"0", u"GGGE年M月D日", u"726,52,16:令和6年5月1日"},
        {{}, u"3", u"<b>YY年M月D日", u"726,52,16b:２４年５月４日"},
        {{}, u"3", u"<B>YY年M月D日", u"726,52,16:<B>24年5月4日"},
        {QDateTime(QDate(2019, 4, 30), QTime(12, 0)), u"0", u"GGGE年M月D日", u"726,52,16:平成31年4月30日"},
        {QDateTime(QDate(2019, 4, 30), QTime(12, 0)), u"1", u"GGGE年M月D日", u"726,52,16:令和元年5月1日"},
    };
    // The cases that set a base come last, because a base once set stays on the job and would
    // shift every later expected date.
    for (const auto& c : cases) {
        targets.clear();
        field(slot::expiry_title) = QStringLiteral("消費期限:");
        field(slot::expiry_days) = QString::fromUtf16(c.days);
        field(slot::expiry_format) = QString::fromUtf16(c.pattern);
        if (c.base.isValid()) job.base_datetime = c.base;
        preview();
        EXPECT_EQ(text_lines(targets, "Pr_view/1"),
                  (QStringList{"60,52,16:消費期限:", QString::fromUtf16(c.line)}))
            << QString::fromUtf16(c.pattern).toStdString() << " " << QString::fromUtf16(c.days).toStdString();
    }
}

// A "<d>" block after the expiry line prints the advanced date; the modes that
// print no date, and the hidden expiry, leave it at the base date.
TEST_F(PortraitLabel, DateBlocksFollowTheExpiryLine) {
    // The <d> block in spare1 gets its own line at y 216 after the expiry, or moves up to y 52
    // when the expiry is hidden.
    struct Case {
        const char16_t* title;
        const char16_t* mode;
        QStringList lines;
    } cases[] = {
        {u"消費期限:",
         u"加算日計算での日付表示",
         {"60,52,16:消費期限:", "726,52,16:2024/05/04", "60,216,16:2024/05/04"}},
        {u"表示しない:", u"加算日計算での日付表示", {"60,52,16:2024/05/01"}},
        {u"表示しない", u"加算日計算での日付表示", {"60,52,16:2024/05/01"}},
        {u"表示しない ",
         u"加算日計算での日付表示",
         {"60,52,16:表示しない", "874,52,16:2024/05/04", "60,216,16:2024/05/04"}},
        {u"賞味期限:",
         u"別途記載での日付表示",
         {"60,52,16:賞味期限:", "726,52,16:枠外下部に記載", "60,216,16:2024/05/01"}},
        {u"賞味期限:",
         u"枠外上部に記載",
         {"60,52,16:賞味期限:", "726,52,16:枠外上部に記載", "60,216,16:2024/05/01"}},
    };
    for (const auto& c : cases) {
        targets.clear();
        // A title of 表示しない, with or without its colon, hides the expiry, so the <d> block shows
        // the base date. With a trailing space it is ordinary 11-byte text, and the date follows
        // at 60 + 11 * 74 = 874.
        field(slot::expiry_title) = QString::fromUtf16(c.title);
        // The 別途記載 mode prints the expiry note in place of the date, and the 枠外上部に記載 mode prints
        // its own text; in both, the <d> block keeps the base date.
        field(slot::date_display_mode) = QString::fromUtf16(c.mode);
        field(slot::expiry_note) = QStringLiteral("枠外下部に記載");
        field(slot::expiry_days) = QStringLiteral("3");
        field(slot::expiry_format) = QStringLiteral("YYYY/MM/DD");
        field(slot::spare1) = QStringLiteral("<d>YYYY/MM/DD");
        preview();
        EXPECT_EQ(text_lines(targets, "Pr_view/1"), c.lines) << QString::fromUtf16(c.title).toStdString();
    }
}

// An empty title prints no line, so the date takes a line of its own instead of
// printing over the block above.
TEST_F(PortraitLabel, EmptyExpiryTitleKeepsTheLineAbove) {
    field(slot::product_name) = QStringLiteral("品名:りんご");
    field(slot::expiry_title) = QString();
    field(slot::expiry_days) = QStringLiteral("3");
    field(slot::expiry_format) = QStringLiteral("YYYY/MM/DD");
    preview();
    EXPECT_EQ(text_lines(targets, "Pr_view/1"),
              (QStringList{"60,52,16:品名:りんご", "60,216,16:2024/05/04"}));
}

// On a full "2130" label the stopped title prints nothing, and the date must not
// step back onto the product name's last line.
TEST_F(PortraitLabel, ExpiryAfterTheLineLimitPrintsNothing) {
    use_printer(QStringLiteral("TEC B-2130"));
    field(slot::ruled_lines) = QStringLiteral("oxxxxxxxxxx");
    field(slot::product_name) = QString(600, u'a');
    field(slot::expiry_title) = QStringLiteral("消費期限:");
    field(slot::expiry_days) = QStringLiteral("3");
    preview();
    const QStringList lines = text_lines(targets, "Pr_view/1");
    // All 17 lines belong to the product name, ending at y 3252; the title and date add none, and
    // the limit is reported three times.
    EXPECT_EQ(lines.size(), 17);
    EXPECT_TRUE(lines.last().startsWith("60,3252,16:aaa")) << lines.last().toStdString();
    EXPECT_EQ(messages(targets), QStringList(3, compose::kLineLimitMessage));
}

TEST_F(PortraitLabel, DaysBeyondTheCalendarAreReported) {
    field(slot::expiry_title) = QStringLiteral("消費期限:");
    // 9E99 days cannot be added to the base date, so the title prints alone and the <d> block
    // falls back to 2024/05/01 on the next line.
    field(slot::expiry_days) = QStringLiteral("9E99");
    field(slot::spare1) = QStringLiteral("<d>YYYY/MM/DD");
    preview();
    EXPECT_EQ(messages(targets), QStringList{compose::kExpiryDaysOutOfRangeMessage});
    EXPECT_EQ(text_lines(targets, "Pr_view/1"), (QStringList{"60,52,16:消費期限:", "60,216,16:2024/05/01"}));
}

// format is a reference, so it must name a QString that outlives the array, as the render::kFormat
// constants do.
struct OriginCase {
    const char* name;
    bool print;
    const QString& format;
    const char* printer;
    int x, y;              // the settings' offsets
    int label_x, label_y;  // where the label's first line starts, less (20, 2)
    int after_x, after_y;  // the job's origin after the run
};

// Traced from the cases, printing leaves the job's origin as set, while a preview replaces x with
// 40 and keeps y. A printed 28x38 label's x moves by +130 on the plain label printer (1740 to
// 1870) and by -50 on TEC2130, while 90 on 2130 stays put. A preview starts at y 50, except 28x38
// on TEC2130, which keeps 110.
TEST_F(PortraitLabel, LabelOrigins) {
    const OriginCase cases[] = {
        {"print tall", true, render::kFormatPortrait, "label", 120, 110, 120, 110, 120, 110},
        {"print tall, y raised", true, render::kFormatPortrait, "label", 120, 5, 120, 14, 120, 5},
        {"print tall on 2130", true, render::kFormatPortrait, "TEC2130", 120, 110, 120, 110, 120, 110},
        {"print 28x38", true, render::kFormat28x38, "label", 1740, 110, 1870, 80, 1740, 110},
        // Only an offset above 30 is moved up by 30; the origin is then raised to 14 at least.
        {"print 28x38, y 30", true, render::kFormat28x38, "label", 1740, 30, 1870, 30, 1740, 30},
        {"print 28x38, y 31", true, render::kFormat28x38, "label", 1740, 31, 1870, 14, 1740, 31},
        {"print 28x38 on 2130", true, render::kFormat28x38, "TEC2130", 1740, 110, 1690, 110, 1740, 110},
        {"print 28x38 on 2130, small", true, render::kFormat28x38, "2130", 90, 20, 90, 20, 90, 20},
        {"preview tall", false, render::kFormatPortrait, "label", 1740, 110, 40, 50, 40, 110},
        {"preview 28x38", false, render::kFormat28x38, "label", 1740, 110, 40, 50, 40, 110},
        {"preview 28x38 on 2130", false, render::kFormat28x38, "TEC2130", 1740, 110, 40, 110, 40, 110},
        {"preview tall on 2130", false, render::kFormatPortrait, "TEC2130", 1740, 110, 40, 50, 40, 110},
    };
    for (const auto& c : cases) {
        targets.clear();
        use_printer(QString::fromLatin1(c.printer));
        field(slot::label_format) = c.format;
        field(slot::product_name) = QStringLiteral("A");
        job.portrait_origin_x = c.x;
        job.portrait_origin_y = c.y;
        job.print_mode = c.print ? 1 : 0;
        compose();
        const auto texts = printed_texts(targets, page1());
        ASSERT_FALSE(texts.empty()) << c.name;
        EXPECT_EQ(texts.front().x, c.label_x + 20) << c.name;
        EXPECT_EQ(texts.front().y, c.label_y + 2) << c.name;
        EXPECT_EQ(job.portrait_origin_x, c.after_x) << c.name;
        EXPECT_EQ(job.portrait_origin_y, c.after_y) << c.name;
    }
}

// The outline is a 2150 by 1480 rectangle from 0,0, drawn as four edges.
TEST_F(PortraitLabel, PreviewOutlineOf28x38On2130) {
    use_printer(QStringLiteral("TEC2130"));
    field(slot::label_format) = render::kFormat28x38;
    preview();
    EXPECT_EQ(ruled_lines(targets, "Pr_view/1"),
              (QStringList{"0,0-2150,0", "0,0-0,1480", "2150,0-2150,1480", "0,1480-2150,1480"}));
}

// Per-copy printing runs the composer once per copy: every copy must come out the same.
TEST_F(PortraitLabel, RepeatedRunsAreIdentical) {
    field(slot::ruled_lines) = QStringLiteral("ooooooooooo");
    field(slot::product_name) = QStringLiteral("<w>品名:りんご<m>memo");
    field(slot::ingredients) = QStringLiteral("原材料名:りんご?続き");
    field(slot::expiry_title) = QStringLiteral("消費期限:");
    field(slot::expiry_days) = QStringLiteral("1.5");
    field(slot::expiry_format) = QStringLiteral("<b>YYYY.MM.DD");
    field(slot::spare1) = QStringLiteral("<d>YYYY/MM/DD hh:mm");
    field(slot::barcode) = QStringLiteral("4901234567894");
    field(slot::recycle_mark) = QStringLiteral("プラ");
    job.collate_copies = QStringLiteral("する");
    // These snapshots let the test show that three runs leave the fields and base time untouched,
    // apart from the two split slots the composer fills.
    const render::LabelFields before = job.label_fields;
    const QDateTime base = job.base_datetime;
    QStringList first;
    for (int copy = 0; copy < 3; ++copy) {
        targets.clear();
        print();
        if (copy == 0) first = targets.lines();
        EXPECT_EQ(targets.lines(), first) << copy;
    }
    for (int s = 0; s < render::kLabelFieldCount; ++s) {
        if (s == slot::ingredients_after_split || s == slot::ingredients_before_split) continue;
        EXPECT_EQ(job.label_fields[s], before[s]) << s;
    }
    EXPECT_EQ(job.base_datetime, base);
    EXPECT_EQ(job.label_fields[slot::ingredients_after_split], QStringLiteral("続き"));
    EXPECT_EQ(job.label_fields[slot::ingredients_before_split], QStringLiteral("原材料名:りんご"));
    // The <w> name prints as 品名 りんご, without its colon or memo. 1.5 days from 2024/05/01 09:05
    // reaches 2024/05/02, shown in full-width digits because of <b>.
    EXPECT_TRUE(text_lines(targets, "printer").contains("140,132,14b:品名 りんご"));
    EXPECT_TRUE(text_lines(targets, "printer").contains("806,712,8b:２０２４．０５．０２"));
}

// Without collation the count reaches the driver as copies, capped at 32767 for 100000, and
// collation (する) logs no copies. The log is not cleared before the third print, so that check
// reads both later runs.
TEST_F(PortraitLabel, CopiesAreTheDriversOnlyWhenNotCollated) {
    field(slot::product_name) = QStringLiteral("A");
    job.print_count = 3;
    print();
    EXPECT_TRUE(printers->log.contains("copies 3"));
    printers->log.clear();
    job.collate_copies = QStringLiteral("する");
    print();
    EXPECT_FALSE(printers->log.join(' ').contains("copies"));
    job.collate_copies = QStringLiteral("しない");
    job.print_count = 100000;
    print();
    EXPECT_TRUE(printers->log.contains("copies 32767"));
}

TEST_F(PortraitLabel, PicturesOnlyWhenTheirFilesOpen) {
    // The content is not a valid bitmap; only whether the file opens decides if the picture is
    // passed on.
    folder.write("65×45(タテ).bmp", "not a picture");
    print();
    // The frame picture's file opens, so it is handed to the painter; the product's does not exist.
    EXPECT_EQ(pictures(targets, "printer").size(), 1);
    EXPECT_TRUE(pictures(targets, "printer").front().startsWith("65×45(タテ).bmp@120,110"));
}

}  // namespace
