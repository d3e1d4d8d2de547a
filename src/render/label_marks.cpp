#include "render/label_marks.h"

#include "platform/message_text.h"

namespace render {

void LabelMarks::begin_page(const QSizeF& page_twips) {
    judge_page();
    page_ = QRectF(QPointF(0, 0), page_twips);
    page_marked_ = page_inked_ = page_bar_cut_ = false;
}

void LabelMarks::mark(const QRectF& twips, Kind kind) {
    const QRectF r = twips.normalized();
    page_marked_ = true;
    // A mark on the page's very edge still touches it: a line along the edge is ink.
    if (r.left() < page_.right() && r.right() >= page_.left() && r.top() < page_.bottom() &&
        r.bottom() >= page_.top())
        page_inked_ = true;
    if (kind == Kind::Bar && !(r.left() >= page_.left() && r.top() >= page_.top() &&
                               r.right() <= page_.right() && r.bottom() <= page_.bottom()))
        page_bar_cut_ = true;
}

void LabelMarks::judge_page() {
    Verdict page = Verdict::Fine;
    // A page that got nothing to draw is no label gone astray.
    if (page_marked_ && !page_inked_)
        page = Verdict::Blank;
    else if (page_bar_cut_)
        page = Verdict::BarcodeCut;
    if (verdict_ == Verdict::Fine) verdict_ = page;
}

LabelMarks::Verdict LabelMarks::verdict() const {
    LabelMarks now = *this;
    now.judge_page();
    return now.verdict_;
}

void LabelMarks::clear() { *this = LabelMarks(); }

QString label_off_page_message() {
    return QStringLiteral("ラベルが用紙の外に出るため、印刷しませんでした") + platform::CR +
           QStringLiteral("印刷設定の開始位置をご確認下さい");
}

QString barcode_off_page_message() {
    return QStringLiteral("バーコードが用紙からはみ出すため、印刷しませんでした") + platform::CR +
           QStringLiteral("印刷設定の開始位置をご確認下さい");
}

}  // namespace render
