#include <cups/ppd.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>

#include "print/cups_owned.h"
#include "print/job_factory.h"
#include "print/printer.h"
#include "support/cups_scheduler.h"
#include "support/temp_dir.h"

namespace {

const QString k203 = QStringLiteral("parumoka_label_203");
const QString k300 = QStringLiteral("parumoka_label_300");
const QString kBrokenDriver = QStringLiteral("broken_driver");
// The line of the broken copy of the driver that breaks it.
constexpr int kBrokenLine = 12;

class PrinterSessionTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        CupsScheduler& cups = CupsScheduler::shared();
        started = cups.start() && add_broken_driver_queue(cups);
        if (!started) error = cups.error();
    }
    void SetUp() override { ASSERT_TRUE(started) << error.toStdString(); }

    // The label driver with a line that is no keyword, put where the
    // scheduler keeps the queue's copy: lpadmin would not take it, but a
    // driver file can break after the queue was made (a disk error, an edit).
    static bool add_broken_driver_queue(CupsScheduler& cups) {
        if (!cups.add_queue(kBrokenDriver, 203)) return false;
        QFile kept(cups.folder() + QStringLiteral("/conf/ppd/") + kBrokenDriver + QStringLiteral(".ppd"));
        if (!kept.open(QIODevice::ReadWrite)) return false;
        QList<QByteArray> lines = kept.readAll().split('\n');
        lines.insert(kBrokenLine - 1, "a line that is no keyword");
        return kept.resize(0) && kept.write(lines.join('\n')) > 0;
    }

    static std::unique_ptr<print::PrinterSession> session_on(const QString& queue,
                                                             print::JobMaker make = print::make_label_job) {
        auto s = print::make_cups_printer_session(std::move(make));
        EXPECT_TRUE(s->select_printer(queue));
        return s;
    }

    static bool print_a_label(print::PrinterSession& s) {
        QPainter* p = s.painter();
        if (!p) return false;
        p->fillRect(QRect(20, 20, 100, 100), Qt::black);
        return bool(s.end_document());
    }

    static inline bool started = false;
    static inline QString error;
};

// A dump chooses the printer again for each product: one product's copies
// must not print the next one that many times.
TEST_F(PrinterSessionTest, APrinterChosenAgainPrintsOneCopyUntilTheRunSaysMore) {
    CupsScheduler& cups = CupsScheduler::shared();
    auto s = session_on(k203);
    ASSERT_TRUE(s->set_copies(3));
    ASSERT_TRUE(print_a_label(*s));
    ASSERT_TRUE(cups.wait_for_job_pdf(k203).has_value());
    EXPECT_EQ(cups.last_job_attributes(k203).value("copies"), "3");

    ASSERT_TRUE(s->reselect_printer());
    ASSERT_TRUE(print_a_label(*s));
    ASSERT_TRUE(cups.wait_for_job_pdf(k203).has_value());
    EXPECT_EQ(cups.last_job_attributes(k203).value("copies", "1"), "1");
}

// The user's defaults can hold both names for the paper (a PageSize an
// older lpoptions line left beside a newer media); the media is the one the
// user chose last, as lpoptions itself takes it.
TEST_F(PrinterSessionTest, TheUsersMediaWinsOverAnOlderPageSize) {
    const auto set_user_options =
        [](const std::initializer_list<std::pair<const char*, const char*>>& options) {
            const print::SchedulerLink link;
            const print::CupsDests dests(link);
            cups_dest_t* dest = dests.find(k300.toUtf8().constData());
            if (!dest) return false;
            for (const char* name : {"media", "PageSize"})
                dest->num_options = cupsRemoveOption(name, dest->num_options, &dest->options);
            for (const auto& [name, value] : options)
                dest->num_options = cupsAddOption(name, value, dest->num_options, &dest->options);
            return dests.save();
        };
    struct Case {
        const char* media;
        const char* page_size;
        double width_mm;
    } cases[] = {{"40x28mm", "45x65mm", 40}, {"45x65mm", "40x28mm", 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.media);
        ASSERT_TRUE(set_user_options({{"PageSize", c.page_size}, {"media", c.media}}));
        auto s = session_on(k300);
        const print::PaperEntry* chosen = s->papers().find(s->paper_number());
        ASSERT_NE(chosen, nullptr);
        EXPECT_NEAR(chosen->size_mm.width(), c.width_mm, 0.01);
    }
    ASSERT_TRUE(set_user_options({}));
}

// The shop is told which line of which driver file is wrong, in libcups' words.
TEST_F(PrinterSessionTest, ADriverFileThatDoesNotLoadIsRefusedWithItsLineAndReason) {
    auto s = session_on(kBrokenDriver);
    ASSERT_NE(s->painter(), nullptr);
    s->painter()->fillRect(QRect(20, 20, 100, 100), Qt::black);
    const print::JobOutcome outcome = s->end_document();
    EXPECT_FALSE(outcome);
    ASSERT_TRUE(outcome.refusal.has_value());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const QString reason = QString::fromUtf8(ppdErrorString(PPD_MISSING_ASTERISK));
#pragma GCC diagnostic pop
    // The refusal carries what the shop reads: the queue, the line and libcups'
    // reason (their wording is render's, tested there).
    EXPECT_EQ(outcome.refusal->why, print::Refusal::Why::UnreadableDriver);
    EXPECT_EQ(outcome.refusal->queue.toStdString(), kBrokenDriver.toStdString());
    EXPECT_EQ(outcome.refusal->line, kBrokenLine);
    EXPECT_EQ(outcome.refusal->detail.toStdString(), reason.toStdString());
    EXPECT_EQ(CupsScheduler::shared().ended_jobs_printed(kBrokenDriver), 0);
}

// A document the scheduler turns down once it has it is told in the
// scheduler's words for it, not in those of the cancel that follows.
TEST_F(PrinterSessionTest, ADocumentTheSchedulerTurnsDownIsToldInItsOwnWords) {
    const print::JobMaker unknown_format = [](const print::JobPage& page, const cups_page_header2_s* header,
                                              print::SendDocument send, QString* why) {
        return print::make_label_job(
            page, header,
            [send](QFile& document, const char*, int copies) {
                return send(document, "application/x-parumoka-unknown", copies);
            },
            why);
    };
    auto s = session_on(k203, unknown_format);
    ASSERT_NE(s->painter(), nullptr);
    s->painter()->fillRect(QRect(20, 20, 100, 100), Qt::black);
    const print::JobOutcome outcome = s->end_document();
    EXPECT_FALSE(outcome);
    ASSERT_TRUE(outcome.refusal.has_value());
    EXPECT_TRUE(outcome.refusal->detail.contains("application/x-parumoka-unknown"))
        << outcome.refusal->detail.toStdString();
    // Nothing printed; and the cancelled job is counted, so that the queue's next job is the next case's.
    EXPECT_EQ(CupsScheduler::shared().ended_jobs_printed(k203), 0);
}

}  // namespace
