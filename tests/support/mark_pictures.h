#pragma once

#include <QImage>
#include <QPainter>

#include "support/temp_dir.h"

// Small recycle-mark pictures in the folder: a ring for plastic, a square for paper.
inline void write_mark_pictures(const WorkingFolder& folder) {
    QImage pura(70, 62, QImage::Format_RGB32);
    pura.fill(Qt::white);
    QPainter p(&pura);
    p.setPen(QPen(Qt::black, 6));
    p.drawEllipse(8, 6, 54, 50);
    p.end();
    pura.save(folder.path("pura.bmp"), "BMP");
    QImage kami(70, 70, QImage::Format_RGB32);
    kami.fill(Qt::white);
    QPainter k(&kami);
    k.setPen(QPen(Qt::black, 6));
    k.drawRect(8, 8, 54, 54);
    k.end();
    kami.save(folder.path("kami.bmp"), "BMP");
}
