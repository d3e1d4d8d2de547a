#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include "render/label_job.h"

// The registration window's field rules that need no window: counters per
// label format, the clean-ups a field gets when it is left, key filters and
// the barcode's check digit.
namespace editor {

enum class CounterColour { Black, Blue, Red, Unchanged };

struct CounterView {
    QString caption;
    CounterColour colour = CounterColour::Black;
    bool operator==(const CounterView&) const = default;
};

// The fields whose counter has a limit or a plain count.
enum class CountedField {
    ProductName,       // Text2: a memo tag ends the count, "<b>"/"<w>" are left out
    GenericName,       // Text3: "<b>"/"<w>" are left out
    NetContents,       // Text5 and its unit together
    Line,              // storage method, spare fields 1 to 3, remarks or price
    ResponsibleParty,  // no limit
    RecycleCaption,    // "/10" whatever the count
};

// right_column_empty: the recycle mark is "なし" and the barcode is empty; only
// the landscape label has the wider line for it.
CounterView field_counter(CountedField field, const QString& text, render::LabelFormat format,
                          bool right_column_empty);
// The bytes a product name counts: the text before the first memo tag, less a leading emphasis tag.
int product_name_bytes(const QString& text);
CounterView expiry_note_counter(const QString& text, render::LabelFormat format);

// The ingredients counter: one count, or the counts before and after the first split mark.
struct IngredientsView {
    bool split = false;
    QString before_caption;  // Label9, split only
    QString caption;         // Label23: the whole text, or the part after the mark
};
IngredientsView ingredients_counter(const QString& text);

// The text the ingredients keep when their field is left: control characters
// removed and four full-width marks made half-width.
QString normalise_ingredients(const QString& text);

// The key filter of the days field, on the text a key event carries: digits
// and the decimal point (the digit fields take platform::digit_key_passes).
// Keys that carry no text or a control character (Backspace, Delete's "\x7f",
// the clipboard keys) always pass.
bool days_key_passes(const QString& key_text);

// The days field when it is left: the number it begins with, in plain decimals.
QString normalise_expiry_days(const QString& text);

// The registration number as four digits, 0001 to 9999.
QString normalise_registration_number(const QString& text);

// The barcode field holds digits only, at most 13 (pasted text included).
inline constexpr int kBarcodeMaxLength = 13;
QString barcode_field_text(const QString& text);
QString barcode_counter_caption(int characters);

// What leaving the barcode field does: the text it then holds and, when the
// user is told about it, the notice's first and last lines.
struct BarcodeCheck {
    QString text;
    QString notice_first_line;  // empty: no notice
    QString notice_last_line;
};
BarcodeCheck check_barcode(const QString& text);

// ":" or "：", wherever it stands.
bool holds_separator(QStringView text);
bool ends_with_separator(const QString& text);
// What an edit took out of a text (the text between the common start and end).
QString removed_by_edit(const QString& before, const QString& after);
inline const QString kSeparatorQuestion =
    QStringLiteral("項目名区切り文字「：」を削除しようとしています。よろしいですか？");

}  // namespace editor
