#pragma once

#include <QSizeF>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "print/paper_catalog.h"
#include "print/printer.h"
#include "print/queue_facts.h"

namespace print {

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

enum class StockVerdict {
    Fine,
    Unreadable,   // "Custom." but not exactly WIDTHxHEIGHT in one known unit
    OutOfBounds,  // beyond the driver's limits or any label stock
    NotTaken,     // the driver feeds no custom sizes
};
StockVerdict judge_custom_stock(const QString& keyword, const CustomSizeLimits& limits);

// The custom-size limits a queue with no driver file lists among its media
// ("custom_min_0.5x0.5in", "custom_max_4x50in"); empty ones where it lists none.
CustomSizeLimits listed_custom_limits(const QList<QByteArray>& media);
// A page of that size painted at dpi_x x dpi_y stays within one label's dots
// and within the whole points the painter's page sizes are counted in.
bool label_page_fits(const QSizeF& mm, int dpi_x, int dpi_y);
bool label_resolution(int dpi);

// The paper a job on a queue is painted on.
struct JobPaper {
    int number = 0;                  // 0 when the queue's catalog has no number for it
    QString media;                   // the queue's name for it
    QSizeF mm;                       // empty: no paper the program can print on
    QString unread;                  // the default as the queue named it, when it is no paper
    std::optional<Refusal> refusal;  // why that default is no paper, when it is a custom size refused
    bool users_own = false;          // the user's own default (lpoptions), not the queue's
};

// The page is painted at one resolution on both axes: the head's coarser one.
int painted_dpi(const QueueFacts& facts);
// The queue's papers: what it lists, then the custom stocks its own default and
// the user's name, each a paper of its own unless the queue lists that size.
PaperCatalog queue_catalog(const QueueFacts& facts, const QString& user_default);
// The paper a job starts on: the user's default, else the queue's own.
JobPaper default_paper(const QueueFacts& facts, const PaperCatalog& catalog, const QString& user_default);
// The user's own default paper among their queue options: their media, else
// their PageSize, as lp reads them (in any case); "" when there is none.
QString user_default_media(const QueueOptions& options);
// Why a page on that paper is not sent, judged before a dot of it is
// painted: a paper the program cannot read or no label could be, or a
// head no label printer has. Nothing when it may go.
std::optional<Refusal> page_refusal(const QueueFacts& facts, const JobPaper& paper);

// The header is a label printer's, checked before a dot is painted: a head of
// label resolutions that are whole multiples of the painted one, 1, 2, 4 or 8
// bits a colour, a page and an imageable area of one label's dots
// (kMostLabelPageDots painted) and rows of the bytes their dots take. A driver
// file beyond these would have the program paint gigabytes, or a page the
// driver then prints as nothing.
bool header_fits_label(const HeaderFacts& header, int painted_dpi);
// Why the driver's header for a job on that paper is not the page the
// program paints and judges; nothing when it is.
std::optional<Refusal> raster_header_refusal(const QueueFacts& facts,
                                             const std::optional<HeaderFacts>& header, const JobPaper& paper);

}  // namespace print
