#include "platform/item_file.h"

#include "platform/cp932.h"

namespace platform {

ItemReader::ItemReader(const QString& decoded_text) : text_(decoded_text) {}

ItemReader ItemReader::from_cp932(const QByteArray& bytes) { return ItemReader(platform::from_cp932(bytes)); }

std::optional<QString> ItemReader::next() {
    const int n = text_.size();
    if (pos_ >= n && !after_comma_) return std::nullopt;
    after_comma_ = false;
    int start = pos_;
    while (pos_ < n && text_[pos_] != u',' && text_[pos_] != u'\r' && text_[pos_] != u'\n') ++pos_;
    QString item = text_.mid(start, pos_ - start);
    if (pos_ < n) {
        if (text_[pos_] == u',') {
            ++pos_;
            // A comma at the end of the text still leaves one (empty) item after it.
            if (pos_ >= n) after_comma_ = true;
        } else if (text_[pos_] == u'\r') {
            ++pos_;
            if (pos_ < n && text_[pos_] == u'\n') ++pos_;
        } else {
            ++pos_;
        }
    }
    int b = 0, e = item.size();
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
    QList<QByteArray> lines;
    int start = 0;
    const int n = bytes.size();
    int i = 0;
    while (i < n) {
        char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.append(bytes.mid(start, i - start));
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < n) lines.append(bytes.mid(start));
    return lines;
}

}  // namespace platform
