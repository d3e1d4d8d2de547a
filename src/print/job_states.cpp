/*
 * Asks the CUPS scheduler over IPP about a run's jobs and their printer, and follows those jobs to
 * an end. For one queue, a Get-Jobs request lists the jobs in an id range and a
 * Get-Printer-Attributes request reads the printer's state; job_stage turns each IPP job state
 * into a Stage. JobWatch is polled through ask(): it asks each queue once about its unsettled
 * jobs, keeps each job's last listed state and each queue's printer state, and restarts a timer
 * whenever anything changes. finish() runs once every job has settled or the run has been quiet
 * past its limits, and turns the last states into one JobEnd per job.
 */
#include "print/job_states.h"

#include <cups/cups.h>

#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <utility>

#include "print/scheduler_link.h"

namespace print {

namespace {

// Every value of the attribute is joined with ", ", integers and enums as their numbers; e.g.
// job-state-reasons of two keywords gives "a, b", and a null attribute gives "".
QString text_of(ipp_attribute_t* a) {
    if (!a) return {};
    QStringList words;
    for (int i = 0; i < ippGetCount(a); ++i) {
        if (ippGetValueTag(a) == IPP_TAG_INTEGER || ippGetValueTag(a) == IPP_TAG_ENUM)
            words << QString::number(ippGetInteger(a, i));
        else
            words << QString::fromUtf8(ippGetString(a, i, nullptr));
    }
    return words.join(QStringLiteral(", ")).trimmed();
}

// Words that say something: "none" is the scheduler's way of saying nothing.
QString said(const QString& words) { return words == QLatin1String("none") ? QString() : words; }

QString printer_uri(const QString& queue) {
    char uri[1024];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.toUtf8().constData());
    return QString::fromUtf8(uri);
}

// The request for the attributes `wanted`; its answer, or nullptr when the
// scheduler did not answer or refused.
template <std::size_t N>
ipp_t* answer_to(http_t* http, ipp_t* request, const char* const (&wanted)[N]) {
    // N comes from the array itself, so the count sent can never differ from the names listed.
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(N), nullptr,
                  wanted);
    ipp_t* response = cupsDoRequest(http, request, "/");
    // IPP success codes run from successful-ok up to ok-events-complete; a reply with any other
    // status is treated like no reply.
    if (response && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) return response;
    ippDelete(response);
    return nullptr;
}

// Lists every job, completed ones included, that any user has on the queue, starting at
// `first_id`; nothing when either request fails.
std::optional<QList<JobState>> jobs_of(http_t* http, const QString& queue, int first_id, int last_id) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 printer_uri(queue).toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "first-job-id", first_id);
    // E.g. ids 12 to 15 give a limit of 4; max keeps the limit at least 1 even when last_id is
    // below first_id.
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "limit", std::max(1, last_id - first_id + 1));
    static const char* const wanted[] = {"job-id",
                                         "job-state",
                                         "job-printer-state-message",
                                         "job-state-message",
                                         "job-state-reasons",
                                         "job-impressions-completed",
                                         "job-media-sheets-completed",
                                         "job-k-octets-processed"};
    ipp_t* response = answer_to(http, request, wanted);
    if (!response) return std::nullopt;
    QList<JobState> jobs;
    // The reply gives each job as a group of attributes, so the accumulators below collect one job
    // at a time until end_job stores it.
    JobState job;
    int state = 0;
    QHash<QString, QString> attributes;
    const auto end_job = [&] {
        // A group with no job-id keeps id 0, so the operation group ahead of the first job is
        // dropped unless first_id is 0 or less.
        if (job.id >= first_id && job.id <= last_id) {
            job.stage = job_stage(state, attributes.value(QStringLiteral("job-state-reasons")));
            job.why = job_words(attributes);
            // The state and every other attribute become sorted "key=value" lines, so two equal
            // replies give equal text whatever the hash order; JobWatch counts any change in this
            // text as progress.
            QStringList progress{QString::number(state)};
            for (auto a = attributes.cbegin(); a != attributes.cend(); ++a) progress << a.key() + '=' + *a;
            std::sort(progress.begin(), progress.end());
            job.progress = progress.join(QLatin1Char('\n'));
            jobs << job;
        }
        job = JobState{};
        state = 0;
        attributes.clear();
    };
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        const char* name = ippGetName(a);
        // A separator between groups has no name: it ends the job collected so far.
        if (!name) {
            end_job();
            continue;
        }
        if (ippGetGroupTag(a) != IPP_TAG_JOB) continue;
        const QLatin1String n(name);
        if (n == QLatin1String("job-id"))
            job.id = ippGetInteger(a, 0);
        else if (n == QLatin1String("job-state"))
            state = ippGetInteger(a, 0);
        else
            attributes.insert(QString(n), text_of(a));
    }
    // The last job has no separator after it, so it is stored here.
    end_job();
    ippDelete(response);
    return jobs;
}

std::optional<PrinterState> printer_of(http_t* http, const QString& queue) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 printer_uri(queue).toUtf8().constData());
    static const char* const wanted[] = {"printer-state", "printer-state-reasons", "printer-state-message"};
    ipp_t* response = answer_to(http, request, wanted);
    if (!response) return std::nullopt;
    PrinterState printer;
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM)) {
        // An idle printer, or one that gives no printer-state, leaves both flags false.
        printer.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
        printer.processing = ippGetInteger(a, 0) == IPP_PSTATE_PROCESSING;
    }
    // said turns "none" into "", so JobWatch sees a printer that has nothing to complain of as
    // having no reasons.
    printer.reasons = said(text_of(ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)));
    printer.message = said(text_of(ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT)));
    ippDelete(response);
    return printer;
}

// Each ask opens one link and sends both requests on it; if either fails there is no answer at
// all, so a QueueAnswer always holds both jobs and printer.
class CupsJobStates final : public JobStates {
  public:
    std::optional<QueueAnswer> ask(const QString& queue, int first_id, int last_id) override {
        const SchedulerLink link;
        if (!link.http()) return std::nullopt;
        std::optional<QList<JobState>> jobs = jobs_of(link.http(), queue, first_id, last_id);
        if (!jobs) return std::nullopt;
        std::optional<PrinterState> printer = printer_of(link.http(), queue);
        if (!printer) return std::nullopt;
        return QueueAnswer{std::move(*jobs), std::move(*printer)};
    }
};

// The printer's own words for why it does not go on, its message before its reasons.
QString printer_words(const PrinterState& p) {
    // E.g. message "Waiting for printer" and reasons "offline-report" give "Waiting for printer
    // (offline-report)"; with only one of the two present, that one alone is returned.
    if (!p.message.isEmpty() && !p.reasons.isEmpty())
        return p.message + QStringLiteral(" (") + p.reasons + QLatin1Char(')');
    return p.message.isEmpty() ? p.reasons : p.message;
}

}  // namespace

JobState::Stage job_stage(int ipp_state, const QString& reasons) {
    switch (ipp_state) {
        case IPP_JSTATE_PROCESSING:
            return JobState::Stage::Printing;
        case IPP_JSTATE_HELD:
        case IPP_JSTATE_STOPPED:
            return JobState::Stage::Held;
        case IPP_JSTATE_CANCELED:
            // A backend that cancels its job at the printer gives it up as
            // surely as one that aborts it; any other cancel is someone's (cancel, lprm).
            return reasons.contains(QLatin1String("job-canceled-at-device")) ? JobState::Stage::Lost
                                                                             : JobState::Stage::Cancelled;
        case IPP_JSTATE_ABORTED:
            return JobState::Stage::Lost;
        case IPP_JSTATE_COMPLETED:
            return JobState::Stage::Printed;
        // Pending, and any state number this switch does not name, count as waiting.
        default:
            return JobState::Stage::Waiting;
    }
}

QString job_words(const QHash<QString, QString>& attributes) {
    // A "none" or empty value falls through to the next name in this order.
    for (const char* name : {"job-printer-state-message", "job-state-message", "job-state-reasons"}) {
        const QString words = said(attributes.value(QString::fromLatin1(name)));
        if (!words.isEmpty()) return words;
    }
    return {};
}

std::unique_ptr<JobStates> make_cups_job_states() { return std::make_unique<CupsJobStates>(); }

// Each job starts with no listed state and so counts as unsettled; an empty list finishes at once,
// leaving ends() empty.
JobWatch::JobWatch(QList<SentJob> sent, FollowLimits limits) : limits_(limits) {
    for (SentJob& job : sent) sent_.append({std::move(job), std::nullopt});
    if (sent_.isEmpty()) finish();
}

bool JobWatch::unsettled(const Followed& f) const {
    // A job the queue has not listed yet stays unsettled; only Printed, Lost and Cancelled end it.
    if (!f.last) return true;
    switch (f.last->stage) {
        case JobState::Stage::Waiting:
        case JobState::Stage::Printing:
        case JobState::Stage::Held:
            return true;
        default:
            return false;
    }
}

bool JobWatch::ask(JobStates& states) {
    if (done_) return false;
    // E.g. unsettled jobs 7, 9 and 12 on one queue become a single question about ids 7 to 12.
    QHash<QString, std::pair<int, int>> asked;  // each queue's first and last unsettled job
    for (const Followed& f : std::as_const(sent_)) {
        if (!unsettled(f)) continue;
        const auto it = asked.constFind(f.job.queue);
        asked.insert(f.job.queue, it == asked.cend() ? std::pair{f.job.id, f.job.id}
                                                     : std::pair{std::min(it->first, f.job.id),
                                                                 std::max(it->second, f.job.id)});
    }
    bool progressed = false;
    for (auto q = asked.cbegin(); q != asked.cend(); ++q) {
        std::optional<QueueAnswer> answer = states.ask(q.key(), q->first, q->second);
        if (!answer) {
            // A queue that does not answer keeps its jobs' last states, but its printer is
            // recorded as unknown; this holds the run to stuck_ms below.
            printers_.insert(q.key(), std::nullopt);
            continue;
        }
        printers_.insert(q.key(), answer->printer);
        for (const JobState& s : std::as_const(answer->jobs)) {
            for (Followed& f : sent_) {
                if (f.job.queue != q.key() || f.job.id != s.id) continue;
                // The first listing of a job, or a change in its stage or progress text, counts as
                // progress.
                if (!f.last || f.last->stage != s.stage || f.last->progress != s.progress) progressed = true;
                f.last = s;
            }
        }
    }
    // The timer starts at the first ask and restarts at every progress, so the limits measure
    // quiet time, not total time.
    if (progressed || !since_progress_.isValid()) since_progress_.start();
    if (std::none_of(sent_.cbegin(), sent_.cend(), [this](const Followed& f) { return unsettled(f); })) {
        finish();
        return false;
    }
    // Whether the queue may still go on with a job by itself, and whether its
    // printer is at work with nothing to complain of.
    bool may_go_on = false;
    // A job on an unanswered queue, or one never listed, cannot show the printer at work and never
    // lets the queue go on by itself.
    bool working = true;
    for (const Followed& f : std::as_const(sent_)) {
        if (!unsettled(f)) continue;
        const std::optional<PrinterState> printer = printers_.value(f.job.queue);
        if (!printer || !f.last) {
            working = false;
            continue;
        }
        if (!printer->stopped && f.last->stage != JobState::Stage::Held) may_go_on = true;
        if (!printer->processing || !printer->reasons.isEmpty()) working = false;
    }
    const qint64 quiet = since_progress_.elapsed();
    // With the default limits: a stopped printer or held jobs end the run after 3000 quiet ms; a
    // printer reporting media-empty, or an idle one with a pending job, ends it after 60000; a
    // processing printer with no reasons is followed for as long as that lasts.
    if ((!may_go_on && quiet >= limits_.stuck_ms) || (!working && quiet >= limits_.stalled_ms)) finish();
    return !done_;
}

// Counts printed jobs from the last answers, so it can be read before the run is done.
int JobWatch::printed() const {
    return int(std::count_if(sent_.cbegin(), sent_.cend(), [](const Followed& f) {
        return f.last && f.last->stage == JobState::Stage::Printed;
    }));
}

void JobWatch::finish() {
    done_ = true;
    // Cleared so that ends_ is rebuilt from the current states, never appended twice.
    ends_.clear();
    for (const Followed& f : std::as_const(sent_)) {
        JobEnd end{f.job, JobEnd::How::Unknown, {}};
        const std::optional<PrinterState> printer = printers_.value(f.job.queue);
        if (f.last) {
            switch (f.last->stage) {
                case JobState::Stage::Printed:
                    end.how = JobEnd::How::Printed;
                    break;
                case JobState::Stage::Lost:
                    end.how = JobEnd::How::Lost;
                    end.why = f.last->why;
                    break;
                case JobState::Stage::Cancelled:
                    end.how = JobEnd::How::Cancelled;
                    break;
                default:
                    // An unsettled job whose queue gave no printer state at the last question
                    // stays Unknown; otherwise it is NotYet, with the printer's words, or the
                    // job's own words when the printer has none.
                    if (!printer) break;
                    end.how = JobEnd::How::NotYet;
                    end.why = printer_words(*printer);
                    if (end.why.isEmpty()) end.why = f.last->why;
                    break;
            }
        }
        ends_ << end;
    }
}

}  // namespace print
