#include <cups/cups.h>
#include <cups/raster.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>

#include "compose/label_run.h"
#include "print/printer.h"
#include "render/jan_barcode.h"
#include "render/label_job.h"
#include "render/label_text.h"
#include "render/print_refusals.h"
#include "render/window_targets.h"
#include "support/bars_only_canvas.h"
#include "support/cups_scheduler.h"
#include "support/epl2_reader.h"
#include "support/file_limit.h"
#include "support/label_scan.h"
#include "support/labels/sample_label.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

// The dots a label printer's head gets, through a scheduler of the test's own:
// raster queues at 203, 300 and 300 x 600 dpi, which keep the raster the job
// brought, and CUPS' own EPL2 label driver, whose printer language is turned
// back into a picture. A failing test keeps its pictures for a look.
namespace {

using render::LabelCanvas;

struct Queue {
    QString name;
    QString raster;  // the raster test queue's resolution, "" for the EPL2 driver
    int dpi_x;
    int dpi_y;
    QSizeF stock;  // the medium the labels go on, in millimetres
};

const Queue kQueues[] = {
    {"dots_203", "203", 203, 203, QSizeF(45, 65)},
    {"dots_300", "300", 300, 300, QSizeF(45, 65)},
    {"dots_300x600", "300x600", 300, 600, QSizeF(45, 65)},
    // The driver's own 2.25 x 4 inch stock holds both the upright and the turned label.
    {"dots_epl2", "", 203, 203, QSizeF(57.15, 101.6)},
};

// Heads whose whole-dot module is far from the label's 14 twips: 1 dot at 150
// dpi, 2 at 240.
const Queue kOtherHeads[] = {
    {"dots_150", "150", 150, 150, QSizeF(45, 65)},
    {"dots_240", "240", 240, 240, QSizeF(45, 65)},
};

// Every format that carries a barcode, with a JAN-13 and a JAN-8.
struct BarcodeLabel {
    QString format;
    QString code;
};
const BarcodeLabel kBarcodeLabels[] = {{render::kFormatPortrait, "4901234567894"},
                                       {render::kFormatLandscape, "4569951116179"},
                                       {render::kFormatPortrait, "49123456"},
                                       {render::kFormatLandscape, "45678905"}};

struct BarsOnlyTargets : render::WindowTargets {
    explicit BarsOnlyTargets(print::PrinterSession& s)
        : WindowTargets(s), bars_only(WindowTargets::printer_page()) {}
    LabelCanvas& printer_page() override { return bars_only; }
    BarsOnly bars_only;
};

bool dark(const QImage& i, int x, int y) {
    return x >= 0 && y >= 0 && x < i.width() && y < i.height() && qGray(i.pixel(x, y)) < 128;
}

// The dots of a row from the left, as "0"/"1".
QString dots_of_row(const QImage& i, int y) {
    QString s;
    for (int x = 0; x < i.width(); ++x) s += dark(i, x, y) ? u'1' : u'0';
    return s;
}
// Somewhere a row across the symbol reads as its modules, each exactly `n`
// dots, with light dots before and after. A turned label lies turned on the
// medium, its symbol's bars across the medium too, read from the last module.
bool symbol_on_whole_dots(const QImage& page, const QString& code, bool turned, int n) {
    QString modules = render::module_string(code);
    if (turned) std::reverse(modules.begin(), modules.end());
    while (modules.startsWith(u'0')) modules.remove(0, 1);
    QString expected;
    for (QChar m : modules) expected += QString(n, m);
    expected = u'0' + expected + u'0';
    for (int y = 0; y < page.height(); ++y)
        if (dots_of_row(page, y).contains(expected)) return true;
    return false;
}

// Dots of the label that touch a bar dot (sides and corners) without being
// one: `whole` is the label, `bars` its bars alone.
int dots_touching_bars(const QImage& whole, const QImage& bars) {
    int touching = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            if (!dark(whole, x, y) || dark(bars, x, y)) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) near = dark(bars, x + dx, y + dy);
            touching += near;
        }
    return touching;
}

class PrintedDots : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        CupsScheduler& cups = CupsScheduler::shared();
        bool ok = cups.start();
        for (const Queue& q : kOtherHeads) ok = ok && cups.add_raster_queue(q.name, q.raster);
        for (const Queue& q : kQueues)
            ok = ok && (q.raster.isEmpty() ? cups.add_driver_queue(q.name, "drv:///sample.drv/zebraep2.ppd")
                                           : cups.add_raster_queue(q.name, q.raster));
        ASSERT_TRUE(ok) << cups.error().toStdString();
    }

    static int rows_of(const Queue& q) { return static_cast<int>(q.stock.height() * q.dpi_y / 25.4 + 0.5); }

    // What came out of the queue's last job, page by page.
    static QList<QImage> printed_pages(const Queue& q, QString* file = nullptr) {
        const auto out = CupsScheduler::shared().wait_for_job_output(q.name);
        if (!out) return {};
        if (file) *file = *out;
        QList<QImage> pages;
        if (q.raster.isEmpty()) {
            const Epl2Output epl2 = read_epl2_file(*out, rows_of(q));
            EXPECT_EQ(epl2.error, "") << q.name.toStdString();
            for (const Epl2Label& label : epl2.labels) pages << label.image;
        } else {
            for (const RasterPage& page : read_raster(*out)) pages << page.image;
        }
        return pages;
    }

    // Prints with `draw` on a fresh session on the queue's stock; the pages that came out.
    QList<QImage> print(const Queue& q, const std::function<void(render::LabelRun&)>& draw,
                        bool bars_only = false, QString* file = nullptr) {
        auto session = print::make_cups_printer_session();
        EXPECT_TRUE(session->select_printer(q.name));
        const print::PaperCatalog papers = session->papers();
        for (const auto& paper : papers.entries()) {
            if (std::abs(paper.size_mm.width() - q.stock.width()) < 0.01 &&
                std::abs(paper.size_mm.height() - q.stock.height()) < 0.01) {
                EXPECT_TRUE(session->select_paper(paper.number));
            }
        }
        std::unique_ptr<render::WindowTargets> targets =
            bars_only ? std::make_unique<BarsOnlyTargets>(*session)
                      : std::make_unique<render::WindowTargets>(*session);
        render::LabelRun run{job, *session, *targets};
        job.print_mode = 1;
        draw(run);
        EXPECT_TRUE(session->end_document()) << q.name.toStdString();
        return printed_pages(q, file);
    }

    // The sample product as the label, with no recycle mark beside the barcode.
    QList<QImage> print_label(const Queue& q, const BarcodeLabel& l, bool bars_only = false) {
        fill_printed_label(job, l.format, l.code);
        return print(
            q, [](render::LabelRun& run) { compose::run_label_job(run); }, bars_only);
    }

    WorkingFolder folder;
    ScriptedMessages boxes;
    RecordingEnder ender;
    render::LabelJob job;
};

// Every format on every head: the codes scan as printed, each module is the
// same whole number of dots on both symbols (2 at 203 dpi, 3 at 300; twice as
// many rows down a 300 x 600 head), and no text dot touches a bar.
TEST_F(PrintedDots, EveryFormatOnEveryHeadScansOnWholeDots) {
    QList<BarcodeLabel> labels(std::begin(kBarcodeLabels), std::end(kBarcodeLabels));
    labels.append({render::kFormat28x38, ""});
    for (const Queue& q : kQueues) {
        for (const auto& l : labels) {
            const bool turned = l.format == render::kFormatLandscape;
            const QString name =
                QStringLiteral("dots-%1-%2").arg(q.name, l.code.isEmpty() ? "28x38" : l.code);
            const QList<QImage> pages = print_label(q, l);
            ASSERT_FALSE(pages.isEmpty()) << name.toStdString();
            const QString png = QDir(test_output_dir()).filePath(name + ".png");
            ASSERT_TRUE(pages[0].save(png));
            if (l.code.isEmpty()) continue;
            int exit_code = -1;
            EXPECT_EQ(scan_barcode(png, &exit_code).toStdString(), l.code.toStdString())
                << name.toStdString() << ", zbarimg exit " << exit_code;
            const int painted = q.dpi_x == 203 ? 2 : 3;
            EXPECT_TRUE(symbol_on_whole_dots(pages[0], l.code, turned, painted)) << name.toStdString();
            const QList<QImage> bars = print_label(q, l, true);
            ASSERT_FALSE(bars.isEmpty()) << name.toStdString();
            EXPECT_EQ(dots_touching_bars(pages[0], bars[0]), 0) << name.toStdString();
        }
    }
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
}

// The digits' ink of a printed symbol against its bars, from the whole label
// and its bars alone. The page is turned so the bars stand upright with their
// guards reaching down; the digits are the ink that is no bar in the band
// below the plain bars, well past either end of the symbol.
struct DigitsAgainstBars {
    int digit_dots = 0;
    int past_ends = 0;     // digit dots left of the first bar or right of the last
    int touching = 0;      // digit dots beside or on a corner of a bar dot
    int under_guards = 0;  // digit dots within a dot of a column a bar reaches into their rows in
};

// `lead`: the dots past the symbol's end a digit may take (a JAN-13's first digit
// stands before the left guard where the digits are whole dots, the label either way round).
DigitsAgainstBars digits_against_bars(QImage whole, QImage bars, int dpi, int lead = 0) {
    DigitsAgainstBars found;
    QRect symbol;
    for (int y = 0; y < bars.height(); ++y)
        for (int x = 0; x < bars.width(); ++x)
            if (dark(bars, x, y)) symbol |= QRect(x, y, 1, 1);
    if (symbol.isEmpty()) return found;
    // The plain bars end where most bars end; the guards reach on past them.
    QHash<int, int> bottoms, tops;
    for (int x = symbol.left(); x <= symbol.right(); ++x) {
        int top = -1, bottom = -1;
        for (int y = symbol.top(); y <= symbol.bottom(); ++y)
            if (dark(bars, x, y)) bottom = y, top = top < 0 ? y : top;
        if (top >= 0) ++tops[top], ++bottoms[bottom];
    }
    const auto most = [](const QHash<int, int>& counts) {
        int best = -1;
        for (auto it = counts.begin(); it != counts.end(); ++it)
            if (best < 0 || it.value() > counts[best]) best = it.key();
        return best;
    };
    int plain_bottom = most(bottoms);
    if (symbol.top() < most(tops)) {
        whole = whole.mirrored(false, true);
        bars = bars.mirrored(false, true);
        plain_bottom = bars.height() - 1 - most(tops);
        symbol = QRect(symbol.left(), bars.height() - 1 - symbol.bottom(), symbol.width(), symbol.height());
    }
    const int mm = static_cast<int>(std::lround(dpi / 25.4));
    const QRect band(QPoint(std::max(0, symbol.left() - 10 * mm), plain_bottom + 1),
                     QPoint(std::min(whole.width() - 1, symbol.right() + 10 * mm), plain_bottom + 3 * mm));
    const auto digit = [&](int x, int y) {
        return band.contains(x, y) && dark(whole, x, y) && !dark(bars, x, y);
    };
    int first_row = -1, last_row = -1;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (digit(x, y)) last_row = y, first_row = first_row < 0 ? y : first_row;
    if (first_row < 0) return found;
    QList<bool> bar_column(whole.width(), false);
    for (int x = 0; x < whole.width(); ++x)
        for (int y = first_row; y <= last_row && !bar_column[x]; ++y) bar_column[x] = dark(bars, x, y);
    for (int y = first_row; y <= last_row; ++y)
        for (int x = band.left(); x <= band.right(); ++x) {
            if (!digit(x, y)) continue;
            ++found.digit_dots;
            found.past_ends += x < symbol.left() - lead || x > symbol.right() + lead;
            bool near = false, guard = false;
            for (int d = -1; d <= 1; ++d) {
                guard = guard || (x + d >= 0 && x + d < whole.width() && bar_column[x + d]);
                for (int e = -1; e <= 1; ++e) near = near || dark(bars, x + d, y + e);
            }
            found.touching += near;
            found.under_guards += guard;
        }
    return found;
}

// Where the head's whole dots make the symbol much narrower (150 dpi, a dot a
// module) or narrower (240, two), the digits follow the printed bars on every
// format: none joined to a bar or under a guard, none past the symbol's ends,
// and every code reads back; the label driver's 203 dpi by the same measure.
TEST_F(PrintedDots, DigitsStandUnderThePrintedSymbolOnEveryHead) {
    for (const Queue& q : {kOtherHeads[0], kOtherHeads[1], kQueues[3]}) {
        for (const BarcodeLabel& l : kBarcodeLabels) {
            const std::string name = QStringLiteral("digits-%1-%2").arg(q.name, l.code).toStdString();
            const QList<QImage> pages = print_label(q, l);
            const QList<QImage> bars = print_label(q, l, true);
            ASSERT_FALSE(pages.isEmpty() || bars.isEmpty()) << name;
            const QString png = QDir(test_output_dir()).filePath(QString::fromStdString(name) + ".png");
            ASSERT_TRUE(pages[0].save(png));
            int exit_code = -1;
            EXPECT_EQ(scan_barcode(png, &exit_code).toStdString(), l.code.toStdString())
                << name << ", zbarimg exit " << exit_code;
            // Off 203 dpi the printed module is a whole number of dots near 14 twips.
            const int module = std::max(1, static_cast<int>(14 * q.dpi_x / 1440));
            const int lead = q.dpi_x != 203 && l.code.size() == 13 ? 8 * module : 0;
            const DigitsAgainstBars d = digits_against_bars(pages[0], bars[0], q.dpi_x, lead);
            EXPECT_GT(d.digit_dots, 0) << name;
            EXPECT_EQ(d.past_ends, 0) << name;
            EXPECT_EQ(d.touching, 0) << name;
            EXPECT_EQ(d.under_guards, 0) << name;
        }
    }
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
}

}  // namespace

namespace {

QRect ink_bounds(const QImage& page) {
    QRect bounds;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (dark(page, x, y)) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The printer's copies of a two-page document come out as the scheduler makes
// them of a PDF: collated, each page a label of its own.
TEST_F(PrintedDots, CopiesComeOutCollatedAsFromAPdf) {
    for (const Queue& q : {kQueues[0], kQueues[3]}) {
        const QList<QImage> pages = print(q, [](render::LabelRun& run) {
            run.printer.set_copies(3);
            run.targets.printer_page().fill_box(1000, 1000, 1500, 1500);
            run.targets.printer_page().new_page();
            run.targets.printer_page().fill_box(1000, 1000, 1200, 1200);
        });
        ASSERT_EQ(pages.size(), 6) << q.name.toStdString();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(ink_bounds(pages[i]), ink_bounds(pages[i % 2]))
                << q.name.toStdString() << " page " << i;
        EXPECT_NE(ink_bounds(pages[0]), ink_bounds(pages[1]));

        QTemporaryDir dir;
        const QString pdf = dir.filePath("two.pdf");
        {
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(q.stock, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
            writer.setPageMargins(QMarginsF());
            QPainter p(&writer);
            p.fillRect(QRect(100, 100, 500, 500), Qt::black);
            writer.newPage();
            p.fillRect(QRect(100, 100, 200, 200), Qt::black);
        }
        cups_option_t* options = nullptr;
        int n = cupsAddOption("copies", "3", 0, &options);
        n = cupsAddOption("Collate", "True", n, &options);
        EXPECT_GT(cupsPrintFile(q.name.toUtf8().constData(), pdf.toUtf8().constData(), "two", n, options), 0);
        cupsFreeOptions(n, options);
        EXPECT_EQ(printed_pages(q).size(), 6) << q.name.toStdString();
    }
}

// The raster's page headers are the queue's PPD's: its resolution and the
// medium's size in points; a PDF queue still gets a PDF.
TEST_F(PrintedDots, RasterHeadersComeFromThePpdAndAPdfQueueGetsAPdf) {
    for (const Queue& q : kQueues) {
        if (q.raster.isEmpty()) continue;
        QString file;
        ASSERT_FALSE(print(
                         q,
                         [](render::LabelRun& run) { run.targets.printer_page().fill_box(0, 0, 100, 100); },
                         false, &file)
                         .isEmpty());
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
        cups_raster_t* r = cupsRasterOpen(fd, CUPS_RASTER_READ);
        cups_page_header2_t h;
        ASSERT_TRUE(r && cupsRasterReadHeader2(r, &h));
        cupsRasterClose(r);
        ::close(fd);
        EXPECT_EQ(h.HWResolution[0], unsigned(q.dpi_x)) << q.name.toStdString();
        EXPECT_EQ(h.HWResolution[1], unsigned(q.dpi_y)) << q.name.toStdString();
        // *PageSize 45x65mm: "<</PageSize[127.56 184.25]...>>"
        EXPECT_FLOAT_EQ(h.cupsPageSize[0], 127.56f) << q.name.toStdString();
        EXPECT_FLOAT_EQ(h.cupsPageSize[1], 184.25f) << q.name.toStdString();
        EXPECT_EQ(h.cupsWidth, unsigned(std::lround(127.56 * q.dpi_x / 72))) << q.name.toStdString();
        EXPECT_EQ(h.cupsHeight, unsigned(std::lround(184.25 * q.dpi_y / 72))) << q.name.toStdString();
        EXPECT_EQ(h.cupsColorSpace, CUPS_CSPACE_K);
        EXPECT_EQ(h.cupsBitsPerColor, 1u);
    }
    const Queue pdf_queue{"parumoka_label_203", "", 203, 203, QSizeF(45, 65)};
    auto session = print::make_cups_printer_session();
    ASSERT_TRUE(session->select_printer(pdf_queue.name));
    render::WindowTargets targets(*session);
    targets.printer_page().fill_box(0, 0, 100, 100);
    ASSERT_TRUE(session->end_document());
    const auto out = CupsScheduler::shared().wait_for_job_output(pdf_queue.name);
    ASSERT_TRUE(out);
    QFile printed(*out);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.read(5) == "%PDF-");
}

}  // namespace

// While armed, a file (never a pipe or socket) takes no byte past `lost_past`
// yet every write says it took all it was given: a disk that loses data
// silently, which only the spool's own size can tell.
namespace {
std::atomic<long long> lost_past{-1};
}
extern "C" ssize_t write(int fd, const void* buf, size_t count) {
    using Write = ssize_t (*)(int, const void*, size_t);
    static const Write real = reinterpret_cast<Write>(::dlsym(RTLD_NEXT, "write"));
    const long long past = lost_past.load();
    struct stat st {};
    if (past < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return real(fd, buf, count);
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    const long long room = at < 0 ? 0 : std::max(0LL, past - static_cast<long long>(at));
    const size_t kept = std::min(count, static_cast<size_t>(room));
    if (kept > 0 && real(fd, buf, kept) < 0) return -1;
    return static_cast<ssize_t>(count);
}

namespace {

// A spool cut short is never sent as a printed label, raster or PDF: by a
// disk that refuses the rest, or by one that loses it while saying it wrote it.
TEST_F(PrintedDots, ASpoolCutShortIsReportedAndNotSent) {
    // A label's PDF is a couple of kilobytes: cut inside it.
    const struct {
        QString queue;
        rlim_t kept;
    } spools[] = {{kQueues[0].name, 4096}, {QStringLiteral("parumoka_label_203"), 512}};
    for (const auto& spool : spools)
        for (const bool silently : {false, true}) {
            SCOPED_TRACE((spool.queue + (silently ? " lost silently" : " refused")).toStdString());
            auto session = print::make_cups_printer_session();
            ASSERT_TRUE(session->select_printer(spool.queue));
            render::WindowTargets targets(*session);
            targets.printer_page().fill_box(0, 0, 100, 100);
            std::optional<print::JobOutcome> sent;
            if (silently) {
                lost_past = static_cast<long long>(spool.kept);
                sent = session->end_document();
                lost_past = -1;
            } else {
                sent = end_document_with_file_limit(*session, spool.kept);
            }
            ASSERT_TRUE(sent.has_value());
            EXPECT_FALSE(*sent);
            ASSERT_TRUE(sent->refusal.has_value());
            if (silently)
                EXPECT_FALSE(render::refusal_message(*sent->refusal).isEmpty());
            else
                EXPECT_EQ(render::refusal_message(*sent->refusal),
                          QStringLiteral("プリンター「%1」へ印刷データを送れませんでした（%2）\r"
                                         "パソコンの空き容量をご確認下さい")
                              .arg(spool.queue, QString::fromLocal8Bit(strerror(EFBIG))));
            EXPECT_EQ(CupsScheduler::shared().ended_jobs_printed(spool.queue), 0);
        }
}

// A picture's greys reach the head as a spread of black and white dots, as a
// rasteriser screens them, not as whole blocks of one or the other.
TEST_F(PrintedDots, PictureGreysAreScreenedOntoTheDots) {
    QImage grey(40, 40, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    ASSERT_TRUE(grey.save(folder.path("grey.bmp"), "BMP"));
    for (const Queue& q : {kQueues[0], kQueues[3]}) {
        const QList<QImage> pages = print(q, [&](render::LabelRun& run) {
            ASSERT_TRUE(
                run.targets.printer_page().draw_picture(folder.path("grey.bmp"), 1000, 1000, 720, 720));
        });
        ASSERT_EQ(pages.size(), 1) << q.name.toStdString();
        // The middle of the 720-twip square: 102 dots a side at 203 dpi.
        int black = 0, all = 0;
        for (int y = 150; y < 230; ++y)
            for (int x = 150; x < 230; ++x) black += dark(pages[0], x, y), ++all;
        EXPECT_GT(black, all * 3 / 10) << q.name.toStdString();
        EXPECT_LT(black, all * 7 / 10) << q.name.toStdString();
    }
}

// Bold on the head is the glyph again a whole dot to the right: more ink than
// the plain glyph for every glyph, kana and ASCII, where a fake bold of a
// fraction of a dot left many just as they were.
TEST_F(PrintedDots, BoldGlyphsCarryMoreInkThanPlainOnes) {
    const QString sample =
        QStringLiteral("あいうえおかきくけこさしすせそABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    // Thirteen glyphs a row in cells of 180 twips, bold ones 1440 twips (203 dots) below the plain.
    const auto cell = [](int i, bool bold) {
        return QPointF(40 + 180 * (i % 13), 100 + 180 * (i / 13) + (bold ? 1440 : 0));
    };
    for (const Queue& q : {kQueues[0], kQueues[3]}) {
        const QList<QImage> pages = print(q, [&](render::LabelRun& run) {
            job.char_pitch = 74;
            for (int i = 0; i < sample.size(); ++i)
                for (bool bold : {false, true})
                    render::print_label_text(run, cell(i, bold).x(), cell(i, bold).y(), sample.mid(i, 1),
                                             render::kLabelFace, bold, 0, 8);
        });
        ASSERT_EQ(pages.size(), 1) << q.name.toStdString();
        pages[0].save(QDir(test_output_dir()).filePath(QStringLiteral("bold-%1.png").arg(q.name)));
        const double t = 1440.0f / 203.0f;
        const auto ink = [&](QPointF at) {
            int dots = 0;
            for (int y = int(at.y() / t); y < int((at.y() + 180) / t); ++y)
                for (int x = int(at.x() / t); x < int((at.x() + 180) / t); ++x) dots += dark(pages[0], x, y);
            return dots;
        };
        for (int i = 0; i < sample.size(); ++i) {
            EXPECT_GT(ink(cell(i, false)), 0)
                << q.name.toStdString() << " " << sample.mid(i, 1).toStdString();
            EXPECT_GT(ink(cell(i, true)), ink(cell(i, false)))
                << q.name.toStdString() << " " << sample.mid(i, 1).toStdString();
        }
    }
}

}  // namespace
