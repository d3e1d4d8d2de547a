/*
 * Builds the text that the locked expiry box shows, and the fixed list of date display modes. The
 * mode decides the path. The noted-elsewhere mode appends the record's note. Any other mode except
 * added-days appends its own text. Only the added-days mode reads the base date, adds the days and
 * formats the result in the record's pattern.
 */
#include "issue/expiry_display.h"

#include "compose/expiry_line.h"
#include "compose/label_dates.h"
#include "render/label_job.h"

namespace issue {

const QStringList& date_display_modes() {
    static const QStringList modes = {
        render::kDateByAddedDays,         render::kDateNotedElsewhere,      QStringLiteral("枠外上部に記載"),
        QStringLiteral("枠外下部に記載"), QStringLiteral("枠外左部に記載"), QStringLiteral("枠外右部に記載"),
        QStringLiteral("表面上部に記載"), QStringLiteral("表面下部に記載"), QStringLiteral("表面左部に記載"),
        QStringLiteral("表面右部に記載"), QStringLiteral("裏面上部に記載"), QStringLiteral("裏面下部に記載"),
        QStringLiteral("裏面左部に記載"), QStringLiteral("裏面右部に記載"), QStringLiteral("側面上部に記載"),
        QStringLiteral("側面下部に記載"), QStringLiteral("側面左部に記載"), QStringLiteral("側面右部に記載"),
    };
    return modes;
}

ExpiryDisplay expiry_display(const store::ProductRecord& record, const QString& mode,
                             const QString& days_text, const BaseDateTexts& base) {
    if (mode == render::kDateNotedElsewhere) return {record.expiry_title + record.expiry_note};
    // Any mode that is neither of the two making modes, a typed text included, is shown after the
    // title exactly as it stands.
    if (mode != render::kDateByAddedDays) return {record.expiry_title + mode};

    const auto when = build_base_datetime(base);
    // The base date is checked before the hidden title, so an impossible base date is flagged even
    // for a record whose expiry is hidden.
    if (!when) return {record.expiry_title, true};
    if (compose::expiry_hidden(record.expiry_title)) return {QStringLiteral("表示しない")};
    const auto expiry = compose::add_expiry_days(*when, days_text);
    // The label leaves such a date out and says why; the display shows the title alone.
    if (!expiry) return {record.expiry_title};
    return {record.expiry_title + compose::format_expiry_date(*expiry, record.expiry_format).text};
}

}  // namespace issue
