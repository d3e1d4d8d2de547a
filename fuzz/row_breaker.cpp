// Field text of any kind broken into a label's rows and continuation lines.
#include "compose/row_breaker.h"

#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The widths the composers use: a row of 1 to 64 bytes.
    const int width = 1 + data[0] % 64;
    const QString text = fuzz_text(data + 1, size - 1);
    const QStringList rows = compose::break_rows(text, width);
    FUZZ_CHECK(rows.join(QString()) == text);
    for (const QString& row : rows) FUZZ_CHECK(!row.isEmpty());
    const QStringList lines = compose::break_continuation_lines(text, width);
    FUZZ_CHECK(lines.join(QString()) == text);
    return 0;
}
