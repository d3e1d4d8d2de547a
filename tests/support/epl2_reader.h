#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// What a thermal label printer speaking EPL2 would put on its labels, read
// from what CUPS' EPL2 label driver (rastertolabel for zebraep2.ppd) sends it:
//
//   N                      clear the image buffer
//   qWIDTH                 label width in dots
//   QLENGTH,GAP            label length in dots (the driver sends none: pass
//                          the page's length instead, or the last drawn row ends it)
//   GWx,y,BYTES,ROWS<LF>   BYTES*ROWS raw bytes, each row's leftmost dot in the
//                          high bit, a 0 bit is a burnt dot; then a line feed
//   PCOPIES                print the buffer
//
// The driver leaves blank rows out; they stay white here.
struct Epl2Label {
    QImage image;         // white paper, black dots; Format_Grayscale8
    int width_dots = 0;   // from q (0 when none came)
    int length_dots = 0;  // from Q (0 when none came)
    int copies = 0;       // from P
};

struct Epl2Output {
    QList<Epl2Label> labels;  // one per P command, in order
    QString error;            // why the stream could not be read to its end ("" when it could)
};

// page_rows: the label length in dots when the stream gives none.
Epl2Output read_epl2(const QByteArray& stream, int page_rows = 0);
Epl2Output read_epl2_file(const QString& file, int page_rows = 0);
// The labels of an EPL2 stream as PNGs "<folder>/<name>-N.png" (older ones of that
// name removed), for scan_barcode().
QStringList epl2_to_png(const QString& file, const QString& folder, const QString& name, int page_rows = 0);
