#include "print/raster_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>

#include "platform/unique_fd.h"
#include "print/stock_rules.h"
#include "support/label_scan.h"
#include "support/raster_driver_file.h"
#include "support/thread_io.h"

using namespace print;

namespace {

QString project_ppd(const QString& name) { return QStringLiteral(PARUMOKA_CUPS_DIR "/") + name; }

// The driver the scheduler would find in the PPD takes CUPS raster.
bool takes_raster(const QString& ppd) { return raster_driver_of(ppd) != nullptr; }

std::optional<cups_page_header2_t> header_from(const QString& ppd, int num_options, cups_option_t* options) {
    const std::unique_ptr<RasterDriver> driver = raster_driver_of(ppd);
    if (!driver) return std::nullopt;
    return driver->page_header(num_options, options);
}

// CUPS' own EPL2 label driver, as the scheduler makes its PPD for lpadmin -m
// (made once: that takes seconds).
QString zebra_epl2_ppd(const QTemporaryDir& dir) {
    static const QString text = [] {
        int code = -1;
        const QString t =
            run_tool("/usr/lib/cups/daemon/cups-driverd", {"cat", "drv:///sample.drv/zebraep2.ppd"}, &code);
        return code == 0 ? t : QString();
    }();
    const QString ppd = dir.filePath("zebraep2.ppd");
    QFile out(ppd);
    if (text.isEmpty() || !out.open(QIODevice::WriteOnly)) return {};
    out.write(text.toUtf8() + "\n");
    return ppd;
}

// The 203 dpi raster test PPD with one of its lines replaced.
QString ppd_edited(const QTemporaryDir& dir, const QString& name, const QByteArray& line,
                   const QByteArray& replacement) {
    QFile in(project_ppd("parumoka-raster-203.ppd"));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray text = in.readAll();
    EXPECT_TRUE(text.contains(line)) << line.toStdString();
    text.replace(line, replacement);
    QFile out(dir.filePath(name));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
    return out.fileName();
}

QString ppd_with(const QTemporaryDir& dir, const QString& name, const QByteArray& filters) {
    return ppd_edited(dir, name, "*cupsFilter: \"application/vnd.cups-raster 0 gziptoany\"\n", filters);
}

// A new file in the folder for a stream the test writes and throws away.
platform::UniqueFd new_stream_file(const QTemporaryDir& dir, const char* name) {
    return platform::UniqueFd(
        ::open(QFile::encodeName(dir.filePath(name)).constData(), O_WRONLY | O_CREAT, 0600));
}

// The stream's rows of one page, as a driver reads them.
QByteArray written_rows(const cups_page_header2_t& h, int painted_dpi, const QImage& page) {
    QTemporaryDir dir;
    const QString file = dir.filePath("page.ras");
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    {
        RasterWriter writer(fd, h, painted_dpi);
        EXPECT_TRUE(writer.ok() && writer.write_packed(writer.pack_page(page)));
        const qint64 bytes = writer.stream_bytes();
        EXPECT_TRUE(writer.close());
        // Nothing in the header, cupsCompression included, makes the stream another size.
        EXPECT_EQ(QFile(file).size(), bytes);
    }
    ::close(fd);
    const int in = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    cups_raster_t* r = cupsRasterOpen(in, CUPS_RASTER_READ);
    cups_page_header2_t read;
    QByteArray rows;
    if (r && cupsRasterReadHeader2(r, &read)) {
        rows.resize(qsizetype(read.cupsBytesPerLine) * read.cupsHeight);
        if (cupsRasterReadPixels(r, reinterpret_cast<unsigned char*>(rows.data()), unsigned(rows.size())) !=
            unsigned(rows.size()))
            rows.clear();
    }
    EXPECT_FALSE(rows.isEmpty());
    if (r) cupsRasterClose(r);
    ::close(in);
    return rows;
}

cups_page_header2_t header_for(const QString& ppd, const char* media) {
    cups_option_t* options = nullptr;
    const int n = cupsAddOption("media", media, 0, &options);
    const auto header = header_from(ppd, n, options);
    cupsFreeOptions(n, options);
    EXPECT_TRUE(header.has_value()) << ppd.toStdString() << " " << media;
    return header.value_or(cups_page_header2_t{});
}

}  // namespace

TEST(RasterDriver, TheFiltersSayWhetherADriverTakesRaster) {
    QTemporaryDir dir;
    EXPECT_TRUE(takes_raster(project_ppd("parumoka-raster-203.ppd")));
    EXPECT_FALSE(takes_raster(project_ppd("parumoka-label-203.ppd")));
    EXPECT_TRUE(takes_raster(ppd_with(
        dir, "filter2.ppd",
        "*cupsFilter2: \"application/vnd.cups-raster application/vnd.zebra-epl 50 rastertolabel\"\n")));
    // With *cupsFilter2 lines the scheduler ignores the *cupsFilter ones.
    EXPECT_FALSE(
        takes_raster(ppd_with(dir, "both.ppd",
                              "*cupsFilter: \"application/vnd.cups-raster 0 -\"\n"
                              "*cupsFilter2: \"application/vnd.cups-pdf application/vnd.cups-pdf 0 -\"\n")));
    // Whichever comes first.
    EXPECT_FALSE(
        takes_raster(ppd_with(dir, "both-turned.ppd",
                              "*cupsFilter2: \"application/vnd.cups-pdf application/vnd.cups-pdf 0 -\"\n"
                              "*cupsFilter: \"application/vnd.cups-raster 0 -\"\n")));
    EXPECT_TRUE(takes_raster(ppd_with(
        dir, "raster-filter2.ppd",
        "*cupsFilter: \"application/vnd.cups-pdf 0 -\"\n"
        "*cupsFilter2: \"application/vnd.cups-raster application/vnd.zebra-epl 50 rastertolabel\"\n")));
    EXPECT_FALSE(takes_raster(ppd_with(dir, "none.ppd", "")));
    EXPECT_FALSE(takes_raster(dir.filePath("missing.ppd")));
    const QString epl2 = zebra_epl2_ppd(dir);
    ASSERT_FALSE(epl2.isEmpty()) << "CUPS' sample drivers are needed";
    EXPECT_TRUE(takes_raster(epl2));
}

// This libcups already drops a PPD's *cupsFilter lines when it has *cupsFilter2
// ones, so the lines above never reach the program's own rule as both kinds:
// the rule is asked with them as the scheduler would find them, either way round.
TEST(RasterDriver, FilterTwoLinesOverruleTheOldOnes) {
    const QByteArray raster_old = "application/vnd.cups-raster 0 -";
    const QByteArray pdf_old = "application/vnd.cups-pdf 0 -";
    const QByteArray raster_new = "application/vnd.cups-raster application/vnd.zebra-epl 50 rastertolabel";
    const QByteArray pdf_new = "application/vnd.cups-pdf application/vnd.cups-pdf 0 -";
    const struct {
        const char* what;
        QList<QByteArray> filter2;
        QList<QByteArray> filter;
        bool raster;
    } cases[] = {
        {"PDF filter2, raster old", {pdf_new}, {raster_old}, false},
        {"PDF filter2, raster old after a PDF one", {pdf_new}, {pdf_old, raster_old}, false},
        {"raster filter2 after a PDF one, PDF old", {pdf_new, raster_new}, {pdf_old}, true},
        {"raster filter2 before a PDF one", {raster_new, pdf_new}, {}, true},
        {"raster old only", {}, {pdf_old, raster_old}, true},
        {"PDF old only", {}, {pdf_old}, false},
        {"an empty filter2 line, raster old", {""}, {raster_old}, false},
        {"no lines", {}, {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filters_take_raster(c.filter2, c.filter), c.raster) << c.what;
        QList<QByteArray> old_turned(c.filter.rbegin(), c.filter.rend());
        QList<QByteArray> new_turned(c.filter2.rbegin(), c.filter2.rend());
        EXPECT_EQ(filters_take_raster(new_turned, old_turned), c.raster) << c.what << ", turned";
    }
}

// The header comes from the PPD and the job's options: the medium's size and
// the head's resolution, the driver's colour space and bits, and the driver's
// own settings.
TEST(RasterDriver, PageHeaderFromThePpdAndTheOptions) {
    const cups_page_header2_t h = header_for(project_ppd("parumoka-raster-300x600.ppd"), "45x65mm");
    EXPECT_EQ(h.HWResolution[0], 300u);
    EXPECT_EQ(h.HWResolution[1], 600u);
    EXPECT_FLOAT_EQ(h.cupsPageSize[0], 127.56f);
    EXPECT_FLOAT_EQ(h.cupsPageSize[1], 184.25f);
    EXPECT_EQ(h.cupsColorSpace, CUPS_CSPACE_K);
    EXPECT_EQ(h.cupsBitsPerColor, 1u);
    EXPECT_EQ(h.cupsWidth, static_cast<unsigned>(std::lround(127.56 * 300 / 72)));
    EXPECT_EQ(h.cupsHeight, static_cast<unsigned>(std::lround(184.25 * 600 / 72)));
    EXPECT_EQ(h.cupsBytesPerLine, (h.cupsWidth + 7) / 8);
    const RasterGeometry g = raster_geometry(h, 300);
    EXPECT_EQ(g.dots_x, 1);
    EXPECT_EQ(g.dots_y, 2);
    EXPECT_EQ(g.margin_left, 0);
    EXPECT_EQ(g.margin_top, 0);

    QTemporaryDir dir;
    const QString epl2 = zebra_epl2_ppd(dir);
    ASSERT_FALSE(epl2.isEmpty());
    cups_option_t* options = nullptr;
    int n = cupsAddOption("media", "Custom.45x65mm", 0, &options);
    n = cupsAddOption("Darkness", "10", n, &options);
    const auto zebra = header_from(epl2, n, options);
    cupsFreeOptions(n, options);
    ASSERT_TRUE(zebra.has_value());
    EXPECT_EQ(zebra->HWResolution[0], 203u);
    EXPECT_NEAR(zebra->cupsPageSize[0], 45 * 72 / 25.4, 0.01);
    EXPECT_NEAR(zebra->cupsPageSize[1], 65 * 72 / 25.4, 0.01);
    EXPECT_EQ(zebra->cupsCompression, 34u);  // the driver's darkness 10
}

// What is painted is what the raster carries, dot for dot: each painted row
// is two rows of a 300 x 600 head, and a write that fails is reported.
TEST(RasterWriter, PaintedDotsGoOutAsTheDriversDots) {
    const cups_page_header2_t h = header_for(project_ppd("parumoka-raster-300x600.ppd"), "45x65mm");
    QTemporaryDir dir;
    const QString file = dir.filePath("job.ras");
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    RasterWriter writer(fd, h, 300);
    ASSERT_TRUE(writer.ok());
    QList<QImage> painted;
    for (int page = 0; page < 2; ++page) {
        QImage image = writer.blank_page();
        QPainter p(&image);
        p.fillRect(QRect(10 + page, 20, 7, 3), Qt::black);
        p.fillRect(QRect(0, 0, 1, 1), Qt::black);
        p.fillRect(QRect(image.width() - 1, image.height() - 1, 1, 1), Qt::black);
        p.fillRect(QRect(100, 100, 5, 5), QColor(100, 100, 100));  // darker than mid-grey: ink
        p.fillRect(QRect(120, 100, 5, 5), QColor(200, 200, 200));  // lighter: none
        p.end();
        painted << image;
        ASSERT_TRUE(writer.write_packed(writer.pack_page(image)));
    }
    const qint64 bytes = writer.stream_bytes();
    ASSERT_TRUE(writer.close());
    ::close(fd);
    EXPECT_EQ(QFile(file).size(), bytes);

    const QList<RasterPage> pages = read_raster(file);
    ASSERT_EQ(pages.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QImage& dots = pages[i].image;
        ASSERT_EQ(dots.width(), static_cast<int>(h.cupsWidth));
        ASSERT_EQ(dots.height(), static_cast<int>(h.cupsHeight));
        int wrong = 0;
        for (int y = 0; y < dots.height(); ++y)
            for (int x = 0; x < dots.width(); ++x)
                wrong += (qGray(dots.pixel(x, y)) < 128) != (qGray(painted[i].pixel(x, y / 2)) < 128);
        EXPECT_EQ(wrong, 0) << "page " << i + 1;
    }

    // A full disk: the write fails and says so.
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    RasterWriter cut(full, h, 300);
    bool written = cut.ok();
    for (int i = 0; written && i < 3; ++i) written = cut.write_packed(cut.pack_page(cut.blank_page()));
    EXPECT_FALSE(written && cut.close());
    ::close(full);
}

// Drivers that want white as set bits, or grey or colour bytes, get black and
// white in their own values.
TEST(RasterWriter, EveryOneColourLayoutAndChunkyColour) {
    cups_page_header2_t base = header_for(project_ppd("parumoka-raster-203.ppd"), "40x28mm");
    struct Layout {
        cups_cspace_t space;
        unsigned bits;
        unsigned pixel_bits;
        QByteArray black;  // the first bytes of a row starting with 8 black dots then white
    };
    const Layout layouts[] = {
        {CUPS_CSPACE_K, 1, 1, QByteArray("\xff\x00", 2)},
        {CUPS_CSPACE_W, 1, 1, QByteArray("\x00\xff", 2)},
        {CUPS_CSPACE_K, 2, 2, QByteArray("\xff\xff\x00", 3)},
        {CUPS_CSPACE_SW, 8, 8, QByteArray(8, '\x00') + QByteArray(1, '\xff')},
        {CUPS_CSPACE_RGB, 8, 24, QByteArray(24, '\x00') + QByteArray(3, '\xff')},
        {CUPS_CSPACE_CMYK, 8, 32, QByteArray("\x00\x00\x00\xff\x00\x00\x00\xff", 8)},
    };
    for (const Layout& l : layouts) {
        cups_page_header2_t h = base;
        h.cupsColorSpace = l.space;
        h.cupsBitsPerColor = l.bits;
        h.cupsBitsPerPixel = l.pixel_bits;
        h.cupsColorOrder = CUPS_ORDER_CHUNKED;
        h.cupsBytesPerLine = (h.cupsWidth * l.pixel_bits + 7) / 8;
        QImage page = RasterWriter(-1, h, 203).blank_page();
        QPainter(&page).fillRect(QRect(0, 0, 8, 1), Qt::black);
        const QByteArray row = written_rows(h, 203, page);
        EXPECT_EQ(row.left(l.black.size()).toHex().toStdString(), l.black.toHex().toStdString())
            << l.space << "/" << l.bits;
    }
    // A layout the writer cannot fill: a PDF stays the way for such a driver.
    cups_page_header2_t planes = base;
    planes.cupsColorSpace = CUPS_CSPACE_CMYK;
    planes.cupsBitsPerColor = 1;
    planes.cupsColorOrder = CUPS_ORDER_PLANAR;
    EXPECT_FALSE(RasterWriter(-1, planes, 203).ok());
}

// Only a filter from CUPS raster makes a raster driver: a line that merely
// names the type elsewhere (a filter that makes raster from a PDF) wants
// what its source type says.
TEST(RasterDriver, OnlyAFilterFromRasterCounts) {
    const char* lines[] = {
        "*cupsFilter2: \"application/vnd.cups-pdf application/vnd.cups-raster 50 pdftoraster\"\n",
        "*cupsFilter: \"application/vnd.cups-postscript 0 application/vnd.cups-raster\"\n",
        "*cupsFilter: \"application/vnd.cups-rasterx 0 -\"\n",
    };
    QTemporaryDir dir;
    for (const char* line : lines) EXPECT_FALSE(takes_raster(ppd_with(dir, "filter.ppd", line))) << line;
}

// A driver with margins: the raster is its imageable area, so the raster's
// first dot is the area's top-left corner on the painted page, whatever the
// bottom and right margins are.
TEST(RasterWriter, TheRasterStartsAtTheImageableAreasCorner) {
    QTemporaryDir dir;
    // 9 pt (25 dots at 203 dpi) left and top, 3 pt bottom, 6 pt right.
    const QString ppd =
        ppd_edited(dir, "margins.ppd", "*ImageableArea 40x28mm/40 x 28 mm: \"0 0 113.39 79.37\"",
                   "*ImageableArea 40x28mm/40 x 28 mm: \"9 3 107.39 70.37\"");
    const cups_page_header2_t h = header_for(ppd, "40x28mm");
    ASSERT_EQ(h.cupsWidth, unsigned(std::lround((107.39 - 9) * 203 / 72)));
    ASSERT_EQ(h.cupsHeight, unsigned(std::lround((70.37 - 3) * 203 / 72)));
    RasterWriter writer(-1, h, 203);
    QImage page = writer.blank_page();
    ASSERT_GE(page.width(), 25 + int(h.cupsWidth));
    ASSERT_GE(page.height(), 25 + int(h.cupsHeight));
    QPainter(&page).fillRect(QRect(25, 25, 3, 2), Qt::black);
    const QByteArray rows = written_rows(h, 203, page);
    ASSERT_EQ(rows.size(), qsizetype(h.cupsBytesPerLine) * h.cupsHeight);
    QStringList black;
    for (unsigned y = 0; y < h.cupsHeight; ++y)
        for (unsigned x = 0; x < h.cupsWidth; ++x)
            if (uchar(rows[qsizetype(y * h.cupsBytesPerLine + x / 8)]) & (0x80 >> (x % 8)))
                black << QStringLiteral("%1,%2").arg(x).arg(y);
    EXPECT_EQ(black.join(u' ').toStdString(), "0,0 1,0 2,0 0,1 1,1 2,1");
}

// Dots fill each byte from its high bits, and the bits past a row's last dot
// are 0 in every layout: a driver that prints set bits as white would
// otherwise print a stripe at the right edge of a width that is not whole bytes.
TEST(RasterWriter, DotsFillEachByteFromItsHighBitsAndNothingPastTheLastDot) {
    cups_page_header2_t base = header_for(project_ppd("parumoka-raster-203.ppd"), "40x28mm");
    base.cupsWidth = 317;  // 5 dots in the last byte at 1 bit, 1 at 2 and 4 bits
    const struct {
        cups_cspace_t space;
        unsigned bits;
        const char* first;  // the first two bytes: dots 0 and 2 black, the rest white
        const char* last;   // the row's last byte
    } layouts[] = {
        {CUPS_CSPACE_K, 1, "a000", "00"}, {CUPS_CSPACE_W, 1, "5fff", "f8"}, {CUPS_CSPACE_K, 2, "cc00", "00"},
        {CUPS_CSPACE_W, 2, "33ff", "c0"}, {CUPS_CSPACE_K, 4, "f0f0", "00"}, {CUPS_CSPACE_SW, 4, "0f0f", "f0"},
    };
    for (const auto& l : layouts) {
        cups_page_header2_t h = base;
        h.cupsColorSpace = l.space;
        h.cupsBitsPerColor = h.cupsBitsPerPixel = l.bits;
        h.cupsBytesPerLine = (h.cupsWidth * l.bits + 7) / 8;
        QImage page = RasterWriter(-1, h, 203).blank_page();
        page.setPixel(0, 0, qRgb(0, 0, 0));
        page.setPixel(2, 0, qRgb(0, 0, 0));
        const QByteArray rows = written_rows(h, 203, page);
        ASSERT_GE(rows.size(), qsizetype(h.cupsBytesPerLine)) << l.space << "/" << l.bits;
        EXPECT_EQ(rows.left(2).toHex().toStdString(), l.first) << l.space << "/" << l.bits;
        EXPECT_EQ(rows.mid(h.cupsBytesPerLine - 1, 1).toHex().toStdString(), l.last)
            << l.space << "/" << l.bits;
    }
}

// A painted label, antialiased text overprinted a dot to the right as an
// emboldened face is, turned text, greys either side of the threshold, comes
// out dot for dot in every layout the writer fills: a width of no whole
// bytes, two raster dots a painted one across or down, and a driver's
// cupsCompression (EPL2's darkness) that leaves the stream uncompressed.
TEST(RasterWriter, APaintedLabelComesOutDotForDotInEveryLayout) {
    const cups_page_header2_t at_203 = header_for(project_ppd("parumoka-raster-203.ppd"), "40x28mm");
    const cups_page_header2_t at_300x600 = header_for(project_ppd("parumoka-raster-300x600.ppd"), "40x28mm");
    struct Layout {
        cups_cspace_t space;
        unsigned bits;
        unsigned pixel_bits;
        QByteArray black, white;  // a dot's bytes at 8 bits a colour
    };
    const Layout layouts[] = {
        {CUPS_CSPACE_K, 1, 1, {}, {}},
        {CUPS_CSPACE_W, 1, 1, {}, {}},
        {CUPS_CSPACE_K, 2, 2, {}, {}},
        {CUPS_CSPACE_SW, 4, 4, {}, {}},
        {CUPS_CSPACE_K, 8, 8, QByteArray("\xff", 1), QByteArray("\x00", 1)},
        {CUPS_CSPACE_RGB, 8, 24, QByteArray(3, '\x00'), QByteArray(3, '\xff')},
        {CUPS_CSPACE_CMY, 8, 24, QByteArray(3, '\xff'), QByteArray(3, '\x00')},
        {CUPS_CSPACE_KCMY, 8, 32, QByteArray("\xff\0\0\0", 4), QByteArray(4, '\x00')},
    };
    const struct {
        const char* what;
        cups_page_header2_t base;
        unsigned res_x, width;
        unsigned compression;
    } heads[] = {
        {"203 dpi, 317 dots", at_203, 203, 317, 0},
        {"406 x 203 dpi, 637 dots", at_203, 406, 637, 0},
        {"300 x 600 dpi", at_300x600, 300, at_300x600.cupsWidth, 0},
        {"a darkness in cupsCompression", at_203, 203, at_203.cupsWidth, 20},
    };
    for (const auto& head : heads)
        for (const Layout& l : layouts) {
            cups_page_header2_t h = head.base;
            h.HWResolution[0] = head.res_x;
            h.cupsWidth = head.width;
            h.cupsCompression = head.compression;
            h.cupsColorSpace = l.space;
            h.cupsBitsPerColor = l.bits;
            h.cupsBitsPerPixel = l.pixel_bits;
            h.cupsColorOrder = CUPS_ORDER_CHUNKED;
            h.cupsBytesPerLine = (h.cupsWidth * l.pixel_bits + 7) / 8;
            const std::string what =
                std::string(head.what) + " " + std::to_string(l.space) + "/" + std::to_string(l.pixel_bits);
            const int painted_dpi =
                int(h.HWResolution[1] < h.HWResolution[0] ? h.HWResolution[1] : h.HWResolution[0]);
            ASSERT_TRUE(header_fits_label(header_facts(h), painted_dpi) && writer_fills(h)) << what;
            const RasterWriter writer(-1, h, painted_dpi);
            QImage page = writer.blank_page();
            {
                QPainter p(&page);
                QFont font(QStringLiteral("IPAGothic"));
                font.setPixelSize(19);
                p.setFont(font);
                for (int y = 18; y < page.height(); y += 21)
                    for (const double x : {2.3, 3.3})
                        p.drawText(QPointF(x, y), QStringLiteral("品名 原材料名 Ag09"));
                p.translate(page.width() - 4, page.height() - 2);
                p.rotate(-90);
                p.drawText(QPointF(0.4, 0), QStringLiteral("賞味期限 2026.12"));
                p.resetTransform();
                p.fillRect(QRect(1, 1, 9, 3), QColor(127, 127, 127));
                p.fillRect(QRect(11, 1, 9, 3), QColor(128, 128, 128));
            }
            const QByteArray rows = written_rows(h, painted_dpi, page);

            // The dots as a driver would have them, one by one.
            const RasterGeometry g = raster_geometry(h, painted_dpi);
            QByteArray expected(qsizetype(h.cupsBytesPerLine) * h.cupsHeight, '\0');
            const unsigned full = (1u << l.bits) - 1;
            for (unsigned y = 0; y < h.cupsHeight; ++y)
                for (unsigned x = 0; x < h.cupsWidth; ++x) {
                    const bool ink = qGray(page.pixel(g.margin_left + int(x) / g.dots_x,
                                                      g.margin_top + int(y) / g.dots_y)) < 128;
                    char* row = expected.data() + qsizetype(y) * h.cupsBytesPerLine;
                    if (!l.black.isEmpty()) {
                        const QByteArray& dot = ink ? l.black : l.white;
                        std::copy(dot.begin(), dot.end(), row + qsizetype(x) * dot.size());
                    } else if (ink == (l.space == CUPS_CSPACE_K)) {
                        const unsigned per_byte = 8 / l.bits;
                        row[x / per_byte] =
                            char(uchar(row[x / per_byte]) | full << (8 - l.bits * (x % per_byte + 1)));
                    }
                }
            EXPECT_TRUE(rows == expected) << what;
        }
}

// A driver file outside the label world is found from its header before a dot
// is painted, and the writer takes none of it: no page of gigabytes, no page
// the driver prints as nothing.
TEST(RasterDriver, AHeaderNoLabelHeadHasIsRefused) {
    const cups_page_header2_t good = header_for(project_ppd("parumoka-raster-203.ppd"), "45x65mm");
    ASSERT_TRUE(header_fits_label(header_facts(good), 203));
    const cups_page_header2_t fine_300x600 =
        header_for(project_ppd("parumoka-raster-300x600.ppd"), "45x65mm");
    EXPECT_TRUE(header_fits_label(header_facts(fine_300x600), 300));
    const struct {
        const char* what;
        std::function<void(cups_page_header2_t&)> spoil;
        int painted_dpi;
    } cases[] = {
        {"painted at another resolution", [](cups_page_header2_t&) {}, 300},
        {"resolution 0", [](cups_page_header2_t& h) { h.HWResolution[0] = h.HWResolution[1] = 0; }, 203},
        {"resolution 100000", [](cups_page_header2_t& h) { h.HWResolution[0] = h.HWResolution[1] = 100000; },
         203},
        {"16 bits a colour",
         [](cups_page_header2_t& h) {
             h.cupsBitsPerColor = h.cupsBitsPerPixel = 16;
             h.cupsBytesPerLine = h.cupsWidth * 2;
         },
         203},
        {"a page of a million points",
         [](cups_page_header2_t& h) { h.cupsPageSize[0] = h.cupsPageSize[1] = 1e6f; }, 203},
        {"a page of 14400 points",
         [](cups_page_header2_t& h) { h.cupsPageSize[0] = h.cupsPageSize[1] = 14400; }, 203},
        {"no imageable area", [](cups_page_header2_t& h) { std::fill_n(h.cupsImagingBBox, 4, 0.0f); }, 203},
        {"an area beyond the page", [](cups_page_header2_t& h) { h.cupsImagingBBox[3] = 1e6f; }, 203},
        {"a left margin before the page", [](cups_page_header2_t& h) { h.cupsImagingBBox[0] = -9; }, 203},
        {"a bottom margin below the page", [](cups_page_header2_t& h) { h.cupsImagingBBox[1] = -3; }, 203},
        {"no dots", [](cups_page_header2_t& h) { h.cupsWidth = 0; }, 203},
        {"no rows", [](cups_page_header2_t& h) { h.cupsHeight = 0; }, 203},
        {"no bits a dot", [](cups_page_header2_t& h) { h.cupsBitsPerPixel = 0; }, 203},
        {"more dots than the page", [](cups_page_header2_t& h) { h.cupsHeight = 1u << 30; }, 203},
        {"rows wider than the page",
         [](cups_page_header2_t& h) {
             h.cupsWidth = 1u << 30;
             h.cupsBytesPerLine = h.cupsWidth / 8;
         },
         203},
        // Every other part of this header agrees with its page: only the page's
        // own size gives it away.
        {"a page of 1 Gi dots",
         [](cups_page_header2_t& h) {
             h.cupsWidth = h.cupsHeight = 1u << 15;
             h.cupsBytesPerLine = h.cupsWidth / 8;
             h.cupsPageSize[0] = h.cupsPageSize[1] = float(h.cupsWidth) * 72 / 203;
             h.cupsImagingBBox[0] = h.cupsImagingBBox[1] = 0;
             h.cupsImagingBBox[2] = h.cupsImagingBBox[3] = h.cupsPageSize[0];
         },
         203},
        {"a page of no size",
         [](cups_page_header2_t& h) {
             h.cupsPageSize[0] = h.cupsPageSize[1] = 0;
             h.cupsImagingBBox[0] = h.cupsImagingBBox[1] = 0;
             h.cupsImagingBBox[2] = h.cupsImagingBBox[3] = 0.25f;
             h.cupsWidth = h.cupsHeight = h.cupsBytesPerLine = 1;
         },
         203},
        {"a page of negative size",
         [](cups_page_header2_t& h) {
             h.cupsPageSize[0] = -h.cupsPageSize[0];
             h.cupsPageSize[1] = -h.cupsPageSize[1];
         },
         203},
        {"an area of no width", [](cups_page_header2_t& h) { h.cupsImagingBBox[2] = h.cupsImagingBBox[0]; },
         203},
        {"an area of no height", [](cups_page_header2_t& h) { h.cupsImagingBBox[3] = h.cupsImagingBBox[1]; },
         203},
        {"an area wider than the page", [](cups_page_header2_t& h) { h.cupsImagingBBox[2] += 10; }, 203},
        {"rows shorter than their dots", [](cups_page_header2_t& h) { h.cupsBytesPerLine = 1; }, 203},
        {"rows padded past their dots", [](cups_page_header2_t& h) { h.cupsBytesPerLine += 1; }, 203},
    };
    // A file the writer could start its stream on: only the header may refuse it.
    QTemporaryDir dir;
    const platform::UniqueFd fd = new_stream_file(dir, "refused.ras");
    ASSERT_TRUE(fd);
    EXPECT_TRUE(RasterWriter(fd.get(), good, 203).ok());
    for (const auto& c : cases) {
        cups_page_header2_t h = good;
        c.spoil(h);
        EXPECT_FALSE(header_fits_label(header_facts(h), c.painted_dpi)) << c.what;
        EXPECT_FALSE(RasterWriter(fd.get(), h, c.painted_dpi).ok()) << c.what;
    }
}

// A stream with no page in it is no printed label.
TEST(RasterWriter, AStreamOfNoPageFails) {
    const cups_page_header2_t h = header_for(project_ppd("parumoka-raster-203.ppd"), "45x65mm");
    QTemporaryDir dir;
    const platform::UniqueFd fd = new_stream_file(dir, "empty.ras");
    ASSERT_TRUE(fd);
    RasterWriter writer(fd.get(), h, 203);
    ASSERT_TRUE(writer.ok());
    EXPECT_FALSE(writer.close());
}

// A colour is ink where its grey is darker than mid-grey, by the grey's own
// weights: orange is light (white on the label), sky blue dark.
TEST(RasterWriter, ColoursInkAsTheirGreyDoes) {
    const cups_page_header2_t h = header_for(project_ppd("parumoka-raster-203.ppd"), "40x28mm");
    const QColor colours[] = {
        QColor(255, 165, 0), QColor(0, 128, 255), QColor(255, 0, 0), QColor(0, 0, 255), QColor(90, 140, 60),
        QColor(160, 120, 230), QColor(127, 127, 127), QColor(128, 128, 128),
        // a step of one in a weight of red or blue crosses the threshold
        QColor(0, 176, 255), QColor(255, 81, 0), QColor(255, 80, 0), QColor(0, 177, 255)};
    const RasterWriter writer(-1, h, 203);
    QImage page = writer.blank_page();
    for (int i = 0; i < int(std::size(colours)); ++i) page.setPixelColor(8 * i, 0, colours[i]);
    const QByteArray rows = written_rows(h, 203, page);
    ASSERT_GE(rows.size(), qsizetype(std::size(colours)));
    for (int i = 0; i < int(std::size(colours)); ++i)
        EXPECT_EQ(bool(uchar(rows[i]) & 0x80), qGray(colours[i].rgb()) < 128)
            << colours[i].name().toStdString();
}

// A page whose dots were lost (memory ran out while it was painted or
// packed) is no page of the stream, and the stream is no printed label.
TEST(RasterWriter, APageOfLostDotsIsNoPrintedPage) {
    const cups_page_header2_t h = header_for(project_ppd("parumoka-raster-203.ppd"), "45x65mm");
    QTemporaryDir dir;
    const platform::UniqueFd fd = new_stream_file(dir, "lost.ras");
    ASSERT_TRUE(fd);
    RasterWriter writer(fd.get(), h, 203);
    ASSERT_TRUE(writer.ok());
    const QByteArray page = writer.pack_page(writer.blank_page());
    EXPECT_FALSE(writer.write_packed(QByteArray()));
    EXPECT_FALSE(writer.write_packed(page));  // every later page too
    EXPECT_FALSE(writer.close());
}

// A page goes to the spool in a few writes, not one a row: a label of a
// thousand rows and its copies would be thousands of system calls each.
TEST(RasterWriter, APageGoesOutInAFewWrites) {
    QTemporaryDir dir;
    for (const char* ppd : {"parumoka-raster-203.ppd", "parumoka-raster-300x600.ppd"}) {
        SCOPED_TRACE(ppd);
        const cups_page_header2_t h = header_for(project_ppd(ppd), "45x65mm");
        ASSERT_GT(h.cupsHeight, 500u);
        const platform::UniqueFd fd = new_stream_file(dir, ppd);
        ASSERT_TRUE(fd);
        RasterWriter writer(fd.get(), h, int(h.HWResolution[0]));
        ASSERT_TRUE(writer.ok());
        const QByteArray page = writer.pack_page(writer.blank_page());
        const qint64 before = thread_io_count("syscw");
        ASSERT_GE(before, 0);
        ASSERT_TRUE(writer.write_packed(page));
        EXPECT_LE(thread_io_count("syscw") - before, 4);
        EXPECT_TRUE(writer.close());
    }
}
