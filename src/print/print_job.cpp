/*
 * Turns error numbers into the system's words, and sorts such words back into a few common causes.
 * Lets a pageless job draw into a one-dot image. Works out the page a label job paints on:
 * page_within_medium gives the PDF's page, page_height_dots gives that page's height in dots, and
 * turn_page uses that height to lay a landscape label onto it.
 */
#include "print/print_job.h"

#include <QImage>
#include <QPainter>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstring>

#include "platform/twips.h"

namespace print {

QString system_words(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

SystemCause system_cause(const QString& words) {
    // The "C" locale gives the English words. When newlocale fails, only the shop's language is
    // matched.
    static const locale_t english = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    static const struct {
        SystemCause cause;
        int errors[3];
    } causes[] = {
        {SystemCause::NoRoom, {ENOSPC, EDQUOT, EFBIG}},
        {SystemCause::NoPermission, {EACCES, EPERM, EROFS}},
        {SystemCause::NoSuchFolder, {ENOENT, ENOTDIR, ENOTDIR}},
    };
    for (const auto& [cause, errors] : causes) {
        for (const int error : errors) {
            // The shop's language is tried first, then English, for each error number in turn.
            if (words.contains(system_words(error))) return cause;
            if (english && words.contains(QString::fromUtf8(strerror_l(error, english)))) return cause;
        }
    }
    return SystemCause::Other;
}

bool says_no_room(const QString& words) { return system_cause(words) == SystemCause::NoRoom; }

struct PagelessJob::Sink {
    // A single dot is enough for a painter that has to stay active while the drawing is thrown
    // away.
    QImage image{1, 1, QImage::Format_Mono};
    QPainter painter;
};

PagelessJob::PagelessJob() : sink_(std::make_unique<Sink>()) { sink_->painter.begin(&sink_->image); }

PagelessJob::~PagelessJob() = default;

// If begin() on the image failed, the caller gets nullptr, as from a job that cannot start.
QPainter* PagelessJob::painter() { return sink_->painter.isActive() ? &sink_->painter : nullptr; }

bool same_paper(const JobPage& a, const JobPage& b) { return a.paper_mm == b.paper_mm && a.media == b.media; }

QPageSize page_within_medium(const QSizeF& mm, const QString& name) {
    const double w = platform::points_from_mm(mm.width()), h = platform::points_from_mm(mm.height());
    // The 1e-6 keeps a width that is a whole point, up to floating error, from dropping a point.
    return QPageSize(QSize(static_cast<int>(std::floor(w + 1e-6)), static_cast<int>(std::lround(h))), name,
                     QPageSize::ExactMatch);
}

int page_height_dots(const QPageSize& page, int dpi) {
    // For example, 184 pt at 203 dpi is 184 × 203 / 72 = 518.78, which gives 518 dots.
    return static_cast<int>(std::floor(page.sizePoints().height() * dpi / platform::kPointsPerInch + 1e-6));
}

void turn_page(QPainter& painter, bool landscape, int page_height_dots) {
    // The reset comes first so that each page's turn does not pile onto the one before.
    painter.resetTransform();
    if (!landscape) return;
    painter.translate(0, page_height_dots);
    // Translating and then rotating by −90° sends a label's dot (x, y) to (y, h − x), so x runs up
    // from the bottom.
    painter.rotate(-90);
}

}  // namespace print
