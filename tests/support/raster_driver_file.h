#pragma once

#include <cups/ppd.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <memory>

#include "print/raster_writer.h"

// The raster driver of a PPD file, read as a queue reads the driver file the
// scheduler hands it over (print/cups_queue.cpp): opened by its descriptor.
inline std::unique_ptr<print::RasterDriver> raster_driver_of(const QString& ppd_file) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    QFile file(ppd_file);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    // The PPD reader closes the descriptor it is given.
    const int fd = ::dup(file.handle());
    return print::RasterDriver::adopt(print::OwnedPpd(fd >= 0 ? ppdOpenFd(fd) : nullptr));
#pragma GCC diagnostic pop
}
