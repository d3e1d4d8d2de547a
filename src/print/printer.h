#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "print/job_states.h"
#include "print/paper_catalog.h"

class QPainter;

namespace print {

// The resolution a queue that says nothing of its own is taken to print at:
// the common thermal label head's.
inline constexpr int kFallbackDpi = 203;

// Why a job was not printed, as the printer layer found it; the run words it.
struct Refusal {
    enum class Why {
        UnreadablePaper,     // the paper is no size the program can read
        PaperOutOfBounds,    // beyond the driver's limits or one label's page
        PaperNotTaken,       // the driver does not feed it
        DriverNotForLabels,  // a resolution, colour or page no label head has
        UnreadableDriver,    // the driver file did not load
        UnavailableDriver,   // the driver file could not be had (the scheduler, the system)
        NotSent,             // the scheduler or the system did not take the job
        NoAnswer,            // the scheduler did not answer within its time limit
    };
    Why why = Why::NotSent;
    QString queue;
    QString paper;           // the queue's or the user's name for the paper, "" when it names none
    bool users_own = false;  // the paper is the user's own default (lpoptions), not the driver's
    QString detail;          // the reader's, the scheduler's or the system's own words, "" when none
    int line = 0;            // the driver file's line its reader stopped at, 0 when none
};

// What became of a document: sent (or nothing to send), or not, with the
// printer layer's reason when it has one.
struct JobOutcome {
    bool sent = true;
    std::optional<Refusal> refusal;
    explicit operator bool() const { return sent; }
};

// The current printer of a window and its print job. Every operation that can
// fail says so. A print job starts lazily at the first painter() call, so
// copies, paper and orientation set before it take effect, and a run that
// draws nothing prints no blank page.
class PrinterSession {
  public:
    virtual ~PrinterSession() = default;

    // Installed printers: the device (queue) names in the scheduler's order.
    virtual QStringList installed_printers() const = 0;
    // Makes the printer whose device name equals the text exactly the current
    // one, on its default paper; false (and the current printer kept) when none is.
    virtual bool select_printer(const QString& device_name) = 0;
    virtual QString device_name() const = 0;  // empty when none is current
    // The current printer again as select_printer() left it (its default
    // paper, upright, one copy), with the user's options it read then: runs
    // that follow each other on one printer (a dump) ask the scheduler
    // nothing but to take their jobs. false when no printer is current.
    virtual bool reselect_printer() = 0;

    // The head's own resolution, kFallbackDpi when the queue says
    // nothing; the page is painted at it. A queue whose axes differ gives its
    // coarser one on both.
    virtual int dpi_x() const = 0;
    virtual int dpi_y() const = 0;

    // The current paper's page in twips, in the current orientation; 0 when
    // no printer or paper is current.
    virtual double page_width_twips() const = 0;
    virtual double page_height_twips() const = 0;

    virtual PaperCatalog papers() const = 0;
    virtual int paper_number() const = 0;  // 0 when the current paper has no number
    // false when the current queue has no paper of that number (the paper stays).
    virtual bool select_paper(int number) = 0;
    virtual bool set_copies(int copies) = 0;
    // Every print run states its orientation before it draws, so no run
    // inherits the one before it.
    virtual bool set_landscape() = 0;
    virtual bool set_portrait() = 0;

    // The page to draw on, in device pixels at the real resolution; begins the
    // document at the first call. nullptr when the job cannot start.
    virtual QPainter* painter() = 0;
    virtual bool new_page() = 0;
    // Sends the job; a run that drew nothing sends nothing and succeeds.
    virtual JobOutcome end_document() = 0;
    // Drops the job unsent (the printer canvas judges whether a label landed
    // on its page): not sent, with the session's own reason when it had
    // refused the job or the job had failed, else with none.
    virtual JobOutcome discard_document() = 0;
    // The jobs sent since the last call, each with the product it stands for:
    // the run follows them to their end from the window's event loop.
    virtual QList<SentJob> take_sent_jobs() = 0;
    // What the queues say of the jobs they took.
    virtual JobStates& job_states() = 0;
    // The last operation that failed did so because the scheduler did not
    // answer within its time limit (or took no connection), not because it
    // has no such printer.
    virtual bool scheduler_silent() const { return false; }
    // The title the jobs sent from now on carry in the scheduler's queue, the
    // program's name until a run names its labels.
    virtual void set_job_title(const QString& title) = 0;
    // The page being painted goes out as dots that are each black or white,
    // with no rasteriser after the program: a picture's greys must be turned
    // into dots by the painter (false for a PDF, which the rasteriser screens).
    virtual bool bilevel_dots() const = 0;

    // The per-user default paper of the current queue (what `lpoptions -o media=`
    // sets); false when the queue has no such paper or the setting did not stick.
    virtual bool set_default_paper(int number) = 0;
};

// The CUPS printers of this machine (CUPS_SERVER selects the scheduler).
std::unique_ptr<PrinterSession> make_cups_printer_session();

// Where every window that needs a printer session gets one.
class PrinterSessions {
  public:
    virtual ~PrinterSessions() = default;
    virtual std::unique_ptr<PrinterSession> make();
    // The CUPS sessions (a test hands out doubles instead: platform/services.h).
    static PrinterSessions& real();
};
std::unique_ptr<PrinterSession> make_printer_session();

}  // namespace print
