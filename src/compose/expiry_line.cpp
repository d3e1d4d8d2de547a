/*
 * Builds the line that follows the expiry title. It starts with blanks as wide in bytes as the
 * title, then adds the note, the display mode's own text, or a date advanced by the days to add.
 * Only the added-days mode changes run_datetime.
 */
#include "compose/expiry_line.h"

#include "compose/label_dates.h"
#include "platform/cp932.h"

namespace compose {

bool expiry_hidden(const QString& expiry_title) {
    return expiry_title == QStringLiteral("表示しない") || expiry_title == QStringLiteral("表示しない:");
}

ExpiryDate format_expiry_date(const QDateTime& when, const QString& expiry_format) {
    // The "<b>" test is case-sensitive; mid(3) drops the tag before formatting, and the result is
    // widened.
    if (expiry_format.size() > 2 && expiry_format.startsWith(QStringLiteral("<b>"))) {
        return {full_width(format_label_date(when, expiry_format.mid(3))), true};
    }
    return {format_label_date(when, expiry_format), false};
}

ExpiryLine make_expiry_line(const render::LabelFields& fields, QDateTime& run_datetime) {
    namespace slot = render::slot;
    const QString indent(platform::sjis_byte_length(fields[slot::expiry_title]), u' ');
    const QString& mode = fields[slot::date_display_mode];
    if (mode == render::kDateNotedElsewhere) return {indent + fields[slot::expiry_note]};
    if (mode != render::kDateByAddedDays) return {indent + mode};

    const auto advanced = add_expiry_days(run_datetime, fields[slot::expiry_days]);
    // When the days are out of range, run_datetime stays as it was and only the indent is
    // returned, flagged for the caller.
    if (!advanced) return {indent, true};
    run_datetime = *advanced;
    const ExpiryDate date = format_expiry_date(run_datetime, fields[slot::expiry_format]);
    return {(date.bold ? QStringLiteral("<b>") : QString()) + indent + date.text};
}

}  // namespace compose
