#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <optional>

namespace print {

// The paper numbers the label paper switch puts into user.dat.
inline constexpr int kPaperSmallLabel = 513;  // 40 x 28 mm
inline constexpr int kPaperLargeLabel = 514;  // 47 x 65 mm
inline constexpr int kFirstOwnPaper = 256;

// One paper a queue offers, numbered the way the settings and user.dat number
// papers: 513 is 40 x 28 mm and 514 is 47 x 65 mm (either way round) whatever
// else they match, other standard sizes keep their Windows paper number, and
// every remaining medium is numbered from 256 upward in the queue's order.
struct PaperEntry {
    int number = 0;
    QString media;   // the queue's name for it (IPP media keyword)
    QSizeF size_mm;  // width x height in millimetres, as the queue lists it
};

// The numbering of one queue's papers; the paper list, paper selection and the
// paper switch all use the same catalog.
class PaperCatalog {
  public:
    PaperCatalog() = default;
    explicit PaperCatalog(QList<PaperEntry> entries) : entries_(std::move(entries)) {}
    const QList<PaperEntry>& entries() const { return entries_; }
    const PaperEntry* find(int number) const;
    const PaperEntry* find_media(const QString& media) const;
    // The numbers in ascending order, the order the paper list shows them in.
    QList<int> numbers() const;

    struct Medium {
        QString media;
        QSizeF size_mm;
        int windows_id = 0;  // Windows paper number of the exact standard size, 0 when none
    };
    // Builds the numbering from the media in the queue's order.
    static PaperCatalog number(const QList<Medium>& media);
    // The Windows paper number of a size that is exactly a standard one, else 0.
    static int windows_id_of(const QSizeF& size_mm);

  private:
    QList<PaperEntry> entries_;
};

// The size "Custom.WIDTHxHEIGHT" names, with the unit "mm", "cm", "in" or "pt"
// after the height and points when there is none, as CUPS reads a custom page
// size; nothing when the text names no such size.
std::optional<QSizeF> custom_size_mm(const QString& keyword);

// The limits of a driver's custom sizes ("custom_min_0.5x0.5in", "custom_max_4x50in")
// are listed among its media but are no stock.
bool is_custom_size_limit(const QString& media);

// No label stock reaches half a metre on a side: the widest label heads are
// 8.5 inches (216 mm) and a food label is a few centimetres long, while a size
// past it is a typing slip (45x65in for 45x65mm). The custom size of a driver
// that gives no limits of its own is held to it; a driver's own limits stand
// instead where it gives them (EPL2's run to 50 inches long).
inline constexpr double kLargestCustomStockMm = 500.0;
// One label's page, painted at the printer's resolution, holds at most this
// many dots (64 MiB painted at 32 bits a dot): 65 x 45 mm at 600 dpi is 1.6
// million, the largest custom stock at 203 dpi 16.0 million, an A4 sheet at
// 300 dpi 8.7 million.
inline constexpr qint64 kMostLabelPageDots = qint64(16) * 1024 * 1024;
// Label heads print at 152 to 600 dots an inch; a driver file that says less
// than 72 or more than 1200 is no label printer's.
inline constexpr int kLowestLabelDpi = 72;
inline constexpr int kHighestLabelDpi = 1200;

// What a driver says of its custom sizes (a PPD's CustomPageSize with
// MaxMediaWidth/MaxMediaHeight, or the scheduler's custom_min_/custom_max_ media).
struct CustomSizeLimits {
    bool taken = true;  // false: the driver feeds only the sizes it lists
    QSizeF min_mm;      // empty when the driver gives none
    QSizeF max_mm;      // empty when the driver gives none: kLargestCustomStockMm then
};
enum class StockVerdict {
    Fine,
    Unreadable,   // "Custom." but not exactly WIDTHxHEIGHT in one known unit
    OutOfBounds,  // beyond the driver's limits or any label stock
    NotTaken,     // the driver feeds no custom sizes
};
StockVerdict judge_custom_stock(const QString& keyword, const CustomSizeLimits& limits);
// A page of that size painted at dpi_x x dpi_y stays within one label's dots
// and within the whole points the painter's page sizes are counted in.
bool label_page_fits(const QSizeF& mm, int dpi_x, int dpi_y);
bool label_resolution(int dpi);

}  // namespace print
