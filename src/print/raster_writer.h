#pragma once

#include <cups/cups.h>
#include <cups/raster.h>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "print/cups_owned.h"
#include "print/queue_facts.h"

namespace print {

// A label printer's driver that takes CUPS raster gets the dots the program
// painted itself, not a PDF that a rasteriser turns back into dots.

// A queue's raster driver, from its PPD, read once and asked for a header per job.
class RasterDriver {
  public:
    // The driver of a PPD read, which it keeps; nothing when there is no PPD or
    // its driver does not take raster (no *cupsFilter or *cupsFilter2 from
    // application/vnd.cups-raster).
    static std::unique_ptr<RasterDriver> adopt(OwnedPpd ppd);
    RasterDriver(const RasterDriver&) = delete;
    RasterDriver& operator=(const RasterDriver&) = delete;
    // The page header the driver expects for a job with these options: page
    // size, resolution, colour space and bits, bytes per line and the driver's
    // own settings (darkness, media tracking, ...), as the PPD's defaults and
    // the options mark them. Nothing when the PPD gives no header for them.
    std::optional<cups_page_header2_t> page_header(int num_options, cups_option_t* options);

  private:
    explicit RasterDriver(OwnedPpd ppd) : ppd_(std::move(ppd)) {}
    OwnedPpd ppd_;
};

// A driver takes CUPS raster when its PPD's filter lines (the values of its
// *cupsFilter2 and *cupsFilter lines) say so.
bool filters_take_raster(const QList<QByteArray>& filter2, const QList<QByteArray>& filter);

// The figures of a header its verdict is judged by (header_fits_label).
HeaderFacts header_facts(const cups_page_header2_t& header);
// The writer can fill the header's layout: one colour, or chunky 8-bit colour
// (not more colours in planes or bands, which go as a PDF).
bool writer_fills(const cups_page_header2_t& header);

// The raster's dots per painted dot on each axis (2 down a 300 x 600 head
// painted at 300), and the painted dots the raster's first dot lies in from
// the page's top-left corner (the imageable area's margin).
struct RasterGeometry {
    int dots_x = 1;
    int dots_y = 1;
    int margin_left = 0;
    int margin_top = 0;
    // Painted dots the whole page needs so the raster is covered.
    int painted_width = 0;
    int painted_height = 0;
};
RasterGeometry raster_geometry(const cups_page_header2_t& header, int painted_dpi);

// A CUPS raster stream on an open file: a header and the page's dots for
// every page. A page is painted in black on white at the painted resolution;
// a dot is black where the painted pixel is darker than mid-grey.
class RasterWriter {
  public:
    // fd stays the caller's; false from ok() when the stream could not start
    // or the header is none the writer fills for a label.
    RasterWriter(int fd, const cups_page_header2_t& header, int painted_dpi);
    RasterWriter(const RasterWriter&) = delete;
    RasterWriter& operator=(const RasterWriter&) = delete;

    bool ok() const { return raster_ != nullptr && !failed_; }
    // A white page to paint on, the geometry's painted_width x painted_height.
    QImage blank_page() const;
    // A page's dots in the stream's layout (a row for each painted row, a few
    // kilobytes a label), and later the stream's page of them, as often as it
    // is wanted; false (and every later call too) when a write failed.
    QByteArray pack_page(const QImage& page) const;
    bool write_packed(const QByteArray& rows);
    // Ends the stream; false when any write failed or no page was written.
    bool close();
    // What the stream comes to on the file, written uncompressed: a file of
    // another size was cut short.
    qint64 stream_bytes() const { return bytes_; }

  private:
    // At most this much of a page goes to the file in one write.
    static constexpr qsizetype kMostWrite = 16 * 1024 * 1024;

    OwnedRaster raster_;
    cups_page_header2_t header_;
    RasterGeometry geometry_;
    bool failed_ = false;
    qint64 bytes_ = 0;
    int pages_ = 0;
};

}  // namespace print
