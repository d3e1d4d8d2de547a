#include "compose/label_dates.h"

#include <cmath>

#include "platform/japanese_dates.h"
#include "platform/numbers.h"

namespace compose {
namespace {

bool starts_with_letters(const QString& pattern, int at, QStringView letters) {
    if (at + letters.size() > pattern.size()) return false;
    for (int k = 0; k < letters.size(); ++k) {
        if (pattern[at + k].toUpper() != letters[k]) return false;
    }
    return true;
}

QString two_digits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

QString format_label_date(const QDateTime& when, const QString& pattern) {
    const QDate date = when.date();
    const QTime time = when.time();
    QString out;
    // Set while the last date element was an hour: an MM that follows it with
    // nothing but copied characters between is the minute ("hhmm", "hh:mm",
    // "hh時mm分"); any other element between ("hh DD:MM") makes it the month again.
    bool after_hour = false;
    int i = 0;
    while (i < pattern.size()) {
        if (starts_with_letters(pattern, i, u"YYYY")) {
            out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            i += 4;
        } else if (starts_with_letters(pattern, i, u"YY")) {
            out += two_digits(((date.year() % 100) + 100) % 100);
            i += 2;
        } else if (starts_with_letters(pattern, i, u"MM")) {
            out += two_digits(after_hour ? time.minute() : date.month());
            i += 2;
        } else if (starts_with_letters(pattern, i, u"M")) {
            out += QString::number(date.month());
            i += 1;
        } else if (starts_with_letters(pattern, i, u"DD")) {
            out += two_digits(date.day());
            i += 2;
        } else if (starts_with_letters(pattern, i, u"D")) {
            out += QString::number(date.day());
            i += 1;
        } else if (starts_with_letters(pattern, i, u"HH")) {
            out += two_digits(time.hour());
            i += 2;
            after_hour = true;
            continue;
        } else if (starts_with_letters(pattern, i, u"GGG")) {
            out += platform::era_name(date);
            i += 3;
        } else if (starts_with_letters(pattern, i, u"E")) {
            const bool nen = i + 1 < pattern.size() && pattern[i + 1] == u'年';
            out += platform::era_year(date, nen);
            i += nen ? 2 : 1;
        } else {
            out += pattern[i];
            ++i;
            continue;
        }
        after_hour = false;
    }
    return out;
}

std::optional<QDateTime> add_expiry_days(const QDateTime& base, const QString& days_text) {
    const double days = platform::leading_number(days_text);
    // Far beyond any date a label can show; keeps the whole part inside 64 bits.
    constexpr double kMaxDays = 4.0e6;
    if (!std::isfinite(days) || std::fabs(days) > kMaxDays) return std::nullopt;
    const auto whole = static_cast<qint64>(std::floor(days));
    const double fraction = days - static_cast<double>(whole);
    const int hours = fraction > 0 ? platform::round_half_even(fraction * 24.0) : 0;
    // Counted on the calendar, not in seconds of a time zone, so that no daylight
    // saving shift can move the printed hour.
    const QDateTime calendar(base.date(), base.time(), Qt::UTC);
    const QDateTime moved = calendar.addDays(whole).addSecs(qint64(hours) * 3600);
    if (!moved.isValid() || moved.date().year() < 1 || moved.date().year() > 9999) return std::nullopt;
    return QDateTime(moved.date(), moved.time(), base.timeSpec());
}

QString full_width(const QString& text) { return platform::to_full_width(text); }

}  // namespace compose
