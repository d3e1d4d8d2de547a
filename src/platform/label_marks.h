#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace platform {

// Where a print job puts ink, page by page, in twips of the page as it is
// printed (x to the right, y down from its top-left corner). A label whose start
// offsets put it beside its page would go out as a blank label, and one whose
// barcode runs off an edge as a label no till reads, both reported as printed;
// what this keeps lets the job be refused before anything is sent. Text that
// merely runs past an edge prints, as it always has.
class LabelMarks {
  public:
    enum class Kind {
        Ink,  // text, lines, pictures
        Bar,  // a barcode bar: every one must lie on the page
    };
    enum class Verdict { Fine, Blank, BarcodeCut };

    // A new page of this size; the page before it is judged.
    void begin_page(const QSizeF& page_twips);
    void mark(const QRectF& twips, Kind kind);
    // The worst of every page so far, the current one included.
    Verdict verdict() const;
    void clear();

  private:
    void judge_page();

    QRectF page_;
    bool page_marked_ = false;
    bool page_inked_ = false;
    bool page_bar_cut_ = false;
    Verdict verdict_ = Verdict::Fine;
};

// What a refused job tells the user.
QString label_off_page_message();
QString barcode_off_page_message();
QString unreadable_paper_message(const QString& queue, const QString& paper);
QString paper_out_of_bounds_message(const QString& queue, const QString& paper);
QString paper_not_taken_message(const QString& queue, const QString& paper);
QString driver_not_for_labels_message(const QString& queue);

// The size "Custom.WIDTHxHEIGHT" names, with the unit "mm", "cm", "in" or "pt"
// after the height and points when there is none, as CUPS reads a custom page
// size; nothing when the text names no such size.
std::optional<QSizeF> custom_size_mm(const QString& keyword);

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

// The limits of a driver's custom sizes ("custom_min_0.5x0.5in", "custom_max_4x50in")
// are listed among its media but are no stock.
bool is_custom_size_limit(const QString& media);

}  // namespace platform
