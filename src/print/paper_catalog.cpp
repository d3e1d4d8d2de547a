/*
 * Gives a queue's papers the numbers the settings use and reads paper sizes from CUPS media names.
 * number() walks the media in the queue's order: the two label stocks take their fixed numbers
 * first, an exact standard size keeps its Windows number, and everything else, duplicates
 * included, takes the next free own number from 256. The catalog then looks entries up by number
 * or by media name. custom_size_mm and media_size_mm turn a custom keyword or a known media name
 * into millimetres.
 */
#include "print/paper_catalog.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <QPageSize>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "platform/twips.h"

namespace print {
namespace {

// Each side must be within 0.5 mm, either way round; e.g. 28.3 x 40.2 matches 40 x 28.
bool measures(const QSizeF& mm, double a, double b) {
    auto near = [](double x, double y) { return std::abs(x - y) < 0.5; };
    return (near(mm.width(), a) && near(mm.height(), b)) || (near(mm.width(), b) && near(mm.height(), a));
}

}  // namespace

// The first entry with that number, in the queue's order.
const PaperEntry* PaperCatalog::find(int number) const {
    for (const PaperEntry& e : entries_)
        if (e.number == number) return &e;
    return nullptr;
}

const PaperEntry* PaperCatalog::find_media(const QString& media) const {
    for (const PaperEntry& e : entries_)
        if (e.media == media) return &e;
    return nullptr;
}

QList<int> PaperCatalog::numbers() const {
    QList<int> n;
    for (const PaperEntry& e : entries_) n.append(e.number);
    std::sort(n.begin(), n.end());
    return n;
}

int PaperCatalog::windows_id_of(const QSizeF& size_mm) {
    // The default fuzzy match would call 45 x 65 mm JIS B9 (45 x 64) and give
    // a label stock a standard number it does not have.
    QPageSize exact(size_mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    // A size with no exact standard match gets 0, which number() treats as having no standard
    // number.
    return exact.id() == QPageSize::Custom ? 0 : exact.windowsId();
}

PaperCatalog PaperCatalog::number(const QList<Medium>& media) {
    QList<PaperEntry> entries;
    QSet<int> used;
    int next_own = kFirstOwnPaper;
    auto take_own = [&] {
        // 513 and 514 are skipped even when the queue has no label stock, so an own number can
        // never be mistaken for a label stock.
        while (next_own == kPaperSmallLabel || next_own == kPaperLargeLabel || used.contains(next_own))
            ++next_own;
        return next_own++;
    };
    for (const Medium& m : media) {
        int n = 0;
        // The label paper switch asks for the two label stocks by these numbers,
        // so they win over any standard size the same medium might also be.
        if (measures(m.size_mm, 40, 28) && !used.contains(kPaperSmallLabel))
            n = kPaperSmallLabel;
        else if (measures(m.size_mm, 47, 65) && !used.contains(kPaperLargeLabel))
            n = kPaperLargeLabel;
        else if (m.windows_id > 0 && !used.contains(m.windows_id))
            n = m.windows_id;
        // E.g. media 40x28, 40x28, A4 (Windows 9) and 50x30 get 513, 256, 9 and 257: the second
        // label stock finds 513 taken and has no standard number.
        if (n == 0) n = take_own();
        used.insert(n);
        entries.append({n, m.media, m.size_mm});
    }
    return PaperCatalog(entries);
}

// E.g. "Custom.4x6in" gives 4 x 25.4 by 6 x 25.4 = 101.6 x 152.4 mm; "Custom.288x360" is read as
// points.
std::optional<QSizeF> custom_size_mm(const QString& keyword) {
    static const QString kPrefix = QStringLiteral("Custom.");
    if (!keyword.startsWith(kPrefix)) return std::nullopt;
    QString size = keyword.mid(kPrefix.size());
    double per_unit = platform::mm_from_points(1);  // no unit: points, as PostScript counts
    const struct {
        const char* unit;
        double mm;
    } units[] = {
        {"mm", 1.0}, {"cm", 10.0}, {"in", platform::kMmPerInch}, {"pt", platform::mm_from_points(1)}};
    for (const auto& u : units) {
        if (size.endsWith(QLatin1String(u.unit))) {
            // Every unit in the table has two letters.
            size.chop(2);
            per_unit = u.mm;
            break;
        }
    }
    const QStringList parts = size.split(u'x');
    // "4x6x2" or "4" names no size.
    if (parts.size() != 2) return std::nullopt;
    double w = 0, h = 0;
    bool ok_w = false, ok_h = false;
    // Digits, and at most one decimal point with digits either side: toDouble
    // would also take "1e2", "inf", blanks, "45." or ".5".
    auto plain = [](const QString& s) {
        const auto digits = [](QStringView part) {
            return !part.isEmpty() &&
                   std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        };
        const qsizetype point = s.indexOf(u'.');
        if (point < 0) return digits(s);
        return digits(QStringView(s).left(point)) && digits(QStringView(s).mid(point + 1));
    };
    if (!plain(parts[0]) || !plain(parts[1])) return std::nullopt;
    w = parts[0].toDouble(&ok_w);
    h = parts[1].toDouble(&ok_h);
    // Zero is rejected, so "Custom.0x5mm" gives nothing.
    if (!ok_w || !ok_h || !(w > 0) || !(h > 0)) return std::nullopt;
    return QSizeF(w * per_unit, h * per_unit);
}

std::optional<QSizeF> media_size_mm(const QByteArray& keyword) {
    const char* k = keyword.constData();
    // PWG names are tried first, then PPD names, then legacy ones; PWG media sizes are in
    // hundredths of a millimetre.
    const pwg_media_t* m = pwgMediaForPWG(k);
    if (!m) m = pwgMediaForPPD(k);
    if (!m) m = pwgMediaForLegacy(k);
    if (!m) return std::nullopt;
    return QSizeF(platform::mm_from_hundredths(m->width), platform::mm_from_hundredths(m->length));
}

bool is_custom_size_limit(const QString& media) {
    return media.startsWith(QStringLiteral("custom_min_")) || media.startsWith(QStringLiteral("custom_max_"));
}

}  // namespace print
