/*
 * Turns printed output into images and barcode text. PDFs are rasterised by pdftoppm, CUPS raster
 * files are decoded page by page into black-and-white images, and zbarimg reads the bars from the
 * resulting PNGs. Both PNG writers first delete older files matching "<name>-*.png", so a listing
 * holds only this run's pages.
 */
#include "support/label_scan.h"

#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "support/patience.h"

namespace {

// Decides whether pixel x carries ink. For 1-bit rows it tests x's bit counted from the high end.
// For deeper rows it tests the first byte of the pixel against 128; at 24 bits per pixel, x 2
// starts at byte 6.
bool ink(const cups_page_header2_t& h, const unsigned char* line, unsigned x) {
    bool set;
    if (h.cupsBitsPerColor == 1)
        set = line[x / 8] & (0x80 >> (x % 8));
    else
        set = line[x * h.cupsBitsPerPixel / 8] >= 128;
    // Black and CMYK-like spaces count ink; white and gray spaces count light.
    const bool additive = h.cupsColorSpace == CUPS_CSPACE_W || h.cupsColorSpace == CUPS_CSPACE_SW ||
                          h.cupsColorSpace == CUPS_CSPACE_RGB || h.cupsColorSpace == CUPS_CSPACE_SRGB;
    // In the white, gray and RGB spaces a high value is light, so an 8-bit white-space value of 30
    // counts as ink.
    return additive ? !set : set;
}

void remove_pngs(const QDir& dir, const QString& name) {
    for (const QString& old : dir.entryList({name + "-*.png"})) QFile::remove(dir.filePath(old));
}

}  // namespace

QString run_tool(const QString& program, const QStringList& args, int* exit_code) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(kPatienceMs);
    if (exit_code) *exit_code = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

bool scan_tools_present() {
    return !QStandardPaths::findExecutable("pdftoppm").isEmpty() &&
           !QStandardPaths::findExecutable("zbarimg").isEmpty();
}

QStringList rasterise_pdf(const QString& pdf, int dpi, const QString& folder, const QString& name) {
    QDir dir(folder);
    remove_pngs(dir, name);
    run_tool("pdftoppm", {"-r", QString::number(dpi), "-png", pdf, dir.filePath(name)});
    QStringList pages;
    // Collects whatever "<name>-*.png" files pdftoppm wrote, sorted by file name.
    for (const QString& png : dir.entryList({name + "-*.png"}, QDir::Files, QDir::Name))
        pages << dir.filePath(png);
    return pages;
}

QString scan_barcode(const QString& png, int* exit_code) {
    return run_tool("zbarimg", {"--nodbus", "-q", "--raw", png}, exit_code);
}

QList<RasterPage> read_raster(const QString& file) {
    QList<RasterPage> pages;
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    if (fd < 0) return pages;
    if (cups_raster_t* r = cupsRasterOpen(fd, CUPS_RASTER_READ)) {
        cups_page_header2_t h;
        while (cupsRasterReadHeader2(r, &h)) {
            RasterPage page;
            page.dpi_x = static_cast<int>(h.HWResolution[0]);
            page.dpi_y = static_cast<int>(h.HWResolution[1]);
            page.image = QImage(static_cast<int>(h.cupsWidth), static_cast<int>(h.cupsHeight),
                                QImage::Format_Grayscale8);
            QByteArray line(static_cast<qsizetype>(h.cupsBytesPerLine), '\0');
            auto* bytes = reinterpret_cast<unsigned char*>(line.data());
            bool complete = true;
            // A short read stops the page. That page is dropped and no later page is read, so only
            // the whole pages before it are returned.
            for (unsigned y = 0; y < h.cupsHeight && complete; ++y) {
                complete = cupsRasterReadPixels(r, bytes, h.cupsBytesPerLine) == h.cupsBytesPerLine;
                uchar* out = page.image.scanLine(static_cast<int>(y));
                // Each dot becomes 0 for ink and 255 for paper.
                for (unsigned x = 0; x < h.cupsWidth; ++x) out[x] = ink(h, bytes, x) ? 0 : 255;
            }
            if (!complete) break;
            pages.append(page);
        }
        cupsRasterClose(r);
    }
    ::close(fd);
    return pages;
}

QStringList raster_to_png(const QString& file, const QString& folder, const QString& name) {
    QDir dir(folder);
    remove_pngs(dir, name);
    QStringList pngs;
    const QList<RasterPage> pages = read_raster(file);
    for (int i = 0; i < pages.size(); ++i) {
        const QString png = dir.filePath(QStringLiteral("%1-%2.png").arg(name).arg(i + 1));
        if (pages[i].image.save(png)) pngs << png;
    }
    return pngs;
}
