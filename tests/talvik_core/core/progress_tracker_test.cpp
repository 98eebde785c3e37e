/*
 * Checks how nested stages of work turn into done/total reports for a display, along with texts, a
 * start delay and cancelling. A Receiver collects what a tracker sends through its callbacks; the
 * tests push stages, move through their steps, pop them, and compare what was collected with exact
 * fractions. Stages form a stack, and a report combines the open levels into one fraction.
 * Cancelling goes through a flag that trackers on different threads can share.
 */
#include "talvik_core/core/progress_tracker.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

using Report = std::pair<std::uint64_t, std::uint64_t>;
using TextReport = std::pair<QString, QString>;

// Stands in for the application's progress display.
struct Receiver
{
    std::vector<Report> reports;
    std::vector<TextReport> texts;

    static void onProgress(std::uint64_t done, std::uint64_t total, void *userData)
    {
        static_cast<Receiver *>(userData)->reports.emplace_back(done, total);
    }

    static void onText(const QString *title, const QString *detail, void *userData)
    {
        static_cast<Receiver *>(userData)->texts.emplace_back(*title, *detail);
    }

    // The tracker keeps a pointer to this Receiver and may report even from its destructor, so the
    // Receiver must be declared first and outlive it.
    ProgressTracker makeTracker() { return ProgressTracker(&onProgress, &onText, this); }

    // Empties the list as well, so that an expectation sees just the reports since the last take.
    std::vector<Report> take() { return std::exchange(reports, {}); }
};

// Waits for the report delay to run out without measuring how long it took.
bool waitUntilUndelayed(const ProgressTracker &tracker)
{
    // Turns a delay that never ends into a failed test instead of a hang.
    QDeadlineTimer deadline(30000);
    while (tracker.isReportDelayed()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

TEST(ProgressTrackerTest, SingleStageReportsEveryStepAndCompletion)
{
    Receiver receiver;
    {
        ProgressTracker tracker = receiver.makeTracker();
        tracker.pushStage(4);
        for (std::uint64_t position = 1; position <= 3; ++position)
            tracker.setPosition(position);
        // Position 4 cannot be set in a stage of four steps; popping is what reports 4/4.
        tracker.popStage();
        EXPECT_TRUE(tracker.stages().empty());
    }
    EXPECT_THAT(receiver.reports, ElementsAre(Report{0, 4}, Report{1, 4}, Report{2, 4}, Report{3, 4}, Report{4, 4}));
}

TEST(ProgressTrackerTest, NestedStageSubdividesTheOuterStep)
{
    Receiver receiver;
    ProgressTracker tracker = receiver.makeTracker();
    tracker.pushStage(4);
    tracker.setPosition(1);
    receiver.take();

    tracker.pushStage(10);
    EXPECT_THAT(receiver.take(), IsEmpty()) << "an inner start at 0 is not passed on";
    // Gives (1 * 10 + 3) of 4 * 10: the outer step already done counts as ten inner ones.
    tracker.setPosition(3);
    EXPECT_THAT(receiver.take(), ElementsAre(Report{13, 40}));
    tracker.advance(2);
    EXPECT_THAT(receiver.take(), ElementsAre(Report{15, 40}));
    // Popping reports the inner stage as full, (1 * 10 + 10) of 40, but leaves the outer position
    // at 1. The caller has to advance it, which then gives 2/4, the same fraction.
    tracker.popStage();
    EXPECT_THAT(receiver.take(), ElementsAre(Report{20, 40}));
    EXPECT_EQ(tracker.stages().size(), 1u);

    tracker.advance(1);
    EXPECT_THAT(receiver.take(), ElementsAre(Report{2, 4}));
    tracker.popStage();
    EXPECT_THAT(receiver.take(), ElementsAre(Report{4, 4}));
}

TEST(ProgressTrackerTest, WeightedStageScalesItsInnerStages)
{
    Receiver receiver;
    ProgressTracker tracker = receiver.makeTracker();
    tracker.pushWeightedStage({1, 3});
    EXPECT_THAT(receiver.take(), ElementsAre(Report{0, 4}));

    // The first step carries a quarter of the work.
    tracker.pushStage(10);
    tracker.setPosition(5);
    EXPECT_THAT(receiver.take(), ElementsAre(Report{5, 40}));
    tracker.popStage();
    EXPECT_THAT(receiver.take(), ElementsAre(Report{10, 40}));

    tracker.advance(1);
    EXPECT_THAT(receiver.take(), ElementsAre(Report{1, 4}));
    tracker.pushStage(10);
    // The weight of 1 already done gives 1 * 10, and three inner steps at weight 3 give 9, so 19
    // of 4 * 10.
    tracker.setPosition(3);
    EXPECT_THAT(receiver.take(), ElementsAre(Report{19, 40}));
    // The inner stage now fills the last outer step, which would make 40/40; the final report is
    // left to the outer pop.
    tracker.popStage();
    EXPECT_THAT(receiver.take(), IsEmpty()) << "completion inside a nested stage is not passed on";

    tracker.popStage();
    EXPECT_THAT(receiver.take(), ElementsAre(Report{4, 4}));
}

TEST(ProgressTrackerTest, ThreeLevelsOfWeightedAndEqualStages)
{
    Receiver receiver;
    ProgressTracker tracker = receiver.makeTracker();
    tracker.pushStage(2);
    tracker.setPosition(1);
    tracker.pushWeightedStage({2, 1, 1});
    tracker.setPosition(1);
    tracker.pushStage(5);
    receiver.take();
    // Comes to 34/40, that is 1/2 plus 1/4 plus 1/10.
    tracker.setPosition(4);
    // Outer half done, then 2 of the 4 weights, then 4 of 5 steps of a weight of 1.
    EXPECT_THAT(receiver.take(), ElementsAre(Report{(1 * 4 + 2) * 5 + 4, 2 * 4 * 5}));
}

TEST(ProgressTrackerTest, PositionChangesOutsideTheStageAreIgnored)
{
    Receiver receiver;
    ProgressTracker tracker = receiver.makeTracker();
    tracker.pushStage(4);
    receiver.take();

    // 0 is the current position, and 4 and 9 lie past the last index, 3, so setPosition drops all
    // three instead of clamping.
    tracker.setPosition(0);
    tracker.setPosition(4);
    tracker.setPosition(9);
    EXPECT_THAT(receiver.take(), IsEmpty());
    EXPECT_EQ(tracker.stages().back().position, 0u);

    tracker.advance(0);
    EXPECT_THAT(receiver.take(), IsEmpty());
    // Unlike setPosition, advance clamps: 0 + 10 stops at 3.
    tracker.advance(10);
    EXPECT_EQ(tracker.stages().back().position, 3u);
    EXPECT_THAT(receiver.take(), ElementsAre(Report{3, 4}));
    tracker.advance(1);
    EXPECT_THAT(receiver.take(), IsEmpty()) << "already on the last step";
}

TEST(ProgressTrackerTest, StageWithoutStepsCannotAdvance)
{
    Receiver receiver;
    ProgressTracker tracker = receiver.makeTracker();
    tracker.pushStage(3);
    tracker.setPosition(1);
    tracker.pushStage(0);
    receiver.take();
    // With no steps there is no last position to clamp to, so the position must stay at 0.
    tracker.advance(5);
    EXPECT_THAT(receiver.take(), IsEmpty());
    EXPECT_EQ(tracker.stages().back().position, 0u);
}

TEST(ProgressTrackerTest, DefaultStageCountsStepsAndAbsorbsInnerStages)
{
    Receiver receiver;
    ProgressTracker tracker = receiver.makeTracker();
    tracker.pushDefaultStage();
    receiver.take();

    // Inside a default stage a push only raises the nesting count, and its 4 steps are
    // disregarded. The advances count on the one shared position, 1 + 2 = 3, and the matching pops
    // bring nesting back to 1.
    tracker.pushStage(4);
    tracker.advance(1);
    tracker.popStage();
    tracker.pushStage(4);
    tracker.advance(1);
    tracker.advance(1);
    tracker.popStage();
    ASSERT_EQ(tracker.stages().size(), 1u);
    EXPECT_EQ(tracker.stages().back().nesting, 1u);
    EXPECT_EQ(tracker.stages().back().position, 3u);

    // Of unknown length: the count so far over a total of 0.
    receiver.take();
    tracker.advance(1);
    EXPECT_THAT(receiver.take(), ElementsAre(Report{4, 0}));

    // Only at the end is the length known, so the pop reports the count as its own total.
    tracker.popStage();
    EXPECT_THAT(receiver.take(), ElementsAre(Report{4, 4}));
    EXPECT_TRUE(tracker.stages().empty());
}

TEST(ProgressTrackerTest, DestroyingWithAnOpenStageReportsCompletion)
{
    Receiver receiver;
    {
        ProgressTracker tracker = receiver.makeTracker();
        tracker.pushStage(4);
        tracker.setPosition(2);
        receiver.take();
    }
    // An abandoned stage ends as 1/1, not as the 2/4 it had reached, so the display still hears of
    // a completion.
    EXPECT_THAT(receiver.take(), ElementsAre(Report{1, 1}));

    {
        ProgressTracker tracker = receiver.makeTracker();
        tracker.pushStage(4);
        tracker.popStage();
        receiver.take();
    }
    EXPECT_THAT(receiver.take(), IsEmpty()) << "nothing left open";
}

TEST(ProgressTrackerTest, MovedTrackerKeepsItsStagesAndTheSourceStaysQuiet)
{
    Receiver receiver;
    ProgressTracker target;
    {
        ProgressTracker source = receiver.makeTracker();
        source.pushStage(4);
        // The stages move along, so the source's destructor finds nothing open and must not send
        // the 1/1 of an abandoned stage.
        target = std::move(source);
        receiver.take();
    }
    EXPECT_THAT(receiver.take(), IsEmpty());
    target.setPosition(2);
    EXPECT_THAT(receiver.take(), ElementsAre(Report{2, 4}));
}

TEST(ProgressTrackerTest, WithoutProgressCallbackStagesAreNotKept)
{
    Receiver receiver;
    ProgressTracker tracker(nullptr, &Receiver::onText, &receiver);
    tracker.pushStage(4);
    tracker.pushWeightedStage({1, 2});
    tracker.pushDefaultStage();
    tracker.advance(1);
    tracker.setPosition(2);
    tracker.popStage();
    EXPECT_TRUE(tracker.stages().empty());

    tracker.setTitle("Saving location");
    EXPECT_THAT(receiver.texts, ElementsAre(TextReport{"Saving location", ""}));
}

TEST(ProgressTrackerTest, TextsAreReportedUnlessSuppressed)
{
    Receiver receiver;
    ProgressTracker tracker = receiver.makeTracker();
    tracker.setTitle("Saving location");
    tracker.setDetail("Saving archive...");
    EXPECT_THAT(receiver.texts,
                ElementsAre(TextReport{"Saving location", ""}, TextReport{"Saving location", "Saving archive..."}));

    receiver.texts.clear();
    // Silence stops texts from being sent but not from being stored, so "Closing" appears once
    // they are allowed again.
    tracker.setSilent(true);
    tracker.setDetail("Closing");
    tracker.reportText();
    EXPECT_THAT(receiver.texts, IsEmpty());
    tracker.setTextSuppressed(false);
    tracker.reportText();
    EXPECT_THAT(receiver.texts, ElementsAre(TextReport{"Saving location", "Closing"}));
}

TEST(ProgressTrackerTest, StartDelayHoldsBackReportsAndTexts)
{
    Receiver receiver;
    ProgressTracker tracker = receiver.makeTracker();
    // Long enough that it never runs out during the test.
    tracker.pushStage(4, 3600 * 1000);
    EXPECT_TRUE(tracker.isReportDelayed());
    tracker.setTitle("Opening");
    // These moves are dropped, not queued: the outer position goes from 0 to 1 to 2, and after the
    // delay just 2/4 is sent.
    tracker.advance(1);
    tracker.pushStage(2);
    tracker.advance(1);
    tracker.popStage();
    tracker.advance(1);
    EXPECT_THAT(receiver.reports, IsEmpty());
    EXPECT_THAT(receiver.texts, IsEmpty());

    // Ending the delay sends the position reached and the held-back title.
    tracker.restartDelay(0);
    EXPECT_FALSE(tracker.isReportDelayed());
    EXPECT_THAT(receiver.take(), ElementsAre(Report{2, 4}));
    // Each also passes on an empty list, hence this check first; how often the text repeats is
    // left open.
    ASSERT_THAT(receiver.texts, Not(IsEmpty()));
    EXPECT_THAT(receiver.texts, Each(TextReport{"Opening", ""}));
}

TEST(ProgressTrackerTest, TitleSetDuringTheDelayComesWithTheFirstReportAfterIt)
{
    Receiver receiver;
    ProgressTracker tracker = receiver.makeTracker();
    tracker.pushStage(4, 20);
    tracker.setTitle("Importing projects");
    tracker.advance(1);
    // A report here means the delay ran out before the advance, so the rest of the test would
    // prove nothing.
    if (!receiver.reports.empty())
        GTEST_SKIP() << "the machine was too slow to observe the delay";
    EXPECT_THAT(receiver.texts, IsEmpty());

    ASSERT_TRUE(waitUntilUndelayed(tracker));
    // The delay running out sends nothing by itself; the next move does, which is why 1/4 is never
    // reported.
    tracker.advance(1);
    EXPECT_THAT(receiver.take(), ElementsAre(Report{2, 4}));
    EXPECT_THAT(receiver.texts, ElementsAre(TextReport{"Importing projects", ""}));

    // Once the delay has passed, reports are not thinned out.
    tracker.advance(1);
    EXPECT_THAT(receiver.take(), ElementsAre(Report{3, 4}));
    EXPECT_EQ(receiver.texts.size(), 1u) << "a text already sent is not sent again";
}

TEST(ProgressTrackerTest, RestartDelayNeedsExactlyOneStage)
{
    Receiver receiver;
    ProgressTracker tracker = receiver.makeTracker();
    // With no stage open, and below with two, the call has no effect; the pop then leaves one
    // stage and the same call works.
    tracker.restartDelay(3600 * 1000);
    EXPECT_FALSE(tracker.isReportDelayed());

    tracker.pushStage(2);
    tracker.pushStage(3);
    tracker.restartDelay(3600 * 1000);
    EXPECT_FALSE(tracker.isReportDelayed());

    tracker.popStage();
    tracker.restartDelay(3600 * 1000);
    EXPECT_TRUE(tracker.isReportDelayed());
}

TEST(ProgressTrackerTest, CancelFlagIsSharedWithNestedTrackersAndWorkers)
{
    ProgressTracker display;
    EXPECT_FALSE(display.isCancelled());

    // An operation running its own tracker on a worker thread shares the
    // display's flag and stops when the user cancels there.
    std::atomic<bool> started = false;
    // The worker holds its own copy of the flag handle, while started is captured by reference and
    // must live until the join.
    std::thread worker([flag = display.cancelFlag(), &started] {
        ProgressTracker inner;
        inner.setCancelFlag(flag);
        inner.pushStage(1000000);
        started = true;
        while (!inner.isCancelled()) {
            inner.advance(1);
            std::this_thread::yield();
        }
        inner.popStage();
    });
    // Waiting makes sure the cancel comes after the worker has begun. Its loop has no other way
    // out, so if the flag were not shared the join would never return.
    while (!started)
        std::this_thread::yield();
    display.cancel();
    worker.join();
    EXPECT_TRUE(display.isCancelled());
    EXPECT_TRUE(isCancelled(display.cancelFlag()));

    ProgressTracker sibling;
    sibling.setCancelFlag(display.cancelFlag());
    EXPECT_TRUE(sibling.isCancelled());
    sibling.resetCancel();
    EXPECT_FALSE(display.isCancelled()) << "clearing goes through the same flag";
}

TEST(ProgressTrackerTest, MissingCancelFlagIsNeverCancelled)
{
    ProgressTracker tracker;
    tracker.setCancelFlag(nullptr);
    // With a null flag there is nothing to set, so cancel and resetCancel must do nothing rather
    // than dereference it.
    tracker.cancel();
    EXPECT_FALSE(tracker.isCancelled());
    tracker.resetCancel();
    EXPECT_FALSE(isCancelled(nullptr));
}

TEST(ProgressTrackerTest, RunStepsReportsEachStep)
{
    Receiver receiver;
    ProgressTracker tracker = receiver.makeTracker();
    std::vector<int> order;
    // runSteps opens a stage with one position per step and pops it after the last, which is where
    // 3/3 comes from.
    ProgressTracker::runSteps(&tracker,
                              {[&] { order.push_back(1); }, [&] { order.push_back(2); }, [&] { order.push_back(3); }});
    EXPECT_THAT(order, ElementsAre(1, 2, 3));
    EXPECT_THAT(receiver.take(), ElementsAre(Report{0, 3}, Report{1, 3}, Report{2, 3}, Report{3, 3}));
    EXPECT_TRUE(tracker.stages().empty());

    ProgressTracker::runSteps(&tracker, {});
    EXPECT_TRUE(tracker.stages().empty());

    order.clear();
    // Without a tracker the steps still run, in order; only the reporting goes.
    ProgressTracker::runSteps(nullptr, {[&] { order.push_back(7); }, [&] { order.push_back(8); }});
    EXPECT_THAT(order, ElementsAre(7, 8));
}

TEST(ProgressTrackerTest, RunStepsClosesItsStageWhenAStepThrows)
{
    Receiver receiver;
    ProgressTracker tracker = receiver.makeTracker();
    // The caller's own stage shows whether runSteps cleans up: two stages left after the throw
    // would mean its pop was skipped.
    tracker.pushStage(2);
    bool laterStepRan = false;
    EXPECT_THROW(ProgressTracker::runSteps(
                     &tracker, {[] {}, [] { throw std::runtime_error("disk full"); }, [&] { laterStepRan = true; }}),
                 std::runtime_error);
    EXPECT_FALSE(laterStepRan);
    EXPECT_EQ(tracker.stages().size(), 1u) << "only the caller's stage is left";
}

} // namespace
