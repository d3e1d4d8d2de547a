/*
 * Checks a print job's marks against each page and words the refusals for labels and paper that
 * would not print right. For the open page, LabelMarks keeps whether anything was marked, whether
 * any mark touches the page and whether a barcode bar leaves it. begin_page folds that into the
 * job's verdict before starting the next page, and verdict folds in the page still open. The
 * custom-size helpers turn a driver's "Custom." keyword into millimetres and check it against the
 * driver's limits, the resolution bounds and a dot budget.
 */
#include "platform/label_marks.h"

#include <algorithm>
#include <cmath>

#include "platform/messages.h"

namespace platform {

void LabelMarks::begin_page(const QSizeF& page_twips) {
    // Judging first keeps the previous page's marks from being lost; before the first page nothing
    // is marked, so it judges Fine.
    judge_page();
    page_ = QRectF(QPointF(0, 0), page_twips);
    page_marked_ = page_inked_ = page_bar_cut_ = false;
}

void LabelMarks::mark(const QRectF& twips, Kind kind) {
    const QRectF r = twips.normalized();
    // Any mark, even one wholly off the page, counts the page as marked, so a page whose every
    // mark falls beside it judges Blank.
    page_marked_ = true;
    // A mark on the page's very edge still touches it: a line along the edge is ink.
    if (r.left() < page_.right() && r.right() >= page_.left() && r.top() < page_.bottom() &&
        r.bottom() >= page_.top())
        page_inked_ = true;
    // A bar must lie wholly within the page, edges included; one whose rectangle crosses any edge
    // marks the page as cut.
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
    // Only the first page that is not Fine sets the verdict; later pages cannot change it.
    if (verdict_ == Verdict::Fine) verdict_ = page;
}

LabelMarks::Verdict LabelMarks::verdict() const {
    // A copy is judged, so the open page counts while this object stays as it was for later marks.
    LabelMarks now = *this;
    now.judge_page();
    return now.verdict_;
}

void LabelMarks::clear() { *this = LabelMarks(); }

QString label_off_page_message() {
    return QStringLiteral("ラベルが用紙の外に出るため、印刷しませんでした") + CR +
           QStringLiteral("印刷設定の開始位置をご確認下さい");
}

QString barcode_off_page_message() {
    return QStringLiteral("バーコードが用紙からはみ出すため、印刷しませんでした") + CR +
           QStringLiteral("印刷設定の開始位置をご確認下さい");
}

namespace {

QString paper_refusal(const QString& why, const QString& paper) {
    QString text = why;
    // The driver's paper name is added only when it is known.
    if (!paper.isEmpty()) text += CR + QStringLiteral("（ドライバーの用紙: %1）").arg(paper);
    return text + CR + QStringLiteral("プリンターの用紙を設定するか、印刷設定で使用用紙番号を指定して下さい");
}

}  // namespace

QString unreadable_paper_message(const QString& queue, const QString& paper) {
    return paper_refusal(
        QStringLiteral("プリンター「%1」の用紙の大きさが分からないため、印刷しませんでした").arg(queue),
        paper);
}

QString paper_out_of_bounds_message(const QString& queue, const QString& paper) {
    return paper_refusal(
        QStringLiteral("プリンター「%1」の用紙がラベルの用紙の大きさを外れるため、印刷しませんでした")
            .arg(queue),
        paper);
}

QString paper_not_taken_message(const QString& queue, const QString& paper) {
    return paper_refusal(
        QStringLiteral("プリンター「%1」のドライバーがその用紙を受け付けないため、印刷しませんでした")
            .arg(queue),
        paper);
}

QString driver_not_for_labels_message(const QString& queue) {
    return QStringLiteral(
               "プリンター「%1」のドライバーの解像度・色・用紙がラベルプリンターのものでないため、"
               "印刷しませんでした")
               .arg(queue) +
           CR + QStringLiteral("プリンターのドライバーをご確認下さい");
}

std::optional<QSizeF> custom_size_mm(const QString& keyword) {
    static const QString kPrefix = QStringLiteral("Custom.");
    if (!keyword.startsWith(kPrefix)) return std::nullopt;
    QString size = keyword.mid(kPrefix.size());
    double per_unit = 25.4 / 72.0;  // no unit: points, as PostScript counts
    const struct {
        const char* unit;
        double mm;
    } units[] = {{"mm", 1.0}, {"cm", 10.0}, {"in", 25.4}, {"pt", 25.4 / 72.0}};
    for (const auto& u : units) {
        if (size.endsWith(QLatin1String(u.unit))) {
            // Every listed unit is two letters, so chop(2) removes it: "Custom.4x6in" leaves "4x6"
            // at 25.4 mm each, 101.6 x 152.4 mm, while "Custom.100x50" stays in points, about 35.3
            // x 17.6 mm.
            size.chop(2);
            per_unit = u.mm;
            break;
        }
    }
    const QStringList parts = size.split(u'x');
    if (parts.size() != 2) return std::nullopt;
    double w = 0, h = 0;
    bool ok_w = false, ok_h = false;
    // Digits and one decimal point only: toDouble would also take "1e2", "inf" or blanks.
    auto plain = [](const QString& s) {
        return !s.isEmpty() && s.count(u'.') <= 1 && std::all_of(s.begin(), s.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || c == u'.';
        }) && s != QStringLiteral(".");
    };
    if (!plain(parts[0]) || !plain(parts[1])) return std::nullopt;
    w = parts[0].toDouble(&ok_w);
    h = parts[1].toDouble(&ok_h);
    // A zero side such as "0x5" or "0.0x5" passes the digit check but is refused here.
    if (!ok_w || !ok_h || !(w > 0) || !(h > 0)) return std::nullopt;
    return QSizeF(w * per_unit, h * per_unit);
}

StockVerdict judge_custom_stock(const QString& keyword, const CustomSizeLimits& limits) {
    const std::optional<QSizeF> mm = custom_size_mm(keyword);
    if (!mm) return StockVerdict::Unreadable;
    // An unreadable keyword is reported before the check of whether the driver takes custom sizes
    // at all.
    if (!limits.taken) return StockVerdict::NotTaken;
    const QSizeF most =
        limits.max_mm.isEmpty() ? QSizeF(kLargestCustomStockMm, kLargestCustomStockMm) : limits.max_mm;
    const QSizeF least = limits.min_mm.isEmpty() ? QSizeF(0, 0) : limits.min_mm;
    // The scheduler and the PPD count in hundredths: a stock at the limit is within it.
    constexpr double kGive = 0.01;
    // With a driver maximum of 101.6 mm, a stock of 101.605 mm is within it and 101.62 mm is not.
    const bool within = mm->width() <= most.width() + kGive && mm->height() <= most.height() + kGive &&
                        mm->width() >= least.width() - kGive && mm->height() >= least.height() - kGive;
    return within ? StockVerdict::Fine : StockVerdict::OutOfBounds;
}

bool label_resolution(int dpi) { return dpi >= kLowestLabelDpi && dpi <= kHighestLabelDpi; }

bool label_page_fits(const QSizeF& mm, int dpi_x, int dpi_y) {
    if (!label_resolution(dpi_x) || !label_resolution(dpi_y)) return false;
    const double w = mm.width(), h = mm.height();
    // Written this way round, a NaN fails too.
    if (!(w > 0 && h > 0)) return false;
    // At 72 dots an inch or more, a page within the dots is within as many
    // points on each side: whole points of it fit an int.
    const double dots = std::ceil(w * dpi_x / 25.4) * std::ceil(h * dpi_y / 25.4);
    return dots <= double(kMostLabelPageDots);
}

bool is_custom_size_limit(const QString& media) {
    return media.startsWith(QStringLiteral("custom_min_")) || media.startsWith(QStringLiteral("custom_max_"));
}

}  // namespace platform
