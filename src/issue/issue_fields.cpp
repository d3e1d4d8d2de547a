/*
 * Implements the issuing window's field rules as plain functions: strict parsing of the five base
 * date and time boxes, the lenient repairs applied when a box is left or the expiry display cleans
 * up, the days and copies limits, a keyword search over the product file, and the copy of window
 * texts and record fields into a label. build_base_datetime refuses anything that is not digits
 * naming a real date, while base_part_on_leaving and normalise_base_parts replace bad values with
 * fallbacks; both sides read their bounds from kLeavingRanges.
 */
#include "issue/issue_fields.h"

#include <cmath>

#include "platform/cp932.h"
#include "platform/files.h"
#include "platform/item_file.h"
#include "platform/numbers.h"
#include "store/product_file.h"

namespace issue {
namespace {

// Inclusive bounds for one base part's value.
struct PartRange {
    int low;
    int high;
};
// Indexed by BasePart, year to minute; normalise_base_parts uses only the high ends for month to
// minute and sets its own lows.
constexpr std::array<PartRange, 5> kLeavingRanges{{{1990, 2300}, {1, 12}, {1, 31}, {0, 23}, {0, 59}}};

// A base box holds digits only; anything else names no date.
std::optional<int> digits_value(const QString& text) {
    // At most nine digits, so the largest value, 999999999, still fits an int and the loop below
    // cannot overflow.
    if (text.isEmpty() || text.size() > 9) return std::nullopt;
    int v = 0;
    for (QChar c : text) {
        // A sign, space or decimal point refuses the whole box, so " 5" or "+5" names no date.
        if (c < u'0' || c > u'9') return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

}  // namespace

QString normalise_registration_number(const QString& text) { return store::registration_number_text(text); }

std::optional<QDateTime> build_base_datetime(const BaseDateTexts& base) {
    std::array<int, 5> v{};
    for (int k = 0; k < 5; ++k) {
        const auto value = digits_value(base.parts[k]);
        if (!value) return std::nullopt;
        v[k] = *value;
    }
    // Keeps the year to 1 through 9999 whatever range QDate itself would accept; the month, day,
    // hour and minute limits are left to QDate and QTime.
    if (v[kYear] < 1 || v[kYear] > 9999) return std::nullopt;
    const QDate date(v[kYear], v[kMonth], v[kDay]);
    const QTime time(v[kHour], v[kMinute]);
    // Catches a day that the month lacks, such as 31 April, and an hour of 24 or a minute of 60.
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time);
}

// Any part other than year, month, day or hour falls to the minute.
QString current_part_text(const QDateTime& now, int part) {
    switch (part) {
        case kYear:
            return QString::number(now.date().year());
        case kMonth:
            return QString::number(now.date().month());
        case kDay:
            return QString::number(now.date().day());
        case kHour:
            return QString::number(now.time().hour());
        default:
            return QString::number(now.time().minute());
    }
}

// part must be 0 to 4, since it indexes kLeavingRanges unchecked; for example a month of 13
// becomes now's month, while 12 is kept as typed.
QString base_part_on_leaving(int part, const QString& text, const QDateTime& now) {
    const double v = platform::leading_number(text);
    const PartRange r = kLeavingRanges[part];
    if (v < r.low || v > r.high) return current_part_text(now, part);
    return text;
}

// Unlike the leaving rule, the year has no upper bound here and bad parts become fixed values
// rather than the current time: "007" becomes "7", a month of 13 or an hour of 24 becomes "1", a
// year of 1985 becomes "1990".
void normalise_base_parts(BaseDateTexts& base) {
    for (int k = 0; k < 5; ++k) {
        // The boxes take digits only, so the value is a whole number already.
        const int64_t v = static_cast<int64_t>(std::trunc(platform::leading_number(base.parts[k])));
        base.parts[k] = QString::number(v);
    }
    if (platform::leading_number(base.parts[kYear]) < 1990) base.parts[kYear] = QStringLiteral("1990");
    for (int k = kMonth; k <= kMinute; ++k) {
        const double v = platform::leading_number(base.parts[k]);
        const int low = k == kMonth || k == kDay ? 1 : 0;
        if (v < low || v > kLeavingRanges[k].high) base.parts[k] = QStringLiteral("1");
    }
}

// For example "-1" becomes "0", while "1.5" stays "1.5".
QString days_on_leaving(const QString& text) {
    const double v = platform::leading_number(text);
    if (v < 0 || v > 9999) return QStringLiteral("0");
    return text;
}

std::optional<int32_t> copies_count(const QString& text) {
    const int32_t n = platform::whole_number(text);
    if (n < 1 || n > kMostCopies) return std::nullopt;
    return n;
}

QStringList search_product_lines(const QString& product_path, const QString& keyword) {
    QStringList entries;
    const auto bytes = platform::read_file(product_path, store::kMostProductFileBytes);
    if (!bytes) return entries;
    const QList<QByteArray> lines = platform::split_raw_lines(*bytes);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = platform::from_cp932(lines[i]);
        if (!line.contains(keyword, Qt::CaseSensitive)) continue;
        const qsizetype first = line.indexOf(u'\t');
        const qsizetype second = first < 0 ? -1 : line.indexOf(u'\t', first + 1);
        if (second < 0) continue;
        entries << line.left(first) + u':' + line.mid(first + 1, second - first - 1);
    }
    return entries;
}

// The number, names, net contents, days box and date mode come from the window; every other slot
// comes from the record, and contents_unit, unused12 and unused15 are emptied so no earlier
// product's text stays in them.
void fill_from_issue(render::LabelFields& f, const IssueLabelTexts& w, const store::ProductRecord& record) {
    namespace slot = render::slot;
    f[slot::registration_number] = w.Text1;
    f[slot::product_name] = w.Text2;
    f[slot::generic_name] = w.Text3;
    f[slot::ingredients] = record.ingredients;
    // The issuing window shows the net contents joined with their unit.
    f[slot::net_contents] = w.Text5;
    f[slot::contents_unit].clear();
    f[slot::expiry_title] = record.expiry_title;
    f[slot::expiry_format] = record.expiry_format;
    f[slot::expiry_days] = w.Text13;
    f[slot::expiry_note] = record.expiry_note;
    f[slot::storage_method] = record.storage_method;
    f[slot::spare1] = record.spare1;
    f[slot::unused12].clear();
    f[slot::responsible_party] = record.responsible_party;
    f[slot::spare3] = record.spare3;
    f[slot::unused15].clear();
    f[slot::remarks_price] = record.remarks_price;
    f[slot::barcode] = record.barcode;
    f[slot::recycle_mark] = record.recycle_mark;
    f[slot::recycle_caption1] = record.recycle_caption1;
    f[slot::recycle_caption2] = record.recycle_caption2;
    f[slot::date_display_mode] = w.Combo5;
    f[slot::label_format] = record.label_format;
    f[slot::spare2] = record.spare2;
    f[slot::ruled_lines] = record.ruled_lines;
}

}  // namespace issue
