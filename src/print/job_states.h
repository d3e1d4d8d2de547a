#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace print {

// How far the queue has got with a job it took.
struct JobState {
    enum class Stage {
        Waiting,   // pending: nothing of it is printed yet
        Printing,  // in the filters or the backend; on a real printer until its paper has moved
        Held,      // held or stopped: the queue goes on with it only when someone lets it
        Printed,
        Lost,       // the queue aborted it
        Cancelled,  // someone cancelled it (lprm, cancel)
    };
    int id = 0;
    Stage stage = Stage::Waiting;
    QString why;  // the queue's own words for a lost job: its backend's ERROR: line or its state message
    // What the queue has done with it so far (pages, bytes, reasons): a change is progress.
    QString progress;
};

// How the queue's printer stands: its own reasons for not going on.
struct PrinterState {
    bool stopped = false;     // the queue is stopped (cupsdisable, a backend that stopped it)
    bool processing = false;  // a job is on the printer now
    QString reasons;          // printer-state-reasons, "" for none
    QString message;          // printer-state-message, "" for none
};

// The scheduler's answer for a run's jobs on one queue.
struct QueueAnswer {
    QList<JobState> jobs;
    PrinterState printer;
};

// The question a run asks its queue about the jobs it sent.
class JobStates {
  public:
    virtual ~JobStates() = default;
    // The states of the queue's jobs numbered `first_id` to `last_id` and of
    // its printer, in one question; nothing when the queue did not answer.
    virtual std::optional<QueueAnswer> ask(const QString& queue, int first_id, int last_id) = 0;
};

// The scheduler's answer (CUPS_SERVER selects the scheduler).
std::unique_ptr<JobStates> make_cups_job_states();

// How far a job is by the scheduler's job-state (ipp_jstate_t) and its
// job-state-reasons.
JobState::Stage job_stage(int ipp_state, const QString& reasons);

// The most particular words the scheduler has for a job, of the attributes
// it gave (by name, each as its text): the backend's or a filter's last
// ERROR: line, else the scheduler's own message, else its reasons; "none" says nothing.
QString job_words(const QHash<QString, QString>& attributes);

// A job the queue took, by its number and the product its labels are of.
struct SentJob {
    QString queue;
    int id = 0;
    QString product;
};

// What became of a job a run sent, once it was followed to its end.
struct JobEnd {
    enum class How {
        Printed,
        Lost,       // the queue gave it up: `why` has the queue's words
        Cancelled,  // someone cancelled it
        NotYet,     // it may still print: the queue makes no progress (`why` has the printer's reasons)
        Unknown,    // the scheduler no longer answers or no longer knows it
    };
    SentJob job;
    How how = How::Printed;
    QString why;
};

// How long a run's jobs may make no progress before the run stops following
// them. A queue that cannot go on by itself (a stopped printer, a held job, a
// scheduler that does not answer) is told after `stuck_ms`; one that goes on
// printing is followed for as long as it does, and one whose printer says
// something is wrong (offline, out of paper) but keeps the job is told after `stalled_ms`.
struct FollowLimits {
    int stuck_ms = 3000;
    int stalled_ms = 60000;
};

// Follows a run's jobs to their end, one question a queue each time it is
// asked: the window's event loop asks it on, so nothing waits on the window's thread.
class JobWatch {
  public:
    JobWatch(QList<SentJob> sent, FollowLimits limits = {});

    // Asks the queues once about the jobs still unsettled; false once every
    // job has settled or the queues make no progress within the limits.
    bool ask(JobStates& states);
    bool done() const { return done_; }

    int sent() const { return int(sent_.size()); }
    int printed() const;
    // Once done: every job, in the order sent, with what became of it.
    const QList<JobEnd>& ends() const { return ends_; }

  private:
    struct Followed {
        SentJob job;
        std::optional<JobState> last;  // as the queue last listed it
    };
    bool unsettled(const Followed& f) const;
    void finish();

    QList<Followed> sent_;
    FollowLimits limits_;
    QHash<QString, std::optional<PrinterState>> printers_;  // by queue; nothing: it did not answer
    QElapsedTimer since_progress_;
    bool done_ = false;
    QList<JobEnd> ends_;  // when done
};

}  // namespace print
