#include "compose/row_breaker.h"

#include "platform/cp932.h"

namespace compose {
namespace {

// An underline tag is taken whole, so no row ends inside one and prints half of
// it as text; its bytes still count towards the row, as the widths users type
// their texts to were counted.
platform::SjisChar row_unit_at(const QString& text, int pos) {
    const QStringView rest = QStringView(text).mid(pos);
    if (rest.startsWith(u"<u>")) return {3, 3};
    if (rest.startsWith(u"</u>")) return {4, 4};
    return platform::sjis_char_at(text, pos);
}

}  // namespace

RowBreaker::RowBreaker(QString text, int full_at) : text_(std::move(text)), full_at_(full_at) {}

QString RowBreaker::next_row() {
    const int start = pos_;
    int bytes = 0;
    while (pos_ < text_.size() && bytes < full_at_) {
        const platform::SjisChar c = row_unit_at(text_, pos_);
        pos_ += c.units;
        bytes += c.bytes;
    }
    if (bytes == full_at_ && pos_ < text_.size()) {
        const platform::SjisChar c = row_unit_at(text_, pos_);
        if (c.bytes == 1) pos_ += c.units;
    }
    return text_.mid(start, pos_ - start);
}

QStringList break_rows(const QString& text, int full_at) {
    QStringList rows;
    RowBreaker breaker(text, full_at);
    while (!breaker.at_end()) rows << breaker.next_row();
    return rows;
}

QStringList break_continuation_lines(const QString& text, int limit) {
    QStringList lines;
    QString line;
    int count = 0;
    for (int i = 0; i < text.size();) {
        const platform::SjisChar c = platform::sjis_char_at(text, i);
        count += c.bytes;
        if (count > limit) {
            lines << line;
            line.clear();
            count -= limit;
        }
        line += text.mid(i, c.units);
        i += c.units;
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

}  // namespace compose
