#pragma once

#include <QString>

#include "issue/issue_fields.h"
#include "store/product_file.h"

namespace issue {

// The date display modes the issuing window offers, in list order: the two
// ways of making the line, then the placement texts that are shown themselves.
const QStringList& date_display_modes();

inline const QString kImpossibleDateMessage = QStringLiteral("存在しない日付を指定されました");
inline const QString kImpossibleDateTitle = QStringLiteral("エラー(異常)");

struct ExpiryDisplay {
    QString text;                  // what the locked expiry box shows
    bool impossible_date = false;  // the base boxes name no existing date
};

// The expiry line as the label will carry it: the title followed by the base
// date plus the days in the record's pattern, by the record's note, or by the
// mode's own text. The date goes through the composers' own date rules.
// `base` holds the boxes as the display normalised them. Only the added-days
// mode reads them: with an impossible date its line is the title alone, so that
// the user never reads a date that the runs would refuse.
ExpiryDisplay expiry_display(const store::ProductRecord& record, const QString& mode,
                             const QString& days_text, const BaseDateTexts& base);

}  // namespace issue
