#include "platform/item_file.h"

#include <algorithm>
#include <cstring>

#include "platform/cp932.h"

namespace platform {

ItemReader::ItemReader(const QString& decoded_text) : text_(decoded_text) {}

ItemReader ItemReader::from_cp932(const QByteArray& bytes) { return ItemReader(platform::from_cp932(bytes)); }

std::optional<QString> ItemReader::next() {
    // Read through a const view: a subscript of the text itself would copy it
    // whole first whenever the caller still holds the same text.
    const QString& text = text_;
    const qsizetype n = text.size();
    if (pos_ >= n && !after_comma_) return std::nullopt;
    after_comma_ = false;
    const qsizetype start = pos_;
    while (pos_ < n && text[pos_] != u',' && text[pos_] != u'\r' && text[pos_] != u'\n') ++pos_;
    QString item = text.mid(start, pos_ - start);
    if (pos_ < n) {
        if (text[pos_] == u',') {
            ++pos_;
            // A comma at the end of the text still leaves one (empty) item after it.
            if (pos_ >= n) after_comma_ = true;
        } else if (text[pos_] == u'\r') {
            ++pos_;
            if (pos_ < n && text[pos_] == u'\n') ++pos_;
        } else {
            ++pos_;
        }
    }
    qsizetype b = 0, e = item.size();
    while (b < e && item[b] == u' ') ++b;
    while (e > b && item[e - 1] == u' ') --e;
    return item.mid(b, e - b);
}

QByteArray line_writer(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines) {
        out += to_cp932(line);
        out += "\r\n";
    }
    return out;
}

QList<QByteArray> split_raw_lines(const QByteArray& bytes) {
    // A line ends at CR LF, a lone CR or a lone LF. The next CR and the next LF
    // are each searched for once and kept until passed, so a file of one kind of
    // line end is not searched again for the other on every line.
    QList<QByteArray> lines;
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    auto next = [end](const char* from, char c) {
        const void* at = std::memchr(from, c, size_t(end - from));
        return at ? static_cast<const char*>(at) : end;
    };
    const char* cr = next(p, '\r');
    const char* lf = next(p, '\n');
    while (p < end) {
        if (cr < p) cr = next(p, '\r');
        if (lf < p) lf = next(p, '\n');
        const char* eol = std::min(cr, lf);
        lines.append(QByteArray(p, eol - p));
        if (eol == end) break;
        p = eol + 1;
        if (*eol == '\r' && p < end && *p == '\n') ++p;
    }
    return lines;
}

}  // namespace platform
