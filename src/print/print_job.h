#pragma once

#include <QFile>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

class QPainter;

namespace print {

// The page a job paints next: the medium as the queue feeds it (upright),
// the resolution it is painted at, and whether the label lies turned on it.
struct JobPage {
    QSizeF paper_mm;
    QString media;  // the queue's name for the medium
    int dpi = 0;
    bool landscape = false;
};

// What the system says of an error number, as the shop is shown it.
QString system_words(int error);
// The words tell of no room for what was written (a full disk, a quota, a
// file-size limit), in the shop's language or, as a scheduler's backends
// speak, in English: the computer's free space is what to put right.
bool says_no_room(const QString& words);
// The common causes a system's words may tell, in the shop's language or in English.
enum class SystemCause { Other, NoRoom, NoPermission, NoSuchFolder };
SystemCause system_cause(const QString& words);

// Hands a finished job's document to where it prints; false when it did not get there.
using SendDocument = std::function<bool(QFile& document, const char* format, int copies)>;

// One print job of one document. Dropped before finish(), it sends nothing.
class PrintJob {
  public:
    virtual ~PrintJob() = default;
    // The page being painted, in dots of the job's resolution.
    virtual QPainter* painter() = 0;
    // Ends the page and begins the next one on `page`; false when the job lost
    // its page. A document is printed on one paper: a page on another is refused.
    virtual bool new_page(const JobPage& page) = 0;
    // Ends the document and sends that many copies of it, collated; false
    // when nothing whole went out.
    virtual bool finish(int copies) = 0;
    // Each dot goes out black or white as painted, with no rasteriser after the program.
    virtual bool bilevel_dots() const = 0;
    // Why the spool could not be written, in the system's words; empty when it was.
    virtual QString failure() const = 0;
};

// A job with no page to print on: the run draws on into nothing, and
// finish() sends nothing and says so.
class PagelessJob final : public PrintJob {
  public:
    PagelessJob();
    ~PagelessJob() override;
    QPainter* painter() override;
    bool new_page(const JobPage&) override { return true; }
    bool finish(int) override { return false; }
    bool bilevel_dots() const override { return false; }
    QString failure() const override { return {}; }

  private:
    struct Sink;
    std::unique_ptr<Sink> sink_;
};

// The page continues the document's paper (the same medium, the same size).
bool same_paper(const JobPage& a, const JobPage& b);

// Qt writes a page's size in whole points, rounded to the nearest: 45 x 65 mm
// (127.56 x 184.25 pt) becomes 128 x 184, wider than the medium. A raster
// driver's page is whole points too (the raster header holds whole points),
// and the renderer counts its rows from that height down. So the page is the
// medium's width rounded down, never wider than the medium, and its height
// rounded to the nearest point, the raster's own; placed at the medium's
// bottom-left corner (the job's options), its top-left corner is the raster's
// first dot.
QPageSize page_within_medium(const QSizeF& mm, const QString& name);

// The page a landscape label is turned onto ends this many dots down: the
// medium's page as the PDF has it (page_within_medium), so both ways out put
// every dot in the same place.
int page_height_dots(const QPageSize& page, int dpi);

// A landscape page is painted turned onto the medium's own page, its left
// edge at the bottom, and moved by a whole number of dots, so that no bar or
// box of it straddles a dot of the head; upright, it is painted as it is.
void turn_page(QPainter& painter, bool landscape, int page_height_dots);

}  // namespace print
