/*
 * Turns an EPL2 byte stream into label images for tests. read_epl2 walks the stream a line at a
 * time and collects GW bitmap rows, the q width and the Q length into one Buffer; each P command
 * renders that buffer into a grayscale image carrying the label's settings. N empties the rows,
 * while width and length stay as last set. read_epl2_file feeds it a file's bytes, and epl2_to_png
 * saves each label as a numbered PNG. Unknown lines are skipped, and a malformed or truncated GW
 * stops the read with an error, keeping the labels rendered so far.
 */
#include "support/epl2_reader.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace {

struct Dot {
    int x;
    int y;
};

// The buffer the printer draws into: every burnt dot, kept until P renders it,
// since the label's width and length may come after the graphics.
struct Buffer {
    // Each GW row is kept as its own entry with its own y, so a command of ROWS rows adds ROWS
    // entries.
    QList<std::pair<Dot, QByteArray>> rows;  // leftmost dot, the row's bytes as sent
    int width = 0;
    int length = 0;
};

// Splits comma-separated arguments, and any part that is not an integer becomes -1. So "10,,3"
// gives [10, -1, 3], which GW's range checks then reject.
QList<int> numbers(const QByteArray& args) {
    QList<int> out;
    for (const QByteArray& part : args.split(',')) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        out << (ok ? n : -1);
    }
    return out;
}

QImage render(const Buffer& b, int page_rows) {
    int width = b.width;
    // Height comes from Q, or else from page_rows; only when neither is positive does it grow to
    // the lowest drawn row plus one.
    int height = b.length > 0 ? b.length : page_rows;
    for (const auto& [at, bytes] : b.rows) {
        // Width grows to fit each row: a 2-byte row at x 10 covers dots 10 to 25, so a q of 20 is
        // widened to 26.
        width = std::max(width, at.x + static_cast<int>(bytes.size()) * 8);
        if (b.length <= 0 && page_rows <= 0) height = std::max(height, at.y + 1);
    }
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_Grayscale8);
    image.fill(255);
    for (const auto& [at, bytes] : b.rows) {
        if (at.y < 0 || at.y >= image.height()) continue;
        uchar* line = image.scanLine(at.y);
        for (int i = 0; i < bytes.size(); ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            for (int bit = 0; bit < 8; ++bit) {
                const int x = at.x + i * 8 + bit;
                // Bits run leftmost from the high bit. A clear bit is a burnt dot and becomes
                // black (0), and dots that fall outside the image are dropped.
                if (x >= 0 && x < image.width() && !(byte & (0x80 >> bit))) line[x] = 0;
            }
        }
    }
    return image;
}

}  // namespace

Epl2Output read_epl2(const QByteArray& s, int page_rows) {
    Epl2Output out;
    Buffer buffer;
    qsizetype at = 0;
    while (at < s.size()) {
        qsizetype end = s.indexOf('\n', at);
        if (end < 0) end = s.size();
        QByteArray line = s.mid(at, end - at);
        if (line.endsWith('\r')) line.chop(1);
        at = end + 1;
        if (line.isEmpty()) continue;
        if (line == "N") {
            buffer.rows.clear();
        } else if (line.startsWith("GW")) {
            const QList<int> n = numbers(line.mid(2));
            if (n.size() != 4 || n[0] < 0 || n[1] < 0 || n[2] <= 0 || n[3] <= 0) {
                out.error = QStringLiteral("bad GW command: ") + QString::fromLatin1(line);
                return out;
            }
            // GW10,5,2,3 needs 2*3 = 6 data bytes, which become rows at y 5, 6 and 7, each 2 bytes
            // wide.
            const qsizetype bytes = qsizetype(n[2]) * n[3];
            // The data starts right after the command's line feed, so `at` is there now.
            if (at + bytes > s.size()) {
                out.error = QStringLiteral("GW data cut short: ") + QString::fromLatin1(line);
                return out;
            }
            for (int r = 0; r < n[3]; ++r)
                buffer.rows.append({Dot{n[0], n[1] + r}, s.mid(at + qsizetype(r) * n[2], n[2])});
            at += bytes;
            // Steps over the line feed that closes the data, so the next command is read from the
            // start of its own line.
            if (at < s.size() && s[at] == '\n') ++at;
        } else if (line[0] == 'q') {
            buffer.width = numbers(line.mid(1)).value(0);
        } else if (line[0] == 'Q') {
            buffer.length = numbers(line.mid(1)).value(0);
        } else if (line[0] == 'P') {
            Epl2Label label;
            label.width_dots = buffer.width;
            label.length_dots = buffer.length;
            // P does not clear the buffer, so a later P without an N between prints the same rows
            // again.
            label.copies = numbers(line.mid(1)).value(0);
            label.image = render(buffer, page_rows);
            out.labels.append(label);
        }
        // Darkness, speed and the other settings draw nothing.
    }
    return out;
}

Epl2Output read_epl2_file(const QString& file, int page_rows) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        Epl2Output out;
        out.error = QStringLiteral("cannot open ") + file;
        return out;
    }
    return read_epl2(f.readAll(), page_rows);
}

QStringList epl2_to_png(const QString& file, const QString& folder, const QString& name, int page_rows) {
    QDir dir(folder);
    for (const QString& old : dir.entryList({name + "-*.png"})) QFile::remove(dir.filePath(old));
    QStringList pngs;
    const Epl2Output out = read_epl2_file(file, page_rows);
    for (int i = 0; i < out.labels.size(); ++i) {
        const QString png = dir.filePath(QStringLiteral("%1-%2.png").arg(name).arg(i + 1));
        if (out.labels[i].image.save(png)) pngs << png;
    }
    return pngs;
}
