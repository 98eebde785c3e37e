/*
 * Checks a list that broadcasts signals to its member transponders, and the two-way link between a
 * list and a member. A member joins through the list or by attaching itself, receives signals in
 * its signal method while the list's lock is held, and leaves when it detaches. The tests cover
 * both orders of destruction, copying and assigning lists, and use from two threads at once.
 */
#include "talvik_core/containers/transponder_list.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct NumberSignal : Transponder::Signal
{
    explicit NumberSignal(int value) : value(value) {}
    int value;
};

class RecordingTransponder : public Transponder
{
public:
    // The order log belongs to the test and may be null; it has to outlive the deliveries.
    explicit RecordingTransponder(std::vector<const RecordingTransponder *> *order = nullptr) : m_order(order) {}
    // Detaching has to happen here, while values still exists. Left to the base class destructor,
    // it would come after the members are gone, and a broadcast on another thread could still
    // reach them.
    ~RecordingTransponder() override { detach(); }

    void signal(const Signal &signal) override
    {
        // The pointer form of the cast gives null for a signal of another type, so a plain Signal
        // is delivered but adds no value.
        if (const auto *number = dynamic_cast<const NumberSignal *>(&signal))
            values.push_back(number->value);
        lockHeldDuringDelivery = list() && list()->mutex().isHeldByCurrentThread();
        if (m_order)
            m_order->push_back(this);
    }

    std::vector<int> values;
    bool lockHeldDuringDelivery = false;

private:
    std::vector<const RecordingTransponder *> *m_order;
};

} // namespace

TEST(TransponderList, AddRemoveAndBroadcast)
{
    TransponderList list;
    RecordingTransponder a;
    RecordingTransponder b;
    list.add(&a);
    list.add(&a);
    list.add(&b);
    // Adding a member twice counts once, and the broadcast below reaches it once.
    EXPECT_EQ(list.size(), 2u);

    list.broadcast(NumberSignal(1));
    EXPECT_EQ(a.values, std::vector<int>{1});
    EXPECT_EQ(b.values, std::vector<int>{1});

    list.remove(&a);
    list.remove(&a); // absent: ignored
    list.broadcast(NumberSignal(2));
    EXPECT_EQ(a.values, std::vector<int>{1});
    EXPECT_EQ(b.values, (std::vector<int>{1, 2}));

    list.broadcast(Transponder::Signal()); // a plain base signal reaches members too
    EXPECT_EQ(b.values.size(), 2u);
    // A default pthread_t as owner means that no thread holds the lock any more.
    EXPECT_EQ(list.mutex().owner(), pthread_t{});
}

TEST(TransponderList, BroadcastRunsInAddressOrderUnderTheListsLock)
{
    std::vector<const RecordingTransponder *> order;
    std::vector<std::unique_ptr<RecordingTransponder>> members;
    TransponderList list;
    for (int i = 0; i < 8; ++i) {
        members.push_back(std::make_unique<RecordingTransponder>(&order));
        members.back()->attach(&list);
    }
    list.broadcast(NumberSignal(7));

    std::vector<const RecordingTransponder *> expected;
    for (const auto &member : members)
        expected.push_back(member.get());
    // The members are allocated one by one, so their addresses need not rise in the order of
    // attaching; the expected order has to be sorted.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(order, expected);
    for (const auto &member : members)
        EXPECT_TRUE(member->lockHeldDuringDelivery);
}

TEST(Transponder, AttachDetachAndEnd)
{
    TransponderList first;
    TransponderList second;
    RecordingTransponder t;
    t.detach(); // detached: nothing happens
    EXPECT_EQ(t.list(), nullptr);

    t.attach(&first);
    EXPECT_TRUE(first.contains(&t));
    t.attach(&second); // leaves the first list
    EXPECT_FALSE(first.contains(&t));
    EXPECT_TRUE(second.contains(&t));
    EXPECT_EQ(t.list(), &second);

    t.detach();
    second.broadcast(NumberSignal(1));
    EXPECT_TRUE(t.values.empty());
    EXPECT_EQ(t.list(), nullptr);

    {
        // Its destructor detaches it, which is why first is empty after the block.
        RecordingTransponder shortLived;
        shortLived.attach(&first);
        EXPECT_EQ(first.size(), 1u);
    }
    EXPECT_TRUE(first.isEmpty());
}

TEST(Transponder, OutlivingItsListIsSafe)
{
    RecordingTransponder t;
    {
        TransponderList list;
        t.attach(&list);
    }
    // The dying list must clear the link in its members; otherwise this detach and the one in the
    // destructor would use a list that no longer exists.
    EXPECT_EQ(t.list(), nullptr);
    t.detach();
}

TEST(TransponderList, CopyAndAssignment)
{
    RecordingTransponder a;
    RecordingTransponder b;
    TransponderList source;
    source.add(&a);

    TransponderList copy(source);
    EXPECT_TRUE(copy.contains(&a));

    TransponderList target;
    target.add(&b);
    // Assignment replaces the members and does not merge them, so b is no longer in target.
    target = source;
    EXPECT_TRUE(target.contains(&a));
    EXPECT_FALSE(target.contains(&b));

    TransponderList &alias = target;
    target = alias; // itself: unchanged, and no lock taken twice
    EXPECT_EQ(target.size(), 1u);
    EXPECT_EQ(target.mutex().owner(), pthread_t{});
    EXPECT_EQ(source.mutex().owner(), pthread_t{});
}

TEST(TransponderList, OppositeAssignmentsOnTwoThreadsBothFinish)
{
    RecordingTransponder a;
    RecordingTransponder b;
    TransponderList first;
    TransponderList second;
    first.add(&a);
    second.add(&b);

    constexpr int rounds = 20000;
    std::atomic<int> finished{0};
    // The two threads assign the same pair of lists in opposite directions. If each locked its own
    // target first and then waited for its source, both could wait forever and the joins would not
    // return.
    std::thread forward([&] {
        for (int i = 0; i < rounds; ++i)
            first = second;
        ++finished;
    });
    std::thread backward([&] {
        for (int i = 0; i < rounds; ++i)
            second = first;
        ++finished;
    });
    forward.join();
    backward.join();
    EXPECT_EQ(finished, 2);
    // Both lists start with one member, so whichever assignment comes last, each ends with one.
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(second.size(), 1u);
}

TEST(TransponderList, ConcurrentMembershipAndDelivery)
{
    TransponderList list;
    RecordingTransponder steady;
    steady.attach(&list);
    std::atomic<bool> stop{false};

    std::thread churn([&] {
        while (!stop) {
            // Attached and destroyed again in each round, so broadcasts keep meeting members that
            // come and go.
            RecordingTransponder passing;
            passing.attach(&list);
        }
    });
    // Deliveries run on this thread, so steady's values are written here only and need no lock of
    // their own.
    for (int i = 0; i < 5000; ++i)
        list.broadcast(NumberSignal(i));
    // Has to come before the join, or the loop in the other thread would not end.
    stop = true;
    churn.join();

    ASSERT_EQ(steady.values.size(), 5000u);
    EXPECT_EQ(steady.values.back(), 4999);
    EXPECT_EQ(list.size(), 1u);
}
