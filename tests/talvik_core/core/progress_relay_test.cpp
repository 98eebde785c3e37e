#include "talvik_core/core/progress_relay.h"
#include "talvik_core/core/run_beside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Stands in for the application's progress display, which only its own
// thread may touch.
struct Display
{
    std::thread::id owner = std::this_thread::get_id();
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    std::vector<std::pair<QString, QString>> texts;
    bool touchedElsewhere = false;

    static void onProgress(std::uint64_t done, std::uint64_t total, void *display)
    {
        auto *self = static_cast<Display *>(display);
        self->touchedElsewhere = self->touchedElsewhere || std::this_thread::get_id() != self->owner;
        self->reports.emplace_back(done, total);
    }
    static void onText(const QString *title, const QString *detail, void *display)
    {
        auto *self = static_cast<Display *>(display);
        self->touchedElsewhere = self->touchedElsewhere || std::this_thread::get_id() != self->owner;
        self->texts.emplace_back(*title, *detail);
    }
};

} // namespace

// Work beside the display reports as a pack does: its text, then stages of
// unknown length one after the other. The display hears all of it on its
// own thread: the text the work set last, without a blank one before it,
// and one count of everything the stages counted.
TEST(ProgressRelay, WorkBesideReportsOnlyThroughTheShowingThread)
{
    Display display;
    ProgressTracker shown(&Display::onProgress, &Display::onText, &display);
    shown.setTitle(QStringLiteral("Saving"));
    shown.pushStage(2);
    {
        ProgressRelay relay(&shown);
        ProgressTracker *work = relay.tracker();
        ASSERT_NE(work, nullptr);
        runBeside(
            [work] {
                work->setTitle(QStringLiteral("Saving location"));
                work->pushStage(1);
                work->setDetail(QStringLiteral("Saving archive..."));
                for (const int blocks : {5, 3}) {
                    work->pushDefaultStage();
                    for (int block = 0; block < blocks; ++block)
                        work->advance();
                    work->popStage();
                }
                work->popStage();
            },
            [&relay] { relay.pass(); });
    }
    shown.popStage();

    EXPECT_FALSE(display.touchedElsewhere);
    EXPECT_EQ(shown.title(), QStringLiteral("Saving location"));
    EXPECT_EQ(shown.detail(), QStringLiteral("Saving archive..."));
    for (const auto &[title, detail] : display.texts)
        EXPECT_FALSE(title.isEmpty()) << "a blank title was shown";
    ASSERT_FALSE(display.texts.empty());
    EXPECT_EQ(display.texts.back(),
              std::make_pair(QStringLiteral("Saving location"), QStringLiteral("Saving archive...")));
    EXPECT_NE(
        std::find(display.reports.begin(), display.reports.end(), std::make_pair(std::uint64_t(8), std::uint64_t(0))),
        display.reports.end())
        << "the count of both stages never showed";
    EXPECT_TRUE(shown.stages().empty());
}

// The work sees the display's Cancel at once, whichever thread it is on;
// with nothing shown it reports to no tracker.
TEST(ProgressRelay, TheWorkSharesTheCancelAndNothingShownGivesNoTracker)
{
    Display display;
    ProgressTracker shown(&Display::onProgress, &Display::onText, &display);
    {
        ProgressRelay relay(&shown);
        ASSERT_NE(relay.tracker(), nullptr);
        EXPECT_FALSE(relay.tracker()->isCancelled());
        shown.cancel();
        bool seen = false;
        runBeside([&] { seen = relay.tracker()->isCancelled(); }, {});
        EXPECT_TRUE(seen);
    }
    EXPECT_TRUE(shown.stages().empty());
    ProgressRelay none(nullptr);
    EXPECT_EQ(none.tracker(), nullptr);
    none.pass();
}
