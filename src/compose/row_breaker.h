#pragma once

#include <QString>
#include <QStringList>

// Label text is laid out in Shift-JIS bytes: a one-byte character takes one column,
// any other two. Both composers break their blocks and continuation labels here.
namespace compose {

// Breaks block text into rows. A row is full once it holds `full_at` bytes or more;
// a row that is full at exactly `full_at` takes one more character when that
// character is one byte wide, so a lone blank or letter never starts a row.
// The upright label uses full_at 30 (36 on 28x38), the turned one its width + 1.
class RowBreaker {
  public:
    RowBreaker(QString text, int full_at);
    bool at_end() const { return pos_ >= text_.size(); }
    // The next row; empty when the text is used up.
    QString next_row();
    // The text not yet taken.
    QString rest() const { return text_.mid(pos_); }

  private:
    QString text_;
    int full_at_;
    int pos_ = 0;
};

// All rows of a text.
QStringList break_rows(const QString& text, int full_at);

// The continuation label's lines: a character that takes the count past `limit`
// bytes starts the next line, and the count carries its overflow (count - limit),
// which is why a line after a two-byte overflow can hold limit + 1 bytes.
QStringList break_continuation_lines(const QString& text, int limit);

}  // namespace compose
