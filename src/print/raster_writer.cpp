#include "print/raster_writer.h"

#include <cups/ppd.h>

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/twips.h"
#include "print/stock_rules.h"

// The PPD interface is deprecated in favour of IPP Everywhere, but a label
// driver's page header is only ever described by its PPD.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace print {
namespace {

constexpr const char* kRaster = "application/vnd.cups-raster";

bool from_raster(const char* filter) {
    if (!filter) return false;
    while (*filter == ' ' || *filter == '\t') ++filter;
    const size_t n = std::strlen(kRaster);
    return std::strncmp(filter, kRaster, n) == 0 && (filter[n] == ' ' || filter[n] == '\t');
}

// The dot values the stream's layout gives black and white, byte by byte for
// one pixel (at most four bytes: one colour or CMYK at 8 bits), or for 1, 2
// and 4 bits the value of one pixel.
struct Inks {
    int bytes_per_pixel = 0;  // 0: less than a byte a pixel
    unsigned char black[4] = {};
    unsigned char white[4] = {};
    unsigned bits_black = 0;
    unsigned bits_white = 0;
};

std::optional<Inks> inks_of(const cups_page_header2_t& h) {
    Inks inks;
    const unsigned bits = h.cupsBitsPerColor;
    const bool one_colour = h.cupsColorSpace == CUPS_CSPACE_K || h.cupsColorSpace == CUPS_CSPACE_W ||
                            h.cupsColorSpace == CUPS_CSPACE_SW;
    if (one_colour) {
        if (bits != 1 && bits != 2 && bits != 4 && bits != 8) return std::nullopt;
        if (h.cupsBitsPerPixel != bits) return std::nullopt;
        const unsigned full = (1u << bits) - 1;
        const bool ink_is_set = h.cupsColorSpace == CUPS_CSPACE_K;
        inks.bits_black = ink_is_set ? full : 0;
        inks.bits_white = ink_is_set ? 0 : full;
        if (bits == 8) {
            inks.bytes_per_pixel = 1;
            inks.black[0] = static_cast<unsigned char>(inks.bits_black);
            inks.white[0] = static_cast<unsigned char>(inks.bits_white);
        }
        return inks;
    }
    // A colour driver given chunky 8-bit pixels.
    if (bits != 8 || h.cupsColorOrder != CUPS_ORDER_CHUNKED) return std::nullopt;
    switch (h.cupsColorSpace) {
        case CUPS_CSPACE_RGB:
        case CUPS_CSPACE_SRGB:
        case CUPS_CSPACE_ADOBERGB:
            inks.bytes_per_pixel = 3;
            std::memset(inks.white, 255, 3);
            break;
        case CUPS_CSPACE_CMY:
            inks.bytes_per_pixel = 3;
            std::memset(inks.black, 255, 3);
            break;
        case CUPS_CSPACE_CMYK:
            inks.bytes_per_pixel = 4;
            inks.black[3] = 255;
            break;
        case CUPS_CSPACE_KCMY:
            inks.bytes_per_pixel = 4;
            inks.black[0] = 255;
            break;
        default:
            return std::nullopt;
    }
    if (h.cupsBitsPerPixel != 8u * static_cast<unsigned>(inks.bytes_per_pixel)) return std::nullopt;
    return inks;
}

}  // namespace

bool filters_take_raster(const QList<QByteArray>& filter2, const QList<QByteArray>& filter) {
    const auto any_from_raster = [](const QList<QByteArray>& lines) {
        return std::any_of(lines.begin(), lines.end(),
                           [](const QByteArray& l) { return from_raster(l.constData()); });
    };
    // The scheduler reads *cupsFilter2 lines when there are any, else *cupsFilter.
    return filter2.isEmpty() ? any_from_raster(filter) : any_from_raster(filter2);
}

namespace {

bool takes_raster(ppd_file_t* ppd) {
    QList<QByteArray> filter2;
    for (ppd_attr_t* a = ppdFindAttr(ppd, "cupsFilter2", nullptr); a;
         a = ppdFindNextAttr(ppd, "cupsFilter2", nullptr))
        filter2.append(QByteArray(a->value ? a->value : ""));
    QList<QByteArray> filter;
    for (int i = 0; i < ppd->num_filters; ++i) filter.append(QByteArray(ppd->filters[i]));
    return filters_take_raster(filter2, filter);
}

}  // namespace

std::unique_ptr<RasterDriver> RasterDriver::adopt(OwnedPpd ppd) {
    if (!ppd || !takes_raster(ppd.get())) return nullptr;
    return std::unique_ptr<RasterDriver>(new RasterDriver(std::move(ppd)));
}

std::optional<cups_page_header2_t> RasterDriver::page_header(int num_options, cups_option_t* options) {
    // Every job starts from the queue's own defaults (what lpadmin -o set).
    ppdMarkDefaults(ppd_.get());
    cupsMarkOptions(ppd_.get(), num_options, options);
    cups_page_header2_t header;
    std::memset(&header, 0, sizeof header);
    if (cupsRasterInterpretPPD(&header, ppd_.get(), num_options, options, nullptr) != 0) return std::nullopt;
    return header;
}

HeaderFacts header_facts(const cups_page_header2_t& h) {
    HeaderFacts f;
    std::copy(std::begin(h.HWResolution), std::end(h.HWResolution), f.resolution);
    f.bits_per_color = h.cupsBitsPerColor;
    f.bits_per_pixel = h.cupsBitsPerPixel;
    std::copy(std::begin(h.cupsPageSize), std::end(h.cupsPageSize), f.page_size);
    std::copy(std::begin(h.cupsImagingBBox), std::end(h.cupsImagingBBox), f.imaging_box);
    f.width = h.cupsWidth;
    f.height = h.cupsHeight;
    f.bytes_per_line = h.cupsBytesPerLine;
    return f;
}

bool writer_fills(const cups_page_header2_t& h) { return inks_of(h).has_value(); }

RasterGeometry raster_geometry(const cups_page_header2_t& h, int painted_dpi) {
    RasterGeometry g;
    if (painted_dpi <= 0) return g;
    g.dots_x = std::max(1, static_cast<int>(std::lround(double(h.HWResolution[0]) / painted_dpi)));
    g.dots_y = std::max(1, static_cast<int>(std::lround(double(h.HWResolution[1]) / painted_dpi)));
    // The raster holds the imageable area; its first dot is the area's top-left corner.
    const double pt = painted_dpi / platform::kPointsPerInch;
    g.margin_left = std::max(0, static_cast<int>(std::lround(h.cupsImagingBBox[0] * pt)));
    const double top = h.cupsPageSize[1] - h.cupsImagingBBox[3];
    g.margin_top = std::max(0, static_cast<int>(std::lround(top * pt)));
    g.painted_width =
        g.margin_left + static_cast<int>((h.cupsWidth + unsigned(g.dots_x) - 1) / unsigned(g.dots_x));
    g.painted_height =
        g.margin_top + static_cast<int>((h.cupsHeight + unsigned(g.dots_y) - 1) / unsigned(g.dots_y));
    return g;
}

RasterWriter::RasterWriter(int fd, const cups_page_header2_t& header, int painted_dpi) : header_(header) {
    if (!header_fits_label(header_facts(header_), painted_dpi) || !inks_of(header_)) return;
    geometry_ = raster_geometry(header_, painted_dpi);
    if (fd >= 0 && geometry_.painted_width > 0) raster_.reset(cupsRasterOpen(fd, CUPS_RASTER_WRITE));
    if (raster_) bytes_ = 4;  // the stream's sync word
}

// RGB32, not grey: Qt paints text onto a grey image by its generic path, at
// twice the time, and rounds the blends of overlapping glyphs (an emboldened
// face) a grey level away from RGB32's.
QImage RasterWriter::blank_page() const {
    QImage page(std::max(1, geometry_.painted_width), std::max(1, geometry_.painted_height),
                QImage::Format_RGB32);
    page.fill(Qt::white);
    return page;
}

namespace {

// A dot is black where the painted pixel is darker than mid-grey: qGray < 128,
// in qGray's own weights.
unsigned char is_dark(QRgb p) {
    return static_cast<unsigned char>(qRed(p) * 11 + qGreen(p) * 16 + qBlue(p) * 5 < 128 * 32);
}

// Most of a label is white: eight pixels at a time.
void dark_pixels(const QRgb* pixels, int count, unsigned char* out) {
    constexpr QRgb white = 0xffffffff;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        QRgb all = white;
        for (int k = 0; k < 8; ++k) all &= pixels[i + k];
        if (all == white)
            std::memset(out + i, 0, 8);
        else
            for (int k = i; k < i + 8; ++k) out[k] = is_dark(pixels[k]);
    }
    for (; i < count; ++i) out[i] = is_dark(pixels[i]);
}

// Eight dots (0 or 1 each) as one byte, the first dot in the high bit.
unsigned char byte_of(const unsigned char* dark) {
    unsigned byte = 0;
    for (int i = 0; i < 8; ++i) byte = byte << 1 | dark[i];
    return static_cast<unsigned char>(byte);
}

template <size_t N>
void fill_bytes(const Inks& inks, unsigned width, unsigned step, const unsigned char* dark,
                unsigned char* out) {
    for (unsigned x = 0; x < width; ++x, out += N)
        std::memcpy(out, dark[x / step] ? inks.black : inks.white, N);
}

// One row of the stream from the darkness of its painted pixels, `step` dots
// a pixel.
void pack_row(const cups_page_header2_t& header, const Inks& inks, unsigned step, const unsigned char* dark,
              unsigned char* out) {
    const unsigned width = header.cupsWidth;
    switch (inks.bytes_per_pixel) {
        case 1:
            return fill_bytes<1>(inks, width, step, dark, out);
        case 3:
            return fill_bytes<3>(inks, width, step, dark, out);
        case 4:
            return fill_bytes<4>(inks, width, step, dark, out);
        default:
            break;
    }
    const unsigned bits = header.cupsBitsPerColor;
    if (bits == 1 && step == 1) {
        // A label driver's own layout, a bit a dot: eight dots a byte.
        const unsigned char flip = inks.bits_black ? 0x00 : 0xff;
        const unsigned whole = width / 8;
        for (unsigned b = 0; b < whole; ++b, dark += 8) out[b] = byte_of(dark) ^ flip;
        if (const unsigned rest = width % 8) {
            unsigned char last[8] = {};
            std::memcpy(last, dark, rest);
            // Bits past the last dot stay 0, as in every other layout.
            out[whole] = static_cast<unsigned char>((byte_of(last) ^ flip) & (0xff00u >> rest));
        }
        return;
    }
    const unsigned per_byte = 8 / bits;
    std::memset(out, 0, header.cupsBytesPerLine);
    for (unsigned x = 0; x < width; ++x) {
        const unsigned value = dark[x / step] ? inks.bits_black : inks.bits_white;
        const unsigned shift = 8 - bits * (x % per_byte + 1);
        out[x / per_byte] |= static_cast<unsigned char>(value << shift);
    }
}

}  // namespace

QByteArray RasterWriter::pack_page(const QImage& painted) const {
    const std::optional<Inks> inks = inks_of(header_);
    if (!inks || geometry_.painted_width <= 0) return {};
    QImage page =
        painted.format() == QImage::Format_RGB32 ? painted : painted.convertToFormat(QImage::Format_RGB32);
    if (page.width() < geometry_.painted_width || page.height() < geometry_.painted_height) {
        // A smaller page is white beyond its edges.
        QImage whole = blank_page();
        for (int y = 0; y < page.height() && y < whole.height(); ++y)
            std::memcpy(whole.scanLine(y), page.constScanLine(y),
                        size_t(std::min(page.width(), whole.width())) * sizeof(QRgb));
        page = whole;
    }
    const int rows = geometry_.painted_height - geometry_.margin_top;
    const int columns = geometry_.painted_width - geometry_.margin_left;
    const qsizetype line = qsizetype(header_.cupsBytesPerLine);
    QByteArray packed(rows * line, Qt::Uninitialized);
    std::vector<unsigned char> dark(static_cast<size_t>(columns));
    for (int y = 0; y < rows; ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(page.constScanLine(geometry_.margin_top + y));
        dark_pixels(pixels + geometry_.margin_left, columns, dark.data());
        pack_row(header_, *inks, unsigned(geometry_.dots_x), dark.data(),
                 reinterpret_cast<unsigned char*>(packed.data() + y * line));
    }
    return packed;
}

bool RasterWriter::write_packed(const QByteArray& rows) {
    if (!ok()) return false;
    const unsigned line = header_.cupsBytesPerLine;
    const unsigned rows_per_dot = unsigned(geometry_.dots_y);
    if (rows.size() < qsizetype((header_.cupsHeight + rows_per_dot - 1) / rows_per_dot) * qsizetype(line)) {
        failed_ = true;
        return false;
    }
    if (cupsRasterWriteHeader2(raster_.get(), &header_) == 0) {
        failed_ = true;
        return false;
    }
    bytes_ += qint64(sizeof header_) + qint64(line) * header_.cupsHeight;
    // The stream is uncompressed (cupsRasterOpen's mode, whatever cupsCompression
    // the driver's header carries), and libcups writes whole rows of it as they
    // come: a label's page goes to the file in one write. Only a page beyond
    // kMostWrite (dots of a head far finer than the painted page) goes in parts.
    const unsigned rows_a_write = std::max(1u, unsigned(kMostWrite / line));
    std::vector<unsigned char> repeated;
    for (unsigned y = 0; y < header_.cupsHeight;) {
        const unsigned count = std::min(rows_a_write, header_.cupsHeight - y);
        const unsigned char* chunk;
        if (rows_per_dot == 1) {
            // libcups only reads the pixels of an uncompressed stream.
            chunk = reinterpret_cast<const unsigned char*>(rows.constData()) + qsizetype(y) * line;
        } else {
            // The rows of one painted dot are the same.
            repeated.resize(size_t(count) * line);
            for (unsigned i = 0; i < count; ++i)
                std::memcpy(repeated.data() + size_t(i) * line,
                            rows.constData() + qsizetype((y + i) / rows_per_dot) * qsizetype(line), line);
            chunk = repeated.data();
        }
        const unsigned bytes = count * line;
        if (cupsRasterWritePixels(raster_.get(), const_cast<unsigned char*>(chunk), bytes) != bytes) {
            failed_ = true;
            return false;
        }
        y += count;
    }
    ++pages_;
    return true;
}

bool RasterWriter::close() {
    if (!raster_) return false;
    raster_.reset();
    return !failed_ && pages_ > 0;
}

}  // namespace print
