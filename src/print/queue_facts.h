#pragma once

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>
#include <utility>
#include <vector>

#include "print/paper_catalog.h"

namespace print {

// A queue's options, name and value, in the order lpoptions keeps them.
using QueueOptions = std::vector<std::pair<QByteArray, QByteArray>>;

// What a driver says of its custom sizes (a PPD's CustomPageSize with
// MaxMediaWidth/MaxMediaHeight, or the scheduler's custom_min_/custom_max_ media).
struct CustomSizeLimits {
    bool taken = true;  // false: the driver feeds only the sizes it lists
    QSizeF min_mm;      // empty when the driver gives none
    QSizeF max_mm;      // empty when the driver gives none: kLargestCustomStockMm then
};

// What a queue's driver says, read once from its driver file (PPD). A queue
// with no driver file at all (driverless) has only its custom sizes here,
// which it lists among its media instead.
struct DriverFacts {
    bool read = false;        // a driver file was had and loaded
    QString unavailable;      // why the driver file could not be had; empty when it was
    QString unreadable;       // why it could not be read; empty when it was
    int unreadable_line = 0;  // the line its reader stopped at
    // What the file says that the queue's IPP attributes may not: the
    // resolution (a queue may leave printer-resolution out) and the default
    // page size (a custom one, as `lpadmin -o PageSize=Custom.45x65mm` sets it,
    // has no IPP media keyword: the scheduler calls it "unknown").
    std::pair<int, int> dpi{0, 0};
    QString default_page_size;
    CustomSizeLimits custom;
    // The driver's own names for its sizes ("w288h360"), which a user's
    // `lpoptions -o PageSize=` or `media=` gives and the scheduler lists by
    // their IPP names only.
    QList<std::pair<QString, QSizeF>> sizes;
    bool takes_raster = false;  // its filters start from CUPS raster
};

// What a queue is, learned once from the scheduler and its driver file: no
// print run asks any of it again, and every verdict on a stock, a page or a
// driver's header is judged from these values alone.
struct QueueFacts {
    QString name;
    std::pair<int, int> resolution{0, 0};  // the head's, each axis
    QList<PaperCatalog::Medium> media;     // as the queue lists them
    QString own_default;                   // the queue's default paper, "" when it has none
    DriverFacts driver;
};

// What a driver's page header says of the page, as CUPS' raster header gives
// it (its names after each figure).
struct HeaderFacts {
    unsigned resolution[2] = {0, 0};      // HWResolution: dots an inch on each axis
    unsigned bits_per_color = 0;          // cupsBitsPerColor
    unsigned bits_per_pixel = 0;          // cupsBitsPerPixel
    float page_size[2] = {0, 0};          // cupsPageSize: points
    float imaging_box[4] = {0, 0, 0, 0};  // cupsImagingBBox: left, bottom, right, top in points
    unsigned width = 0;                   // cupsWidth: the raster's dots a row
    unsigned height = 0;                  // cupsHeight: its rows
    unsigned bytes_per_line = 0;          // cupsBytesPerLine
};

}  // namespace print
