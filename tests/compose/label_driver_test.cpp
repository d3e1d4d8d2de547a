#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "compose/label_run.h"
#include "platform/printer.h"
#include "render/label_job.h"
#include "render/window_targets.h"
#include "sample_label.h"
#include "support/cups_scheduler.h"
#include "support/epl2_reader.h"
#include "support/label_scan.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

// Labels printed on queues made from the label drivers CUPS itself ships, as a
// shop sets up its own printer, and read back from what the driver sends the
// printer. The pictures are kept in LABEL_PICTURE_DIR for a look.
namespace {

namespace slot = render::slot;

const QString kEpl2 = QStringLiteral("zebra_epl2");
const QString kEpl2Model = QStringLiteral("drv:///sample.drv/zebraep2.ppd");

QString picture_dir() {
    const QString dir = QStringLiteral(LABEL_PICTURE_DIR);
    QDir().mkpath(dir);
    return dir;
}

int dots(double mm, int dpi) { return static_cast<int>(mm * dpi / 25.4 + 0.5); }

// The smallest rectangle that holds every burnt dot.
QRect ink_bounds(const QImage& label) {
    QRect bounds;
    for (int y = 0; y < label.height(); ++y) {
        const uchar* line = label.constScanLine(y);
        for (int x = 0; x < label.width(); ++x)
            if (line[x] < 128) bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

class LabelDriver : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        CupsScheduler& cups = CupsScheduler::shared();
        ASSERT_TRUE(cups.start() && cups.add_driver_queue(kEpl2, kEpl2Model)) << cups.error().toStdString();
    }

    WorkingFolder folder;
    ScriptedMessages boxes;
    RecordingEnder ender;
    render::LabelJob job;
};

// The reader itself, on a page whose one black square is known: 10 mm a side,
// 10 mm from the left and 5 mm from the top of a 45 x 65 mm label.
TEST_F(LabelDriver, TheEpl2ReaderPutsAKnownSquareWhereThePageHasIt) {
    const QString pdf = folder.path("square.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(
            QPageSize(QSizeF(45, 65), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(720);
        QPainter p(&writer);
        const double per_mm = 720 / 25.4;
        p.fillRect(QRectF(10 * per_mm, 5 * per_mm, 10 * per_mm, 10 * per_mm), Qt::black);
    }
    cups_option_t* options = nullptr;
    const int n = cupsAddOption("media", "Custom.45x65mm", 0, &options);
    const int id = cupsPrintFile(kEpl2.toUtf8().constData(), pdf.toUtf8().constData(), "square", n, options);
    cupsFreeOptions(n, options);
    ASSERT_GT(id, 0) << cupsLastErrorString();
    const auto out = CupsScheduler::shared().wait_for_job_output(kEpl2);
    ASSERT_TRUE(out);

    const Epl2Output read = read_epl2_file(*out, dots(65, 203));
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.labels.size(), 1);
    const Epl2Label& label = read.labels[0];
    EXPECT_EQ(label.copies, 1);
    EXPECT_EQ(label.width_dots, 360);  // 45 mm, in whole bytes of dots
    EXPECT_EQ(label.image.size(), QSize(360, dots(65, 203)));
    const QRect square = ink_bounds(label.image);
    // Qt writes the page as 128 x 184 whole points, which the filters fit onto
    // the 127.6 x 184.3 point medium: a dot or two of give.
    EXPECT_NEAR(square.left(), dots(10, 203), 2);
    EXPECT_NEAR(square.top(), dots(5, 203), 2);
    EXPECT_NEAR(square.width(), dots(10, 203), 1);
    EXPECT_NEAR(square.height(), dots(10, 203), 1);
    // Every dot inside is burnt: the polarity is the printer's.
    int white_inside = 0;
    for (int y = square.top() + 1; y < square.bottom(); ++y)
        for (int x = square.left() + 1; x < square.right(); ++x)
            white_inside += label.image.pixelColor(x, y) != Qt::black;
    EXPECT_EQ(white_inside, 0);
}

// A whole upright label on the driver's default 4 x 5 inch stock, at the offsets
// of a first start, scans as the code it carries.
TEST_F(LabelDriver, AnUprightLabelOnTheDriversDefaultStockScans) {
    fill_product(job, render::kFormatPortrait);
    job.portrait_origin_x = 120;
    job.portrait_origin_y = 110;
    job.label_fields[slot::barcode] = QStringLiteral("4901234567894");
    auto session = platform::make_cups_printer_session();
    ASSERT_TRUE(session->select_printer(kEpl2));
    render::WindowTargets targets(*session);
    render::LabelRun run{job, *session, targets};
    job.print_mode = 1;
    compose::run_label_job(run);
    ASSERT_TRUE(session->end_document());
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
    const auto out = CupsScheduler::shared().wait_for_job_output(kEpl2);
    ASSERT_TRUE(out);
    const QStringList pngs = epl2_to_png(*out, picture_dir(), "epl2-default-stock", dots(127, 203));
    ASSERT_FALSE(pngs.isEmpty());
    EXPECT_EQ(scan_barcode(pngs[0]), "4901234567894");
}

}  // namespace
