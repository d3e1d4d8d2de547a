#pragma once

#include <QDateTime>
#include <QString>

#include "render/label_job.h"

namespace compose {

// These two titles leave the expiry out of the label altogether.
bool expiry_hidden(const QString& expiry_title);

// The expiry date as a "加算日計算での日付表示" line shows it, from a date already
// advanced: a pattern beginning with the lower-case "<b>" gives a bold, full-width
// date (the tag itself is not part of `text`).
struct ExpiryDate {
    QString text;
    bool bold = false;
};
ExpiryDate format_expiry_date(const QDateTime& when, const QString& expiry_format);

struct ExpiryLine {
    QString text;                    // handed to the block printer at level 1
    bool days_out_of_range = false;  // the date is left out and the user told why
};

// The line printed after the expiry title: blanks as wide as the title, then the
// date, the note or the display mode's own text. In "加算日計算での日付表示" it
// advances `run_datetime` by the days to add; later "<d>" blocks format that date.
ExpiryLine make_expiry_line(const render::LabelFields& fields, QDateTime& run_datetime);

inline const QString kExpiryDaysOutOfRangeMessage =
    QStringLiteral("期限加算日の値が異常な為、期限の日付の表示が行えませんでした");

}  // namespace compose
