#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "compose/label_run.h"
#include "frame/user_settings.h"
#include "frame/yousi_set.h"
#include "issue/issue_run.h"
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
const QString kZplModel = QStringLiteral("drv:///sample.drv/zebra.ppd");

// Offsets that put each format on a 45 x 65 mm label-sized page (README).
const QPoint kShopPortrait(100, 60);
const QPoint kShopLandscape(390, -2770);
const QPoint kShop28x38(200, 100);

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

int jobs_of(const QString& queue) {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, jobs);
    return n;
}

// The user's own default for a queue, as `lpoptions -p QUEUE -o media=...` sets it.
bool set_user_media(const QString& queue, const QString& media) {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    cups_dest_t* dest = cupsGetDest(queue.toUtf8().constData(), nullptr, count, dests);
    bool ok = false;
    if (dest) {
        dest->num_options = cupsRemoveOption("PageSize", dest->num_options, &dest->options);
        dest->num_options = media.isEmpty() ? cupsRemoveOption("media", dest->num_options, &dest->options)
                                            : cupsAddOption("media", media.toUtf8().constData(),
                                                            dest->num_options, &dest->options);
        ok = cupsSetDests2(CUPS_HTTP_DEFAULT, count, dests) == 0;
    }
    cupsFreeDests(count, dests);
    return ok;
}

class LabelDriver : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        CupsScheduler& cups = CupsScheduler::shared();
        ASSERT_TRUE(cups.start() && cups.add_driver_queue(kEpl2, kEpl2Model)) << cups.error().toStdString();
    }

    // A queue on the driver whose default stock is `page_size`, as
    // `lpadmin -p QUEUE -o PageSize=...` gives it.
    static void add_queue(const QString& queue, const QString& model, const QString& page_size = {}) {
        CupsScheduler& cups = CupsScheduler::shared();
        ASSERT_TRUE(cups.add_driver_queue(queue, model)) << cups.error().toStdString();
        if (!page_size.isEmpty()) {
            ASSERT_TRUE(cups.set_queue_options(queue, {QStringLiteral("PageSize=") + page_size}))
                << cups.error().toStdString();
        }
    }

    struct Printed {
        bool sent = false;
        QString refusal;
        QImage label;  // the first label the printer got
        QString png;   // kept under the picture folder
        int jobs_before = 0;
    };

    // One label of `format` at those offsets on the queue's default stock, read
    // back from what the EPL2 driver sends (another driver's job is only waited for).
    Printed print(const QString& queue, const QString& format, int x, int y, const QString& name,
                  bool epl2 = true) {
        Printed out;
        fill_product(job, format);
        job.label_fields[slot::barcode] = format == render::kFormat28x38 ? QString() : kCode;
        job.label_fields[slot::recycle_mark] = QStringLiteral("なし");
        job.portrait_origin_x = job.landscape_origin_x = x;
        job.portrait_origin_y = job.landscape_origin_y = y;
        job.print_mode = 1;
        auto session = platform::make_cups_printer_session();
        EXPECT_TRUE(session->select_printer(queue));
        // The medium as it feeds, upright: what the driver's rows run along.
        const double medium_height_twips =
            std::max(session->page_width_twips(), session->page_height_twips());
        out.jobs_before = jobs_of(queue);
        render::WindowTargets targets(*session);
        render::LabelRun run{job, *session, targets};
        compose::run_label_job(run);
        out.sent = session->end_document();
        out.refusal = session->refusal();
        if (!out.sent) return out;
        if (!epl2) {
            EXPECT_TRUE(CupsScheduler::shared().wait_for_job_output(queue));
            return out;
        }
        const auto file = CupsScheduler::shared().wait_for_job_output(queue);
        if (!file) {
            ADD_FAILURE() << "no job came out of " << queue.toStdString();
            return out;
        }
        const int rows = static_cast<int>(std::lround(medium_height_twips * session->dpi_y() / 1440.0));
        const QStringList pngs = epl2_to_png(*file, picture_dir(), name, rows);
        if (pngs.isEmpty()) {
            ADD_FAILURE() << "no label in " << file->toStdString();
            return out;
        }
        out.png = pngs[0];
        out.label = QImage(pngs[0]).convertToFormat(QImage::Format_Grayscale8);
        return out;
    }

    static inline const QString kCode = QStringLiteral("4901234567894");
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
    const Printed p = print(kEpl2, render::kFormatPortrait, 1740, 110, "epl2-default-stock");
    ASSERT_TRUE(p.sent) << p.refusal.toStdString();
    EXPECT_EQ(scan_barcode(p.png), kCode);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
}

// The paper list of each driver is its stocks, and never the limits of its
// custom sizes (custom_min_0.5x0.5in, custom_max_4x50in or _8x50in); a queue
// given a custom stock lists it, numbered as any other medium of that size.
TEST_F(LabelDriver, ThePaperListIsTheDriversStocksAndTheQueuesCustomOne) {
    add_queue("zebra_zpl", kZplModel);
    add_queue("epl2_45x65", kEpl2Model, "Custom.45x65mm");
    add_queue("epl2_47x65", kEpl2Model, "Custom.47x65mm");
    add_queue("epl2_2x3in", kEpl2Model, "Custom.2x3in");
    add_queue("epl2_points", kEpl2Model, "Custom.144x288");
    const struct {
        const char* queue;
        int stocks;            // what the driver lists
        const char* own;       // the queue's own custom stock's entry, or nothing
        const char* default_;  // the entry the session starts on
    } cases[] = {
        {"zebra_epl2", 40, nullptr, ":102mmx127mmラベル "},
        {"zebra_zpl", 64, nullptr, ":102mmx127mmラベル "},
        // After the driver's 40, whose own numbers run from 0256 to 0294.
        {"epl2_45x65", 40, "0295:45mmx65mmラベル ", "0295:45mmx65mmラベル "},
        {"epl2_47x65", 40, "0514:47mmx65mmラベル ", "0514:47mmx65mmラベル "},
        {"epl2_2x3in", 40, "0295:51mmx76mmラベル ", "0295:51mmx76mmラベル "},
        // 144 x 288 points is the driver's own 2 x 4 inch stock: no second entry.
        {"epl2_points", 40, nullptr, ":51mmx102mmラベル "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue);
        auto session = platform::make_cups_printer_session();
        ASSERT_TRUE(session->select_printer(c.queue));
        const int start = session->paper_number();
        const QString start_entry =
            frame::paper_list_entry(start, session->page_width_twips(), session->page_height_twips());
        const auto entries = frame::collect_driver_papers(*session, c.queue, {});
        ASSERT_TRUE(entries);
        EXPECT_EQ(entries->size(), c.stocks + (c.own ? 1 : 0)) << entries->join('\n').toStdString();
        for (const QString& e : *entries) {
            EXPECT_FALSE(e.contains("1270mm") || e.contains(":13mmx13mm")) << e.toStdString();
            EXPECT_TRUE(e.endsWith("mmラベル ")) << e.toStdString();
        }
        if (c.own) {
            const QString own = QString::fromUtf8(c.own);
            const auto listed = std::count_if(entries->begin(), entries->end(),
                                              [&](const QString& e) { return e.endsWith(own) || e == own; });
            EXPECT_EQ(listed, 1) << entries->join('\n').toStdString();
        }
        EXPECT_TRUE(start_entry.endsWith(QString::fromUtf8(c.default_))) << start_entry.toStdString();
        EXPECT_TRUE(entries->contains(start_entry)) << start_entry.toStdString();
    }
}

// The user's own default (`lpoptions -o media=Custom...`) is a paper of its own too.
TEST_F(LabelDriver, TheUsersOwnCustomStockIsListedAndStartedOn) {
    ASSERT_TRUE(set_user_media(kEpl2, "Custom.50x30mm"));
    auto session = platform::make_cups_printer_session();
    ASSERT_TRUE(session->select_printer(kEpl2));
    const QString start = frame::paper_list_entry(session->paper_number(), session->page_width_twips(),
                                                  session->page_height_twips());
    EXPECT_TRUE(start.endsWith(":50mmx30mmラベル ")) << start.toStdString();
    const auto entries = frame::collect_driver_papers(*session, kEpl2, {});
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), 41);
    EXPECT_TRUE(entries->contains(start));
    ASSERT_TRUE(set_user_media(kEpl2, {}));
}

// A shop's 45 x 65 mm stock given to the queue the CUPS way: every format lands
// whole on the label-sized page at offsets tuned for it, the barcode scans, and
// nothing is refused.
TEST_F(LabelDriver, EveryFormatPrintsWholeOnTheQueuesCustomStock) {
    add_queue("epl2_45x65", kEpl2Model, "Custom.45x65mm");
    const struct {
        const QString& format;
        int x, y;
        const char* name;
    } cases[] = {
        {render::kFormatPortrait, kShopPortrait.x(), kShopPortrait.y(), "epl2-45x65-portrait"},
        {render::kFormatLandscape, kShopLandscape.x(), kShopLandscape.y(), "epl2-45x65-landscape"},
        {render::kFormat28x38, kShop28x38.x(), kShop28x38.y(), "epl2-45x65-28x38"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Printed p = print("epl2_45x65", c.format, c.x, c.y, c.name);
        ASSERT_TRUE(p.sent) << p.refusal.toStdString();
        // The driver's page is the stock: 45 mm in whole bytes of dots, 65 mm long.
        EXPECT_EQ(p.label.size(), QSize(360, 519));
        const QRect ink = ink_bounds(p.label);
        EXPECT_TRUE(QRect(1, 1, 358, 517).contains(ink))
            << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        if (c.format != render::kFormat28x38) {
            EXPECT_EQ(scan_barcode(p.png), kCode);
        }
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
    }
}

// Never a page of a size nobody asked for: with a default paper the program
// cannot read the job is refused and says so; an A4 page goes only to a queue
// whose stock is A4.
TEST_F(LabelDriver, AnUnreadableDefaultPaperSendsNothingAndA4GoesOnlyWhenTheStockIsA4) {
    ASSERT_TRUE(set_user_media(kEpl2, "label-45x65"));
    Printed p = print(kEpl2, render::kFormatPortrait, 1740, 110, "epl2-unread");
    EXPECT_FALSE(p.sent);
    EXPECT_EQ(p.refusal.toStdString(),
              platform::unreadable_paper_message(kEpl2, "label-45x65").toStdString());
    EXPECT_TRUE(p.refusal.contains(kEpl2));
    EXPECT_EQ(jobs_of(kEpl2), p.jobs_before);
    ASSERT_TRUE(set_user_media(kEpl2, {}));

    add_queue("zpl_a4", kZplModel, "A4");
    p = print("zpl_a4", render::kFormatPortrait, 1740, 110, "zpl-a4", false);
    ASSERT_TRUE(p.sent) << p.refusal.toStdString();
    // The ZPL driver sends its page as one graphic: "~DGR:CUPS.GRF,BYTES,BYTES_PER_ROW,".
    QFile zpl(CupsScheduler::shared().output_file("zpl_a4"));
    ASSERT_TRUE(zpl.open(QIODevice::ReadOnly));
    const QList<QByteArray> graphic = zpl.read(64).split(',');
    ASSERT_GE(graphic.size(), 3);
    const int row_bytes = graphic[2].toInt();
    ASSERT_GT(row_bytes, 0);
    EXPECT_EQ(row_bytes * 8, 1680);                   // 210 mm at 203 dpi, in whole bytes
    EXPECT_EQ(graphic[1].toInt() / row_bytes, 2374);  // 297 mm
}

// A label that would come out blank, or whose barcode leaves the page, is not
// sent and the run says why; one whose text merely runs over an edge prints.
TEST_F(LabelDriver, ALabelOffItsPageIsRefusedButTextOverAnEdgePrints) {
    add_queue("epl2_45x65", kEpl2Model, "Custom.45x65mm");
    const struct {
        const QString& format;
        int x, y;
        QString refusal;  // empty: printed
        const char* name;
    } cases[] = {
        // Beside the page: the offsets of a head-wide page moved too far.
        {render::kFormatPortrait, 8000, 60, platform::label_off_page_message(), "off-right"},
        {render::kFormatPortrait, 100, 9500, platform::label_off_page_message(), "off-bottom"},
        // The first-start offsets of the turned label, made for a 4-inch page.
        {render::kFormatLandscape, 1740, 20, platform::barcode_off_page_message(), "turned-first-start"},
        // The text stays on, the bars run off the bottom.
        {render::kFormatPortrait, kShopPortrait.x(), kShopPortrait.y() + 400,
         platform::barcode_off_page_message(), "bars-off-bottom"},
        {render::kFormatPortrait, kShopPortrait.x() + 1400, kShopPortrait.y(),
         platform::barcode_off_page_message(), "bars-off-right"},
        // No barcode: a label half over the right edge prints as it always has.
        {render::kFormat28x38, kShop28x38.x() + 1500, kShop28x38.y(), QString(), "text-over-edge"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Printed p = print("epl2_45x65", c.format, c.x, c.y, QStringLiteral("epl2-45x65-") + c.name);
        EXPECT_EQ(p.sent, c.refusal.isEmpty());
        EXPECT_EQ(p.refusal.toStdString(), c.refusal.toStdString());
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(jobs_of("epl2_45x65"), p.jobs_before);
        } else {
            // Cut at the page's edge (its last whole point short of the 45 mm).
            const QRect ink = ink_bounds(p.label);
            EXPECT_GE(ink.right(), 355);
            EXPECT_GT(ink.left(), 200);
        }
    }
}

// The issuing run shows the refusal itself, not that the scheduler failed.
TEST_F(LabelDriver, TheIssuingRunTellsWhyNothingWasSent) {
    add_queue("epl2_45x65", kEpl2Model, "Custom.45x65mm");
    frame::UserSettings settings;
    settings.printer_name = QStringLiteral("epl2_45x65");
    settings.portrait_offset_x = QStringLiteral("8000");
    settings.portrait_offset_y = QStringLiteral("60");
    ASSERT_TRUE(frame::write_settings(settings));
    auto session = platform::make_cups_printer_session();
    render::WindowTargets targets(*session);
    issue::IssueRunner runner(*session, targets, nullptr);
    issue::IssueInputs in;
    in.texts = {"0012", "品名:クッキー", "名称:焼き菓子", "内容量:6個", "10", render::kDateByAddedDays};
    in.copies = QStringLiteral("1");
    in.base.parts = {"2026", "5", "1", "9", "5"};
    store::ProductRecord record;
    record.registration_number = QStringLiteral("0012");
    record.product_name = QStringLiteral("品名:クッキー");
    record.barcode = kCode;
    record.label_format = render::kFormatPortrait;
    record.ruled_lines = QStringLiteral("ooooooooooo");
    const int before = jobs_of("epl2_45x65");
    EXPECT_EQ(runner.issue_labels(in, record), issue::RunOutcome::PrintFailed);
    EXPECT_EQ(boxes.shown, QStringList{platform::label_off_page_message()});
    EXPECT_EQ(jobs_of("epl2_45x65"), before);
}

}  // namespace
