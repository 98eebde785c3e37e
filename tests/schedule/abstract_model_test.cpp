// The instance container of the schedule models against a plain model of
// what it promises: insertion refused for an instance equal in the instance
// order, each event's instances in insertion order, a resize onto another
// instance dropping the resized one, and addresses that stay put. The edits
// come from a seeded generator over few starts, lengths and events, so that
// collisions are common, and the order is often left unread over many edits.

#include "schedule_test_support.h"

#include "schedule/abstract_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace {

using namespace ScheduleTest;
using Scheduling::EventInstance;

// Expands nothing, so the model holds exactly what a test inserts and the plain model can follow
// every edit.
class HeldInstances : public Scheduling::AbstractModel
{
protected:
    void populate(const QDate &, const QDate &) override {}
};

struct Expected
{
    EventInstance instance;
    // Taken from the model right after insertion and kept through resizes, so a later match shows
    // that the model changed the instance in place. It may no longer be followed once the model
    // has dropped the instance.
    const EventInstance *address;
};

class AbstractModelTest : public ::testing::Test
{
protected:
    // Two instances count as equal when neither sorts before the other. This is wider than
    // operator==, because the occurrence date plays no part in the order.
    static bool equalInOrder(const EventInstance &a, const EventInstance &b)
    {
        const Scheduling::EventInstanceOrder less;
        return !less(a, b) && !less(b, a);
    }

    std::vector<Expected>::iterator findEqual(const EventInstance &key)
    {
        // The iterator belongs to this event's list, so callers compare it with the end of that
        // same list.
        auto &list = expected[key.getEventId()];
        return std::find_if(list.begin(), list.end(),
                            [&](const Expected &held) { return equalInOrder(held.instance, key); });
    }

    bool insert(const EventInstance &instance)
    {
        auto &list = expected[instance.getEventId()];
        const bool fresh = findEqual(instance) == list.end();
        EXPECT_EQ(model.insertInstance(instance), fresh);
        // The address can be read from the back because an event's instances are listed in
        // insertion order. A refused insertion adds nothing, and back() would then give some other
        // instance.
        if (fresh)
            list.push_back({instance, model.getInstancesOfEvent(instance.getEventId()).back()});
        return fresh;
    }

    void resize(const EventInstance &key, qint64 seconds)
    {
        auto &list = expected[key.getEventId()];
        const auto held = findEqual(key);
        EXPECT_EQ(model.setInstanceDuration(key, seconds), held != list.end());
        // Without this return, a resize to the present length would find the held instance itself
        // below and erase it as a collision.
        if (held == list.end() || held->instance.getDuration() == seconds)
            return;
        EventInstance resized = held->instance;
        resized.setDuration(seconds);
        // With lengths of 60 and 120 seconds at one start, resizing the first to 120 erases it,
        // and the entry that had 120 all along keeps its place and address.
        if (findEqual(resized) != list.end())
            list.erase(held);
        else
            held->instance = resized;
    }

    void removeAt(quint32 eventId, const QDateTime &start)
    {
        auto &list = expected[eventId];
        // Several lengths can share a start. The one inserted first is taken, whatever its length,
        // and the model has to choose the same one.
        const auto held =
            std::find_if(list.begin(), list.end(), [&](const Expected &e) { return e.instance.getStart() == start; });
        EXPECT_EQ(model.removeInstance(eventId, start), held != list.end());
        if (held != list.end())
            list.erase(held);
    }

    void removeEvent(quint32 eventId)
    {
        EXPECT_EQ(model.removeInstancesOfEvent(eventId), !expected[eventId].empty());
        expected[eventId].clear();
    }

    void expectAgreement(int step)
    {
        std::vector<const EventInstance *> inOrder;
        for (const auto &[eventId, list] : expected) {
            std::vector<const EventInstance *> addresses;
            for (const Expected &held : list) {
                addresses.push_back(held.address);
                inOrder.push_back(held.address);
                EXPECT_EQ(*held.address, held.instance) << "step " << step;
            }
            EXPECT_EQ(model.getInstancesOfEvent(eventId), addresses) << "step " << step << ", event " << eventId;
            EXPECT_EQ(model.hasInstancesOfEvent(eventId), !list.empty()) << "step " << step;
        }
        // Instances equal in the order are never held together, and the event id is part of the
        // order, so no ties remain and the sorted sequence is unique.
        std::sort(inOrder.begin(), inOrder.end(), [](const EventInstance *a, const EventInstance *b) {
            return Scheduling::EventInstanceOrder()(*a, *b);
        });
        std::vector<const EventInstance *> walked;
        for (const EventInstance &instance : model.instancesInOrder())
            walked.push_back(&instance);
        ASSERT_EQ(walked, inOrder) << "step " << step;
        EXPECT_EQ(model.getInstanceCount(), inOrder.size()) << "step " << step;
    }

    HeldInstances model;
    // Each id the tests use has a list from the start, so expectAgreement also checks that the
    // model reports nothing for events that hold no instances.
    std::map<quint32, std::vector<Expected>> expected{{0, {}}, {1, {}}, {2, {}}, {unstored, {}}};
};

TEST_F(AbstractModelTest, EditsAgreeWithAPlainModel)
{
    // The fixed seed repeats the same edits on each run of a build, so the step named in a failure
    // can be reached again.
    std::mt19937 random(20241216);
    const auto pick = [&random](int count) { return int(random() % unsigned(count)); };
    const quint32 events[] = {0, 1, 2, unstored};
    const auto someInstance = [&] {
        // Twelve starts, three lengths and four events give just 144 instances that differ in the
        // order. The two occurrence dates add none, but make instances that collide without being
        // equal.
        const QDateTime start = at(2024, 5, 1, 8).addSecs(900 * pick(12));
        return EventInstance(events[pick(4)], QDate(2024, 5, 1 + pick(2)), start, 60 * (1 + pick(3)));
    };

    for (int step = 0; step < 6000; ++step) {
        // Half of the steps insert, three in ten resize and one in ten removes by start. Of the
        // last tenth, one in twenty clears an event, about 30 times in 6000 steps; the others do
        // nothing.
        const int kind = pick(10);
        if (kind < 5) {
            insert(someInstance());
        } else if (kind < 8) {
            resize(someInstance(), 60 * (1 + pick(3)));
        } else if (kind < 9) {
            const EventInstance instance = someInstance();
            removeAt(instance.getEventId(), instance.getStart());
        } else if (pick(20) == 0) {
            removeEvent(events[pick(4)]);
        }
        // Mostly unread: the order is then settled from many edits at once.
        if (step % 97 == 0 || step % 1000 > 990)
            expectAgreement(step);
        // An ASSERT inside expectAgreement leaves that function only, so the loop has to stop here
        // itself.
        if (HasFatalFailure())
            return;
    }
    expectAgreement(-1);
}

TEST_F(AbstractModelTest, ResizingReSortsAndClearingEmpties)
{
    // Inserted against the order, so the event's look-up has to walk.
    const EventInstance late(1, QDate(), at(2024, 5, 1, 12), 600);
    const EventInstance longer(1, QDate(), at(2024, 5, 1, 9), 1200);
    const EventInstance shorter(2, QDate(), at(2024, 5, 1, 9), 600);
    ASSERT_TRUE(insert(late));
    ASSERT_TRUE(insert(longer));
    ASSERT_TRUE(insert(shorter));
    EXPECT_FALSE(insert(EventInstance(1, QDate(2024, 4, 30), at(2024, 5, 1, 9), 1200)))
        << "equal in the order though not equal";

    const auto idsInOrder = [this] {
        std::vector<quint32> ids;
        for (const EventInstance &instance : model.instancesInOrder())
            ids.push_back(instance.getEventId());
        return ids;
    };
    EXPECT_EQ(idsInOrder(), (std::vector<quint32>{2, 1, 1}));
    // At 9:00 the 600 seconds of event 2 sort before the 1200 of event 1. Grown to 1800 they sort
    // after them, while the instance at 12:00 stays last.
    resize(shorter, 1800);
    expectAgreement(0);
    EXPECT_EQ(idsInOrder(), (std::vector<quint32>{1, 2, 1}));

    // This goes past the fixture, whose lists still name the three instances, so expectAgreement
    // must not be called from here on.
    model.clear();
    EXPECT_EQ(model.getInstanceCount(), 0u);
    EXPECT_TRUE(model.instancesInOrder().empty());
    EXPECT_FALSE(model.hasInstancesOfEvent(1));
    EXPECT_TRUE(model.insertInstance(late)) << "nothing left to collide with";
}

TEST_F(AbstractModelTest, LongRunsOfUnreadEditsStayCorrect)
{
    // A drag preview resizes and moves instances many times between two
    // reads of the order; what piles up in between is cleared on the way.
    for (int hour = 8; hour < 18; ++hour)
        ASSERT_TRUE(insert(EventInstance(quint32(hour % 3), QDate(), at(2024, 5, 1, hour), 600)));
    for (int round = 0; round < 400; ++round) {
        // Even rounds grow all ten instances from 600 to 1200 seconds and odd rounds shrink them
        // back, so each key has to give the length left by the round before. That makes 4000
        // resizes before the order is read once.
        for (int hour = 8; hour < 18; ++hour)
            resize(EventInstance(quint32(hour % 3), QDate(), at(2024, 5, 1, hour), round % 2 ? 1200 : 600),
                   round % 2 ? 600 : 1200);
        insert(EventInstance(unstored, QDate(), at(2024, 5, 1, 8 + round % 10), 300));
        removeEvent(unstored);
    }
    expectAgreement(0);
}

} // namespace
