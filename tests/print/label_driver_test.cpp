#include <cups/cups.h>
#include <cups/ppd.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

#include "compose/label_run.h"
#include "frame/user_settings.h"
#include "frame/yousi_set.h"
#include "issue/issue_run.h"
#include "print/printer.h"
#include "render/label_job.h"
#include "render/label_marks.h"
#include "render/print_refusals.h"
#include "render/window_targets.h"
#include "sample_label.h"
#include "support/cups_scheduler.h"
#include "support/epl2_reader.h"
#include "support/file_limit.h"
#include "support/label_scan.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

// Labels printed on queues made from the label drivers CUPS itself ships, as a
// shop sets up its own printer, and read back from what the driver sends the
// printer. A failing test keeps its pictures for a look.
namespace {

namespace slot = render::slot;

const QString kEpl2 = QStringLiteral("zebra_epl2");
const QString kEpl2Model = QStringLiteral("drv:///sample.drv/zebraep2.ppd");
const QString kZplModel = QStringLiteral("drv:///sample.drv/zebra.ppd");

// Offsets that put each format on a 45 x 65 mm label-sized page (README).
const QPoint kShopPortrait(100, 60);
const QPoint kShopLandscape(390, -2770);
const QPoint kShop28x38(200, 100);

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

// A user's own queue option, as `lpoptions -p QUEUE -o NAME=VALUE` sets it
// (an empty value removes it).
bool set_user_option(const QString& queue, const char* name, const QString& value) {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    cups_dest_t* dest = cupsGetDest(queue.toUtf8().constData(), nullptr, count, dests);
    bool ok = false;
    if (dest) {
        dest->num_options = value.isEmpty() ? cupsRemoveOption(name, dest->num_options, &dest->options)
                                            : cupsAddOption(name, value.toUtf8().constData(),
                                                            dest->num_options, &dest->options);
        ok = cupsSetDests2(CUPS_HTTP_DEFAULT, count, dests) == 0;
    }
    cupsFreeDests(count, dests);
    return ok;
}

// The user's own default for a queue, as `lpoptions -p QUEUE -o media=...` sets it.
bool set_user_media(const QString& queue, const QString& media) {
    return set_user_option(queue, "PageSize", {}) && set_user_option(queue, "media", media);
}

// The stocks the queue's driver file lists (its *PageSize entries, not its
// custom size), as the scheduler hands the PPD out: another CUPS release may
// list others.
int driver_stocks(const QString& queue) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const char* file = cupsGetPPD2(CUPS_HTTP_DEFAULT, queue.toUtf8().constData());
    if (!file) return -1;
    int stocks = -1;
    if (ppd_file_t* ppd = ppdOpenFile(file)) {
        stocks = 0;
        for (int i = 0; i < ppd->num_sizes; ++i) stocks += std::strcmp(ppd->sizes[i].name, "Custom") != 0;
        ppdClose(ppd);
    }
    ::unlink(file);
    return stocks;
#pragma GCC diagnostic pop
}

// The first line of a message: what it says went wrong.
QString first_line(const QString& message) { return message.section(QChar(u'\r'), 0, 0); }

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
    // With `file_limit`, the queue is chosen while no file may grow past it.
    Printed print(const QString& queue, const QString& format, int x, int y, const QString& name,
                  bool epl2 = true, rlim_t file_limit = 0) {
        Printed out;
        fill_product(job, format);
        job.label_fields[slot::barcode] = format == render::kFormat28x38 ? QString() : kCode;
        job.label_fields[slot::recycle_mark] = QStringLiteral("なし");
        job.portrait_origin_x = job.landscape_origin_x = x;
        job.portrait_origin_y = job.landscape_origin_y = y;
        job.print_mode = 1;
        auto session = print::make_cups_printer_session();
        const auto select = [&] { EXPECT_TRUE(session->select_printer(queue)); };
        if (file_limit == 0)
            select();
        else
            EXPECT_TRUE(with_file_limit(file_limit, select));
        // The medium as it feeds, upright: what the driver's rows run along.
        const double medium_height_twips =
            std::max(session->page_width_twips(), session->page_height_twips());
        out.jobs_before = jobs_of(queue);
        render::WindowTargets targets(*session);
        render::LabelRun run{job, *session, targets};
        compose::run_label_job(run);
        const render::DocumentEnd ended = targets.printer_page().end_document();
        out.sent = ended.sent;
        out.refusal = ended.why;
        if (!out.sent) return out;
        if (!epl2) {
            if (wait_for_output) {
                EXPECT_TRUE(CupsScheduler::shared().wait_for_job_output(queue));
            }
            return out;
        }
        const auto file = CupsScheduler::shared().wait_for_job_output(queue);
        if (!file) {
            ADD_FAILURE() << "no job came out of " << queue.toStdString();
            return out;
        }
        const int rows = static_cast<int>(std::lround(medium_height_twips * session->dpi_y() / 1440.0));
        const QStringList pngs = epl2_to_png(*file, test_output_dir(), name, rows);
        if (pngs.isEmpty()) {
            ADD_FAILURE() << "no label in " << file->toStdString();
            return out;
        }
        out.png = pngs[0];
        out.label = QImage(pngs[0]).convertToFormat(QImage::Format_Grayscale8);
        return out;
    }

    static inline const QString kCode = QStringLiteral("4901234567894");
    // Off for a queue whose jobs the scheduler reports stopped before it has
    // printed them (one with no driver file).
    bool wait_for_output = true;
    WorkingFolder folder;
    ScriptedMessages boxes;
    RecordingEnder ender;
    render::LabelJob job;
};

// The test's own EPL2 reader, and no code of the program, on a hand-made PDF
// whose one black square is known: 10 mm a side, 10 mm from the left and 5 mm
// from the top of a 45 x 65 mm label.
TEST_F(LabelDriver, TheTestsEpl2ReaderPutsAHandMadePdfsSquareWhereThePageHasIt) {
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
    // A custom stock of no standard number is numbered after the driver's own ones.
    auto epl2 = print::make_cups_printer_session();
    ASSERT_TRUE(epl2->select_printer(kEpl2));
    int next_own = print::kFirstOwnPaper;
    const print::PaperCatalog epl2_papers = epl2->papers();
    for (const print::PaperEntry& e : epl2_papers.entries())
        if (e.number >= next_own && e.number < print::kPaperSmallLabel) next_own = e.number + 1;
    const QString after_driver = QStringLiteral("%1").arg(next_own, 4, 10, QChar(u'0'));
    const struct {
        const char* queue;
        QString own;       // the queue's own custom stock's entry, or nothing
        QString default_;  // the entry the session starts on
    } cases[] = {
        {"zebra_epl2", {}, ":102mmx127mmラベル "},
        {"zebra_zpl", {}, ":102mmx127mmラベル "},
        {"epl2_45x65", after_driver + ":45mmx65mmラベル ", after_driver + ":45mmx65mmラベル "},
        {"epl2_47x65", "0514:47mmx65mmラベル ", "0514:47mmx65mmラベル "},
        {"epl2_2x3in", after_driver + ":51mmx76mmラベル ", after_driver + ":51mmx76mmラベル "},
        // 144 x 288 points is the driver's own 2 x 4 inch stock: no second entry.
        {"epl2_points", {}, ":51mmx102mmラベル "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue);
        auto session = print::make_cups_printer_session();
        ASSERT_TRUE(session->select_printer(c.queue));
        const int start = session->paper_number();
        const QString start_entry =
            frame::paper_list_entry(start, session->page_width_twips(), session->page_height_twips());
        const auto entries = frame::collect_driver_papers(*session, c.queue, {});
        ASSERT_TRUE(entries);
        const int stocks = driver_stocks(c.queue);
        ASSERT_GT(stocks, 0);
        EXPECT_EQ(entries->size(), stocks + (c.own.isEmpty() ? 0 : 1)) << entries->join('\n').toStdString();
        for (const QString& e : *entries) {
            EXPECT_FALSE(e.contains("1270mm") || e.contains(":13mmx13mm")) << e.toStdString();
            EXPECT_TRUE(e.endsWith("mmラベル ")) << e.toStdString();
        }
        if (!c.own.isEmpty()) {
            const auto listed = std::count_if(entries->begin(), entries->end(),
                                              [&](const QString& e) { return e.endsWith(c.own); });
            EXPECT_EQ(listed, 1) << entries->join('\n').toStdString();
        }
        EXPECT_TRUE(start_entry.endsWith(c.default_)) << start_entry.toStdString();
        EXPECT_TRUE(entries->contains(start_entry)) << start_entry.toStdString();
    }
}

// The user's own default (`lpoptions -o media=Custom...`) is a paper of its own too.
TEST_F(LabelDriver, TheUsersOwnCustomStockIsListedAndStartedOn) {
    ASSERT_TRUE(set_user_media(kEpl2, "Custom.50x30mm"));
    auto session = print::make_cups_printer_session();
    ASSERT_TRUE(session->select_printer(kEpl2));
    const QString start = frame::paper_list_entry(session->paper_number(), session->page_width_twips(),
                                                  session->page_height_twips());
    EXPECT_TRUE(start.endsWith(":50mmx30mmラベル ")) << start.toStdString();
    const auto entries = frame::collect_driver_papers(*session, kEpl2, {});
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), driver_stocks(kEpl2) + 1);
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
              render::unreadable_paper_message(kEpl2, "label-45x65", true).toStdString());
    EXPECT_TRUE(p.refusal.contains(QStringLiteral("（ユーザー設定の用紙: label-45x65）")));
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

// A size too long for the scheduler to write back leaves the queue a PPD that
// no longer loads: the queue is no PDF queue of no limits, and nothing goes.
TEST_F(LabelDriver, AQueueWhoseDriverFileDoesNotLoadIsRefused) {
    const QString queue = QStringLiteral("epl2_broken_ppd");
    add_queue(queue, kEpl2Model, QStringLiteral("Custom.") + QString(300, u'9') + QStringLiteral("x1mm"));
    const Printed p = print(queue, render::kFormatPortrait, 1740, 110, "epl2-broken-ppd");
    EXPECT_FALSE(p.sent);
    EXPECT_TRUE(first_line(p.refusal).startsWith(
        QStringLiteral("プリンター「%1」のドライバーのファイルが読めないため、印刷しませんでした（")
            .arg(queue)))
        << p.refusal.toStdString();
    EXPECT_EQ(jobs_of(queue), p.jobs_before);
}

// A driver file the system gives no room for is no broken driver: the shop
// reads the system's own words, nothing goes, and no copy of it is left in
// the temporary folder.
TEST_F(LabelDriver, ADriverFileWithNoRoomIsRefusedWithTheSystemsWords) {
    const QString tmp = folder.path("tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    const QByteArray old_tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.toLocal8Bit());
    const Printed p = print(kEpl2, render::kFormatPortrait, kShopPortrait.x(), kShopPortrait.y(),
                            "epl2-no-room", true, 4096);
    qputenv("TMPDIR", old_tmp);
    EXPECT_FALSE(p.sent);
    EXPECT_EQ(p.refusal.toStdString(),
              render::unavailable_driver_message(kEpl2, QString::fromLocal8Bit(std::strerror(EFBIG)))
                  .toStdString());
    EXPECT_EQ(jobs_of(kEpl2), p.jobs_before);
    EXPECT_TRUE(QDir(tmp).isEmpty()) << QDir(tmp)
                                            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                                            .join(' ')
                                            .toStdString();
    // With room again the same queue prints.
    EXPECT_TRUE(
        print(kEpl2, render::kFormatPortrait, kShopPortrait.x(), kShopPortrait.y(), "epl2-room").sent);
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
        {render::kFormatPortrait, 8000, 60, render::label_off_page_message(), "off-right"},
        {render::kFormatPortrait, 100, 9500, render::label_off_page_message(), "off-bottom"},
        // The first-start offsets of the turned label, made for a 4-inch page.
        {render::kFormatLandscape, 1740, 20, render::barcode_off_page_message(), "turned-first-start"},
        // The text stays on, the bars run off the bottom.
        {render::kFormatPortrait, kShopPortrait.x(), kShopPortrait.y() + 400,
         render::barcode_off_page_message(), "bars-off-bottom"},
        {render::kFormatPortrait, kShopPortrait.x() + 1400, kShopPortrait.y(),
         render::barcode_off_page_message(), "bars-off-right"},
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
    auto session = print::make_cups_printer_session();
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
    EXPECT_EQ(boxes.shown, QStringList{render::label_off_page_message()});
    EXPECT_EQ(jobs_of("epl2_45x65"), before);
}

}  // namespace

namespace {

// The project's 203 dpi raster label driver with its default stock 45 x 65 mm,
// spoilt as `spoil` says: a driver file as a shop might be handed one.
QByteArray raster_ppd(const std::function<void(QByteArray&)>& spoil) {
    QFile in(QStringLiteral(PARUMOKA_CUPS_DIR "/parumoka-raster-203.ppd"));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray text = in.readAll();
    for (const char* key : {"PageSize", "PageRegion", "ImageableArea", "PaperDimension"})
        text.replace("*Default" + QByteArray(key) + ": 65x45mm", "*Default" + QByteArray(key) + ": 45x65mm");
    spoil(text);
    return text;
}

// A queue on that PPD, as `lpadmin -p QUEUE -P FILE` makes it, printing into
// the file the scheduler's helper waits for.
bool add_ppd_queue(const QString& queue, const QByteArray& ppd, const QString& file) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(ppd) != ppd.size()) return false;
    out.close();
    CupsScheduler& cups = CupsScheduler::shared();
    const QString code = run_tool(QStringLiteral("sh"),
                                  {QStringLiteral("-c"),
                                   QStringLiteral("/usr/sbin/lpadmin -h \"$0\" -p \"$1\" -E -v \"file:$2\" "
                                                  "-P \"$3\" -o printer-is-shared=false && echo ok"),
                                   cups.server(), queue, cups.output_file(queue), file});
    return code == QStringLiteral("ok");
}

long peak_mib() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// Every stock and driver file outside the label world is refused before a dot
// is painted, with the paper messages and no job on the queue; the label
// stocks and drivers beside them print whole. Nothing of it takes more than a
// label's memory.
TEST_F(LabelDriver, StocksAndDriverFilesBeyondAnyLabelAreRefusedAndLabelsPrintWhole) {
    auto replace = [](const char* from, const char* to) {
        return [=](QByteArray& t) { t.replace(from, to); };
    };
    const auto whole_driver = [](QByteArray&) {};
    static constexpr const char* kCustomSizes =
        "*VariablePaperSize: True\n*HWMargins: 0 0 0 0\n"
        "*CustomPageSize True: \"pop pop pop <</PageSize[5 -2 roll]/ImagingBBox null>>setpagedevice\"\n";
    struct Driver {
        const char* queue;
        std::function<void(QByteArray&)> ppd;  // none: CUPS' EPL2 driver, or the project's PPD
    };
    const Driver drivers[] = {
        {"bounds_epl2", {}},
        {"bounds_300x600", {}},
        {"bounds_203", whole_driver},
        {"bounds_res_100000",
         replace("*DefaultResolution: 203dpi\n*Resolution 203dpi/203 dpi: \"<</HWResolution[203 203]>>",
                 "*DefaultResolution: 100000dpi\n*Resolution 100000dpi/100000 dpi: \"<</HWResolution[100000 "
                 "100000]>>")},
        {"bounds_res_0",
         replace("*DefaultResolution: 203dpi\n*Resolution 203dpi/203 dpi: \"<</HWResolution[203 203]>>",
                 "*DefaultResolution: 0dpi\n*Resolution 0dpi/0 dpi: \"<</HWResolution[0 0]>>")},
        {"bounds_bits_16", replace("cupsBitsPerColor 1>>", "cupsBitsPerColor 16>>")},
        {"bounds_page_1e6",
         [](QByteArray& t) {
             t.replace("[127.56 184.25]", "[1000000 1000000]");
             t.replace("\"0 0 127.56 184.25\"", "\"0 0 1000000 1000000\"");
             t.replace("45x65mm/45 x 65 mm: \"127.56 184.25\"", "45x65mm/45 x 65 mm: \"1000000 1000000\"");
         }},
        {"bounds_page_14400",
         [](QByteArray& t) {
             t.replace("[127.56 184.25]", "[14400 14400]");
             t.replace("\"0 0 127.56 184.25\"", "\"0 0 14400 14400\"");
             t.replace("45x65mm/45 x 65 mm: \"127.56 184.25\"", "45x65mm/45 x 65 mm: \"14400 14400\"");
         }},
        {"bounds_no_area",
         [](QByteArray& t) {
             QList<QByteArray> lines = t.split('\n');
             lines.removeIf([](const QByteArray& l) { return l.contains("ImageableArea"); });
             t = lines.join('\n');
         }},
        // Custom sizes up to 100000 points a side.
        {"bounds_custom",
         [](QByteArray& t) {
             t += kCustomSizes;
             t += "*ParamCustomPageSize Width: 1 points 1 100000\n"
                  "*ParamCustomPageSize Height: 2 points 1 100000\n"
                  "*ParamCustomPageSize WidthOffset: 3 points 0 0\n"
                  "*ParamCustomPageSize HeightOffset: 4 points 0 0\n"
                  "*ParamCustomPageSize Orientation: 5 int 0 0\n";
         }},
        // Custom sizes with no limits at all.
        {"bounds_custom_free", [](QByteArray& t) { t += kCustomSizes; }},
    };
    CupsScheduler& cups = CupsScheduler::shared();
    ASSERT_TRUE(cups.add_driver_queue("bounds_epl2", kEpl2Model) &&
                cups.add_raster_queue("bounds_300x600", "300x600"))
        << cups.error().toStdString();
    for (const Driver& d : drivers)
        if (d.ppd) {
            ASSERT_TRUE(add_ppd_queue(d.queue, raster_ppd(d.ppd), folder.path(QString(d.queue) + ".ppd")))
                << d.queue;
        }

    using Message = QString (*)(const QString&, const QString&);
    const Message out_of_bounds = [](const QString& q, const QString& p) {
        return render::paper_out_of_bounds_message(q, p);
    };
    const Message unreadable = [](const QString& q, const QString& p) {
        return render::unreadable_paper_message(q, p);
    };
    const Message not_taken = [](const QString& q, const QString& p) {
        return render::paper_not_taken_message(q, p);
    };
    const Message driver = [](const QString& q, const QString&) {
        return render::driver_not_for_labels_message(q);
    };
    const struct {
        const char* queue;
        const char* media;  // the user's own default, "" for the queue's
        Message refusal;    // nullptr: printed whole
        QSize dots;         // of the page printed
    } cases[] = {
        {"bounds_epl2", "Custom.5000x5000mm", out_of_bounds, {}},
        {"bounds_epl2", "Custom.2000x2000mm", out_of_bounds, {}},
        {"bounds_epl2", "Custom.45x65in", out_of_bounds, {}},
        {"bounds_epl2", "Custom.99999x99999in", out_of_bounds, {}},
        {"bounds_epl2", "Custom.100000000000000000000x65mm", out_of_bounds, {}},
        // Below the driver's smallest custom stock, half an inch a side.
        {"bounds_epl2", "Custom.10x65mm", out_of_bounds, {}},
        {"bounds_epl2", "Custom.45x12mm", out_of_bounds, {}},
        {"bounds_epl2", "Custom.45x65mmjunk", unreadable, {}},
        {"bounds_epl2", "Custom.45x65x3mm", unreadable, {}},
        {"bounds_epl2", "Custom.45.x65.mm", unreadable, {}},
        // A hundredth of a millimetre past the head's 4 inches would be a dot past it.
        {"bounds_epl2", "Custom.101.61x1270mm", out_of_bounds, {}},
        {"bounds_epl2", "Custom.45x65mm", nullptr, {360, 519}},
        // The driver's largest custom stock, 4 x 50 inches.
        {"bounds_epl2", "Custom.4x50in", nullptr, {816, 10150}},
        // A driver of listed sizes only: its header would stay 45 x 65 mm.
        {"bounds_300x600", "Custom.5000x5000mm", not_taken, {}},
        {"bounds_300x600", "Custom.50x30mm", not_taken, {}},
        {"bounds_203", "", nullptr, {360, 519}},
        {"bounds_res_100000", "", driver, {}},
        {"bounds_res_0", "", driver, {}},
        {"bounds_bits_16", "", driver, {}},
        {"bounds_page_1e6", "", out_of_bounds, {}},
        {"bounds_page_14400", "", out_of_bounds, {}},
        {"bounds_no_area", "", driver, {}},
        // A size the driver does not list: its header would stay 45 x 65 mm.
        {"bounds_203", "na_index-4x6_4x6in", not_taken, {}},
        // Sizes a few millimetres off the driver's page, on one side each.
        {"bounds_203", "om_label_45x70mm", not_taken, {}},
        {"bounds_203", "om_label_50x65mm", not_taken, {}},
        {"bounds_custom", "Custom.50x70mm", nullptr, {400, 559}},
        // Within the driver's limits, but more dots than any label.
        {"bounds_custom", "Custom.1000x1000mm", out_of_bounds, {}},
        {"bounds_custom_free", "Custom.501x70mm", out_of_bounds, {}},
        {"bounds_custom_free", "Custom.500x70mm", nullptr, {3996, 559}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.queue) + " " + c.media);
        ASSERT_TRUE(set_user_media(c.queue, QString::fromUtf8(c.media)));
        const bool epl2 = QByteArray(c.queue) == "bounds_epl2";
        const Printed p = print(c.queue, render::kFormatPortrait, kShopPortrait.x(), kShopPortrait.y(),
                                QStringLiteral("bounds-") + c.queue, epl2);
        if (c.refusal) {
            EXPECT_FALSE(p.sent);
            EXPECT_EQ(first_line(p.refusal).toStdString(), first_line(c.refusal(c.queue, {})).toStdString());
            EXPECT_TRUE(p.refusal.endsWith(c.refusal(c.queue, {}).section(QChar(u'\r'), -1)));
            EXPECT_EQ(jobs_of(c.queue), p.jobs_before);
            continue;
        }
        ASSERT_TRUE(p.sent) << p.refusal.toStdString();
        QImage label = p.label;
        if (!epl2) {
            const QList<RasterPage> pages = read_raster(CupsScheduler::shared().output_file(c.queue));
            ASSERT_FALSE(pages.isEmpty());
            label = pages[0].image;
        }
        EXPECT_EQ(label.size(), c.dots);
        const QRect ink = ink_bounds(label.convertToFormat(QImage::Format_Grayscale8));
        EXPECT_FALSE(ink.isEmpty());
        EXPECT_TRUE(QRect(1, 1, c.dots.width() - 2, c.dots.height() - 2).contains(ink))
            << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        if (epl2) {
            EXPECT_EQ(scan_barcode(p.png), kCode);
        }
    }
    // The user's own stock is a paper of the list only where a label may be printed on it.
    const struct {
        const char* queue;
        const char* media;
        const char* entry;
        bool listed;
    } stocks[] = {
        {"bounds_custom", "Custom.50x70mm", ":50mmx70mmラベル ", true},
        {"bounds_custom", "Custom.1000x1000mm", ":1000mmx1000mmラベル ", false},
        {"bounds_custom_free", "Custom.501x70mm", ":501mmx70mmラベル ", false},
        {"bounds_epl2", "Custom.10x65mm", ":10mmx65mmラベル ", false},
    };
    for (const auto& c : stocks) {
        SCOPED_TRACE(std::string(c.queue) + " " + c.media);
        ASSERT_TRUE(set_user_media(c.queue, QString::fromUtf8(c.media)));
        auto session = print::make_cups_printer_session();
        ASSERT_TRUE(session->select_printer(c.queue));
        const auto entries = frame::collect_driver_papers(*session, c.queue, {});
        ASSERT_TRUE(entries);
        const auto listed = std::count_if(entries->begin(), entries->end(), [&](const QString& e) {
            return e.endsWith(QString::fromUtf8(c.entry));
        });
        EXPECT_EQ(listed, c.listed ? 1 : 0) << entries->join('\n').toStdString();
    }
    for (const Driver& d : drivers) ASSERT_TRUE(set_user_media(d.queue, {}));

    // The queue's own default, as `lpadmin -o PageSize=` gives it, is judged
    // the same way, and a stock no label has is no paper of the list.
    add_queue("bounds_epl2_5000", kEpl2Model, "Custom.5000x5000mm");
    const Printed p = print("bounds_epl2_5000", render::kFormatPortrait, kShopPortrait.x(), kShopPortrait.y(),
                            "bounds-epl2-5000");
    EXPECT_FALSE(p.sent);
    EXPECT_EQ(p.refusal.toStdString(),
              render::paper_out_of_bounds_message("bounds_epl2_5000", "Custom.5000x5000mm").toStdString());
    EXPECT_EQ(jobs_of("bounds_epl2_5000"), p.jobs_before);
    auto session = print::make_cups_printer_session();
    ASSERT_TRUE(session->select_printer("bounds_epl2_5000"));
    const auto entries = frame::collect_driver_papers(*session, "bounds_epl2_5000", {});
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), driver_stocks("bounds_epl2_5000")) << entries->join('\n').toStdString();
    EXPECT_LT(peak_mib(), 1024);
}

// A queue with no driver file at all, as `lpadmin -p QUEUE -E -v URI` with no
// model makes it, lists no custom limits of its own: a custom stock past half
// a metre on a side is no label's and is refused with nothing sent, while one
// up to it prints.
TEST_F(LabelDriver, AQueueWithNoDriverFileTakesNoStockPastHalfAMetre) {
    CupsScheduler& cups = CupsScheduler::shared();
    const QString queue = QStringLiteral("no_driver_file");
    ASSERT_EQ(run_tool(QStringLiteral("sh"),
                       {QStringLiteral("-c"),
                        QStringLiteral("/usr/sbin/lpadmin -h \"$0\" -p \"$1\" -E -v \"file:$2\" "
                                       "-o printer-is-shared=false 2>/dev/null && echo ok"),
                        cups.server(), queue, cups.output_file(queue)}),
              QStringLiteral("ok"));
    const struct {
        const char* media;
        bool sent;
    } cases[] = {
        {"Custom.501x70mm", false},  {"Custom.70x501mm", false}, {"Custom.500.01x70mm", false},
        {"Custom.20x19.8in", false}, {"Custom.500x70mm", true},  {"Custom.70x500mm", true},
        {"Custom.45x65mm", true},
    };
    wait_for_output = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.media);
        ASSERT_TRUE(set_user_media(queue, QString::fromUtf8(c.media)));
        const Printed p = print(queue, render::kFormatPortrait, kShopPortrait.x(), kShopPortrait.y(),
                                QStringLiteral("no-driver-file"), false);
        EXPECT_EQ(p.sent, c.sent) << p.refusal.toStdString();
        if (c.sent) {
            EXPECT_EQ(jobs_of(queue), p.jobs_before + 1);
            continue;
        }
        EXPECT_EQ(p.refusal.toStdString(),
                  render::paper_out_of_bounds_message(queue, QString::fromUtf8(c.media), true).toStdString());
        EXPECT_EQ(jobs_of(queue), p.jobs_before);
    }
    ASSERT_TRUE(set_user_media(queue, {}));
}

// The user's own queue options go with the job on both ways out, as lp sends
// them, but the copies and the page are the run's: `lpoptions -o Darkness=20
// -o copies=3` darkens the label and prints it once.
TEST_F(LabelDriver, TheUsersOwnQueueOptionsGoWithTheJobButTheRunDecidesItsCopies) {
    CupsScheduler& cups = CupsScheduler::shared();
    const QString pdf_queue = QStringLiteral("parumoka_label_203");
    for (const QString& queue : {kEpl2, pdf_queue}) {
        SCOPED_TRACE(queue.toStdString());
        ASSERT_TRUE(set_user_option(queue, "Darkness", "20") && set_user_option(queue, "copies", "3"));
        auto session = print::make_cups_printer_session();
        ASSERT_TRUE(session->select_printer(queue));
        const print::PaperCatalog papers = session->papers();
        const print::PaperEntry* paper = papers.find(session->paper_number());
        ASSERT_TRUE(paper);
        // Nothing of the user's may scale, turn or move the label off the head's
        // dots, nor put it on another page than the run's, whatever case it is in.
        const struct {
            const char* name;
            QString value;
        } decided[] = {
            {"fit-to-page", "true"},
            {queue == kEpl2 ? "number-up" : "Number-Up", "2"},
            {"scaling", "50"},
            {"orientation-requested", "4"},
            {"landscape", "true"},
            {"PageSize", paper->media},
            {"PageRegion", paper->media},
        };
        ASSERT_TRUE(set_user_option(queue, "media", paper->media));
        for (const auto& d : decided) ASSERT_TRUE(set_user_option(queue, d.name, d.value)) << d.name;
        ASSERT_TRUE(session->select_printer(queue));
        render::WindowTargets targets(*session);
        targets.printer_page().fill_box(100, 100, 1000, 1000);
        ASSERT_TRUE(session->end_document());
        ASSERT_TRUE(cups.wait_for_job_output(queue));
        const QHash<QString, QString> job = cups.last_job_attributes(queue);
        EXPECT_EQ(job.value("Darkness").toStdString(), "20");
        EXPECT_NE(job.value("copies").toStdString(), "3");
        for (const auto& d : decided)
            for (auto a = job.begin(); a != job.end(); ++a)
                EXPECT_NE(a.key().compare(QString::fromUtf8(d.name), Qt::CaseInsensitive), 0)
                    << a.key().toStdString() << "=" << a.value().toStdString();
        if (queue == kEpl2) {
            // The driver's page header carried the darkness: EPL2's density command.
            QFile epl2(cups.output_file(queue));
            ASSERT_TRUE(epl2.open(QIODevice::ReadOnly));
            EXPECT_TRUE(epl2.readAll().contains("\nD")) << "no density";
        }
        ASSERT_TRUE(set_user_option(queue, "Darkness", {}) && set_user_option(queue, "copies", {}));
        for (const auto& d : decided) ASSERT_TRUE(set_user_option(queue, d.name, {}));
        ASSERT_TRUE(set_user_option(queue, "media", {}));
    }
}

// `lpoptions -o PageSize=Custom...` names the user's stock as media= does.
TEST_F(LabelDriver, TheUsersOwnPageSizeIsTheStock) {
    ASSERT_TRUE(set_user_option(kEpl2, "PageSize", "Custom.50x30mm"));
    auto session = print::make_cups_printer_session();
    ASSERT_TRUE(session->select_printer(kEpl2));
    const QString start = frame::paper_list_entry(session->paper_number(), session->page_width_twips(),
                                                  session->page_height_twips());
    EXPECT_TRUE(start.endsWith(":50mmx30mmラベル ")) << start.toStdString();
    const Printed p = print(kEpl2, render::kFormat28x38, kShop28x38.x(), kShop28x38.y(), "user-page-size");
    ASSERT_TRUE(p.sent) << p.refusal.toStdString();
    EXPECT_EQ(p.label.width(), 400);  // 50 mm in whole bytes of dots
    EXPECT_EQ(CupsScheduler::shared().last_job_attributes(kEpl2).value("media").toStdString(),
              "Custom.50x30mm");
    ASSERT_TRUE(set_user_option(kEpl2, "PageSize", {}));
}

// A size the driver lists, named the driver's way as the user's own option,
// prints dot for dot as the queue whose default it is.
TEST_F(LabelDriver, TheUsersOwnChoiceOfTheDriversSizesPrintsAsTheQueuesDefault) {
    const struct {
        const char* option;
        const char* size;
        QSize dots;
    } cases[] = {
        {"PageSize", "w288h360", {816, 1015}},
        {"PageSize", "w144h288", {408, 812}},
        {"media", "w144h288", {408, 812}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + "=" + c.size);
        const QString size = QString::fromLatin1(c.size);
        const QString by_default = QStringLiteral("epl2_default_") + size;
        add_queue(by_default, kEpl2Model, size);
        const Printed queues = print(by_default, render::kFormatPortrait, kShopPortrait.x(),
                                     kShopPortrait.y(), "default-" + size);
        ASSERT_TRUE(queues.sent) << queues.refusal.toStdString();

        ASSERT_TRUE(set_user_option(kEpl2, c.option, size));
        const Printed users = print(kEpl2, render::kFormatPortrait, kShopPortrait.x(), kShopPortrait.y(),
                                    QStringLiteral("users-%1-%2").arg(c.option, size));
        ASSERT_TRUE(set_user_option(kEpl2, c.option, {}));
        ASSERT_TRUE(users.sent) << users.refusal.toStdString();
        EXPECT_EQ(users.label.size(), c.dots);
        EXPECT_EQ(users.label, queues.label);
        EXPECT_EQ(scan_barcode(users.png), kCode);
    }
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
}

// A page whose image cannot be had because memory ran out is no label printed:
// the run fails with nothing sent, whether the first page is lost or a later
// one. The run goes in a process of its own, held to a little more memory than
// it has once the queue is learned, so nothing else of the suite feels the limit.
TEST_F(LabelDriver, APageLostToMemoryFailsTheRun) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's own memory is past any address-space limit";
#endif
    // 4 x 50 inches at 203 dpi: a page image of 33 MB.
    ASSERT_TRUE(set_user_media(kEpl2, QStringLiteral("Custom.4x50in")));
    const struct {
        const char* what;
        int pages;
        int spare_mib;  // 0: no limit
        bool sent;
    } cases[] = {
        {"no limit", 2, 0, true},
        {"no room for the first page", 1, 16, false},
        {"room for one page, not the next", 2, 48, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = jobs_of(kEpl2);
        int code = -1;
        const QString out = run_tool(QStringLiteral(PARUMOKA_LOW_MEMORY_PRINT),
                                     {kEpl2, QString::number(c.pages), QString::number(c.spare_mib)}, &code);
        ASSERT_EQ(code, 0) << out.toStdString();
        const QStringList lines = out.split(u'\n');
        ASSERT_GE(lines.size(), c.sent ? 1 : 2) << out.toStdString();
        EXPECT_EQ(lines[0], c.sent ? QStringLiteral("sent") : QStringLiteral("not sent"));
        if (c.sent) {
            EXPECT_TRUE(CupsScheduler::shared().wait_for_job_output(kEpl2));
            continue;
        }
        EXPECT_TRUE(lines[1].startsWith(
            QStringLiteral("プリンター「%1」へ印刷データを送れませんでした（").arg(kEpl2)))
            << out.toStdString();
        EXPECT_EQ(jobs_of(kEpl2), before);
    }
    ASSERT_TRUE(set_user_media(kEpl2, {}));
}

// A program killed while it learns the queue or prints, by either signal a
// shop's desktop sends, leaves nothing in the temporary folder: neither the
// driver's copy nor the job's spool has a name there.
TEST_F(LabelDriver, AProgramKilledWhilePrintingLeavesNothingInTheTemporaryFolder) {
    // A queue of its own: a killed run's job may still come out after the test.
    const QString queue = QStringLiteral("epl2_killed");
    add_queue(queue, kEpl2Model);
    const QString tmp = folder.path("killed-tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp);
    // Qt's own runtime folder would otherwise be made in the temporary folder.
    const QString runtime = folder.path("killed-runtime");
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    for (const int signal : {SIGKILL, SIGTERM}) {
        for (const int after_ms : {5, 20, 60, 150, 400}) {
            SCOPED_TRACE(testing::Message() << "signal " << signal << " after " << after_ms << " ms");
            QProcess child;
            child.setProcessEnvironment(env);
            child.start(QStringLiteral(PARUMOKA_LOW_MEMORY_PRINT),
                        {queue, QStringLiteral("40"), QStringLiteral("0")});
            ASSERT_TRUE(child.waitForStarted());
            ::usleep(useconds_t(after_ms) * 1000);
            ::kill(pid_t(child.processId()), signal);
            ASSERT_TRUE(child.waitForFinished(60000));
            EXPECT_TRUE(QDir(tmp).isEmpty())
                << QDir(tmp)
                       .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                       .join(' ')
                       .toStdString();
        }
    }
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), CUPS_JOBID_ALL, 1);
}

// A job whose spool cannot even be made is a failed run, never a success of nothing sent.
TEST_F(LabelDriver, AJobThatCannotBeginFails) {
    const QString queue = QStringLiteral("parumoka_label_203");
    auto session = print::make_cups_printer_session();
    ASSERT_TRUE(session->select_printer(queue));
    const int before = jobs_of(queue);
    const QByteArray tmp = qgetenv("TMPDIR");
    // A file where the temporary folder should be: no spool, even for root.
    folder.write("not-a-folder", "x");
    qputenv("TMPDIR", folder.path("not-a-folder").toUtf8());
    render::WindowTargets targets(*session);
    targets.printer_page().fill_box(0, 0, 100, 100);
    const print::JobOutcome sent = session->end_document();
    qputenv("TMPDIR", tmp);
    EXPECT_FALSE(sent);
    const QString refusal = sent.refusal ? render::refusal_message(*sent.refusal) : QString();
    EXPECT_TRUE(first_line(refusal).startsWith(
        QStringLiteral("プリンター「%1」へ印刷データを送れませんでした（").arg(queue)))
        << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(QStringLiteral("（）")));
    EXPECT_EQ(jobs_of(queue), before);
    // The next run starts afresh.
    targets.printer_page().fill_box(0, 0, 100, 100);
    EXPECT_TRUE(session->end_document());
    EXPECT_TRUE(CupsScheduler::shared().wait_for_job_output(queue));
}

}  // namespace
