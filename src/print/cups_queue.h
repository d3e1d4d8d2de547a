#pragma once

#include <cups/cups.h>
#include <cups/raster.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "print/cups_owned.h"
#include "print/paper_catalog.h"
#include "print/printer.h"
#include "print/queue_facts.h"
#include "print/stock_rules.h"

namespace print {

class RasterDriver;
struct DestInfo;

// What a label job goes to the scheduler with, besides its document.
struct JobOrder {
    QueueOptions user_options;  // the user's own queue options (lpoptions)
    QString media;
    QString title;
};

// The options a label job of `copies` on `media` goes with: the user's own,
// but for the page, the copies and the placing, which are the program's.
// They are added to `options`.
void label_job_options(const QueueOptions& user, const QByteArray& media, int copies, CupsOptions& options);

// What the user's own defaults for a queue hold, as lp would read them now.
struct UserDefaults {
    QString media;  // the user's default paper, "" when there is none
    QueueOptions options;
};

// What a queue is: its description, resolution, papers and driver. Learned
// once per session; a print run needs none of it asked again.
class CupsQueue {
  public:
    // Nothing when the scheduler has no such queue; `unanswered` is set when
    // that is because it did not answer.
    static std::unique_ptr<CupsQueue> learn(const QString& name, bool* unanswered = nullptr);
    ~CupsQueue();
    CupsQueue(const CupsQueue&) = delete;
    CupsQueue& operator=(const CupsQueue&) = delete;

    const QueueFacts& facts() const { return facts_; }
    const QString& name() const { return facts_.name; }
    // The resolution the page is painted at.
    int dpi() const;
    // Read afresh: another window may have set them. Nothing when the queue is gone.
    std::optional<UserDefaults> user_defaults(bool* unanswered = nullptr) const;

    // The driver takes CUPS raster: its jobs can go as the dots the program paints.
    bool takes_raster() const { return facts_.driver.takes_raster; }
    // The driver's page header for a job; nothing when its PPD gives none.
    std::optional<cups_page_header2_t> raster_header(const JobOrder& order, int copies) const;

    // One job of one document: two requests. `why` gets the scheduler's words
    // for a job it did not take, `id` the number of one it took, `unanswered`
    // whether the scheduler left a request unanswered.
    bool submit(QFile& document, const char* format, int copies, const JobOrder& order,
                QString* why = nullptr, int* id = nullptr, bool* unanswered = nullptr) const;
    // The user's default paper (what `lpoptions -p QUEUE -o media=` sets); false
    // when the setting did not stick.
    bool set_user_default_media(const QString& media) const;

  private:
    CupsQueue();

    QueueFacts facts_;
    std::unique_ptr<DestInfo> dest_;
    std::unique_ptr<RasterDriver> raster_;  // makes the headers of a queue that takes raster
};

}  // namespace print
