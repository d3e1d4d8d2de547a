#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QAbstractItemView;
class QComboBox;
class QFontMetrics;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The few building blocks every window is made of, so that a face name, a
// colour or the look of a button is decided once. Place controls with
// Window::place (twips); these helpers only make and dress them.
namespace platform {

// The faces the windows name; the shipped fontconfig file maps them onto the IPA fonts.
inline const QString kGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");

// A colour as the windows write it, &HBBGGRR with blue in the high byte:
// bgr(0xFF0000) is blue, bgr(0xFF) red, bgr(0xC0FFC0) RGB(192, 255, 192).
QColor bgr(std::uint32_t bbggrr);

// The back colours most windows share (as &HBBGGRR).
inline constexpr std::uint32_t kWindowGreen = 0xC0FFC0;  // RGB(192, 255, 192): the windows' own colour
inline constexpr std::uint32_t kTitleYellow = 0xC0FFFF;  // RGB(255, 255, 192): bordered title labels

// A font as the windows name it: face, points, bold, italic.
QFont window_font(const QString& face, double points, bool bold = false, bool italic = false);
// "ＭＳ ゴシック", bold unless told otherwise: the font of nearly every control.
QFont gothic(double points, bool bold = true);

// The back colour of a window or control. Children inherit it, and buttons
// (make_button) are drawn in it, as the windows' buttons take the window's colour.
void set_background(QWidget* w, const QColor& colour);
// The text colour of a label, text box or button.
void set_text_colour(QWidget* w, const QColor& colour);

// A caption label: transparent background, black text, top-left unless aligned otherwise.
QLabel* make_label(QWidget* parent, const QString& text, const QFont& font,
                   Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);
// A label with a single border on a back colour of its own (the windows' title
// banners): its text is centred in the box, so no glyph touches the border.
QLabel* make_banner(QWidget* parent, const QString& text, const QFont& font, const QColor& back,
                    Qt::Alignment align = Qt::AlignCenter);

// A command button as the windows draw theirs: flat in its back colour (the
// window's unless set_background gives it one) with a raised edge, a dotted
// frame while it has the focus, and Enter presses it like Space does.
QPushButton* make_button(QWidget* parent, const QString& caption, const QFont& font);

// A caption too wide for its button, broken into lines of at most `width`
// pixels: between words where it can (a Japanese caption at the breaks of its
// words, "ここへ" and "登録", not after any character), inside a word only
// when the word alone is wider. A caption that fits comes back unchanged.
QString wrap_caption(const QString& caption, const QFontMetrics& metrics, int width);

// After a list is filled: no entry is current, and none becomes current when the
// list gets the focus, so nothing looks chosen until the user picks an entry.
void show_no_current_entry(QAbstractItemView* list);

// A single-line text box.
QLineEdit* make_line_edit(QWidget* parent, const QFont& font);

// A combo box with the given entries. A list-only one (editable false) shows
// only its entries; an editable one takes typed text as text: it adds no entry
// and completes nothing. For the user's choice of an entry use on_list_choice.
QComboBox* make_combo(QWidget* parent, const QFont& font, const QStringList& items = {},
                      bool editable = false);

// Runs `chosen` when the user picks an entry of the box: from its open list
// (click, or Enter/Space in the list) or by stepping through the entries with
// the arrow and page keys, as a Windows combo box's Click. Nothing else is a
// choice: not a text or index set from code, not typing, and not Enter or the
// focus leaving an editable box, although Qt emits `activated` for those when
// the text equals an entry.
void on_list_choice(QComboBox* box, std::function<void()> chosen);

}  // namespace platform
