#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <random>

#include "compose/label_run.h"
#include "compose/portrait_composer.h"
#include "print/printer.h"
#include "render/check_digits.h"
#include "render/label_job.h"
#include "render/window_targets.h"
#include "settings/user_settings.h"
#include "support/cups_scheduler.h"
#include "support/label_scan.h"
#include "support/labels/sample_label.h"
#include "support/mark_pictures.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

// Labels printed through a CUPS scheduler of the test's own and read back from
// the rasterised PDF of a PDF queue or the raster of a raster queue. A failing
// test keeps its pictures for a look.
namespace {

namespace slot = render::slot;

// Pages of the PDF as PNGs at the printer's resolution, kept under `name`.
QStringList rasterise(const QString& pdf, int dpi, const QString& name) {
    return rasterise_pdf(pdf, dpi, test_output_dir(), name);
}

const QString kRaster203 = QStringLiteral("parumoka_raster_203");
const QString kRaster300 = QStringLiteral("parumoka_raster_300");

QString with_check_digit(const QString& digits) { return digits + render::jan_check_digit(digits); }

// The smallest rectangle that holds every dark pixel.
QRect ink_bounds(const QImage& page) {
    QRect bounds;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

class PrintedLabel : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        CupsScheduler& cups = CupsScheduler::shared();
        ASSERT_TRUE(cups.start() && cups.add_raster_queue(kRaster203, "203") &&
                    cups.add_raster_queue(kRaster300, "300"))
            << cups.error().toStdString();
    }

    // Prints one label on the queue's paper of that size; the pages as PNGs.
    QStringList print_label(const QString& queue, int dpi, QSizeF paper_mm, const QString& name) {
        auto session = print::make_cups_printer_session();
        EXPECT_TRUE(session->select_printer(queue));
        return print_label_on(*session, queue, dpi, paper_mm, name);
    }
    // The same on a session that may have printed before.
    QStringList print_label_on(print::PrinterSession& printer, const QString& queue, int dpi, QSizeF paper_mm,
                               const QString& name) {
        print::PrinterSession* session = &printer;
        const print::PaperCatalog papers = session->papers();
        for (const auto& paper : papers.entries()) {
            if (paper.size_mm == paper_mm) {
                EXPECT_TRUE(session->select_paper(paper.number));
            }
        }
        render::WindowTargets targets(*session);
        render::LabelRun run{job, *session, targets};
        job.print_mode = 1;
        compose::run_label_job(run);
        EXPECT_TRUE(session->end_document());
        const auto out = CupsScheduler::shared().wait_for_job_output(queue);
        if (!out) {
            ADD_FAILURE() << "no job came out of " << queue.toStdString();
            return {};
        }
        if (out->endsWith(QStringLiteral(".ras"))) return raster_to_png(*out, test_output_dir(), name);
        return rasterise(*out, dpi, name);
    }

    WorkingFolder folder;
    ScriptedMessages boxes;
    RecordingEnder ender;
    render::LabelJob job;
};

TEST_F(PrintedLabel, BarcodesReadBack) {
    write_mark_pictures(folder);
    struct Case {
        const char* queue;
        int dpi;
        const char* code;
        const char* mark;
    } cases[] = {
        {"parumoka_label_203", 203, "4901234567894", "紙＆プラ"},
        {"parumoka_label_300", 300, "4901234567894", "なし"},
        {"parumoka_label_203", 203, "49012347", "プラ"},
    };
    for (const auto& c : cases) {
        fill_product(job, render::kFormatPortrait);
        job.portrait_origin_x = 120;
        job.portrait_origin_y = 110;
        job.label_fields[slot::barcode] = QString::fromLatin1(c.code);
        job.label_fields[slot::recycle_mark] = QString::fromUtf8(c.mark);
        const QString name = QStringLiteral("printed-%1-%2").arg(c.dpi).arg(c.code);
        const QStringList pages = print_label(QString::fromLatin1(c.queue), c.dpi, QSizeF(45, 65), name);
        ASSERT_EQ(pages.size(), 2) << name.toStdString();  // the label and its continuation
        int exit_code = -1;
        const QString read = scan_barcode(pages[0], &exit_code);
        EXPECT_EQ(exit_code, 0) << name.toStdString();
        EXPECT_EQ(read, QString::fromLatin1(c.code)) << name.toStdString();
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
    }
}

// What a till reads must be what was printed: a bar one dot too wide turns a
// 1 into a 7 or a 2 into an 8 and still gives a valid code. Every queue, both
// tall stocks, codes full of those digits and random ones.
TEST_F(PrintedLabel, EveryCodeReadsBackExactlyThroughPdfAndRasterQueues) {
    QStringList codes;
    for (const char* digits : {"491271828172", "458217217821", "4917281", "4528172"})
        codes << with_check_digit(QString::fromLatin1(digits));
    std::mt19937 random(4649);
    for (int i = 0; i < 4; ++i) {
        QString digits = QStringLiteral("49");
        for (int d = 0; d < (i % 2 ? 5 : 10); ++d) digits += QChar(u'0' + int(random() % 10));
        codes << with_check_digit(digits);
    }
    const struct {
        QString queue;
        int dpi;
    } queues[] = {
        {kRaster203, 203}, {kRaster300, 300}, {"parumoka_label_203", 203}, {"parumoka_label_300", 300}};
    const QSizeF stocks[] = {QSizeF(45, 65), QSizeF(47, 65)};
    for (const auto& q : queues) {
        int read_back = 0;
        for (int i = 0; i < codes.size(); ++i) {
            fill_product(job, render::kFormatPortrait);
            job.portrait_origin_x = 120;
            job.portrait_origin_y = 110;
            job.label_fields[slot::barcode] = codes[i];
            job.label_fields[slot::recycle_mark] = QStringLiteral("なし");
            const QString name = QStringLiteral("code-%1-%2").arg(q.queue, codes[i]);
            const QStringList pages = print_label(q.queue, q.dpi, stocks[i % 2], name);
            ASSERT_FALSE(pages.isEmpty()) << name.toStdString();
            int exit_code = -1;
            const QString read = scan_barcode(pages[0], &exit_code);
            EXPECT_EQ(read.toStdString(), codes[i].toStdString())
                << name.toStdString() << ", zbarimg exit " << exit_code;
            read_back += read == codes[i];
        }
        std::printf("%s: %d of %d codes read back exactly\n", qPrintable(q.queue), read_back,
                    int(codes.size()));
    }
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
}

// The turned label at the offsets of a "2130" printer (no 2870 margin), with a
// barcode and a mark pair in its right column; then an upright label from the
// same session prints exactly as from a fresh one.
TEST_F(PrintedLabel, TurnedLabelThenAnUprightOne) {
    CupsScheduler& cups = CupsScheduler::shared();
    const struct {
        QString queue;
        int dpi;
        bool raster;
    } queues[] = {{"label_2130_203", 203, false},
                  {"label_2130_300", 300, false},
                  {"raster_2130_203", 203, true},
                  {"raster_2130_300", 300, true}};
    write_mark_pictures(folder);
    for (const auto& q : queues) {
        ASSERT_TRUE(q.raster ? cups.add_raster_queue(q.queue, QString::number(q.dpi))
                             : cups.add_queue(q.queue, q.dpi))
            << cups.error().toStdString();
        auto session = print::make_cups_printer_session();
        ASSERT_TRUE(session->select_printer(q.queue));
        fill_product(job, render::kFormatLandscape);
        job.label_fields[slot::recycle_caption1].clear();
        job.label_fields[slot::recycle_caption2].clear();
        job.label_fields[slot::barcode] = QStringLiteral("4901234567894");
        job.landscape_origin_x = 100;  // down the turned label
        job.landscape_origin_y = 20;   // across it
        const QString name = QStringLiteral("turned-%1").arg(q.queue);
        const QStringList pages = print_label_on(*session, q.queue, q.dpi, QSizeF(45, 65), name);
        ASSERT_EQ(pages.size(), 2) << name.toStdString();  // the label and its continuation
        // The page is the medium as it feeds (45 mm across) with the label turned
        // onto it: the continuation's one line of text runs up the page.
        const QImage turned(pages[0]);
        EXPECT_LT(turned.width(), turned.height()) << name.toStdString();
        const QRect line = ink_bounds(QImage(pages[1]));
        EXPECT_GT(line.height(), 4 * line.width()) << name.toStdString();
        int exit_code = -1;
        EXPECT_EQ(scan_barcode(pages[0], &exit_code), QStringLiteral("4901234567894"))
            << name.toStdString() << ", zbarimg exit " << exit_code;

        fill_product(job, render::kFormatPortrait);
        job.portrait_origin_x = 120;
        job.portrait_origin_y = 110;
        job.label_fields[slot::barcode] = QStringLiteral("4901234567894");
        const QStringList after = print_label_on(*session, q.queue, q.dpi, QSizeF(45, 65), name + "-upright");
        const QStringList fresh = print_label(q.queue, q.dpi, QSizeF(45, 65), name + "-fresh");
        ASSERT_FALSE(after.isEmpty());
        ASSERT_FALSE(fresh.isEmpty());
        ASSERT_EQ(after.size(), 2);
        const QRect upright_line = ink_bounds(QImage(after[1]));
        EXPECT_GT(upright_line.width(), 4 * upright_line.height()) << name.toStdString();
        EXPECT_TRUE(QImage(after[0]) == QImage(fresh[0])) << name.toStdString();
    }
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
}

TEST_F(PrintedLabel, SmallLabel) {
    fill_product(job, render::kFormat28x38);
    job.label_fields[slot::ingredients] = QStringLiteral("原材料名:りんご、砂糖");
    job.portrait_origin_x = 0;
    job.portrait_origin_y = 30;
    const QStringList pages = print_label("parumoka_label_203", 203, QSizeF(40, 28), "printed-28x38");
    ASSERT_EQ(pages.size(), 1);
    QImage page(pages[0]);
    ASSERT_FALSE(page.isNull());
    // Something dark was printed on the label.
    bool ink = false;
    for (int y = 0; y < page.height() && !ink; ++y)
        for (int x = 0; x < page.width() && !ink; ++x) ink = qGray(page.pixel(x, y)) < 128;
    EXPECT_TRUE(ink);
}

}  // namespace
