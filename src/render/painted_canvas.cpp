#include "render/painted_canvas.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <cmath>

#include "platform/picture_file.h"
#include "platform/twips.h"

namespace render {

namespace {

// Qt resolves point sizes against the device's logical dpi; the canvases think
// in device pixels, so convert back.
void set_pixel_size(QFont& font, double pixels, const QPaintDevice* device) {
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : platform::kPointsPerInch;
    font.setPointSizeF(platform::points_from_pixels(std::max(pixels, 0.1), dpi));
}

int dot(double units, double units_per_dot) { return static_cast<int>(std::floor(units / units_per_dot)); }

}  // namespace

void PaintedCanvas::set_font(const QString& face, int points, bool bold, bool italic, bool underline) {
    font_ = QFont(face);
    font_.setBold(bold);
    font_.setItalic(italic);
    font_.setUnderline(underline);
    // Label text is placed character by character; kerning or hinting shifts would show.
    font_.setKerning(false);
    font_.setHintingPreference(QFont::PreferNoHinting);
    points_ = points;
}

PaintedCanvas::TextPen PaintedCanvas::begin_text() {
    TextPen pen;
    pen.painter = begin_painting();
    if (!pen.painter) return pen;
    pen.font = font_;
    // The label faces have no bold of their own. A font engine's fake bold
    // widens each glyph by a fraction of a dot, which the printer's dots round
    // away for many glyphs; a printer driver draws the glyph again a whole dot on.
    if (font_.bold() && bold_by_dots() > 0) {
        pen.font.setBold(false);
        pen.second_dx = bold_by_dots();
    }
    set_pixel_size(pen.font, font_pixels(points_), pen.painter->device());
    pen.painter->setFont(pen.font);
    pen.painter->setPen(Qt::black);
    pen.painter->setBackground(Qt::white);
    pen.painter->setBackgroundMode(transparent_ ? Qt::TransparentMode : Qt::OpaqueMode);
    pen.ascent = QFontMetricsF(pen.font, pen.painter->device()).ascent();
    return pen;
}

void PaintedCanvas::end_text(const TextPen& pen) { end_painting(pen.painter); }

bool PaintedCanvas::draw_text(double x, double y, const QString& text) {
    const TextPen pen = begin_text();
    if (!pen.painter) return false;
    const QPointF at(x / units_per_dot_x(), y / units_per_dot_y() + pen.ascent);
    pen.painter->drawText(at, text);
    if (pen.second_dx) {
        // An opaque cell is filled once; the second drawing must not wipe the first.
        pen.painter->setBackgroundMode(Qt::TransparentMode);
        pen.painter->drawText(at + QPointF(pen.second_dx, 0), text);
    }
    end_text(pen);
    return true;
}

void PaintedCanvas::draw_text_row(const std::vector<PlacedText>& row) {
    // An underline or an opaque cell is drawn per character, as draw_text
    // draws it; a run would join the underline across the gaps of the pitch.
    if (row.empty()) return;
    if (font_.underline() || !transparent_) {
        LabelCanvas::draw_text_row(row);
        return;
    }
    const TextPen pen = begin_text();
    QPainter* p = pen.painter;
    if (!p) return;
    // One glyph run with the row's own positions instead of a text layout per
    // character: the same glyphs at the same origins. The font as the device
    // resolves it, at the device's pixel size.
    const QRawFont raw = QRawFont::fromFont(QFont(pen.font, p->device()));
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(qsizetype(row.size()) * 2);
    positions.reserve(qsizetype(row.size()) * 2);
    for (const PlacedText& t : row) {
        const QPointF at(t.x / units_per_dot_x(), t.y / units_per_dot_y() + pen.ascent);
        const QList<quint32> g = raw.isValid() ? raw.glyphIndexesForString(t.text) : QList<quint32>();
        if (g.size() == 1 && g.front() != 0) {
            glyphs.append(g.front());
            positions.append(at);
            if (pen.second_dx) {
                glyphs.append(g.front());
                positions.append(at + QPointF(pen.second_dx, 0));
            }
        } else {
            // Not in the font itself: Qt's fallback fonts have it.
            p->drawText(at, t.text);
            if (pen.second_dx) p->drawText(at + QPointF(pen.second_dx, 0), t.text);
        }
    }
    if (!glyphs.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        p->drawGlyphRun(QPointF(0, 0), run);
    }
    end_text(pen);
}

void PaintedCanvas::draw_line(double x1, double y1, double x2, double y2, int width) {
    QPainter* p = begin_painting();
    if (!p) return;
    p->setRenderHint(QPainter::Antialiasing, false);
    QPen pen(Qt::black);
    pen.setWidth(std::max(width, 1));
    pen.setCapStyle(Qt::SquareCap);
    p->setPen(pen);
    const double sx = units_per_dot_x();
    const double sy = units_per_dot_y();
    // Through the middle of the dots the end points fall on, so a 1-dot line stays 1 dot.
    p->drawLine(QPointF(dot(x1, sx) + 0.5, dot(y1, sy) + 0.5), QPointF(dot(x2, sx) + 0.5, dot(y2, sy) + 0.5));
    end_painting(p);
}

void PaintedCanvas::fill_box(double x1, double y1, double x2, double y2) {
    QPainter* p = begin_painting();
    if (!p) return;
    const double sx = units_per_dot_x();
    const double sy = units_per_dot_y();
    const int left = dot(std::min(x1, x2), sx);
    const int right = dot(std::max(x1, x2), sx);
    const int top = dot(std::min(y1, y2), sy);
    const int bottom = dot(std::max(y1, y2), sy);
    p->setRenderHint(QPainter::Antialiasing, false);
    p->fillRect(QRect(left, top, right - left + 1, bottom - top + 1), Qt::black);
    end_painting(p);
}

bool PaintedCanvas::draw_picture(const QString& file, double x, double y, double width, double height) {
    const QImage picture = platform::read_picture(file);
    if (picture.isNull()) return false;
    QPainter* p = begin_painting();
    if (!p) return false;
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    const double sx = units_per_dot_x();
    const double sy = units_per_dot_y();
    const QRectF target(x / sx, y / sy, width / sx, height / sy);
    if (screens_pictures()) {
        // Scaled to the dots it covers, then diffused onto black and white:
        // a grey left to the dots' threshold would come out as black or white blocks.
        const QRect dots(QPoint(int(std::lround(target.left())), int(std::lround(target.top()))),
                         QPoint(int(std::lround(target.right())) - 1, int(std::lround(target.bottom())) - 1));
        if (dots.isEmpty()) {
            end_painting(p);
            return true;
        }
        const QImage scaled = picture.convertToFormat(QImage::Format_RGB32)
                                  .scaled(dots.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        p->drawImage(dots.topLeft(),
                     scaled.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::DiffuseDither));
    } else {
        p->drawImage(target, picture);
    }
    end_painting(p);
    return true;
}

QFont PaintedCanvas::rotated_font(const QString& face, int height_dots, bool bold,
                                  const QPaintDevice* device) const {
    QFont f(face);
    f.setKerning(false);
    f.setWeight(bold && bold_by_dots() == 0 ? QFont::Black : QFont::Normal);
    // The height asked for is the whole cell, ascent and descent together.
    set_pixel_size(f, height_dots, device);
    const QFontMetricsF m(f, device);
    const double cell = m.ascent() + m.descent();
    if (cell > 0) set_pixel_size(f, height_dots * height_dots / cell, device);
    return f;
}

// Emboldened as upright text is (begin_text), along the turned text's own line;
// each character then takes that much more room, as a printer's emboldened
// face advances a dot further.
double PaintedCanvas::rotated_advance(const QFontMetricsF& metrics, QChar c, bool bold) const {
    return metrics.horizontalAdvance(c) + (bold ? bold_by_dots() : 0);
}

double PaintedCanvas::rotated_text_advance(const QString& text, const QString& face, int height_dots,
                                           bool bold) {
    QPainter* p = begin_painting();
    if (!p) return 0;
    const QFontMetricsF metrics(rotated_font(face, height_dots, bold, p->device()), p->device());
    double advance = 0;
    for (QChar c : text) advance += rotated_advance(metrics, c, bold);
    end_painting(p);
    return advance * units_per_dot_y();
}

void PaintedCanvas::draw_rotated_text(double x, double y, const QString& text, const QString& face,
                                      int height_dots, bool bold) {
    QPainter* p = begin_painting();
    if (!p) return;
    const QFont f = rotated_font(face, height_dots, bold, p->device());
    const QFontMetricsF metrics(f, p->device());
    const int second_dx = bold ? bold_by_dots() : 0;
    p->save();
    p->setFont(f);
    p->setPen(Qt::black);
    p->setBackgroundMode(Qt::TransparentMode);
    p->translate(x / units_per_dot_x(), y / units_per_dot_y());
    p->rotate(-90);
    if (second_dx == 0) {
        p->drawText(QPointF(0, metrics.ascent()), text);
    } else {
        double at = 0;
        for (QChar c : text) {
            p->drawText(QPointF(at, metrics.ascent()), QString(c));
            p->drawText(QPointF(at + second_dx, metrics.ascent()), QString(c));
            at += rotated_advance(metrics, c, true);
        }
    }
    p->restore();
    end_painting(p);
}

}  // namespace render
