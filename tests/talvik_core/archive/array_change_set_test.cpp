/*
 * Checks that a change set iterates by ascending object id whatever the insertion order, and that
 * a second change for an id is rejected.
 */
#include "talvik_core/archive/array_change_set.h"

#include <gtest/gtest.h>

namespace {

using Archive::ArrayChangeSet;
using Archive::ObjectPtr;

// The sequence number serves as a label that shows which insert an object came from.
ObjectPtr marked(uint32_t sequence)
{
    ObjectPtr object = ObjectPtr::make<Archive::ObjectBase>();
    object.setSequence(sequence);
    return object;
}

TEST(ArrayChangeSet, KeepsIdOrderAndTheFirstChangeOfAnId)
{
    ArrayChangeSet set;
    EXPECT_TRUE(set.insert({5, marked(1), ObjectPtr()}));
    EXPECT_TRUE(set.insert({9, marked(2), ObjectPtr()}));
    EXPECT_TRUE(set.insert({2, marked(3), ObjectPtr()}));
    EXPECT_FALSE(set.insert({5, marked(4), ObjectPtr()}));

    std::vector<uint32_t> ids;
    for (const auto &change : set)
        ids.push_back(change.objectId);
    EXPECT_EQ(ids, (std::vector<uint32_t>{2, 5, 9}));
    ASSERT_NE(set.find(5), set.end());
    // Sequence 1 belongs to the first insert, so the rejected one did not overwrite it.
    EXPECT_EQ(set.find(5)->newObject.getSequence(), 1u);
    EXPECT_EQ(set.find(6), set.end());

    set.erase(set.find(5));
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(set.find(5), set.end());
}

} // namespace
