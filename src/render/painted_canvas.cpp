#include "render/painted_canvas.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <cmath>

#include "platform/files.h"

namespace render {

namespace {

// Qt resolves point sizes against the device's logical dpi; the canvases think
// in device pixels, so convert back.
void set_pixel_size(QFont& font, double pixels, const QPaintDevice* device) {
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 72.0;
    font.setPointSizeF(std::max(pixels, 0.1) * 72.0 / dpi);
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

QFont PaintedCanvas::device_font() const { return font_; }

QPainter* PaintedCanvas::begin_text(double* ascent, QFont* font) {
    QPainter* p = begin_painting();
    if (!p) return nullptr;
    *font = device_font();
    set_pixel_size(*font, font_pixels(points_), p->device());
    p->setFont(*font);
    p->setPen(Qt::black);
    p->setBackground(Qt::white);
    p->setBackgroundMode(transparent_ ? Qt::TransparentMode : Qt::OpaqueMode);
    *ascent = QFontMetricsF(*font, p->device()).ascent();
    return p;
}

bool PaintedCanvas::draw_text(double x, double y, const QString& text) {
    double ascent = 0;
    QFont f;
    QPainter* p = begin_text(&ascent, &f);
    if (!p) return false;
    p->drawText(QPointF(x / units_per_dot_x(), y / units_per_dot_y() + ascent), text);
    end_painting(p);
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
    double ascent = 0;
    QFont f;
    QPainter* p = begin_text(&ascent, &f);
    if (!p) return;
    // One glyph run with the row's own positions instead of a text layout per
    // character: the same glyphs at the same origins. The font as the device
    // resolves it, at the device's pixel size.
    const QRawFont raw = QRawFont::fromFont(QFont(f, p->device()));
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(qsizetype(row.size()));
    positions.reserve(qsizetype(row.size()));
    for (const PlacedText& t : row) {
        const QPointF at(t.x / units_per_dot_x(), t.y / units_per_dot_y() + ascent);
        const QList<quint32> g = raw.isValid() ? raw.glyphIndexesForString(t.text) : QList<quint32>();
        if (g.size() == 1 && g.front() != 0) {
            glyphs.append(g.front());
            positions.append(at);
        } else {
            // Not in the font itself: Qt's fallback fonts have it.
            p->drawText(at, t.text);
        }
    }
    if (!glyphs.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        p->drawGlyphRun(QPointF(0, 0), run);
    }
    end_painting(p);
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
    p->drawImage(QRectF(x / sx, y / sy, width / sx, height / sy), picture);
    end_painting(p);
    return true;
}

void PaintedCanvas::draw_rotated_text(double x, double y, const QString& text, const QString& face,
                                      int height_dots, bool bold) {
    QPainter* p = begin_painting();
    if (!p) return;
    QFont f(face);
    f.setKerning(false);
    f.setWeight(bold ? QFont::Black : QFont::Normal);
    // The height asked for is the whole cell, ascent and descent together.
    set_pixel_size(f, height_dots, p->device());
    {
        const QFontMetricsF m(f, p->device());
        const double cell = m.ascent() + m.descent();
        if (cell > 0) set_pixel_size(f, height_dots * height_dots / cell, p->device());
    }
    const QFontMetricsF metrics(f, p->device());
    p->save();
    p->setFont(f);
    p->setPen(Qt::black);
    p->setBackgroundMode(Qt::TransparentMode);
    p->translate(x / units_per_dot_x(), y / units_per_dot_y());
    p->rotate(-90);
    p->drawText(QPointF(0, metrics.ascent()), text);
    p->restore();
    end_painting(p);
}

}  // namespace render
