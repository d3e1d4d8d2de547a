/*
 * Drives IssueRunner end to end against a fake printer queue and recording targets, checking the
 * pages drawn, the driver calls logged and the message boxes shown. The fixture sets up one 203
 * dpi queue named label with two media, plus inputs and a record for product 0012: three copies,
 * 10 days and a base date of 2026-05-01 09:05. Each print call writes the settings first and then
 * asks a fresh runner to issue labels; preview tests build their own runner. Results are read from
 * RunOutcome, the ops recorded on the printer or Pr_view target, and ScriptedMessages.
 */
#include "issue/issue_run.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "issue/expiry_display.h"
#include "issue_fixture.h"
#include "render/print_refusals.h"
#include "settings/user_settings.h"
#include "support/labels/label_log.h"
#include "support/labels/recording_targets.h"
#include "support/printer_fake.h"
#include "support/scripted_messages.h"

namespace {

using issue::RunOutcome;

// A printer page whose document the scheduler refuses.
class RefusingTargets : public RecordingTargets {
  public:
    struct Page : RecordingCanvas {
        using RecordingCanvas::RecordingCanvas;
        // Records the end of the document like any page but reports it as not accepted, which the
        // runner must turn into PrintFailed.
        render::DocumentEnd end_document() override {
            RecordingCanvas::end_document();
            return {false, {}};
        }
    };
    RefusingTargets() : refusing(*this, QStringLiteral("printer")) {}
    render::LabelCanvas& printer_page() override { return refusing; }
    Page refusing;
};

class IssueRunTest : public ::testing::Test {
  protected:
    IssueRunTest() {
        printers = print::FakePrinters::create({print::fake_queue(
            "label", 203,
            {print::fake_medium("label47x65", 47, 65), print::fake_medium("label40x28", 40, 28)})});
        session = printers->make_session();
        settings.printer_name = QStringLiteral("label");
        in.texts = {"0012", "品名:クッキー", "名称:焼き菓子", "内容量:6個", "10", render::kDateByAddedDays};
        in.copies = QStringLiteral("3");
        in.base.parts = {"2026", "5", "1", "9", "5"};
        record = issue_product("0012", "品名:クッキー");
    }

    // Settings are written before every run, so each change made by a test between calls reaches
    // the runner.
    RunOutcome print(RecordingTargets& on) {
        settings::write_settings(settings);
        issue::IssueRunner runner(*session, on, nullptr);
        return runner.issue_labels(in, record);
    }
    RunOutcome print() { return print(targets); }

    // Counts ops of one kind, recorded on the printer target only.
    int count(RecordedOp::Kind kind) const { return int(targets.of_kind(kind, "printer").size()); }

    WorkingFolder folder;
    ScriptedMessages boxes;
    RecordingEnder ender;
    std::shared_ptr<print::FakePrinters> printers;
    std::unique_ptr<print::PrinterSession> session;
    RecordingTargets targets;
    settings::UserSettings settings;
    issue::IssueInputs in;
    std::optional<store::ProductRecord> record;
};

TEST_F(IssueRunTest, CollatedCopiesAreComposedOncePerCopy) {
    settings.collate_copies = settings::kCollateOn;
    ASSERT_EQ(print(), RunOutcome::Done);
    // With collation on, three copies are drawn as three pages: two new-page calls between them,
    // one end of document, and the driver never gets a copy count.
    EXPECT_EQ(count(RecordedOp::NewPage), 2);
    EXPECT_EQ(count(RecordedOp::EndDocument), 1);
    EXPECT_FALSE(printers->log.join(' ').contains("copies")) << printers->log.join(' ').toStdString();
    // Three identical labels, memo cut and expiry date included.
    QList<QStringList> labels{{}};
    // Splitting at each new page and at the end of the document gives four groups: three labels
    // and an empty tail after the end.
    for (const QString& line : targets.lines("printer")) {
        if (line.endsWith("new page") || line.endsWith("end document")) {
            labels.append(QStringList());
            continue;
        }
        labels.last() << line;
    }
    ASSERT_EQ(labels.size(), 4);
    EXPECT_FALSE(labels[0].isEmpty());
    EXPECT_EQ(labels[0], labels[1]);
    EXPECT_EQ(labels[1], labels[2]);
    EXPECT_TRUE(labels[3].isEmpty());
    // 10 days after 2026-05-01 in the record's YYYY.MM.DD format.
    EXPECT_TRUE(text_lines(targets, "printer").join('\n').contains("2026.05.11"))
        << targets.dump().toStdString();
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(IssueRunTest, UncollatedCopiesAreTheDriversOnce) {
    // Without collation the label is drawn once, and the driver is given the count exactly once,
    // for 3 and for 1 alike. Collation with a single copy also draws one page with no new-page
    // call.
    for (const QString& copies : {QStringLiteral("3"), QStringLiteral("1")}) {
        targets.clear();
        printers->log.clear();
        settings.collate_copies = settings::kCollateOff;
        in.copies = copies;
        ASSERT_EQ(print(), RunOutcome::Done);
        EXPECT_EQ(count(RecordedOp::NewPage), 0);
        EXPECT_EQ(count(RecordedOp::EndDocument), 1);
        EXPECT_TRUE(printers->log.contains("copies " + copies)) << printers->log.join(' ').toStdString();
        EXPECT_EQ(printers->log.filter(QRegularExpression("^copies ")), QStringList{"copies " + copies});
    }
    settings.collate_copies = settings::kCollateOn;
    in.copies = "1";
    targets.clear();
    ASSERT_EQ(print(), RunOutcome::Done);
    EXPECT_EQ(count(RecordedOp::NewPage), 0);
}

TEST_F(IssueRunTest, RefusedCopiesPrintNothing) {
    // These are the inputs copies_count refuses. Each shows one message and leaves the targets
    // untouched.
    for (const char* copies : {"", "0", "-2", "word", "0.4", "1e9", "32768"}) {
        boxes.shown.clear();
        targets.clear();
        in.copies = copies;
        EXPECT_EQ(print(), RunOutcome::CopiesRefused) << copies;
        EXPECT_EQ(boxes.shown, QStringList{issue::kCopiesRefusedMessage});
        EXPECT_TRUE(targets.ops.empty()) << copies;
    }
}

TEST_F(IssueRunTest, NothingLoadedPrintsOrPreviewsNothing) {
    record.reset();
    // Print and preview each show their own message, in the order they were called, and draw
    // nothing.
    EXPECT_EQ(print(), RunOutcome::NoProduct);
    issue::IssueRunner runner(*session, targets, nullptr);
    EXPECT_EQ(runner.preview_issue(in, record), RunOutcome::NoProduct);
    EXPECT_EQ(boxes.shown,
              (QStringList{issue::kNoProductToPrintMessage, issue::no_product_to_preview_message()}));
    EXPECT_TRUE(targets.ops.empty());
}

TEST_F(IssueRunTest, ImpossibleBaseDateIsToldAndDrawsNothing) {
    // 2025 is not a leap year, so 29 February fails like 31 April. Printing and previewing each
    // show one titled message.
    for (const auto& day : {std::pair{"4", "31"}, std::pair{"2", "29"}}) {
        boxes.shown.clear();
        boxes.titles.clear();
        in.base.parts = {"2025", day.first, day.second, "9", "5"};
        EXPECT_EQ(print(), RunOutcome::ImpossibleDate);
        issue::IssueRunner runner(*session, targets, nullptr);
        EXPECT_EQ(runner.preview_issue(in, record), RunOutcome::ImpossibleDate);
        EXPECT_EQ(boxes.shown, QStringList(2, issue::kImpossibleDateMessage));
        EXPECT_EQ(boxes.titles, QStringList(2, issue::kImpossibleDateTitle));
        EXPECT_TRUE(targets.ops.empty()) << targets.dump().toStdString();
    }
}

TEST_F(IssueRunTest, LabelTakesEditedBoxesAndTheRecordsOwnNumber) {
    in.texts.Text1 = "0000";  // a number of value 0 keeps the product loaded
    in.texts.Text2 = "品名:特製クッキー";
    // Text13 holds the days, so 1.5 replaces the record's 10.
    in.texts.Text13 = "1.5";
    in.texts.Combo5 = "裏面下部に記載";
    in.copies = "1";
    // The label's picture is the file named after the record's number, which the picture ops are
    // checked for.
    folder.write("0012.bmp", "BM");
    ASSERT_EQ(print(), RunOutcome::Done);
    QString drawn = text_lines(targets, "printer").join('\n');
    EXPECT_TRUE(pictures(targets, "printer").join('\n').contains("0012")) << targets.dump().toStdString();
    EXPECT_TRUE(drawn.contains("品名 特製クッキー")) << drawn.toStdString();
    // The box's contents already end in the unit: the record's unit is not added again.
    EXPECT_TRUE(drawn.contains("内容量 6個")) << drawn.toStdString();
    EXPECT_FALSE(drawn.contains("6個個")) << drawn.toStdString();
    EXPECT_TRUE(drawn.contains("裏面下部に記載")) << drawn.toStdString();
    // Colons in field texts are drawn as spaces.
    EXPECT_TRUE(drawn.contains(QString(record->storage_method).replace(u':', u' '))) << drawn.toStdString();
    EXPECT_TRUE(targets.lines("Pr_view").isEmpty());
    EXPECT_EQ(printers->job_title, "0012");  // the job is named after the loaded product
    // The edited days count from the base date boxes.
    in.texts.Combo5 = render::kDateByAddedDays;
    targets.clear();
    ASSERT_EQ(print(), RunOutcome::Done);
    drawn = text_lines(targets, "printer").join('\n');
    // 1.5 days after 2026-05-01 09:05 is 2026-05-02 21:05.
    EXPECT_TRUE(drawn.contains("2026.05.02")) << drawn.toStdString();
}

TEST_F(IssueRunTest, SettingsAreReadAgainAndThePaperChosen) {
    settings.portrait_offset_x = "0";
    settings.paper_number = "0000";
    in.copies = "1";
    ASSERT_EQ(print(), RunOutcome::Done);
    const int unmoved = printed_texts(targets, "printer").front().x;
    targets.clear();
    settings.portrait_offset_x = "1700.5";
    ASSERT_EQ(print(), RunOutcome::Done);
    // An offset of 1700.5 moves the text by 1700, not 1701. Paper 0000 sends no paper selection.
    EXPECT_EQ(printed_texts(targets, "printer").front().x - unmoved, 1700) << targets.dump().toStdString();
    EXPECT_FALSE(printers->log.join(' ').contains("select_paper"));
    // 513 is the queue's 40 x 28 mm; its default is 514 already, so only 513 is asked for.
    // Number 1, the lowest there is, is a paper like any other.
    for (const QString paper : {"0513", "514", "0", "0001"}) {
        printers->log.clear();
        settings.paper_number = paper;
        ASSERT_EQ(print(), RunOutcome::Done);
        // Zero and the queue's default select nothing. Other numbers are selected after their
        // leading zeros are dropped.
        const QStringList selected = paper == "0513"   ? QStringList{"select_paper 513"}
                                     : paper == "0001" ? QStringList{"select_paper 1"}
                                                       : QStringList();
        EXPECT_EQ(printers->log.filter("select_paper"), selected) << paper.toStdString();
    }
}

TEST_F(IssueRunTest, MissingPrinterEndsTheProgram) {
    // Printer names are matched with case, so Label is missing: one notice is shown, the ender is
    // called and nothing is drawn.
    settings.printer_name = "Label";  // case counts
    EXPECT_EQ(print(), RunOutcome::Ended);
    EXPECT_TRUE(ender.ended);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0], render::driver_missing_message(render::MissingDriverAt::PrintRun));
    EXPECT_TRUE(boxes.shown[0].startsWith(QString(11, QChar(0x3000)) + "■■■"));
    EXPECT_TRUE(targets.ops.empty());
}

TEST_F(IssueRunTest, RefusedDocumentIsToldNotCountedAsPrinted) {
    RefusingTargets refusing;
    in.copies = "1";
    // A document the page does not accept is a failure with its own message, not Done.
    EXPECT_EQ(print(refusing), RunOutcome::PrintFailed);
    EXPECT_EQ(boxes.shown, QStringList{render::print_failed_message()});
}

// A stored JAN the scanner would not read is not printed, and the shop is told
// what the registration window would have said of it.
TEST_F(IssueRunTest, WrongCheckDigitIsToldAndNothingIsSent) {
    const struct {
        const char* code;
        const char* told;
    } cases[] = {
        {"4901234567890", "13桁目のﾁｪｯｸﾃﾞｨｼﾞｯﾄが異常です\rこの場合「4」かと思われます"},
        {"49012340", " 8桁目のﾁｪｯｸﾃﾞｨｼﾞｯﾄが異常です\rこの場合「7」かと思われます"},
    };
    // A wrong final digit is refused before any begin reaches the driver, and the stored barcode
    // is left as it was. The message gives the digit's position, padded to two characters, and the
    // digit expected.
    for (const auto& c : cases) {
        boxes.shown.clear();
        printers->log.clear();
        record->barcode = QString::fromLatin1(c.code);
        EXPECT_EQ(print(), RunOutcome::BarcodeRefused) << c.code;
        EXPECT_EQ(boxes.shown, QStringList{QString::fromUtf8(c.told)}) << c.code;
        EXPECT_TRUE(targets.ops.empty()) << c.code;
        EXPECT_TRUE(printers->log.filter("begin").isEmpty()) << printers->log.join(' ').toStdString();
        EXPECT_EQ(record->barcode, QString::fromLatin1(c.code));
    }
}

// The preview of such a code gives the notice printing gives, through the
// same boxes, and still shows the label with its bars.
TEST_F(IssueRunTest, WrongCheckDigitPreviewIsToldAsPrintingTellsIt) {
    const struct {
        const char* code;
        bool refused;
    } cases[] = {{"4901234567890", true}, {"49012340", true}, {"4901234567894", false}, {"49123456", false}};
    // Printing's message, if there is one, is kept, and the preview must show the same list; valid
    // codes show none. The preview still returns Done and draws the bars into Pr_view/1.
    for (const auto& c : cases) {
        record->barcode = QString::fromLatin1(c.code);
        boxes.shown.clear();
        EXPECT_EQ(print(), c.refused ? RunOutcome::BarcodeRefused : RunOutcome::Done) << c.code;
        const QStringList printing = c.refused ? boxes.shown : QStringList();
        boxes.shown.clear();
        targets.clear();
        issue::IssueRunner runner(*session, targets, nullptr);
        EXPECT_EQ(runner.preview_issue(in, record), RunOutcome::Done) << c.code;
        EXPECT_EQ(boxes.shown, printing) << c.code;
        EXPECT_EQ(targets.of_kind(RecordedOp::Show, "Pr_view").size(), 1u) << c.code;
        EXPECT_FALSE(targets.of_kind(RecordedOp::Box, "Pr_view/1").empty()) << c.code;
    }
}

TEST_F(IssueRunTest, UnknownFormatStillEndsItsEmptyDocument) {
    // Without the (タテ) suffix no layout matches, so nothing is drawn, yet the document is still
    // ended; that end is the only line on the printer target.
    record->label_format = "65×45";
    in.copies = "2";
    EXPECT_EQ(print(), RunOutcome::Done);
    EXPECT_EQ(targets.lines("printer"), QStringList{targets.of_kind(RecordedOp::EndDocument)[0].describe()});
}

TEST_F(IssueRunTest, PreviewDrawsIntoTheFormatsWindow) {
    // A preview shows the Pr_view window once and draws there, leaving both the printer target and
    // the driver log empty.
    issue::IssueRunner runner(*session, targets, nullptr);
    ASSERT_EQ(runner.preview_issue(in, record), RunOutcome::Done);
    EXPECT_EQ(targets.of_kind(RecordedOp::Show, "Pr_view").size(), 1u);
    EXPECT_TRUE(targets.lines("printer").isEmpty());
    EXPECT_FALSE(targets.lines("Pr_view").isEmpty());
    EXPECT_TRUE(printers->log.isEmpty()) << printers->log.join(' ').toStdString();
}

}  // namespace
