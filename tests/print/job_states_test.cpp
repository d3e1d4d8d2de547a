#include "print/job_states.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>

using print::JobState;
using Stage = print::JobState::Stage;

namespace {

// A queue's answers, one a question (the last one given again), and the questions asked.
struct ScriptedStates : print::JobStates {
    QHash<QString, QList<QList<JobState>>> answers;  // by queue
    QStringList asked;
    std::optional<QList<JobState>> ask(const QString& queue, int first_id, int last_id) override {
        asked << QStringLiteral("%1 %2-%3").arg(queue).arg(first_id).arg(last_id);
        QList<QList<JobState>>& left = answers[queue];
        if (left.isEmpty()) return std::nullopt;
        return left.size() > 1 ? left.takeFirst() : left.first();
    }
};

const QDeadlineTimer kLong{60000};

TEST(LostJobs, AskOnceForAllUntilEveryJobHasSettledAndTellOnlyTheLost) {
    ScriptedStates states;
    states.answers["q"] = {
        {{7, Stage::Printing, {}}, {8, Stage::Waiting, {}}, {9, Stage::Waiting, {}}},
        {{7, Stage::Printed, {}},
         {8, Stage::Lost, "write error: No space left on device"},
         {9, Stage::Printing, {}}},
        {{9, Stage::Lost, "job-canceled-by-user"}},
    };
    const QList<print::LostJob> lost =
        print::lost_jobs(states, {{"q", 7, "0001"}, {"q", 8, "0002"}, {"q", 9, "0003"}}, kLong);
    // Each question covers only the jobs still unsettled.
    EXPECT_EQ(states.asked, (QStringList{"q 7-9", "q 7-9", "q 9-9"}));
    ASSERT_EQ(lost.size(), 2);
    EXPECT_EQ(lost[0].title, "0002");
    EXPECT_EQ(lost[0].why, "write error: No space left on device");
    EXPECT_EQ(lost[1].title, "0003");
    EXPECT_EQ(lost[1].queue, "q");
}

// A job on a real printer prints until its paper has moved: the run waits for
// it no longer than its bound, and tells nothing of it, nor of a job the
// queue no longer lists or a queue that does not answer.
TEST(LostJobs, WhatIsStillPrintingAtTheBoundIsNotTold) {
    ScriptedStates states;
    states.answers["q"] = {{{7, Stage::Printing, {}}, {8, Stage::Lost, "stopped"}}};
    const QList<print::LostJob> lost =
        print::lost_jobs(states, {{"q", 7, "0001"}, {"q", 8, "0002"}, {"q", 5, "0000"}, {"gone", 3, "0003"}},
                         QDeadlineTimer(0));
    states.asked.sort();
    EXPECT_EQ(states.asked, (QStringList{"gone 3-3", "q 5-8"}));
    ASSERT_EQ(lost.size(), 1);
    EXPECT_EQ(lost[0].title, "0002");
    EXPECT_EQ(lost[0].why, "stopped");
}

TEST(LostJobs, NothingSentAsksNothing) {
    ScriptedStates states;
    EXPECT_TRUE(print::lost_jobs(states, {}, kLong).isEmpty());
    EXPECT_TRUE(states.asked.isEmpty());
}

}  // namespace
