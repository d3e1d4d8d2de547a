#pragma once

#include <QDate>
#include <QString>

// The Japanese calendar and the width conversion come from ICU, so era changes
// follow the platform's calendar data rather than a table of our own.
namespace platform {

// The full name of the era that holds the date ("令和").
QString era_name(const QDate& date);

// The year within that era without leading zero. With `with_nen` the text ends in
// "年", and the first year of an era reads "元年" as the calendar writes it.
QString era_year(const QDate& date, bool with_nen);

// Every half-width character in its full-width form (digits, Latin letters, signs,
// the blank, half-width katakana); full-width characters stay.
QString to_full_width(const QString& text);

}  // namespace platform
