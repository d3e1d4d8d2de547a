/*
 * Writes label text at a fixed pitch per Shift-JIS byte. Characters are split by byte size, and
 * underline tags are turned into byte positions and then stripped. Each character is placed and
 * gathered into rows for the canvas, and underline flips wherever the bytes read reach a recorded
 * position. UnderlineCarry passes underline state and unused tags from one call to the next. A
 * separate page-2 writer places plain text at the unadjusted pitch.
 */
#include "render/label_text.h"

#include <vector>

#include "platform/cp932.h"
#include "platform/message_text.h"
#include "platform/numbers.h"
#include "platform/program.h"

namespace render {

namespace {

struct TextChar {
    QString text;  // one character; a surrogate pair stays together
    int bytes;
};

// The loop steps by the code units of each character, so a surrogate pair stays one entry with its
// own byte count.
std::vector<TextChar> split_chars(const QString& text) {
    std::vector<TextChar> chars;
    for (int i = 0; i < text.size();) {
        const platform::SjisChar c = platform::sjis_char_at(text, i);
        chars.push_back({text.mid(i, c.units), c.bytes});
        i += c.units;
    }
    return chars;
}

// Byte positions (1-based, in the text without tags) of the character each
// underline tag switches. The table grows with the text, so any number of tags works.
std::vector<int64_t> underline_positions(const std::vector<TextChar>& chars) {
    std::vector<int64_t> positions;
    // Example: for "a<u>b", p is 2 after "a" and 5 after "<u>". It then drops back to 2, which is
    // stored, so the toggle lands on "b", the second byte of "ab".
    int64_t p = 1;
    QString w = QStringLiteral("    ");
    for (const TextChar& c : chars) {
        // The window keeps the last four characters; the padding of spaces lets right(4) work from
        // the first character.
        w = (w + c.text).right(4);
        p += c.bytes;
        if (w.endsWith(QStringLiteral("<u>"))) {
            p -= 3;
            positions.push_back(p);
        }
        if (w == QStringLiteral("</u>")) {
            p -= 4;
            positions.push_back(p);
        }
    }
    return positions;
}

QString without_underline_tags(QString text) {
    for (int i = 0; i < text.size(); ++i) {
        // The same index is checked again after each removal, so adjacent tags such as "<u></u>"
        // are all removed.
        for (;;) {
            if (QStringView(text).mid(i).startsWith(u"<u>"))
                text.remove(i, 3);
            else if (QStringView(text).mid(i).startsWith(u"</u>"))
                text.remove(i, 4);
            else
                break;
        }
    }
    return text;
}

const QString kPrinterFault = QStringLiteral("プリンター出力の際に異常を検出しました") + platform::CR +
                              QStringLiteral("ソフトウェアを終了します");

}  // namespace

// Example: pitch 80, size 10, column 3 gives 9.5 points, and 80/8 × 9.5 × 3 = 285; at size 8 the
// result would be 240.
double label_text_advance(int32_t char_pitch, int32_t size, int column) {
    // From 9 points up a byte is half a point narrower, which keeps 14-point text inside a line.
    const double points = size <= 8 ? size : size - 0.5;
    return static_cast<double>(platform::int_floor(char_pitch / 8.0 * points * column));
}

void print_label_text(LabelRun& run, float x, float y, const QString& text, const QString& font_name,
                      int bold, int italic, int32_t size, UnderlineCarry* carry) {
    const std::vector<TextChar> tagged = split_chars(text);
    std::vector<int64_t> positions = underline_positions(tagged);
    const std::vector<TextChar> chars =
        positions.empty() ? tagged : split_chars(without_underline_tags(text));
    const bool start_underlined = carry && carry->on;
    // Tags left over from the text before switch at the first characters here.
    if (carry && carry->pending > 0) positions.insert(positions.begin(), size_t(carry->pending), 1);

    LabelCanvas* canvas = page1_canvas(run);
    if (!canvas) return;
    const PageRole role = canvas->role();
    // The probe draws an opaque one-point blank at the origin before the real font and
    // transparency are set.
    if (role.may_refuse) {
        canvas->set_font(font_name, 1, bold != 0, italic != 0, false);
        canvas->set_font_transparent(false);
        if (!canvas->draw_text(0, 0, QStringLiteral(" "))) {
            run.targets.show_message(kPrinterFault);
            platform::end_program();
            return;
        }
        canvas->set_font_transparent(true);
        canvas->set_font(font_name, size * role.font_scale, bold != 0, italic != 0, start_underlined);
    } else {
        canvas->set_font(font_name, size * role.font_scale, bold != 0, italic != 0, start_underlined);
        canvas->set_font_transparent(true);
    }

    double left = x;
    int32_t cy = platform::round_half_even(y);
    int column = 0;
    int64_t read = 0;
    size_t next_tag = 0;
    // Characters go to the canvas a row at a time, in the font as it stands.
    std::vector<LabelCanvas::PlacedText> row;
    row.reserve(chars.size());
    for (const TextChar& c : chars) {
        // Bytes are counted before the tag check, so a tag fires at the character whose bytes
        // reach its position; CR bytes count too but reset the column.
        read += c.bytes;
        if (c.text == u"\r") {
            cy += run.job.line_pitch;
            column = 0;
            continue;
        }
        const int32_t cx =
            platform::round_half_even(left + label_text_advance(run.job.char_pitch, size, column));
        if (next_tag < positions.size() && read >= positions[next_tag]) {
            // The row is flushed before toggling because the canvas draws a row in the font as it
            // stands.
            canvas->draw_text_row(row);
            row.clear();
            canvas->set_underline(!canvas->underline());
            ++next_tag;
        }
        row.push_back({double(cx), double(cy), c.text});
        // Blanks in 14-point text are narrowed so emphasised lines keep their width.
        if (size == 14 && c.text == u" ") left -= 50;
        column += c.bytes;
    }
    canvas->draw_text_row(row);
    if (carry) {
        carry->on = canvas->underline();
        // Positions not reached by this text become pending for the next call.
        carry->pending = int(positions.size() - next_tag);
    }
}

// There is no probe and no tag handling here, and underline keeps whatever the canvas already has.
void print_label_text_page2(LabelRun& run, float x, float y, const QString& text, const QString& font_name,
                            int bold, int italic, int32_t size) {
    LabelCanvas* canvas = page2_canvas(run);
    if (!canvas) return;
    canvas->set_font(font_name, size * canvas->role().font_scale, bold != 0, italic != 0,
                     canvas->underline());

    int32_t cy = platform::round_half_even(y);
    int column = 0;
    std::vector<LabelCanvas::PlacedText> row;
    for (const TextChar& c : split_chars(text)) {
        if (c.text == u"\r") {
            cy += run.job.line_pitch;
            column = 0;
            continue;
        }
        // The size is used unadjusted: pitch 80, size 10, column 3 gives 300 here, against 285 on
        // page 1.
        const double advance = platform::int_floor(run.job.char_pitch / 8.0 * size * column);
        row.push_back(
            {double(platform::round_half_even(static_cast<double>(x) + advance)), double(cy), c.text});
        column += c.bytes;
    }
    canvas->draw_text_row(row);
}

}  // namespace render
