/*
 * Holds the table of the nine fields the enlarged editor serves and the pure text rules that edit
 * a field's leading head tag. field_titles builds the table once, and find_field_title scans it in
 * table order. has_leading_tag decides what counts as a head tag, and apply_head_tag and
 * clear_head_tag build on it, while option_on_open and option_for_typed compare the first three
 * characters against the three tag constants. preset_caption, insert_preset and
 * without_line_breaks prepare preset buttons and the text written back.
 */
#include "editor/field_titles.h"

namespace editor {
namespace {

// Separators go only between lines, so two lines give "a\rb"; trailing_cr adds one more at the
// end, "a\rb\r".
QString joined(std::initializer_list<const char16_t*> lines, bool trailing_cr = false) {
    QString out;
    for (const char16_t* line : lines) {
        if (!out.isEmpty()) out += u'\r';
        out += QString::fromUtf16(line);
    }
    if (trailing_cr) out += u'\r';
    return out;
}

// The help shared by the three spare fields; only the heading line differs.
QString spare_help(const char16_t* heading) {
    return joined({heading, u"・複数行での表示が行えます。",
                   u"・文頭に<d>や<b>を入れる事で、特殊表現が可能です",
                   u"・タイトルがない項目となりますので、必要な場合はタイトルをご記入下さい。",
                   u"　【例】「凍結前加熱の有無：」「加熱調理の必要性：」など。"});
}

// Accepts the tag as stored or fully upper-cased, so "<B>" matches kTagBold as well as "<b>".
bool tag_matches(const QString& three, const QString& tag) { return three == tag || three == tag.toUpper(); }

}  // namespace

// None is always offered; the other options follow the field's flags.
bool FieldTitle::offers(HeadOption option) const {
    switch (option) {
        case HeadOption::None:
            return true;
        case HeadOption::Date:
            return offers_date;
        case HeadOption::Bold:
            return offers_bold;
        case HeadOption::Wide:
            return offers_wide;
    }
    // Reached only for a value outside the enumerators.
    return false;
}

const std::vector<FieldTitle>& field_titles() {
    // The booleans follow the struct's order: offers_date, offers_bold, offers_wide,
    // selects_on_open, single_line; for example Text4 offers no tag, selects on open and keeps its
    // line breaks.
    static const std::vector<FieldTitle> titles = {
        {QStringLiteral("品名の登録"), QStringLiteral("Text2"), false, true, true, true, true,
         joined({u"■品名の入力について■", u"・複数行での表示が行えます。",
                 u"・文頭に<b>を入れる事で、文字の強調印字が可能です",
                 u"・文中に<m>を入れると、それ以降の文字がラベルに印字されなくなります。",
                 u"　<m>は、同名商品が多い場合に、印刷選択時の区別表示用としてご利用下さい。"})},
        {QStringLiteral("名称の登録"), QStringLiteral("Text3"), false, true, true, true, true,
         joined({u"■名称の入力について■", u"・複数行での表示が行えます。",
                 u"・文頭に<b>を入れる事で、文字の強調印字が可能です",
                 u"・文頭に<w>を入れる事で、乳製品等に対応した14ポイントの強調印字が可能です"})},
        {QStringLiteral("原材料名の登録"), QStringLiteral("Text4"), false, false, false, true, false,
         joined({u"■原材料名の入力について■", u"・複数行での表示が行えます。",
                 u"・文中に「？」を入れると、？より前の文字列がラベル一枚目の原材料名欄に表示",
                 u"　され、？から後の文字は２枚目のラベルに表示されます。（原材料拡張表示機能）"})},
        {QStringLiteral("保存方法の登録"), QStringLiteral("Text7"), false, false, false, true, true,
         joined({u"■保存方法の入力について■", u"・複数行での表示が行えます。"}, true)},
        {QStringLiteral("予備欄１の登録"), QStringLiteral("Text15"), true, true, true, true, true,
         spare_help(u"■予備欄１の入力について■")},
        {QStringLiteral("予備欄２の登録"), QStringLiteral("Text16"), true, true, true, true, true,
         spare_help(u"■予備欄２の入力について■")},
        {QStringLiteral("責任者表記の登録"), QStringLiteral("Text8"), false, false, false, false, false,
         joined({u"■責任者表記の入力について■", u"・複数行での表示が行えます。"}, true)},
        {QStringLiteral("予備欄３の登録"), QStringLiteral("Text9"), true, true, false, true, true,
         spare_help(u"■予備欄３の入力について■")},
        {QStringLiteral("備考/価格の登録"), QStringLiteral("Text11"), true, true, false, true, true,
         joined({u"■備考／価格の入力について■", u"・複数行での表示が行えます。",
                 u"・タイトルがない項目となりますので、必要な場合はタイトルをご記入下さい。",
                 u"・文頭に<d>を入れる事で、本日の日付を期限表示と同じ表記で印字する事が可能です",
                 u"・文頭に<b>を入れる事で、文字の強調印字が可能です"})},
    };
    return titles;
}

// Linear scan; the first equal title wins, and nullptr comes back when none matches.
const FieldTitle* find_field_title(const QString& title) {
    for (const FieldTitle& f : field_titles())
        if (f.title == title) return &f;
    return nullptr;
}

// "<x>abc" counts as tagged, "<m>abc" and the two-character "<b" do not.
bool has_leading_tag(const QString& text) {
    if (text.size() < 3 || text[0] != u'<' || text[2] != u'>') return false;
    return text[1] != u'm' && text[1] != u'M';
}

// An existing head tag is replaced, not stacked: "<w>" on "<b>salt" gives "<w>salt", while a memo
// tag stays behind the new one, "<b><m>x".
QString apply_head_tag(const QString& text, const QString& tag) {
    return has_leading_tag(text) ? tag + text.mid(3) : tag + text;
}

QString clear_head_tag(const QString& text) { return has_leading_tag(text) ? text.mid(3) : text; }

// Only fields that select on open, and only an exact lower-case match; "<B>" gives None here,
// unlike option_for_typed.
HeadOption option_on_open(const FieldTitle& field, const QString& text) {
    if (!field.selects_on_open || text.size() <= 2) return HeadOption::None;
    const QString head = text.left(3);
    if (head == kTagDate) return HeadOption::Date;
    if (head == kTagBold) return HeadOption::Bold;
    if (head == kTagWide) return HeadOption::Wide;
    return HeadOption::None;
}

// Two candidates are judged: the text's own first three characters, and its first two followed by
// the typed key. For "<b" and ">", the second is "<b>", giving Bold if offered. Date, Bold, Wide
// are tried in that order and unoffered ones skipped.
HeadOption option_for_typed(const FieldTitle& field, const QString& before, QChar typed) {
    if (before.size() < 2) return HeadOption::None;
    const QString first_three = before.left(3);
    const QString with_typed = before.left(2) + typed;
    const std::pair<HeadOption, const QString*> tags[] = {
        {HeadOption::Date, &kTagDate}, {HeadOption::Bold, &kTagBold}, {HeadOption::Wide, &kTagWide}};
    for (const auto& [option, tag] : tags) {
        if (!field.offers(option)) continue;
        if (tag_matches(first_three, *tag) || tag_matches(with_typed, *tag)) return option;
    }
    return HeadOption::None;
}

// Both half- and full-width blanks go before the ten-unit cut, so "ab cd" shows as "abcd".
QString preset_caption(const QString& preset) {
    QString closed = preset;
    closed.remove(u' ');
    closed.remove(u'　');
    int n = std::min<int>(10, closed.size());
    // Never split a character that takes two UTF-16 units.
    if (n > 0 && n < closed.size() && closed[n - 1].isHighSurrogate()) --n;
    return QStringLiteral("｢") + closed.left(n) + QStringLiteral("｣を左枠へ表示");
}

// The caret is clamped into the text and the selection so it cannot run past the end: "abcdef",
// caret 2, selection 10 keeps "ab" then the preset, caret 2 plus the preset's length.
EditedText insert_preset(const QString& text, int caret, int selection_length, const QString& preset) {
    const int n = text.size();
    const int p = std::clamp(caret, 0, n);
    const int s = std::clamp(selection_length, 0, n - p);
    return {text.left(p) + preset + text.mid(p + s), p + static_cast<int>(preset.size())};
}

// Drops CR, LF and the Unicode line and paragraph separators; every other character keeps its
// order.
QString without_line_breaks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c != u'\r' && c != u'\n' && c != QChar(0x2028) && c != QChar(0x2029)) out += c;
    return out;
}

}  // namespace editor
