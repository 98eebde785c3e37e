/*
 * Checks what the notification controller tells its observers, and how the ticker built on it
 * moves through the notices. The controller is global state, so the fixture clears it around each
 * test and records each signal in told, in the order of arrival. The later tests make tickers,
 * which follow the controller by themselves, and either step them by hand while paused or let
 * their timer run. Several tests depend on the order in which observers were added.
 */
#include "application_framework/gui/notifications/notification_controller.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace NC = NotificationController;

namespace {

// One recorded signal. The defaulted comparison lets a test check a whole sequence at once,
// including its order and length.
struct Told
{
    NotificationId id;
    NC::SignalType type;
    // Whether the controller still knew the id at the moment of telling, which differs between a
    // removal and a clear.
    bool registered;
    friend bool operator==(const Told &, const Told &) = default;
};

class Notifications : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clearing before the observer is added keeps leftovers of an earlier test out of told.
        NC::clear();
        m_key = NC::addObserver([this](const NotificationId &id, NC::SignalType type, void *) {
            told.push_back({id, type, NC::getNotification(id) != nullptr});
        });
    }
    void TearDown() override
    {
        // The observer captures this fixture, so it must go before the fixture does. Removing it
        // ahead of the clear also keeps the final Removed signals out of told.
        NC::removeObserver(m_key);
        NC::clear();
    }

    static Notification notice(int flags = 0, const QString &text = QStringLiteral("notice"))
    {
        Notification n;
        // The text is a callable, not a string, so the lambda keeps its own copy for later calls.
        n.text = [text] { return text; };
        n.flags = flags;
        return n;
    }

    std::vector<Told> told;
    int m_key = 0;
};

} // namespace

TEST_F(Notifications, SettingTwiceTellsAddedThenChangedAndUpdatesInPlace)
{
    const NotificationId id = NC::setNotification(notice(0, "one"));
    EXPECT_FALSE(id.isNull());
    // Taken before the second set: held must then read "two", which proves that the existing
    // object is updated and not replaced.
    const std::shared_ptr<Notification> held = NC::getNotification(id);
    EXPECT_EQ(NC::setNotification(notice(0, "two"), id), id);
    EXPECT_EQ(held->text(), QStringLiteral("two"));
    EXPECT_EQ(told, (std::vector<Told>{{id, NC::Added, true}, {id, NC::Changed, true}}));

    // During Removed from a removal the notice is gone already, during a
    // clear it is still there.
    told.clear();
    NC::removeNotification(id);
    const NotificationId other = NC::setNotification(notice());
    NC::clear();
    EXPECT_EQ(told,
              (std::vector<Told>{{id, NC::Removed, false}, {other, NC::Added, true}, {other, NC::Removed, true}}));
    // The id is already gone, so a second removal tells nothing and the count stays at three.
    NC::removeNotification(id);
    EXPECT_EQ(told.size(), 3u);
}

TEST_F(Notifications, AHiddenIdTellsNothingUntilShownAgain)
{
    const NotificationId id = NC::newId();
    NC::setHidden(id, true);
    NC::setNotification(notice(), id);
    NC::setNotification(notice(), id);
    EXPECT_TRUE(told.empty());
    // Hiding is a flag and not a count: after hiding twice, a single setHidden with false shows
    // the notice again, and the two sets made meanwhile come out as one Added.
    NC::setHidden(id, true);
    NC::setHidden(id, false);
    EXPECT_EQ(told, (std::vector<Told>{{id, NC::Added, true}}));
    NC::setHidden(id, true);
    EXPECT_EQ(told.back().type, NC::Removed);
    // Hiding has already told Removed, so the real removal adds nothing: one Added and one Removed
    // make two.
    NC::removeNotification(id);
    EXPECT_EQ(told.size(), 2u);

    // A clear tells Removed also for hidden notices and forgets hiding.
    NC::setNotification(notice(), id);
    told.clear();
    NC::clear();
    EXPECT_EQ(told, (std::vector<Told>{{id, NC::Removed, true}}));
    EXPECT_FALSE(NC::isHidden(id));
}

TEST_F(Notifications, ObserverKeysTransponderFiltersAndLevelIcons)
{
    const int a = NC::addObserver([](const NotificationId &, NC::SignalType, void *) {});
    NC::removeObserver(a);
    const int b = NC::addObserver([](const NotificationId &, NC::SignalType, void *) {});
    // A key is not handed out again after its removal, so a stale key cannot remove somebody
    // else's observer.
    EXPECT_GT(b, a);
    NC::removeObserver(b);
    NC::removeObserver(12345);

    const NotificationId watched = NC::newId();
    std::vector<NC::SignalType> all;
    std::vector<NC::SignalType> removals;
    {
        NC::Transponder everything([&](const NotificationId &, NC::SignalType type, void *) { all.push_back(type); });
        // The filter takes an id and a bit mask of signal types. Of the four signals below, only
        // the Removed of watched passes both: its Added fails the mask, and the signals of other
        // fail the id.
        NC::Transponder filtered(watched, 1 << NC::Removed, [&](const NotificationId &, NC::SignalType type, void *) {
            removals.push_back(type);
        });
        NC::setNotification(notice(), watched);
        const NotificationId other = NC::setNotification(notice());
        NC::removeNotification(other);
        NC::removeNotification(watched);
    }
    // Both transponders have left their scope and with that stopped listening, so this Added must
    // not lengthen the list of four.
    NC::setNotification(notice());
    EXPECT_EQ(all, (std::vector<NC::SignalType>{NC::Added, NC::Added, NC::Removed, NC::Removed}));
    EXPECT_EQ(removals, (std::vector<NC::SignalType>{NC::Removed}));

    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::red);
    NC::setLevelIcon(2, QIcon(pixmap));
    // Level 4 is not accepted: the call is ignored and the icon reads back as null, just like
    // level 0, which was not set.
    NC::setLevelIcon(4, QIcon(pixmap));
    EXPECT_FALSE(NC::levelIcon(2).isNull());
    EXPECT_TRUE(NC::levelIcon(0).isNull());
    EXPECT_TRUE(NC::levelIcon(4).isNull());
    // The icons belong to the controller and not to the fixture, so the one set here is taken back
    // by hand.
    NC::setLevelIcon(2, QIcon());
}

TEST_F(Notifications, TheTickerWalksItsQueueBothWays)
{
    NC::Ticker ticker;
    // A paused ticker still keeps its queue and obeys advance, but no timer can move it between
    // the checks.
    ticker.setPaused(true);
    const NotificationId a = NC::setNotification(notice());
    const NotificationId b = NC::setNotification(notice());
    const NotificationId c = NC::setNotification(notice());
    const NotificationId skipped = NC::setNotification(notice(Notification::NotInTicker));
    EXPECT_EQ(ticker.queue(), (QList<NotificationId>{a, b, c}));
    EXPECT_FALSE(ticker.queue().contains(skipped));
    std::vector<NotificationId> shown;
    // Four steps over three notices show the wrap: a, b, c and a again.
    for (int i = 0; i < 4; ++i) {
        ticker.advance(1);
        shown.push_back(ticker.current());
    }
    EXPECT_EQ(shown, (std::vector<NotificationId>{a, b, c, a}));
    ticker.advance(1);
    ticker.advance(1);
    ASSERT_EQ(ticker.current(), c);
    // From a, two steps forward led to c. An argument of 0 steps backwards, here from c to b.
    ticker.advance(0);
    EXPECT_EQ(ticker.current(), b);

    // Removing the current one shows the next at once; removing the last
    // empties the ticker.
    QSignalSpy changes(&ticker, &NC::Ticker::currentChanged);
    NC::removeNotification(b);
    EXPECT_NE(ticker.current(), b);
    EXPECT_FALSE(ticker.current().isNull());
    // Without an id, the call removes whatever is left, which gives the second change at least, to
    // a null id.
    NC::removeNotification();
    EXPECT_TRUE(ticker.current().isNull());
    ASSERT_GE(changes.count(), 2);
    EXPECT_TRUE(changes.last().at(0).value<NotificationId>().isNull());
}

TEST_F(Notifications, TheTickerShowsAfterTheDelayAndHonoursItsFlags)
{
    NC::Ticker ticker;
    ticker.setStartDelay(30);
    ticker.setDisplayInterval(60);
    QSignalSpy changes(&ticker, &NC::Ticker::currentChanged);
    const NotificationId a = NC::setNotification(notice());
    const NotificationId b = NC::setNotification(notice());
    EXPECT_TRUE(ticker.current().isNull());
    // The first wait covers the start delay, the next two a display interval each; the third shows
    // the wrap from b to a. The limit of 2000 is only an upper bound for slow machines.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (ticker.current()) == (a); }, 2000))
        << "waiting for: ticker.current() == a";
    ASSERT_TRUE(QTest::qWaitFor([&] { return (ticker.current()) == (b); }, 2000))
        << "waiting for: ticker.current() == b";
    ASSERT_TRUE(QTest::qWaitFor([&] { return (ticker.current()) == (a); }, 2000))
        << "waiting for: ticker.current() == a";

    // ShowAtOnce jumps the rotation; StaysShown keeps its place.
    const NotificationId urgent = NC::setNotification(notice(Notification::ShowAtOnce | Notification::StaysShown));
    EXPECT_EQ(ticker.current(), urgent);
    // Its one timer stopped, the ticker can move on by nothing but a change.
    EXPECT_FALSE(ticker.isTimerRunning());
    QCoreApplication::processEvents();
    EXPECT_EQ(ticker.current(), urgent);
    // Once the urgent notice is gone, the ticker falls back to one of the two still queued instead
    // of going empty.
    NC::removeNotification(urgent);
    EXPECT_NE(ticker.current(), urgent);
    EXPECT_FALSE(ticker.current().isNull());
}

TEST_F(Notifications, PausingDuringTheStartDelayLeavesTheTickerIdle)
{
    NC::Ticker ticker;
    ticker.setStartDelay(30);
    NC::setNotification(notice());
    // Pausing drops the pending start delay and resuming does not begin it anew, so the ticker
    // stays empty until advance moves it.
    ticker.setPaused(true);
    ticker.setPaused(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ticker.isTimerRunning()) << "no start delay left to run out";
    EXPECT_TRUE(ticker.current().isNull());
    ticker.advance(1);
    EXPECT_FALSE(ticker.current().isNull());
}

TEST_F(Notifications, ATickerDestroyedWhileAChangeIsToldIsNotCalled)
{
    // Observers run in registration order: this one runs before the ticker
    // made after it, and destroys it.
    NC::Ticker *victim = nullptr;
    const int killer = NC::addObserver([&victim](const NotificationId &, NC::SignalType, void *) {
        delete victim;
        // Resetting the pointer makes a further call harmless, and tells the test that the
        // observer has run.
        victim = nullptr;
    });
    victim = new NC::Ticker;
    // Registered after the victim, so it shows that the round of telling goes on past an observer
    // deleted in the middle of it.
    NC::Ticker survivor;
    survivor.setPaused(true);
    const NotificationId id = NC::setNotification(notice());
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(survivor.queue(), QList<NotificationId>{id});
    NC::removeObserver(killer);

    // Added for an id that an earlier observer removed again is ignored.
    NC::Ticker ticker;
    ticker.setPaused(true);
    const int remover = NC::addObserver([](const NotificationId &id, NC::SignalType type, void *) {
        if (type == NC::Added)
            NC::removeNotification(id);
    });
    // Made after the remover, so it hears of the notice only when the id is gone already.
    NC::Ticker after;
    NC::setNotification(notice());
    EXPECT_TRUE(after.queue().isEmpty());
    NC::removeObserver(remover);
}
