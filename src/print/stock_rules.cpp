#include "print/stock_rules.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/twips.h"

namespace print {

// The page is painted at one resolution on both axes. A queue whose axes differ
// (300 x 600) gets its coarser one: every dot of it is a whole number of the
// finer axis's dots, so bars and boxes still land on whole dots, and text keeps
// its shape. The finer axis alone would squeeze or stretch everything.
int painted_dpi(const QueueFacts& facts) { return std::min(facts.resolution.first, facts.resolution.second); }

CustomSizeLimits listed_custom_limits(const QList<QByteArray>& media) {
    CustomSizeLimits limits;
    for (const QByteArray& keyword : media) {
        const std::optional<QSizeF> mm = media_size_mm(keyword);
        if (!mm || mm->width() <= 0 || mm->height() <= 0) continue;
        if (keyword.startsWith("custom_max_")) limits.max_mm = *mm;
        if (keyword.startsWith("custom_min_")) limits.min_mm = *mm;
    }
    return limits;
}

StockVerdict judge_custom_stock(const QString& keyword, const CustomSizeLimits& limits) {
    const std::optional<QSizeF> mm = custom_size_mm(keyword);
    if (!mm) return StockVerdict::Unreadable;
    if (!limits.taken) return StockVerdict::NotTaken;
    const QSizeF most =
        limits.max_mm.isEmpty() ? QSizeF(kLargestCustomStockMm, kLargestCustomStockMm) : limits.max_mm;
    const QSizeF least = limits.min_mm.isEmpty() ? QSizeF(0, 0) : limits.min_mm;
    // Only the rounding of a limit turned from points or hundredths into
    // millimetres is given: a hundredth more is a page a dot wider than the head.
    constexpr double kGive = 1e-6;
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
    const double dots =
        std::ceil(w * dpi_x / platform::kMmPerInch) * std::ceil(h * dpi_y / platform::kMmPerInch);
    return dots <= double(kMostLabelPageDots);
}

namespace {

bool same_size(const QSizeF& a, const QSizeF& b) {
    // The scheduler's sizes are hundredths of a millimetre.
    return std::abs(a.width() - b.width()) < 0.005 && std::abs(a.height() - b.height()) < 0.005;
}

// A custom stock the queue's driver feeds and one label's page can be.
bool custom_stock_fits(const QueueFacts& facts, const QString& keyword) {
    const std::optional<QSizeF> mm = custom_size_mm(keyword);
    return mm && judge_custom_stock(keyword, facts.driver.custom) == StockVerdict::Fine &&
           label_page_fits(*mm, facts.resolution.first, facts.resolution.second);
}

Refusal refusal(const QueueFacts& facts, Refusal::Why why, const QString& paper, bool users_own) {
    return Refusal{why, facts.name, paper, users_own, {}};
}

// Why a custom default stock is no paper of this queue's.
Refusal custom_stock_refusal(const QueueFacts& facts, const QString& keyword, bool users_own) {
    switch (judge_custom_stock(keyword, facts.driver.custom)) {
        case StockVerdict::Unreadable:
            return refusal(facts, Refusal::Why::UnreadablePaper, keyword, users_own);
        case StockVerdict::NotTaken:
            return refusal(facts, Refusal::Why::PaperNotTaken, keyword, users_own);
        case StockVerdict::OutOfBounds:
        case StockVerdict::Fine:
            break;
    }
    // Fine is within the driver's limits, but more dots than one label's page.
    return refusal(facts, Refusal::Why::PaperOutOfBounds, keyword, users_own);
}

}  // namespace

// The custom stocks come last so that the listed papers keep their numbers
// whatever the defaults are.
PaperCatalog queue_catalog(const QueueFacts& facts, const QString& user_default) {
    QList<PaperCatalog::Medium> media = facts.media;
    for (const QString& keyword : {facts.own_default, user_default}) {
        const std::optional<QSizeF> mm = custom_size_mm(keyword);
        // A stock the driver would not feed, or no label could be, is no paper.
        if (!mm || !custom_stock_fits(facts, keyword)) continue;
        const bool listed = std::any_of(media.begin(), media.end(), [&](const PaperCatalog::Medium& m) {
            return m.media == keyword || same_size(m.size_mm, *mm);
        });
        if (!listed) media.append({keyword, *mm, PaperCatalog::windows_id_of(*mm)});
    }
    return PaperCatalog::number(media);
}

JobPaper default_paper(const QueueFacts& facts, const PaperCatalog& catalog, const QString& user_default) {
    const QString media = user_default.isEmpty() ? facts.own_default : user_default;
    const bool users_own = !user_default.isEmpty();
    const auto listed = [users_own](const PaperEntry& e) {
        return JobPaper{e.number, e.media, e.size_mm, {}, {}, users_own};
    };
    JobPaper paper;
    paper.unread = media;
    paper.users_own = users_own;
    if (const PaperEntry* e = catalog.find_media(media)) return listed(*e);
    if (const std::optional<QSizeF> custom = custom_size_mm(media)) {
        // Listed under the queue's own name for that size (queue_catalog()).
        for (const PaperEntry& e : catalog.entries())
            if (same_size(e.size_mm, *custom)) return listed(e);
    }
    // A custom size is read only our own strict way: libcups takes
    // "Custom.45x65mmjunk" for 45 x 65 points, or a size no label has.
    if (media.startsWith(QStringLiteral("Custom."))) {
        paper.refusal = custom_stock_refusal(facts, media, users_own);
        return paper;
    }
    // The driver's own name for a size it lists is that paper, as the queue's
    // default of the same size is.
    for (const auto& [name, mm] : facts.driver.sizes) {
        if (name != media) continue;
        for (const PaperEntry& e : catalog.entries())
            if (same_size(e.size_mm, mm)) return listed(e);
    }
    // The default may be named the PPD's way while the queue lists PWG names.
    const std::optional<QSizeF> named = media.isEmpty() ? std::nullopt : media_size_mm(media.toUtf8());
    if (!named) return paper;
    for (const PaperEntry& e : catalog.entries())
        if (e.size_mm == *named) return listed(e);
    paper.media = media;
    paper.mm = *named;
    return paper;
}

QString user_default_media(const QueueOptions& options) {
    for (const char* name : {"media", "PageSize"})
        for (const auto& [option, value] : options)
            if (option.compare(name, Qt::CaseInsensitive) == 0) return QString::fromUtf8(value);
    return {};
}

std::optional<Refusal> page_refusal(const QueueFacts& facts, const JobPaper& paper) {
    if (!facts.driver.unavailable.isEmpty()) {
        Refusal r = refusal(facts, Refusal::Why::UnavailableDriver, {}, false);
        r.detail = facts.driver.unavailable;
        return r;
    }
    if (!facts.driver.unreadable.isEmpty()) {
        Refusal r = refusal(facts, Refusal::Why::UnreadableDriver, {}, false);
        r.detail = facts.driver.unreadable;
        r.line = facts.driver.unreadable_line;
        return r;
    }
    if (paper.mm.isEmpty())
        return paper.refusal ? *paper.refusal
                             : refusal(facts, Refusal::Why::UnreadablePaper, paper.unread, paper.users_own);
    const auto [x, y] = facts.resolution;
    if (!label_resolution(x) || !label_resolution(y) || !label_resolution(painted_dpi(facts)))
        return refusal(facts, Refusal::Why::DriverNotForLabels, {}, false);
    if (!label_page_fits(paper.mm, x, y))
        return refusal(facts, Refusal::Why::PaperOutOfBounds, paper.media, paper.users_own);
    return std::nullopt;
}

bool header_fits_label(const HeaderFacts& h, int painted_dpi) {
    if (!label_resolution(painted_dpi)) return false;
    for (const unsigned res : h.resolution)
        if (res > unsigned(kHighestLabelDpi) || !label_resolution(int(res)) ||
            res % unsigned(painted_dpi) != 0)
            return false;
    const unsigned bits = h.bits_per_color;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8) return false;
    const double w = h.page_size[0], ht = h.page_size[1];
    const double pt = painted_dpi / platform::kPointsPerInch;
    // Written this way round, a NaN fails too.
    if (!(w > 0 && ht > 0 && std::ceil(w * pt) * std::ceil(ht * pt) <= double(kMostLabelPageDots)))
        return false;
    const float* box = h.imaging_box;
    // Half a point of give: a PPD's area and page are each rounded to hundredths.
    if (!(box[0] >= 0 && box[1] >= 0 && box[0] < box[2] && box[1] < box[3] && box[2] <= w + 0.5 &&
          box[3] <= ht + 0.5))
        return false;
    if (h.width == 0 || h.height == 0 || h.bits_per_pixel == 0 || h.bits_per_pixel > 32) return false;
    // The raster's dots lie within its page.
    const double most_x = std::ceil(w * h.resolution[0] / platform::kPointsPerInch) + 1;
    const double most_y = std::ceil(ht * h.resolution[1] / platform::kPointsPerInch) + 1;
    if (h.width > most_x || h.height > most_y) return false;
    const quint64 line = (quint64(h.width) * h.bits_per_pixel + 7) / 8;
    return h.bytes_per_line == line;
}

// A header no label printer's would have the program paint gigabytes or send
// a page printed as nothing; a header of another page than the stock (a
// driver asked for a size it has not keeps its default page) would get the
// label placed on a page it misses, judged on a page that is not printed.
std::optional<Refusal> raster_header_refusal(const QueueFacts& facts,
                                             const std::optional<HeaderFacts>& header,
                                             const JobPaper& paper) {
    if (!header || !header_fits_label(*header, painted_dpi(facts)))
        return Refusal{Refusal::Why::DriverNotForLabels, facts.name, {}, false, {}};
    // The PPD gives its pages in hundredths of a point, the scheduler its media in hundredths of a mm.
    constexpr double kGive = 0.5;
    if (std::abs(header->page_size[0] - platform::points_from_mm(paper.mm.width())) > kGive ||
        std::abs(header->page_size[1] - platform::points_from_mm(paper.mm.height())) > kGive)
        return Refusal{Refusal::Why::PaperNotTaken, facts.name, paper.media, paper.users_own, {}};
    return std::nullopt;
}

}  // namespace print
