#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Label dates: the expiry date, "<d>" blocks and the issuing window's expiry display
// all go through these, so the screen and the label never disagree.
namespace compose {

// Applies a label date pattern. Letters count in either case: YYYY, YY, MM (the
// minute after an hour with only copied characters between, as in "hh:mm" and
// "hh時mm分"), M, DD, D, hh, GGG (era name), E (era year; "E年" gives "元年" in
// an era's first year). Every other character is copied.
QString format_label_date(const QDateTime& when, const QString& pattern);

// The base date plus the leading number of `days_text`: its whole part (rounded down)
// in days, its fraction as hours taken to the nearest whole hour. Nothing when the
// result leaves the years 1 to 9999, as a hand-edited days text can make it.
std::optional<QDateTime> add_expiry_days(const QDateTime& base, const QString& days_text);

// A "<b>" date pattern prints bold and in full-width characters.
QString full_width(const QString& text);

}  // namespace compose
