#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

#include "render/label_job.h"

namespace store {
struct ProductRecord;
}

// The issuing window's field rules as plain functions, so that the runs, the
// expiry display and the tests share them.
namespace issue {

// The number box after a load: the whole number it reads as, at most 9999,
// without sign, four digits with leading zeros (of a longer string the last four).
QString normalise_registration_number(const QString& text);

// The five base date and time boxes: year, month, day, hour, minute.
struct BaseDateTexts {
    std::array<QString, 5> parts;
    QString& year() { return parts[0]; }
    const QString& year() const { return parts[0]; }
};
enum BasePart { kYear = 0, kMonth, kDay, kHour, kMinute };

// year "/" month "/" day " " hour ":" minute ":00" read as a date and time;
// nothing when the boxes are not numbers or name no existing date (31 April).
std::optional<QDateTime> build_base_datetime(const BaseDateTexts& base);

// The current value of one part, in decimal without leading zeros.
QString current_part_text(const QDateTime& now, int part);
// The rule on leaving a base box: a value outside its range (year 1990 to 2300,
// month 1 to 12, day 1 to 31, hour 0 to 23, minute 0 to 59) becomes the current one.
QString base_part_on_leaving(int part, const QString& text, const QDateTime& now);
// The expiry display's own clean-up of all five: the decimal form of each value,
// a year below 1990 becomes 1990 and any other part out of range becomes 1.
void normalise_base_parts(BaseDateTexts& base);

// The days box on leaving: a value outside 0 to 9999 becomes "0"; fractions stay.
QString days_on_leaving(const QString& text);

// The copies box: its value rounded to a whole number (halves to even), which
// must be 1 to 32767, the most the driver's copy count holds. Nothing otherwise,
// so "0.4" is refused rather than printing no label, and "1e9" rather than
// overflowing the driver.
std::optional<int32_t> copies_count(const QString& text);
inline constexpr int32_t kMostCopies = 32767;

// The keyword search over the product file: an entry "number:product name as
// stored" for every record line that holds the keyword as stored (escaped,
// tabs included; case and width distinct). An unreadable file lists nothing.
QStringList search_product_lines(const QString& product_path, const QString& keyword);

// The issuing window's controls that feed a label; the rest comes from the loaded record.
struct IssueLabelTexts {
    QString Text1, Text2, Text3, Text5, Text13, Combo5;
};
// issue_labels' and preview_issue's fill, from the loaded (unescaped) product.
void fill_from_issue(render::LabelFields& fields, const IssueLabelTexts& window,
                     const store::ProductRecord& record);

}  // namespace issue
