#include "print/job_states.h"

#include <cups/cups.h>

#include <QHash>
#include <QStringList>
#include <QThread>
#include <algorithm>

namespace print {

namespace {

// Often enough that a run ends moments after its last job does, seldom
// enough that the scheduler is not kept from printing.
constexpr int kAskEveryMs = 50;

JobState::Stage stage_of(int ipp_state) {
    switch (ipp_state) {
        case IPP_JSTATE_PROCESSING:
            return JobState::Stage::Printing;
        case IPP_JSTATE_STOPPED:
        case IPP_JSTATE_CANCELED:
        case IPP_JSTATE_ABORTED:
            return JobState::Stage::Lost;
        case IPP_JSTATE_COMPLETED:
            return JobState::Stage::Printed;
        default:
            return JobState::Stage::Waiting;
    }
}

QString text_of(ipp_attribute_t* a) {
    if (!a) return {};
    QStringList words;
    for (int i = 0; i < ippGetCount(a); ++i) words << QString::fromUtf8(ippGetString(a, i, nullptr));
    return words.join(QStringLiteral(", ")).trimmed();
}

// The most particular words the queue has for a job: the backend's or a
// filter's last ERROR: line, else the scheduler's own message, else its reasons.
QString why_of(const QHash<QString, QString>& said) {
    for (const char* name : {"job-printer-state-message", "job-state-message", "job-state-reasons"}) {
        const QString words = said.value(QString::fromLatin1(name));
        if (!words.isEmpty() && words != QLatin1String("none")) return words;
    }
    return {};
}

class CupsJobStates final : public JobStates {
  public:
    std::optional<QList<JobState>> ask(const QString& queue, int first_id, int last_id) override {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
        char uri[1024];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                         queue.toUtf8().constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "first-job-id", first_id);
        ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "limit",
                      std::max(1, last_id - first_id + 1));
        static const char* const wanted[] = {"job-id", "job-state", "job-printer-state-message",
                                             "job-state-message", "job-state-reasons"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                      int(std::size(wanted)), nullptr, wanted);
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        if (!response || ippGetStatusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE) {
            ippDelete(response);
            return std::nullopt;
        }
        QList<JobState> jobs;
        JobState job;
        QHash<QString, QString> said;
        const auto end_job = [&] {
            if (job.id >= first_id && job.id <= last_id) {
                if (job.stage == JobState::Stage::Lost) job.why = why_of(said);
                jobs << job;
            }
            job = JobState{};
            said.clear();
        };
        for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
            const char* name = ippGetName(a);
            if (!name) {
                end_job();
                continue;
            }
            if (ippGetGroupTag(a) != IPP_TAG_JOB) continue;
            const QLatin1String n(name);
            if (n == QLatin1String("job-id"))
                job.id = ippGetInteger(a, 0);
            else if (n == QLatin1String("job-state"))
                job.stage = stage_of(ippGetInteger(a, 0));
            else
                said.insert(QString(n), text_of(a));
        }
        end_job();
        ippDelete(response);
        return jobs;
    }
};

}  // namespace

std::unique_ptr<JobStates> make_cups_job_states() { return std::make_unique<CupsJobStates>(); }

QList<LostJob> lost_jobs(JobStates& states, const QList<SentJob>& sent, QDeadlineTimer until) {
    QHash<QString, QHash<int, JobState>> known;  // by queue, by job
    const auto state_of = [&known](const SentJob& job) {
        const auto q = known.constFind(job.queue);
        if (q == known.cend()) return JobState{job.id, JobState::Stage::Waiting, {}};
        return q->value(job.id, JobState{job.id, JobState::Stage::Waiting, {}});
    };
    const auto unsettled = [&](const SentJob& job) {
        const JobState::Stage stage = state_of(job).stage;
        return stage == JobState::Stage::Waiting || stage == JobState::Stage::Printing;
    };
    for (;;) {
        QHash<QString, std::pair<int, int>> asked;  // each queue's first and last unsettled job
        for (const SentJob& job : sent) {
            if (!unsettled(job)) continue;
            const auto it = asked.constFind(job.queue);
            asked.insert(job.queue, it == asked.cend() ? std::pair{job.id, job.id}
                                                       : std::pair{std::min(it->first, job.id),
                                                                   std::max(it->second, job.id)});
        }
        if (asked.isEmpty()) break;
        for (auto q = asked.cbegin(); q != asked.cend(); ++q)
            if (const auto answer = states.ask(q.key(), q->first, q->second))
                for (const JobState& s : *answer) known[q.key()][s.id] = s;
        // A job the queue does not list stays unsettled, and ends the wait only at the bound.
        if (std::none_of(sent.cbegin(), sent.cend(), unsettled) || until.hasExpired()) break;
        const qint64 left = until.isForever() ? kAskEveryMs : until.remainingTime();
        QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(left, 0, kAskEveryMs)));
    }
    QList<LostJob> lost;
    for (const SentJob& job : sent) {
        const JobState s = state_of(job);
        if (s.stage == JobState::Stage::Lost) lost.append({job.queue, job.title, s.why});
    }
    return lost;
}

}  // namespace print
