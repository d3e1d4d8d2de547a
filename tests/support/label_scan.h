#pragma once

#include <QString>
#include <QStringList>

// Printed labels are checked the way a shop would: the PDF a queue produced is
// turned into pixels at the printer's resolution and a scanner reads the bars.

// Runs a tool to its end; its standard output, trimmed.
QString run_tool(const QString& program, const QStringList& args, int* exit_code = nullptr);
// pdftoppm and zbarimg are both there.
bool scan_tools_present();
// The PDF's pages as PNGs "<folder>/<name>-N.png" at dpi (older ones of that name removed).
QStringList rasterise_pdf(const QString& pdf, int dpi, const QString& folder, const QString& name);
// What zbarimg reads in a picture ("" when it finds no symbol).
QString scan_barcode(const QString& png, int* exit_code = nullptr);
