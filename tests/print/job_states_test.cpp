#include "print/job_states.h"

#include <cups/ipp.h>
#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>

using print::JobEnd;
using print::JobState;
using How = print::JobEnd::How;
using Stage = print::JobState::Stage;

namespace {

// A queue's answers, one a question (the last one given again), and the
// questions asked. Like the scheduler, it lists only the jobs asked for.
struct ScriptedStates : print::JobStates {
    QHash<QString, QList<std::optional<print::QueueAnswer>>> answers;  // by queue
    QStringList asked;
    std::optional<print::QueueAnswer> ask(const QString& queue, int first_id, int last_id) override {
        asked << QStringLiteral("%1 %2-%3").arg(queue).arg(first_id).arg(last_id);
        QList<std::optional<print::QueueAnswer>>& left = answers[queue];
        if (left.isEmpty()) return std::nullopt;
        std::optional<print::QueueAnswer> answer = left.size() > 1 ? left.takeFirst() : left.first();
        if (answer)
            answer->jobs.removeIf([&](const JobState& j) { return j.id < first_id || j.id > last_id; });
        return answer;
    }
};

JobState job(int id, Stage stage, QString why = {}, QString progress = {}) {
    return JobState{id, stage, std::move(why), std::move(progress)};
}

print::QueueAnswer idle(QList<JobState> jobs) { return {std::move(jobs), {}}; }

// Asks until the watch is done; at most `times` questions.
QList<JobEnd> follow(print::JobWatch& watch, ScriptedStates& states, int times = 20) {
    for (int i = 0; i < times && watch.ask(states);) ++i;
    EXPECT_TRUE(watch.done()) << states.asked.join(", ").toStdString();
    return watch.ends();
}

QStringList told(const QList<JobEnd>& ends) {
    QStringList out;
    for (const JobEnd& e : ends)
        out << QStringLiteral("%1 %2 %3").arg(e.job.product).arg(int(e.how)).arg(e.why);
    return out;
}

// Immediate limits: a queue that cannot go on by itself is told at once.
constexpr print::FollowLimits kAtOnce{0, 60000};

TEST(JobWatch, AsksOnceAQueueForItsUnsettledJobsAndFollowsTheLastToItsEnd) {
    ScriptedStates states;
    states.answers["q"] = {
        idle({job(7, Stage::Printing), job(8, Stage::Waiting), job(9, Stage::Waiting)}),
        idle({job(7, Stage::Printed), job(8, Stage::Lost, "write error: No space left on device"),
              job(9, Stage::Printing)}),
        idle({job(9, Stage::Printing, {}, "1 page")}),
        idle({job(9, Stage::Lost, "head open")}),
    };
    states.answers["r"] = {idle({job(3, Stage::Printed)})};
    print::JobWatch watch({{"q", 7, "0001"}, {"q", 8, "0002"}, {"r", 3, "0004"}, {"q", 9, "0003"}}, kAtOnce);
    EXPECT_EQ(told(follow(watch, states)),
              (QStringList{"0001 0 ", "0002 1 write error: No space left on device", "0004 0 ",
                           "0003 1 head open"}));
    EXPECT_EQ(watch.printed(), 2);
    EXPECT_EQ(watch.sent(), 4);
    states.asked.sort();
    EXPECT_EQ(states.asked, (QStringList{"q 7-9", "q 7-9", "q 9-9", "q 9-9", "r 3-3"}));
    EXPECT_FALSE(watch.ask(states));
}

// What a job the queue does not print is told as, by what the queue says of it and its printer.
TEST(JobWatch, EachEndInItsOwnWords) {
    print::PrinterState stopped{true, false, "media-empty-error, paused", "Out of paper"};
    print::PrinterState idle_printer{};
    const struct {
        const char* name;
        std::optional<print::QueueAnswer> answer;
        How how;
        QString why;
    } cases[] = {
        {"aborted", idle({job(1, Stage::Lost, "write error")}), How::Lost, "write error"},
        {"cancelled by the shop", idle({job(1, Stage::Cancelled)}), How::Cancelled, ""},
        {"held on a printer with nothing to say",
         print::QueueAnswer{{job(1, Stage::Held, "job-hold-until-specified")}, idle_printer}, How::NotYet,
         "job-hold-until-specified"},
        {"pending on a stopped printer", print::QueueAnswer{{job(1, Stage::Waiting)}, stopped}, How::NotYet,
         "Out of paper (media-empty-error, paused)"},
        {"stopped mid-job", print::QueueAnswer{{job(1, Stage::Printing)}, {true, false, "paused", ""}},
         How::NotYet, "paused"},
        {"no longer listed", idle({}), How::Unknown, ""},
        {"the scheduler does not answer", std::nullopt, How::Unknown, ""},
    };
    for (const auto& c : cases) {
        ScriptedStates states;
        states.answers["q"] = {c.answer};
        print::JobWatch watch({{"q", 1, "0001"}}, kAtOnce);
        const QList<JobEnd> ends = follow(watch, states);
        ASSERT_EQ(ends.size(), 1) << c.name;
        EXPECT_EQ(ends[0].how, c.how) << c.name;
        EXPECT_EQ(ends[0].why, c.why) << c.name;
        EXPECT_EQ(ends[0].job.product, "0001") << c.name;
        EXPECT_EQ(watch.printed(), 0) << c.name;
    }
}

// A queue that goes on is followed however long it takes; one whose printer
// complains and makes no progress is told once the stall has lasted.
TEST(JobWatch, FollowsWhileTheQueueMayGoOnAndStopsAtAStall) {
    const print::QueueAnswer working{{job(1, Stage::Printing)}, {false, true, "", ""}};
    const print::QueueAnswer pending{{job(1, Stage::Waiting)}, {}};
    for (const auto& answer : {working, pending}) {
        ScriptedStates states;
        states.answers["q"] = {answer};
        print::JobWatch watch({{"q", 1, "0001"}}, {0, 0});
        // A working printer with nothing to say is never a stall.
        const bool busy = answer.printer.processing;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(watch.ask(states), busy);
    }
    ScriptedStates states;
    states.answers["q"] = {
        print::QueueAnswer{{job(1, Stage::Printing)}, {false, true, "offline-report", "Waiting"}}};
    print::JobWatch watch({{"q", 1, "0001"}}, {0, 0});
    EXPECT_EQ(told(follow(watch, states)), QStringList{"0001 3 Waiting (offline-report)"});

    // A pending job on a printer that is not stopped may still go: never told at once.
    ScriptedStates later;
    later.answers["q"] = {pending};
    print::JobWatch patient({{"q", 1, "0001"}}, kAtOnce);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(patient.ask(later));
}

TEST(JobWatch, NothingSentAsksNothing) {
    ScriptedStates states;
    print::JobWatch watch({});
    EXPECT_FALSE(watch.ask(states));
    EXPECT_TRUE(watch.ends().isEmpty());
    EXPECT_TRUE(states.asked.isEmpty());
}

// A job the queue stopped or holds may still print; only the shop cancels,
// and a backend that cancels at the printer has lost its job.
TEST(JobStage, EveryStateTheSchedulerGives) {
    const struct {
        ipp_jstate_t state;
        const char* reasons;
        Stage stage;
    } cases[] = {
        {IPP_JSTATE_PENDING, "none", Stage::Waiting},
        {IPP_JSTATE_HELD, "job-hold-until-specified", Stage::Held},
        {IPP_JSTATE_PROCESSING, "job-printing", Stage::Printing},
        {IPP_JSTATE_STOPPED, "job-stopped", Stage::Held},
        {IPP_JSTATE_CANCELED, "job-canceled-by-user", Stage::Cancelled},
        {IPP_JSTATE_CANCELED, "job-canceled-at-device", Stage::Lost},
        {IPP_JSTATE_ABORTED, "aborted-by-system", Stage::Lost},
        {IPP_JSTATE_COMPLETED, "job-completed-successfully", Stage::Printed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(print::job_stage(c.state, QString::fromLatin1(c.reasons)), c.stage)
            << c.state << " " << c.reasons;
}

// The backend's own line says most, then the scheduler's message, then its
// reasons; "none" is never a reason.
TEST(JobWords, TheMostParticularWordsFirstAndNoneIsNothing) {
    const struct {
        QHash<QString, QString> said;
        QString words;
    } cases[] = {
        {{{"job-printer-state-message", "write error"},
          {"job-state-message", "aborted"},
          {"job-state-reasons", "r"}},
         "write error"},
        {{{"job-printer-state-message", ""}, {"job-state-message", "aborted"}, {"job-state-reasons", "r"}},
         "aborted"},
        {{{"job-state-message", "none"}, {"job-state-reasons", "job-canceled-by-user"}},
         "job-canceled-by-user"},
        {{{"job-state-reasons", "none"}}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(print::job_words(c.said), c.words);
}

}  // namespace
