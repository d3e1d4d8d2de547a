/*
 * Stateless rules for the registration fields, with all lengths counted in Shift-JIS bytes. The
 * counters turn a field's byte count into a caption and a colour chosen by field and label format.
 * Other functions tidy what is typed: ingredients, expiry days, registration number and barcode.
 * The barcode check completes a 7- or 12-digit code with its check digit. The rest are helpers the
 * edit handlers use to spot separators and work out what an edit removed.
 */
#include "editor/field_rules.h"

#include "platform/cp932.h"
#include "platform/numbers.h"
#include "render/check_digits.h"
#include "store/product_file.h"

namespace editor {
namespace {

using render::LabelFormat;

const QString kMultiLine = QStringLiteral("複数行表示");
const QString kTooLong = QStringLiteral("文字数超過");

// Matches a three-character tag at the very start, in either case, so "<W>" counts as 'w'.
bool starts_with_tag(const QString& text, char16_t letter) {
    return text.size() >= 3 && text[0] == u'<' && text[2] == u'>' &&
           (text[1] == QChar(letter) || text[1] == QChar(letter).toUpper());
}

bool starts_with_emphasis(const QString& text) {
    return starts_with_tag(text, u'b') || starts_with_tag(text, u'w');
}

// limit_caption(12, 31) gives "(12/31) ".
QString limit_caption(int n, int limit) {
    return u'(' + QString::number(n) + u'/' + QString::number(limit) + QStringLiteral(") ");
}

QString plain_caption(int n) { return u'(' + QString::number(n) + QStringLiteral(") "); }

// Over the limit, the notice replaces the count and turns blue.
CounterView within(int n, int limit, const QString& multi_line_notice) {
    if (n <= limit) return {limit_caption(n, limit), CounterColour::Black};
    return {multi_line_notice, CounterColour::Blue};
}

// A wide text has a hard limit: over it shows kTooLong in red.
CounterView wide_within(int n, int limit) {
    if (n <= limit) return {limit_caption(n, limit), CounterColour::Black};
    return {kTooLong, CounterColour::Red};
}

// The name, generic name and net contents rows: on the landscape label they
// share the line with the right column only when it is in use.
CounterView block_counter(int n, bool wide, LabelFormat format, bool right_column_empty,
                          const QString& notice) {
    switch (format) {
        case LabelFormat::Portrait65x45:
            return wide ? wide_within(n, 20) : within(n, 31, notice);
        case LabelFormat::Landscape65x45:
            if (wide) return wide_within(n, 24);
            // 45 is shown but never tested: the text wraps anyway.
            if (right_column_empty) return {limit_caption(n, 45), CounterColour::Black};
            return within(n, 39, notice);
        case LabelFormat::Small28x38:
            return within(n, 37, notice);
    }
    // Reached only for values outside the enumeration, and returns an empty view.
    return {};
}

int line_limit(LabelFormat format) {
    switch (format) {
        case LabelFormat::Portrait65x45:
            return 31;
        case LabelFormat::Landscape65x45:
            return 39;
        case LabelFormat::Small28x38:
            return 37;
    }
    return 31;
}

bool is_digit(QChar c) { return c >= u'0' && c <= u'9'; }

// A key that carries no character, or a control character, is an editing key.
bool is_editing_key(const QString& key_text) {
    // For example "", "\b" and "\x7f" are all editing keys.
    return key_text.isEmpty() ||
           (key_text.size() == 1 && (key_text[0].unicode() < 0x20 || key_text[0] == u'\x7f'));
}

}  // namespace

// Counts only up to the first "<m>" tag, in either case, and does not count a leading emphasis
// tag. For example "<b>ABC<m>DEF" counts the 6 bytes of "<b>ABC", less 3, giving 3. A text of 3
// bytes or fewer is not scanned for the tag.
int product_name_bytes(const QString& text) {
    int n = platform::sjis_byte_length(text);
    if (n > 3) {
        for (qsizetype i = 0; i + 3 <= text.size(); ++i) {
            if (text[i] == u'<' && (text[i + 1] == u'm' || text[i + 1] == u'M') && text[i + 2] == u'>') {
                n = platform::sjis_byte_length(text.left(i));
                break;
            }
        }
    }
    if (starts_with_emphasis(text)) n -= 3;
    return n;
}

CounterView field_counter(CountedField field, const QString& text, LabelFormat format,
                          bool right_column_empty) {
    switch (field) {
        case CountedField::ProductName:
            return block_counter(product_name_bytes(text), starts_with_tag(text, u'w'), format,
                                 right_column_empty, kMultiLine + u' ');
        case CountedField::GenericName: {
            // Unlike the product name, the generic name is counted whole, with no cut at "<m>".
            const int n = platform::sjis_byte_length(text) - (starts_with_emphasis(text) ? 3 : 0);
            return block_counter(n, starts_with_tag(text, u'w'), format, right_column_empty,
                                 kMultiLine + u' ');
        }
        case CountedField::NetContents:
            // Net contents are never treated as wide and have no tag bytes taken off.
            return block_counter(platform::sjis_byte_length(text), false, format, right_column_empty,
                                 kMultiLine);
        case CountedField::Line:
            return within(platform::sjis_byte_length(text), line_limit(format), kMultiLine + u' ');
        case CountedField::ResponsibleParty:
            return {plain_caption(platform::sjis_byte_length(text)), CounterColour::Unchanged};
        case CountedField::RecycleCaption:
            return {limit_caption(platform::sjis_byte_length(text), 10), CounterColour::Unchanged};
    }
    return {};
}

CounterView expiry_note_counter(const QString& text, LabelFormat format) {
    // The limit is 22 on the upright 65x45 label and 28 on the others.
    return within(platform::sjis_byte_length(text), format == LabelFormat::Portrait65x45 ? 22 : 28,
                  kMultiLine);
}

IngredientsView ingredients_counter(const QString& text) {
    IngredientsView v;
    qsizetype mark = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The first question mark, half- or full-width, splits the text. The mark itself is
        // counted on neither side, so "AB?CDE" gives "(2) " and "(3) ".
        if (text[i] == u'?' || text[i] == u'？') {
            mark = i;
            break;
        }
    }
    if (mark < 0) {
        v.caption = plain_caption(platform::sjis_byte_length(text));
        return v;
    }
    v.split = true;
    v.before_caption = plain_caption(platform::sjis_byte_length(text.left(mark)));
    v.caption = plain_caption(platform::sjis_byte_length(text.mid(mark + 1)));
    return v;
}

QString normalise_ingredients(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Drops every control character, tabs and line breaks included.
        if (c.unicode() < 0x20) continue;
        switch (c.unicode()) {
            case 0x3001:
                c = QChar(0xFF64);  // "、" -> "､"
                break;
            case 0xFF0C:
                c = QChar(u',');
                break;
            case 0xFF08:
                c = QChar(u'(');
                break;
            case 0xFF09:
                c = QChar(u')');
                break;
            default:
                break;
        }
        out += c;
    }
    return out;
}

bool days_key_passes(const QString& key_text) {
    // Accepts only digits and points, so "1a" is refused while "1.5" passes.
    if (is_editing_key(key_text)) return true;
    for (QChar c : key_text)
        if (!is_digit(c) && c != u'.') return false;
    return true;
}

// For example " 007.50" gives "7.5", ".5" gives "0.5", "-0.0" gives "0", "+3x" gives "3", and
// "abc" gives "0".
QString normalise_expiry_days(const QString& text) {
    // Blanks, tabs and line feeds are skipped wherever they stand, as the
    // numeric reading of a text has always done.
    QString whole, fraction;
    bool negative = false, sign_seen = false, point_seen = false;
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') continue;
        // A sign counts only before any digit or point. A second sign ends the reading, so "+-3"
        // gives "0".
        if (!sign_seen && whole.isEmpty() && !point_seen && (c == u'+' || c == u'-')) {
            sign_seen = true;
            negative = c == u'-';
            continue;
        }
        sign_seen = true;
        if (is_digit(c)) {
            (point_seen ? fraction : whole) += c;
        } else if (c == u'.' && !point_seen) {
            point_seen = true;
        } else {
            break;
        }
    }
    while (whole.size() > 1 && whole[0] == u'0') whole.remove(0, 1);
    if (whole.isEmpty()) whole = QStringLiteral("0");
    while (!fraction.isEmpty() && fraction.back() == u'0') fraction.chop(1);
    QString out = fraction.isEmpty() ? whole : whole + u'.' + fraction;
    if (negative && out != u"0") out.prepend(u'-');
    return out;
}

// The registration window numbers from 0001: an empty or zero box reads 0001.
QString normalise_registration_number(const QString& text) {
    return store::registration_number_text(text, 1);
}

QString barcode_field_text(const QString& text) {
    QString digits;
    for (QChar c : text)
        if (is_digit(c)) digits += c;
    // Non-digits are dropped before the cut to kBarcodeMaxLength, so "49-12" becomes "4912".
    return digits.left(kBarcodeMaxLength);
}

// The limit shown is always 13, even for an 8-digit code.
QString barcode_counter_caption(int characters) {
    return u'(' + QString::number(characters) + QStringLiteral("/13) ");
}

BarcodeCheck check_barcode(const QString& text) {
    BarcodeCheck r{text, {}, {}};
    // A 12- or 7-digit code gets its check digit appended and a notice. A 13-digit code only gets
    // a notice when its digit is wrong. Other lengths come back unchanged with empty notices.
    if (r.text.size() == 12) {
        r.text += render::jan_check_digit(r.text);
        r.notice_first_line = QStringLiteral("バーコードの13桁目のチェック");
        r.notice_last_line = QStringLiteral("ディジットを自動計算しました");
    } else if (r.text.size() == 13) {
        if (const auto wrong = render::wrong_check_digit(r.text)) {
            r.notice_first_line = wrong->first_line;
            r.notice_last_line = wrong->last_line;
        }
    } else if (r.text.size() == 7) {
        r.text += render::jan_check_digit(r.text);
        r.notice_first_line = QStringLiteral("バーコードの 8桁目のチェック");
        r.notice_last_line = QStringLiteral("ディジットを自動計算しました");
    }
    return r;
}

// Finds either the half-width or the full-width colon.
bool holds_separator(QStringView text) {
    for (QChar c : text)
        if (c == u':' || c == u'：') return true;
    return false;
}

bool ends_with_separator(const QString& text) {
    return !text.isEmpty() && (text.back() == u':' || text.back() == u'：');
}

// Trims the common start and end and returns what lies between in before. "abcdef" to "abef" gives
// "cd", while an insertion such as "ab" to "axb" gives "". The end is bounded by shorter - start,
// so the two trimmed ends never overlap.
QString removed_by_edit(const QString& before, const QString& after) {
    qsizetype start = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (start < shorter && before[start] == after[start]) ++start;
    qsizetype end = 0;
    while (end < shorter - start && before[before.size() - 1 - end] == after[after.size() - 1 - end]) ++end;
    return before.mid(start, before.size() - start - end);
}

}  // namespace editor
