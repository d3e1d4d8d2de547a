#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// Printed labels are checked the way a shop would: the PDF a queue produced is
// turned into pixels at the printer's resolution, or the raster a raster queue
// produced is read dot for dot, and a scanner reads the bars.

// Runs a tool to its end; its standard output, trimmed.
QString run_tool(const QString& program, const QStringList& args, int* exit_code = nullptr);
// pdftoppm and zbarimg are both there.
bool scan_tools_present();
// The PDF's pages as PNGs "<folder>/<name>-N.png" at dpi (older ones of that name removed).
QStringList rasterise_pdf(const QString& pdf, int dpi, const QString& folder, const QString& name);
// What zbarimg reads in a picture ("" when it finds no symbol).
QString scan_barcode(const QString& png, int* exit_code = nullptr);

// One page of a CUPS raster: its dots as black and white pixels, and the
// resolution the scheduler rendered it at.
struct RasterPage {
    QImage image;
    int dpi_x = 0;
    int dpi_y = 0;
};
// Every page of a raster file; empty when it is not one.
QList<RasterPage> read_raster(const QString& file);
// The raster's pages as PNGs "<folder>/<name>-N.png" (older ones of that name removed).
QStringList raster_to_png(const QString& file, const QString& folder, const QString& name);
