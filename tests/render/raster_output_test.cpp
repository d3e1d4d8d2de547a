#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "print/printer.h"
#include "render/jan_barcode.h"
#include "render/window_targets.h"
#include "support/cups_scheduler.h"
#include "support/label_scan.h"
#include "support/pdf_session.h"

// What a thermal head gets: jobs printed through a scheduler of the test's own
// onto queues whose driver takes CUPS raster, read back dot for dot.
namespace {

using namespace render;

const QString k203 = QStringLiteral("raster_203");
const QString k300x600 = QStringLiteral("raster_300x600");

class RasterQueue : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        CupsScheduler& cups = CupsScheduler::shared();
        started = cups.start({}) && cups.add_raster_queue(k203, "203") &&
                  cups.add_raster_queue(k300x600, "300x600");
        if (!started) error = cups.error();
    }
    void SetUp() override { ASSERT_TRUE(started) << error.toStdString(); }

    // Draws on the queue's 45 x 65 mm stock and returns the raster's first page.
    template <typename Draw>
    RasterPage print(const QString& queue, Draw draw, QSizeF stock = QSizeF(45, 65), bool pdf_only = false) {
        auto session = pdf_only ? pdf_only_cups_session() : print::make_cups_printer_session();
        EXPECT_TRUE(session->select_printer(queue));
        const print::PaperCatalog papers = session->papers();
        for (const auto& paper : papers.entries()) {
            if (paper.size_mm == stock) {
                EXPECT_TRUE(session->select_paper(paper.number));
            }
        }
        WindowTargets targets(*session);
        LabelJob job;
        job.print_mode = 1;
        job.label_fields[slot::label_format] = kFormatPortrait;
        LabelRun run{job, *session, targets};
        draw(run);
        EXPECT_TRUE(session->end_document());
        const auto out = CupsScheduler::shared().wait_for_job_output(queue);
        if (!out) {
            ADD_FAILURE() << CupsScheduler::shared().error().toStdString();
            return {};
        }
        const QList<RasterPage> pages = read_raster(*out);
        return pages.isEmpty() ? RasterPage{} : pages.front();
    }

    static bool black(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

    static inline bool started = false;
    static inline QString error;
};

// A session asked for a PDF even on a raster queue sends the PDF that every
// other queue gets, which the scheduler rasterises: the same bars land on the
// same dots as the program's own raster puts them.
TEST_F(RasterQueue, APdfForARasterQueuePutsTheBarsOnTheSameDots) {
    const auto draw = [](LabelRun& run) { draw_jan_barcode(run, {600, 400, "4912718281724", 14, 350, 40}); };
    const RasterPage raster = print(k203, draw);
    EXPECT_NE(CupsScheduler::shared().last_job_attributes(k203).value("document-format-supplied"),
              "application/pdf");
    const RasterPage pdf = print(k203, draw, QSizeF(45, 65), true);
    EXPECT_EQ(CupsScheduler::shared().last_job_attributes(k203).value("document-format-supplied"),
              "application/pdf");
    ASSERT_FALSE(raster.image.isNull() || pdf.image.isNull()) << "no raster came out";
    const int row = static_cast<int>(std::floor(600 / (1440.0f / 203.0f))) + 10;
    QString by_raster, by_pdf;
    for (int x = 0; x < raster.image.width() && x < pdf.image.width(); ++x) {
        by_raster += black(raster.image, x, row) ? u'1' : u'0';
        by_pdf += black(pdf.image, x, row) ? u'1' : u'0';
    }
    EXPECT_TRUE(by_raster.contains(u'1'));
    EXPECT_EQ(by_pdf.toStdString(), by_raster.toStdString());
}

// At 203 dpi every JAN module is two dots: a bar or space one dot wider or
// narrower is the fault that makes a scanner read another valid code. The
// box rule puts a box from floor(x1 / twips per dot) to floor(x2 / twips per dot).
TEST_F(RasterQueue, BarsAndBoxesLandOnTheDotsTheBoxRuleGives) {
    const QString code = QStringLiteral("4912718281724");
    const RasterPage page = print(k203, [&](LabelRun& run) {
        draw_jan_barcode(run, {600, 400, code, 14, 350, 40});
        run.targets.printer_page().fill_box(1003, 1300, 1503, 1500);
    });
    ASSERT_FALSE(page.image.isNull()) << "no raster came out";
    ASSERT_EQ(page.dpi_x, 203);
    ASSERT_EQ(page.dpi_y, 203);
    const double t = 1440.0f / 203.0f;

    const int row = static_cast<int>(std::floor(600 / t));
    const int first = static_cast<int>(std::floor((600 - 3) / t));
    const QString modules = module_string(code);
    EXPECT_FALSE(black(page.image, first - 1, row));
    for (int m = 0; m < modules.size(); ++m)
        for (int d = 0; d < 2; ++d)
            ASSERT_EQ(black(page.image, first + 2 * m + d, row), modules[m] == u'1') << "module " << m + 1;
    EXPECT_FALSE(black(page.image, first + 2 * int(modules.size()), row));

    const int box_row = static_cast<int>(std::floor(1400 / t));
    const int left = static_cast<int>(std::floor(1003 / t));
    const int right = static_cast<int>(std::floor(1503 / t));
    EXPECT_FALSE(black(page.image, left - 1, box_row));
    EXPECT_TRUE(black(page.image, left, box_row));
    EXPECT_TRUE(black(page.image, right, box_row));
    EXPECT_FALSE(black(page.image, right + 1, box_row));
}

// A head of 300 x 600 dpi: the page is painted at 300 on both axes, so each of
// its rows is two raster rows and a box keeps its place and its shape.
TEST_F(RasterQueue, AQueueWithTwoResolutionsKeepsEveryAxisInPlace) {
    // The stocks whose heights are a fraction of a point short of, and beyond, whole points.
    for (QSizeF stock : {QSizeF(45, 65), QSizeF(65, 45), QSizeF(40, 28)}) {
        const RasterPage page = print(
            k300x600, [](LabelRun& run) { run.targets.printer_page().fill_box(1003, 1003, 1503, 1503); },
            stock);
        ASSERT_FALSE(page.image.isNull()) << "no raster came out";
        ASSERT_EQ(page.dpi_x, 300);
        ASSERT_EQ(page.dpi_y, 600);
        const int left = static_cast<int>(std::floor(1003 / 4.8f)),
                  right = static_cast<int>(std::floor(1503 / 4.8f));
        const int top = 2 * left, bottom = 2 * right + 1;
        const int mid_x = (left + right) / 2, mid_y = (top + bottom) / 2;
        EXPECT_FALSE(black(page.image, left - 1, mid_y));
        EXPECT_TRUE(black(page.image, left, mid_y));
        EXPECT_TRUE(black(page.image, right, mid_y));
        EXPECT_FALSE(black(page.image, right + 1, mid_y));
        EXPECT_FALSE(black(page.image, mid_x, top - 1));
        EXPECT_TRUE(black(page.image, mid_x, top));
        EXPECT_TRUE(black(page.image, mid_x, bottom));
        EXPECT_FALSE(black(page.image, mid_x, bottom + 1));
    }
}

// A landscape page is turned onto the medium with its left edge at the bottom;
// a box keeps the box rule's dots, turned.
TEST_F(RasterQueue, ALandscapePageIsTurnedOnWholeDots) {
    for (QSizeF stock : {QSizeF(45, 65), QSizeF(65, 45)}) {
        const RasterPage page = print(
            k203,
            [](LabelRun& run) {
                run.printer.set_landscape();
                run.targets.printer_page().fill_box(1003, 1003, 1503, 1603);
            },
            stock);
        ASSERT_FALSE(page.image.isNull()) << "no raster came out";
        const float t = 1440.0f / 203.0f;
        const auto dot = [t](double twips) { return static_cast<int>(std::floor(twips / t)); };
        // The turned page's x runs up from the last whole dot of the medium's height.
        const int last =
            static_cast<int>(std::floor(std::lround(stock.height() * 72 / 25.4) * 203 / 72.0)) - 1;
        const int left = dot(1003), right = dot(1603), top = last - dot(1503), bottom = last - dot(1003);
        int x0 = page.image.width(), x1 = -1, y0 = page.image.height(), y1 = -1;
        for (int y = 0; y < page.image.height(); ++y) {
            for (int x = 0; x < page.image.width(); ++x) {
                if (!black(page.image, x, y)) continue;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
        EXPECT_EQ(QRect(QPoint(x0, y0), QPoint(x1, y1)), QRect(QPoint(left, top), QPoint(right, bottom)))
            << stock.width() << "x" << stock.height();
    }
}

}  // namespace
