#include "platform/printer.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace platform {
namespace {

bool measures(const QSizeF& mm, double a, double b) {
    auto near = [](double x, double y) { return std::abs(x - y) < 0.5; };
    return (near(mm.width(), a) && near(mm.height(), b)) || (near(mm.width(), b) && near(mm.height(), a));
}

PrinterSessionFactory& session_factory() {
    static PrinterSessionFactory f;
    return f;
}

}  // namespace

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
    return exact.id() == QPageSize::Custom ? 0 : exact.windowsId();
}

PaperCatalog PaperCatalog::number(const QList<Medium>& media) {
    QList<PaperEntry> entries;
    QSet<int> used;
    int next_own = kFirstOwnPaper;
    auto take_own = [&] {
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
        if (n == 0) n = take_own();
        used.insert(n);
        entries.append({n, m.media, m.size_mm});
    }
    return PaperCatalog(entries);
}

std::unique_ptr<PrinterSession> make_printer_session() {
    if (session_factory()) return session_factory()();
    return make_cups_printer_session();
}

void set_printer_session_factory(PrinterSessionFactory factory) { session_factory() = std::move(factory); }

}  // namespace platform
