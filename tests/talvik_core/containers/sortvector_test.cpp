/*
 * Checks a container that owns polymorphic elements, gives each one an id that is also its slot
 * number, and iterates in the order set by the elements' lessThan. The tests follow how ids are
 * handed out and freed, how the slots grow in steps up to a maximum, and how copying, moving and
 * swapping treat the elements. One element type orders by id and counts its live objects, the
 * other orders by a key of its own. Wrong use is checked through the text of the exception.
 */
#include "talvik_core/containers/sortvector.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Ordered by id, as the timeline's elements are; counts the live elements so
// that a leak or a double delete shows.
class IdElement : public sortvector_el
{
public:
    explicit IdElement(int payload = 0) : payload(payload) { ++live; }
    // Copies must be counted too, because the destructor lowers the count for them as well; clone
    // comes through here.
    IdElement(const IdElement &other) : sortvector_el(other), payload(other.payload) { ++live; }
    ~IdElement() override { --live; }

    bool lessThan(const sortvector_el &other) const override { return getId() < other.getId(); }
    sortvector_el *clone() const override { return new IdElement(*this); }

    int payload;
    static inline int live = 0;
};

// Ordered by a key of its own, for the placement walk.
class KeyElement : public sortvector_el
{
public:
    explicit KeyElement(int key) : key(key) {}
    bool lessThan(const sortvector_el &other) const override
    {
        // The cast holds only as long as every element compared is a KeyElement, which the
        // container's element type ensures in these tests.
        return key < static_cast<const KeyElement &>(other).key;
    }
    sortvector_el *clone() const override { return new KeyElement(*this); }

    int key;
};

using Timeline = sortvector<IdElement>;

// Slots come in steps of 256, and the maximum 0x4000 makes 0x3fff the highest possible id.
Timeline timelineContainer()
{
    return Timeline(256, 0x4000);
}

// An id of -1 asks for the lowest free one. insert takes the pointer by reference and leaves it
// null on success; after a refusal the element is still owned here and is deleted on return.
quint32 add(Timeline &container, qint32 id = -1, int payload = 0)
{
    auto element = std::make_unique<IdElement>(payload);
    const quint32 taken = container.insert(element, id);
    EXPECT_EQ(element == nullptr, taken != Timeline::noId) << "ownership passes exactly on success";
    return taken;
}

template<class Container>
std::vector<quint16> idsInOrder(const Container &container)
{
    std::vector<quint16> ids;
    for (const auto &element : container)
        ids.push_back(element.getId());
    return ids;
}

// Catches std::logic_error only, so an exception of another kind reaches the test and fails it.
// The fixed text makes a missing exception show up as a plain mismatch.
std::string thrownText(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::logic_error &error) {
        return error.what();
    }
    return "nothing thrown";
}

} // namespace

TEST(SortVector, HandsOutTheLowestFreeIdAgain)
{
    Timeline container = timelineContainer();
    // The first step of slots is there before any insert, while a highest id of -1 means that no
    // element is held.
    EXPECT_EQ(container.slotCount(), 256u);
    EXPECT_EQ(container.highestId(), -1);
    EXPECT_EQ(add(container), 0u);
    EXPECT_EQ(add(container), 1u);
    EXPECT_EQ(add(container), 2u);
    container.erase(1);
    // Id 1 was freed and is lower than the unused 3, so it goes out first; the next insert then
    // takes 3.
    EXPECT_EQ(add(container), 1u);
    EXPECT_EQ(add(container), 3u);
    EXPECT_EQ(container.size(), 4u);
    EXPECT_EQ(container.highestId(), 3);
}

TEST(SortVector, RequestedIdGrowsByWholeStepsAndLowersTheHighestIdOnErase)
{
    Timeline container = timelineContainer();
    EXPECT_EQ(add(container, 5), 5u);
    EXPECT_EQ(add(container, 300), 300u);
    // Slot 300 does not fit into 256 slots, so one whole step is added: 512, not 301.
    EXPECT_EQ(container.slotCount(), 512u);
    EXPECT_EQ(container.highestId(), 300);
    EXPECT_EQ(add(container, 300), Timeline::noId) << "an occupied id";
    EXPECT_EQ(add(container, 0x4000), Timeline::noId) << "beyond the maximum";
    // The refused request for 0x4000 still enlarged the slots, so a failed insert can change
    // slotCount.
    EXPECT_EQ(container.slotCount(), 0x4000u) << "grown as far as the maximum allows";

    container.erase(300);
    // The highest id drops to the next occupied one, 5, and not just to 299.
    EXPECT_EQ(container.highestId(), 5);
    container.erase(container.begin());
    EXPECT_EQ(container.highestId(), -1);
    EXPECT_TRUE(container.empty());
}

TEST(SortVector, FullContainerRefusesAndKeepsItsCount)
{
    Timeline container = timelineContainer();
    for (int i = 0; i < 0x4000; ++i)
        ASSERT_EQ(add(container), quint32(i));
    EXPECT_EQ(add(container), Timeline::noId);
    // Asking for a certain id does not help either, as slot 17 is occupied.
    EXPECT_EQ(add(container, 17), Timeline::noId);
    EXPECT_EQ(container.size(), 0x4000u);
    EXPECT_EQ(container.slotCount(), 0x4000u);

    // The freed slot is found again below the search start.
    container.erase(17);
    EXPECT_EQ(add(container), 17u);
}

TEST(SortVector, IteratesInOrderWhateverTheInsertOrder)
{
    Timeline container = timelineContainer();
    add(container, 7);
    add(container, 2);
    add(container, 5);
    EXPECT_EQ(idsInOrder(container), (std::vector<quint16>{2, 5, 7}));

    // Erasing through a position gives the position after it.
    auto next = container.erase(container.begin());
    EXPECT_EQ(next->getId(), 5);
    EXPECT_EQ(idsInOrder(container), (std::vector<quint16>{5, 7}));
}

TEST(SortVector, PlacesElementsByTheirOwnOrderAndEqualOnesFirst)
{
    sortvector<KeyElement> container(4, 16);
    // No id is asked for, so the keys get the ids 0 to 3 in this order, which is how the two tens
    // are told apart below.
    for (int key : {30, 10, 20, 10}) {
        auto element = std::make_unique<KeyElement>(key);
        container.insert(element);
    }
    std::vector<std::pair<int, quint16>> seen;
    for (const KeyElement &element : container)
        seen.emplace_back(element.key, element.getId());
    // The second 10 (id 3) goes before the first one: the walk stops only at
    // an element less than the new one.
    EXPECT_EQ(seen, (std::vector<std::pair<int, quint16>>{{10, 3}, {10, 1}, {20, 2}, {30, 0}}));
}

TEST(SortVector, CopyClonesUnderTheSameIds)
{
    // The count is static and shared by the tests, so only the difference from this start says
    // something.
    const int before = IdElement::live;
    {
        Timeline original(4, 64);
        add(original, 9, 90);
        add(original, 1, 10);
        // Takes id 0, the lowest free one beside 1 and 9.
        add(original, -1, 0);
        Timeline copy(original);
        EXPECT_EQ(idsInOrder(copy), idsInOrder(original));
        EXPECT_EQ(copy.slotCount(), original.slotCount());
        EXPECT_EQ(copy.highestId(), 9);
        EXPECT_EQ(copy.at(9).payload, 90);
        // Same id and payload at another address: the copy holds clones, not the original's
        // elements.
        EXPECT_NE(&copy.at(9), &original.at(9));
        EXPECT_EQ(copy.step(), 4u);
        EXPECT_EQ(copy.maximum(), 64u);

        // Moved and swapped containers keep working links.
        Timeline moved(std::move(copy));
        EXPECT_EQ(idsInOrder(moved), (std::vector<quint16>{0, 1, 9}));
        Timeline other(4, 64);
        add(other, 3);
        other.swap(moved);
        EXPECT_EQ(idsInOrder(other), (std::vector<quint16>{0, 1, 9}));
        EXPECT_EQ(idsInOrder(moved), (std::vector<quint16>{3}));
        // After the swap moved holds only id 3, so 0 is free there. The slots must have changed
        // sides together with the element order.
        EXPECT_EQ(add(moved), 0u);
        EXPECT_EQ(idsInOrder(moved), (std::vector<quint16>{0, 3}));
        // original has 3 elements, other has 3 after the swap, and moved has 2 after the insert.
        // Moving created no further ones.
        EXPECT_EQ(IdElement::live - before, 3 + 3 + 2);
    }
    EXPECT_EQ(IdElement::live, before);
}

TEST(SortVector, BrokenCallerAssumptionsThrow)
{
    Timeline container = timelineContainer();
    add(container, 4);
    EXPECT_EQ(thrownText([&] { container.at(3); }), "Assert: 'vector[id] != nullptr' is FALSE");
    // An id far beyond the slots fails with the same text as a free slot within them.
    EXPECT_EQ(thrownText([&] { container.at(70000); }), "Assert: 'vector[id] != nullptr' is FALSE");
    EXPECT_EQ(thrownText([&] { container.erase(3); }), "Assert: 'exists(id)' is FALSE");
    EXPECT_EQ(thrownText([&] { container.erase(container.end()); }), "poly_list iterator invalid");
    EXPECT_EQ(container.size(), 1u);
    EXPECT_TRUE(container.exists(4));
    EXPECT_FALSE(container.exists(3));
    // Unlike at, exists answers false for an id beyond the slots and does not throw.
    EXPECT_FALSE(container.exists(100000));

    poly_list list;
    // Never linked into a list, so unlink must refuse it.
    IdElement loose;
    EXPECT_EQ(thrownText([&] { list.unlink(&loose); }), "poly_list unlink failed as object not in list");
}
