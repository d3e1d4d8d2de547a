#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace editor {

// The head-tag options of the enlarged editor, named after what they write.
enum class HeadOption { None, Date, Bold, Wide };

inline const QString kTagDate = QStringLiteral("<d>");
inline const QString kTagBold = QStringLiteral("<b>");
inline const QString kTagWide = QStringLiteral("<w>");

// One of the nine registration fields that the enlarged editor serves, keyed by
// its title: the title is the editor's caption, finds the field to write back
// into and names the field's line in the preset strings file.
struct FieldTitle {
    QString title;
    QString control;  // the field of S_Touroku
    bool offers_date;
    bool offers_bold;
    bool offers_wide;
    // Opening the editor shows the option of the tag the text starts with.
    bool selects_on_open;
    // The registration window shows the field on one line (only the ingredients
    // and the responsible party have several).
    bool single_line;
    QString help;  // lines joined by carriage returns

    bool offers(HeadOption option) const;
};

// In the order write-back compares them.
const std::vector<FieldTitle>& field_titles();
const FieldTitle* find_field_title(const QString& title);

// A text begins with a head tag when its first three characters are "<", any
// character and ">", except the memo tag "<m>"/"<M>", which only cuts the
// product name and must survive every tag edit.
bool has_leading_tag(const QString& text);
QString apply_head_tag(const QString& text, const QString& tag);
QString clear_head_tag(const QString& text);

// The option to show when a text is opened: the lower-case tag it begins with,
// selected even when the field does not offer it.
HeadOption option_on_open(const FieldTitle& field, const QString& text);
// The option to show once `typed` is typed into `before`; judged on the text
// before the key acts, wherever the caret is.
HeadOption option_for_typed(const FieldTitle& field, const QString& before, QChar typed);

// "｢" + the first ten characters of the preset without its blanks + "｣を左枠へ表示".
QString preset_caption(const QString& preset);

struct EditedText {
    QString text;
    int caret;
};
// The preset takes the selection's place at the caret; the caret ends after it.
EditedText insert_preset(const QString& text, int caret, int selection_length, const QString& preset);

// Field texts hold no line ends: users push text onto the next printed line
// with blanks, and the product file has one line per product.
QString without_line_breaks(const QString& text);

}  // namespace editor
