/*
 * Tests the CUPS-backed printer session and the settings windows against a shared test scheduler.
 * The suite setup starts CupsScheduler once and adds a 203 dpi model queue beside the two label
 * queues the tests expect to find installed. Each test makes a session, selects a queue, draws
 * through the session's painter, and ends the document to send a job. The scheduler helpers then
 * check what arrived: the job's PDF, its attributes and how many jobs printed. Settings are
 * written into a WorkingFolder so the windows read them as they open.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <cerrno>
#include <cstring>

#include "frame/settei.h"
#include "frame/yousi_set.h"
#include "print/job_states.h"
#include "print/print_job.h"
#include "print/printer.h"
#include "render/label_canvas.h"
#include "render/print_refusals.h"
#include "settings/user_settings.h"
#include "support/cups_scheduler.h"
#include "support/file_limit.h"
#include "support/label_scan.h"
#include "support/patience.h"
#include "support/scripted_messages.h"
#include "support/shown_window.h"
#include "support/stopped_scheduler.h"
#include "support/temp_dir.h"

namespace {

const QString k203 = QStringLiteral("parumoka_label_203");
const QString k300 = QStringLiteral("parumoka_label_300");
// Added by the suite setup at 203 dpi; the first test expects it listed before the two label
// queues.
const QString kModelQueue = QStringLiteral("Label_412v");

class CupsTest : public ::testing::Test {
  protected:
    // Runs once for the whole suite; if start fails, add_queue is never tried and started stays
    // false.
    static void SetUpTestSuite() {
        CupsScheduler& cups = CupsScheduler::shared();
        started = cups.start() && cups.add_queue(kModelQueue, 203);
        if (!started) error = cups.error();
    }
    // Stops each test with the scheduler's own error text instead of running it against no
    // scheduler.
    void SetUp() override { ASSERT_TRUE(started) << error.toStdString(); }

    // Uses EXPECT because gtest's ASSERT cannot be used in a function that returns a value; a
    // failed selection is recorded, but the session is still returned.
    std::unique_ptr<print::PrinterSession> session_on(const QString& queue) {
        auto s = print::make_cups_printer_session();
        EXPECT_TRUE(s->select_printer(queue));
        return s;
    }

    // Shared by every test of the suite, set only by SetUpTestSuite.
    static inline bool started = false;
    static inline QString error;
};

// Returns what pdfinfo prints after "Page size:", e.g. "127.56 x 184.25 pts", or an empty string
// if the tool fails, times out or prints no such line.
QString pdf_page_size(const QString& pdf) {
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished(kPatienceMs);
    // "Page size:" is 10 characters, so mid(10) keeps only the value.
    for (const QString& line : QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Page size:")) return line.mid(10).trimmed();
    return {};
}

TEST_F(CupsTest, TheQueuesAreTheInstalledPrintersAndTheSettingsWindowListsThem) {
    auto s = print::make_cups_printer_session();
    EXPECT_EQ(s->installed_printers(), (QStringList{kModelQueue, k203, k300}));
    // The name is a prefix of both label queues but is not a queue itself, so selection fails and
    // the device name stays empty.
    EXPECT_FALSE(s->select_printer("parumoka_label"));
    EXPECT_EQ(s->device_name(), "");

    WorkingFolder folder;
    settings::UserSettings settings;
    settings.printer_name = k203;
    ASSERT_TRUE(settings::write_settings(settings));
    // On show, the window lists the installed queues and preselects the printer_name from the
    // saved settings.
    auto* w = new frame::Settei;
    w->show();
    QStringList listed;
    for (int i = 0; i < w->Combo1->count(); ++i) listed << w->Combo1->itemText(i);
    EXPECT_EQ(listed, s->installed_printers());
    EXPECT_EQ(w->Combo1->currentText(), k203);
    delete w;
}

TEST_F(CupsTest, TheResolutionIsTheQueuesNotQts) {
    auto s203 = session_on(k203);
    EXPECT_EQ(s203->dpi_x(), 203);
    EXPECT_EQ(s203->dpi_y(), 203);
    // 1440 twips per inch divided by 203 dots is about 7.09 twips per dot; at 300 dpi it is
    // exactly 4.8.
    EXPECT_EQ(render::twips_per_dot_x(*s203), 1440.0f / 203.0f);
    auto s300 = session_on(k300);
    EXPECT_EQ(s300->dpi_x(), 300);
    EXPECT_EQ(render::twips_per_dot_y(*s300), 4.8f);
}

TEST_F(CupsTest, TheCatalogNumbersThePpdsStocksAndMeasuresThemExactly) {
    auto s = session_on(k203);
    QStringList got;
    const print::PaperCatalog catalog = s->papers();
    for (const print::PaperEntry& e : catalog.entries())
        got << QStringLiteral("%1 %2x%3").arg(e.number).arg(e.size_mm.width()).arg(e.size_mm.height());
    // Entries keep the PPD's order, not numeric order; each is the paper number with its size in
    // millimetres.
    EXPECT_EQ(got,
              (QStringList{"513 40x28", "514 47x65", "256 65x45", "257 45x65", "258 28x38", "70 105x148"}));
    // The queue's default paper is current after selecting the printer.
    EXPECT_EQ(s->paper_number(), 256);
    ASSERT_TRUE(s->select_paper(257));
    // 45 mm × 1440 / 25.4 ≈ 2551.18 twips.
    EXPECT_NEAR(s->page_width_twips(), 45 * 1440 / 25.4, 0.01);
    EXPECT_NEAR(s->page_height_twips(), 65 * 1440 / 25.4, 0.01);
    // No paper 9 is in the catalog, so the call fails and 257 stays current.
    EXPECT_FALSE(s->select_paper(9));
    EXPECT_EQ(s->paper_number(), 257);
}

TEST_F(CupsTest, ThePaperListShowsTheQueuesStocks) {
    WorkingFolder folder;
    ScriptedMessages messages;
    auto* settei = new frame::Settei;
    settei->show();
    // Setting the edit text picks the queue whose papers the list reads, even if it is not a
    // listed item.
    settei->Combo1->setEditText(k300);
    settei->open_paper_list();
    frame::Yousi_Set* list = shown_window<frame::Yousi_Set>();
    ASSERT_NE(list, nullptr);
    QStringList entries;
    for (int i = 0; i < list->List1->count(); ++i) entries << list->List1->item(i)->text();
    // Unlike the catalog, the list is sorted by number, zero-padded to four digits (70 → "0070"),
    // and each entry ends with a space.
    EXPECT_EQ(entries,
              (QStringList{"0070:105mmx148mmラベル ", "0256:65mmx45mmラベル ", "0257:45mmx65mmラベル ",
                           "0258:28mmx38mmラベル ", "0513:40mmx28mmラベル ", "0514:47mmx65mmラベル "}));
    EXPECT_TRUE(messages.shown.isEmpty());
    // Row 5 is the 514 entry; confirming it writes the padded number into the settings window.
    list->List1->setCurrentRow(5);
    list->Command1->click();
    EXPECT_EQ(settei->Label14->text(), "0514");
    delete settei;
}

// A scheduler that takes the connection and answers nothing has not said the
// printer is gone: both windows say it does not answer, within its time limit.
TEST_F(CupsTest, ASchedulerThatDoesNotAnswerIsToldByTheSettingsWindowAndThePaperList) {
    WorkingFolder folder;
    ScriptedMessages messages;
    settings::UserSettings settings;
    settings.printer_name = k300;
    ASSERT_TRUE(settings::write_settings(settings));
    // The advice follows each message after a carriage return.
    const QString advice = "\r" + render::scheduler_silent_advice();
    auto* settei = new frame::Settei;
    {
        // The scheduler stays silent only while this object lives; it answers again after the
        // block closes.
        const StoppedScheduler stopped;
        ASSERT_TRUE(stopped.ok);
        settei->show();
        EXPECT_EQ(
            messages.shown,
            QStringList{"印刷システム（CUPS）が応答しないため、プリンターの一覧を読めませんでした" + advice});
        // The list is empty, but the saved printer name is still shown as the current text.
        EXPECT_EQ(settei->Combo1->count(), 0);
        EXPECT_EQ(settei->Combo1->currentText(), k300);
        messages.shown.clear();
        settei->open_paper_list();
        frame::Yousi_Set* list = shown_window<frame::Yousi_Set>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(messages.shown, QStringList{"印刷システム（CUPS）が応答しないため、プリンター「" + k300 +
                                              "」の用紙の一覧を読めませんでした" + advice});
        EXPECT_EQ(list->List1->count(), 0);
        list->Command2->click();
        // The windows that open a printer at their load learn the same.
        const auto session = print::make_cups_printer_session();
        EXPECT_FALSE(session->select_printer(k300));
        EXPECT_TRUE(session->scheduler_silent());
    }
    // Answering again, the scheduler's printers are listed and no box is shown.
    messages.shown.clear();
    // Reloading after the block shows the listing works again once the scheduler answers.
    settei->load_settings_screen();
    EXPECT_EQ(settei->Combo1->count(), 3);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('\n').toStdString();
    delete settei;
}

// The question about a run's jobs lists every one asked for, the last too,
// each in its state, with the printer's own reasons: on a stopped printer one
// held, one cancelled by the shop and one waiting.
TEST_F(CupsTest, TheJobQuestionTellsEveryJobAskedForAndThePrintersReasons) {
    CupsScheduler& cups = CupsScheduler::shared();
    const QString queue = QStringLiteral("job_question");
    ASSERT_TRUE(cups.add_queue(queue, 203)) << cups.error().toStdString();
    // Runs a CUPS command-line tool against the test scheduler through -h and returns its exit
    // code, or -1 if run_tool sets none.
    const auto tool = [&](const QString& program, const QStringList& args) {
        int code = -1;
        run_tool(program, QStringList{"-h", cups.server()} + args, &code);
        return code;
    };
    // Stopping the queue with a reason keeps the jobs from printing and supplies the printer
    // message and the "paused" reason checked below.
    ASSERT_EQ(tool("/usr/sbin/cupsdisable", {"-r", "out of labels", queue}), 0);
    auto s = session_on(queue);
    // One job per product, each titled with its product code and ended on its own.
    for (const char* product : {"0001", "0002", "0003"}) {
        s->set_job_title(QString::fromLatin1(product));
        QPainter* p = s->painter();
        ASSERT_NE(p, nullptr);
        p->fillRect(QRect(20, 20, 10, 10), Qt::black);
        ASSERT_TRUE(s->end_document());
    }
    // Jobs come back in sending order, each with its id and product.
    const QList<print::SentJob> sent = s->take_sent_jobs();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[2].product, "0003");
    // The first job is held and the second cancelled; the third is left waiting.
    ASSERT_EQ(tool("/usr/bin/lp", {"-i", QString::number(sent[0].id), "-H", "hold"}), 0);
    ASSERT_EQ(tool("/usr/bin/cancel", {QString::number(sent[1].id)}), 0);

    // The range runs from the first id to the last id, and the answer must include the last one.
    const std::optional<print::QueueAnswer> answer = s->job_states().ask(queue, sent[0].id, sent[2].id);
    ASSERT_TRUE(answer.has_value());
    QStringList stages;
    for (const print::JobState& job : answer->jobs)
        stages << QStringLiteral("%1 %2").arg(job.id).arg(int(job.stage));
    using Stage = print::JobState::Stage;
    EXPECT_EQ(stages, (QStringList{QStringLiteral("%1 %2").arg(sent[0].id).arg(int(Stage::Held)),
                                   QStringLiteral("%1 %2").arg(sent[1].id).arg(int(Stage::Cancelled)),
                                   QStringLiteral("%1 %2").arg(sent[2].id).arg(int(Stage::Waiting))}));
    EXPECT_TRUE(answer->printer.stopped);
    EXPECT_EQ(answer->printer.message, "out of labels");
    EXPECT_TRUE(answer->printer.reasons.contains("paused")) << answer->printer.reasons.toStdString();
    // Clears and re-enables the queue so the shared scheduler keeps no jobs and no stopped printer
    // for later tests.
    EXPECT_EQ(tool("/usr/bin/cancel", {"-a", queue}), 0);
    EXPECT_EQ(tool("/usr/sbin/cupsenable", {queue}), 0);
}

TEST_F(CupsTest, TheDefaultPaperIsWrittenForTheUserAndARefusalIsReported) {
    auto s = session_on(k300);
    ASSERT_EQ(s->paper_number(), 256);
    // The default is stored per queue: a new session on k300 starts on 514, while k203 still
    // starts on 256.
    ASSERT_TRUE(s->set_default_paper(514));
    EXPECT_EQ(session_on(k300)->paper_number(), 514);
    EXPECT_EQ(session_on(k203)->paper_number(), 256);

    EXPECT_FALSE(s->set_default_paper(9));  // the queue has no A4
    // A refused default leaves the earlier one in place.
    EXPECT_EQ(session_on(k300)->paper_number(), 514);
    ASSERT_TRUE(s->set_default_paper(256));
    // Restores 256, which the next test asserts as its starting paper.
    EXPECT_EQ(session_on(k300)->paper_number(), 256);
}

// A dump's later runs start where a fresh choice of the printer would, on
// what the session itself has since made the user's default paper.
TEST_F(CupsTest, ThePrinterChosenAgainStartsOnItsDefaultsAndTheUsersNewPaper) {
    auto s = session_on(k300);
    ASSERT_EQ(s->paper_number(), 256);
    ASSERT_TRUE(s->select_paper(257));
    ASSERT_TRUE(s->set_landscape());
    // Reselecting drops the chosen paper and the landscape setting: back on 256 in portrait, 65 mm
    // wide, i.e. 65 × 1440 / 25.4 ≈ 3685.04 twips.
    ASSERT_TRUE(s->reselect_printer());
    EXPECT_EQ(s->paper_number(), 256);
    EXPECT_NEAR(s->page_width_twips(), 65 * 1440 / 25.4, 0.01);

    ASSERT_TRUE(s->set_default_paper(514));
    ASSERT_TRUE(s->reselect_printer());
    EXPECT_EQ(s->paper_number(), 514);
    ASSERT_TRUE(s->set_default_paper(256));
    ASSERT_TRUE(s->reselect_printer());
    EXPECT_EQ(s->paper_number(), 256);

    // A session that never selected a printer has nothing to reselect.
    EXPECT_FALSE(print::make_cups_printer_session()->reselect_printer());
}

TEST_F(CupsTest, APrintRunPrintsOnTheSelectedPaperAtTheRealResolution) {
    auto s = session_on(k203);
    // Nothing drawn: nothing sent.
    EXPECT_TRUE(s->end_document());

    ASSERT_TRUE(s->select_paper(257));
    ASSERT_TRUE(s->set_copies(1));
    QPainter* p = s->painter();
    ASSERT_NE(p, nullptr);
    // Device pixels are printer dots: the page is 45 mm at 203 dpi, in whole
    // points and never wider than the medium.
    EXPECT_LE(p->device()->width(), 45 / 25.4 * 203);
    EXPECT_GT(p->device()->width(), (45 / 25.4 * 72 - 1) * 203 / 72);
    p->fillRect(QRect(20, 20, 100, 100), Qt::black);
    ASSERT_TRUE(s->end_document());
    auto pdf = CupsScheduler::shared().wait_for_job_pdf(k203);
    ASSERT_TRUE(pdf.has_value());
    // 45 × 65 mm is 127.56 × 184.25 points.
    EXPECT_EQ(pdf_page_size(*pdf), "127.56 x 184.25 pts");
}

// A spool the disk cut short is never sent as a printed label, and the shop
// is pointed at the free space.
TEST_F(CupsTest, ASpoolThatCouldNotBeWrittenWholeIsReportedAndNotSent) {
    auto s = session_on(k203);
    ASSERT_TRUE(s->select_paper(257));
    QPainter* p = s->painter();
    ASSERT_NE(p, nullptr);
    // Forty lines of text make the spool larger than the 4096-byte limit below.
    for (int i = 0; i < 40; ++i)
        p->drawText(QPointF(10, 20 + 10 * i), QStringLiteral("原材料名 小麦粉 砂糖 %1").arg(i));
    // The document is ended under a 4096-byte file size limit, so the spool write fails with
    // EFBIG.
    const auto sent = end_document_with_file_limit(*s, 4096);
    ASSERT_TRUE(sent.has_value());
    EXPECT_FALSE(*sent);
    // The system's own words for the write it refused.
    ASSERT_TRUE(sent->refusal.has_value());
    EXPECT_EQ(sent->refusal->why, print::Refusal::Why::NotSent);
    EXPECT_EQ(sent->refusal->queue.toStdString(), k203.toStdString());
    EXPECT_EQ(sent->refusal->detail.toStdString(), QString::fromLocal8Bit(strerror(EFBIG)).toStdString());
    // No room for the spool is the computer's to mend, not the printer's.
    EXPECT_TRUE(print::says_no_room(sent->refusal->detail));
    // No job reached k203 as printed.
    EXPECT_EQ(CupsScheduler::shared().ended_jobs_printed(k203), 0);

    // The session prints again once the disk takes the spool.
    ASSERT_TRUE(s->select_printer(k203));
    ASSERT_NE(s->painter(), nullptr);
    s->painter()->fillRect(QRect(20, 20, 100, 100), Qt::black);
    EXPECT_TRUE(s->end_document());
    EXPECT_TRUE(CupsScheduler::shared().wait_for_job_pdf(k203).has_value());
}

}  // namespace
