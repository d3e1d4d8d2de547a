/*
 * Builds the registration window's controls. Each label, entry line, multi-line entry, combo,
 * button and the list is created with a gothic font and placed at a fixed twip rectangle. The
 * combos are filled from the function-local static string lists defined here. build_controls then
 * groups the field captions into switch_labels_ and installs this window as event filter on those
 * captions and on Label15, Label16 and List1. It names the inputs and buttons and ends with
 * show_switches, which needs switch_labels_ and the controls to exist already.
 */
#include "editor/s_touroku.h"
#include "platform/widgets.h"

// The registration window's controls, where they stand and how they look; its
// handlers live in s_touroku.cpp.
namespace editor {
namespace {

using platform::bgr;
using platform::gothic;

// Rows of the right part, in twips.
constexpr int kCaptionX = 5600;
constexpr int kCaptionWidth = 1860;
constexpr int kEntryX = 7500;
// Counters share one column to the right of the fields: a full-width entry at kEntryX = 7500 with
// width 5520 ends at 13020, just left of kCounterX = 13110.
constexpr int kCounterX = 13110;
constexpr int kCounterWidth = 1700;
constexpr int kFirstRow = 780;
constexpr int kRowPitch = 480;
// Field rows are kRowPitch = 480 apart, so an entry of kEntryHeight 420 leaves a 60-twip gap
// before the next row.
constexpr int kEntryHeight = 420;

// Top of a field row: row 0 is at 780 and row 4 at 780 + 4 × 480 = 2700. Rows 3 and 11 get no
// caption because the 900-tall multi-line entries of rows 2 and 10 reach into them: row_top(2) +
// 900 = 2640, just above row_top(4).
int row_top(int row) { return kFirstRow + row * kRowPitch; }

}  // namespace

// Built once on the first call and returned by reference, so every caller shares one list; its
// order is Combo1's item order.
const QStringList& contents_unit_list() {
    static const QStringList l{"ｇ", "ｋｇ", "ｍｌ", "Ｌ", "個", "本", "組",
                               "枚", "袋",   "ｃｃ", "匹", "杯", "房"};
    return l;
}

const QStringList& expiry_title_list() {
    static const QStringList l{"消費期限:", "賞味期限:", "表示しない"};
    return l;
}

// Combo6 shows these in this order: a run of 16 formats without the "<b>" prefix, then 14 with it.
const QStringList& expiry_format_list() {
    static const QStringList l{
        "YYYY年MM月DD日",    "YYYY年M月D日",    "YY年MM月DD日",    "YY年M月D日",
        "YYYY/MM/DD hh:mm",  "YYYY/MM/DD",      "YYYY/M/D",        "YY/MM/DD",
        "YYYY.MM.DD",        "YYYY.M.D",        "YY.MM.DD",        "YY.M.D",
        "YY/M/D hh:mm",      "YY/M/D",          "GGGE年MM月DD日",  "GGGE年M月D日",
        "<b>YYYY年MM月DD日", "<b>YYYY年M月D日", "<b>YY年MM月DD日", "<b>YY年M月D日",
        "<b>YYYY/MM/DD",     "<b>YYYY/M/D",     "<b>YY/MM/DD",     "<b>YY/M/D",
        "<b>YYYY.MM.DD",     "<b>YYYY.M.D",     "<b>YY.MM.DD",     "<b>YY.M.D",
        "<b>GGGE年MM月DD日", "<b>GGGE年M月D日",
    };
    return l;
}

// Sixteen entries for Combo5, in four runs of four.
const QStringList& expiry_placement_list() {
    static const QStringList l{
        "枠外上部に記載", "枠外下部に記載", "枠外左部に記載", "枠外右部に記載",
        "表面上部に記載", "表面下部に記載", "表面左部に記載", "表面右部に記載",
        "裏面上部に記載", "裏面下部に記載", "裏面左部に記載", "裏面右部に記載",
        "側面上部に記載", "側面下部に記載", "側面左部に記載", "側面右部に記載",
    };
    return l;
}

const QStringList& recycle_mark_list() {
    static const QStringList l{"なし", "プラ", "紙", "紙＆プラ", "プラ＆紙"};
    return l;
}

// The items are render's format constants, so Combo7's item texts are exactly those constants.
const QStringList& label_format_list() {
    static const QStringList l{render::kFormatPortrait, render::kFormatLandscape, render::kFormat28x38};
    return l;
}

void S_Touroku::build_controls() {
    // Caption helper: left-aligned, vertically centred text one entry high, with default width
    // kCaptionWidth and 14.25 pt; callers pass a width or size for narrow or small captions.
    auto caption = [this](const QString& text, int left, int top, int width = kCaptionWidth,
                          double points = 14.25) {
        QLabel* l = platform::make_label(this, text, gothic(points), Qt::AlignLeft | Qt::AlignVCenter);
        place(l, left, top, width, kEntryHeight);
        return l;
    };
    // Counter helper: 12 pt text in the counter column, kCounterWidth wide, at the given top.
    auto counter = [this](const QString& text, int top) {
        QLabel* l = platform::make_label(this, text, gothic(12), Qt::AlignLeft | Qt::AlignVCenter);
        place(l, kCounterX, top, kCounterWidth, kEntryHeight);
        return l;
    };
    // Entry-line helper, bold by default. A font over 15 points gets a 465-tall box instead of
    // 420, so the 18 pt Text1, Text6 and Text12 are 465 tall.
    auto line = [this](int left, int top, int width, double points = 14.25, bool bold = true) {
        auto* t = new EntryLine(this);
        t->setFont(gothic(points, bold));
        place(t, left, top, width, points > 15 ? 465 : kEntryHeight);
        return t;
    };
    // Unlike the other helpers it does not place the button; each caller follows it with place().
    auto button = [this](const QString& text, double points, bool bold) {
        return platform::make_button(this, text, gothic(points, bold));
    };

    // Left column.
    Label19 = platform::make_banner(this, QStringLiteral("商品情報の登録・編集"), gothic(24),
                                    bgr(platform::kTitleYellow));
    place(Label19, 120, 120, 5325, 555);
    // Width 5325 makes the caption span the left column, like the banner above and the list below.
    Label18 = caption(QStringLiteral("■登録商品一覧■"), 120, 720, 5325);
    Label18->setAlignment(Qt::AlignCenter);
    List1 = new QListWidget(this);
    List1->setFont(gothic(14.25, true));
    // At most one item of the list can be selected at a time.
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    place(List1, 120, 1140, 5325, 7755);
    Command4 = button(QStringLiteral("選択している商品情報を削除する"), 12, true);
    place(Command4, 120, 9060, 5325, 495);

    // Top row.
    Label1 = caption(QStringLiteral("登録番号"), kCaptionX, 180);
    // Text1 is 18 pt, not bold and right-aligned; its top of 150 sits 30 above the caption's 180
    // because its box is taller.
    Text1 = line(kEntryX, 150, 1200, 18, false);
    Text1->setAlignment(Qt::AlignRight);
    Combo7 = platform::make_combo(this, gothic(12), label_format_list());
    place(Combo7, 8820, 195, 2010, 390);
    Command6 = button(QStringLiteral("画像登録"), 9.75, false);
    place(Command6, 10890, 210, 1065, 375);
    platform::set_background(Command6, bgr(platform::kTitleYellow));
    Command7 = button(QStringLiteral("画像削除"), 9.75, false);
    place(Command7, 12000, 210, 1065, 375);
    platform::set_background(Command7, bgr(platform::kTitleYellow));
    Command5 = button(QString(), 9.75, true);  // its caption follows the switches
    place(Command5, 13110, 180, 1200, 420);

    // One row per field.
    Label2 = caption(QStringLiteral("品名"), kCaptionX, row_top(0));
    Text2 = line(kEntryX, row_top(0), 5520);
    Label21 = counter(QStringLiteral("(0/31)"), row_top(0));

    Label3 = caption(QStringLiteral("名称"), kCaptionX, row_top(1));
    Text3 = line(kEntryX, row_top(1), 5520);
    Label22 = counter(QStringLiteral("(0/31)"), row_top(1));

    Label4 = caption(QStringLiteral("原材料名"), kCaptionX, row_top(2));
    // Text4 is a multi-line entry 900 tall that covers rows 2 and 3.
    Text4 = new EntryText(this);
    Text4->setFont(gothic(14.25, true));
    place(Text4, kEntryX, row_top(2), 5520, 900);
    Label39 = platform::make_label(this, QStringLiteral("原材料名拡張表示モード"), gothic(7.5));
    platform::set_text_colour(Label39, bgr(0xFF0000));
    // Raised 60 above row 2 and starts hidden; it is 7.5 pt in a 240-tall box.
    place(Label39, 13050, row_top(2) - 60, 1800, 240);
    Label39->hide();
    // Label9 and Label23 are two counters beside Text4, 150 and 480 below its top; Label9 starts
    // hidden, so at first only Label23 shows.
    Label9 = counter(QStringLiteral("(0)"), row_top(2) + 150);
    Label9->hide();
    Label23 = counter(QStringLiteral("(0)"), row_top(2) + 480);

    Label5 = caption(QStringLiteral("内容量"), kCaptionX, row_top(4));
    Text5 = line(kEntryX, row_top(4), 3960);
    Combo1 = platform::make_combo(this, gothic(14.25), contents_unit_list(), true);
    place(Combo1, 11520, row_top(4), 1500, kEntryHeight);
    Label24 = counter(QStringLiteral("(0/31)"), row_top(4));

    Label7 = caption(QStringLiteral("期限表記"), kCaptionX, row_top(5));
    Combo2 = platform::make_combo(this, gothic(12), expiry_title_list(), true);
    // Its edit part is an item field with the separator guard.
    auto* title_edit = new EntryLine(Combo2);
    title_edit->selects_all_on_tab = true;
    // The combo takes ownership of title_edit and uses it in place of its own edit.
    Combo2->setLineEdit(title_edit);
    // With no completer, typing into Combo2 does not auto-fill one of the list's titles.
    Combo2->setCompleter(nullptr);
    place(Combo2, kEntryX, row_top(5), 1950, kEntryHeight);
    Label35 = caption(QStringLiteral("書式"), 9560, row_top(5), 660);
    Combo6 = platform::make_combo(this, gothic(14.25), expiry_format_list(), true);
    place(Combo6, 10200, row_top(5), 2820, kEntryHeight);

    Label8 = caption(QStringLiteral("期限加算日"), kCaptionX, row_top(6));
    // Like Text12, an 18 pt entry (465 tall) placed 20 twips above its row top.
    Text6 = line(kEntryX, row_top(6) - 20, 960, 18, false);
    Text6->setAlignment(Qt::AlignRight);
    // The entry takes at most five characters.
    Text6->setMaxLength(5);
    Label33 = caption(QStringLiteral("別記表示"), 8580, row_top(6), 1080, 12);
    Combo5 = platform::make_combo(this, gothic(12), expiry_placement_list(), true);
    place(Combo5, 9660, row_top(6), 3360, kEntryHeight);
    Label34 = counter(QStringLiteral("(0/22)"), row_top(6));

    Label6 = caption(QStringLiteral("保存方法"), kCaptionX, row_top(7));
    Text7 = line(kEntryX, row_top(7), 5520);
    Label25 = counter(QStringLiteral("(0/31)"), row_top(7));

    Label36 = caption(QStringLiteral("予備欄１"), kCaptionX, row_top(8));
    Text15 = line(kEntryX, row_top(8), 5520);
    Label17 = counter(QStringLiteral("(0/31)"), row_top(8));

    Label20 = caption(QStringLiteral("予備欄２"), kCaptionX, row_top(9));
    Text16 = line(kEntryX, row_top(9), 5520);
    Label40 = counter(QStringLiteral("(0/31)"), row_top(9));

    Label11 = caption(QStringLiteral("責任者表記"), kCaptionX, row_top(10));
    Text8 = new EntryText(this);
    Text8->setFont(gothic(14.25, true));
    place(Text8, kEntryX, row_top(10), 5520, 900);
    Label26 = counter(QStringLiteral("(0)"), row_top(10));

    Label12 = caption(QStringLiteral("予備欄３"), kCaptionX, row_top(12));
    Text9 = line(kEntryX, row_top(12), 5520);
    Label27 = counter(QStringLiteral("(0/31)"), row_top(12));

    Label14 = caption(QStringLiteral("備考/価格"), kCaptionX, row_top(13));
    Text11 = line(kEntryX, row_top(13), 5520);
    Label29 = counter(QStringLiteral("(0/31)"), row_top(13));

    Label15 = caption(QStringLiteral("バーコード"), kCaptionX, row_top(14));
    Text12 = line(kEntryX, row_top(14) - 20, 3000, 18, false);
    Label30 = counter(QStringLiteral("(0/13)"), row_top(14));

    // This caption is 9.75 pt rather than the default 14.25.
    Label16 = caption(QStringLiteral("リサイクル表示"), kCaptionX, row_top(15), kCaptionWidth, 9.75);
    Combo4 = platform::make_combo(this, gothic(14.25), recycle_mark_list());
    place(Combo4, kEntryX, row_top(15), 1600, kEntryHeight);
    // Row 15 holds Combo4 and Text13 side by side. Text14 drops to row 16 in the same 9180 column,
    // so row 16 has no caption of its own.
    Text13 = line(9180, row_top(15), 3840);
    Label31 = counter(QStringLiteral("(0/10)"), row_top(15));
    Text14 = line(9180, row_top(16), 3840);
    Label32 = counter(QStringLiteral("(0/10)"), row_top(16));

    // Bottom row.
    Command3 = button(QStringLiteral("印刷結果の表示"), 12, true);
    // The bottom buttons share top 9060 with Command4 in the left column.
    place(Command3, kCaptionX, 9060, 2900, 495);
    Command1 = button(QStringLiteral("入力情報を登録する"), 12, true);
    place(Command1, 8640, 9060, 3000, 495);
    Command2 = button(QStringLiteral("メインメニューへ戻る"), 12, true);
    place(Command2, 11760, 9060, 3000, 495);

    // A hidden 300 × 200 label at the window origin; it gets no text here, only an object name
    // below.
    Label37 = new QLabel(this);
    place(Label37, 0, 0, 300, 200);
    Label37->hide();

    // Eleven caption groups in field order. The fifth holds the four captions of the expiry rows;
    // Label15 and Label16 are in no group but still get the filter below.
    switch_labels_ = {{{Label2},
                       {Label3},
                       {Label4},
                       {Label5},
                       {Label7, Label35, Label8, Label33},
                       {Label6},
                       {Label36},
                       {Label20},
                       {Label11},
                       {Label12},
                       {Label14}}};
    // From here this window's eventFilter sees the events of each grouped caption.
    for (const auto& labels : switch_labels_)
        for (QLabel* l : labels) l->installEventFilter(this);
    Label15->installEventFilter(this);
    Label16->installEventFilter(this);
    List1->installEventFilter(this);

    // Thirty widgets get object names equal to their member names; Label37 is the only label among
    // them.
    const std::pair<QWidget*, const char*> names[] = {
        {Text1, "Text1"},       {Text2, "Text2"},       {Text3, "Text3"},       {Text4, "Text4"},
        {Text5, "Text5"},       {Text6, "Text6"},       {Text7, "Text7"},       {Text8, "Text8"},
        {Text9, "Text9"},       {Text11, "Text11"},     {Text12, "Text12"},     {Text13, "Text13"},
        {Text14, "Text14"},     {Text15, "Text15"},     {Text16, "Text16"},     {Combo1, "Combo1"},
        {Combo2, "Combo2"},     {Combo4, "Combo4"},     {Combo5, "Combo5"},     {Combo6, "Combo6"},
        {Combo7, "Combo7"},     {List1, "List1"},       {Command1, "Command1"}, {Command2, "Command2"},
        {Command3, "Command3"}, {Command4, "Command4"}, {Command5, "Command5"}, {Command6, "Command6"},
        {Command7, "Command7"}, {Label37, "Label37"},
    };
    // fromLatin1 suffices because each name is plain ASCII.
    for (const auto& [w, name] : names) w->setObjectName(QString::fromLatin1(name));

    // Command4 and Command7 start disabled.
    Command4->setEnabled(false);
    Command7->setEnabled(false);
    // Called last, once switch_labels_ and the controls above exist.
    show_switches();
}

}  // namespace editor
