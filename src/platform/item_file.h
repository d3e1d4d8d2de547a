#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// Reads a data file item by item: an item runs to the next "," or line end,
// half-width blanks around it dropped; reading continues across lines. Asking
// for an item past the last line fails, which is how a short file shows.
class ItemReader {
  public:
    explicit ItemReader(const QString& decoded_text);
    static ItemReader from_cp932(const QByteArray& bytes);

    std::optional<QString> next();

  private:
    QString text_;
    qsizetype pos_ = 0;
    bool after_comma_ = false;
};

// The file's texts, one per line, each followed by CR LF, in CP932.
QByteArray line_writer(const QStringList& lines);

// Splits CP932 file bytes into lines without decoding (CR LF, LF or CR ends a
// line), so a line that is only copied keeps its bytes.
QList<QByteArray> split_raw_lines(const QByteArray& bytes);

}  // namespace platform
