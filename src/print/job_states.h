#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace print {

// How far the queue has got with a job it took.
struct JobState {
    enum class Stage {
        Waiting,   // pending or held: nothing of it is printed yet
        Printing,  // in the filters or the backend; on a real printer until its paper has moved
        Printed,
        Lost,  // the queue aborted, cancelled or stopped it
    };
    int id = 0;
    Stage stage = Stage::Waiting;
    QString why;  // the queue's own words for a lost job: its backend's ERROR: line or its state message
};

// The question a print run asks its queue once its jobs are sent.
class JobStates {
  public:
    virtual ~JobStates() = default;
    // The states of the queue's jobs numbered `first_id` to `last_id`, in one
    // question for them all; nothing when the queue did not answer.
    virtual std::optional<QList<JobState>> ask(const QString& queue, int first_id, int last_id) = 0;
};

// The scheduler's answer (CUPS_SERVER selects the scheduler).
std::unique_ptr<JobStates> make_cups_job_states();

// A job the queue took, by its number and its title (the product the run
// names its labels by).
struct SentJob {
    QString queue;
    int id = 0;
    QString title;
};

// A job the queue took and did not print, by its title, with the queue's words.
struct LostJob {
    QString queue;
    QString title;
    QString why;
};

// How long a run waits at most after its last job for its jobs to settle:
// a job on a file or a refusing backend settles within moments, while one on
// a real printer prints for as long as its paper moves, which no run waits for.
inline constexpr int kSettleMs = 2000;

// Asks, until `until` expires or no job is still waiting or printing, what
// became of the sent jobs, one question a queue each time; the jobs the queue
// lost, in the order they were sent. A job still waiting or printing then, or
// one the queue no longer knows, is not told.
QList<LostJob> lost_jobs(JobStates& states, const QList<SentJob>& sent, QDeadlineTimer until);

}  // namespace print
