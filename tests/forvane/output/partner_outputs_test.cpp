/*
 * Covers three stored objects: ZephraOutputs, a list of references assigned to outputs;
 * ZephraScenes, a map from scene to output; and ZephraScene, a set of tags. The tests check the
 * rules that assignment keeps in memory, then feed hand-built streams to the readers. The two
 * paths differ: assign sorts entries, whereas reading a stored list keeps its order.
 */
#include "../project/record_test_support.h"

#include "forvane/output/partner_outputs.h"
#include "talvik_core/archive/type_registry.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Forvane;

namespace {

using namespace RecordTest;
using Reference = ZephraOutputs::Reference;
using Entry = ZephraOutputs::Entry;

// The size matters as much as the ids: passing 5 makes a set shorter than some stored scene
// numbers, which the scene tests use to probe lookups past its end.
BitSet bitsOf(std::initializer_list<size_t> ids, size_t size = 64)
{
    BitSet bits(size);
    for (size_t id : ids)
        bits.set(id);
    return bits;
}

class PartnerOutputsRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(PartnerOutputsRoundTrip, OutputsScenesAndScene)
{
    expectRoundTrip(GetParam(), ZephraOutputs());
    ZephraOutputs outputs;
    // Outputs 15 and 0 are the two ends of the range, and the number is the largest that fits in
    // 32 bits.
    outputs.assign(15, {2, 0xFFFFFFFFu});
    outputs.assign(0, {1, 4});
    outputs.assign(0, {3, 0});
    expectRoundTrip(GetParam(), outputs);

    expectRoundTrip(GetParam(), ZephraScenes());
    ZephraScenes scenes;
    scenes.assign(bitsOf({0, 5, 63}), 3);
    expectRoundTrip(GetParam(), scenes);

    expectRoundTrip(GetParam(), ZephraScene());
    ZephraScene scene;
    scene.setTag(0, true);
    // A high tag makes the stored set span well beyond its first bytes, while tag 1, never set,
    // must still read as clear.
    scene.setTag(130, true);
    const auto copy = expectRoundTrip(GetParam(), scene);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->hasTag(130));
    EXPECT_FALSE(copy->hasTag(1));
}

INSTANTIATE_TEST_SUITE_P(Forms, PartnerOutputsRoundTrip, ::testing::Values(Form::Binary, Form::Text), formName);

TEST(ZephraOutputsTest, AssignKeepsOneSortedEntryPerReference)
{
    ZephraOutputs outputs;
    const Reference cue(2, 10);
    outputs.assign(3, cue);
    // A reference belongs to one output at a time, so assigning it again moves it from 3 to 5
    // instead of adding a second entry.
    outputs.assign(5, cue);
    EXPECT_EQ(outputs.getEntries(), (std::vector<Entry>{{5, cue}}));
    outputs.assign(4, {0, 1});
    EXPECT_EQ(outputs.getEntries().size(), 1u) << "kind 0 is no object";

    outputs.assign(5, {1, 99});
    outputs.assign(5, {2, 3});
    outputs.assign(1, {7, 7});
    // Entries sort by output, then kind, then number. Output 1 comes first though it was assigned
    // last, and within output 5 the order is {1, 99}, {2, 3}, {2, 10}.
    const std::vector<Entry> expected = {{1, {7, 7}}, {5, {1, 99}}, {5, {2, 3}}, {5, cue}};
    EXPECT_EQ(outputs.getEntries(), expected);
    EXPECT_EQ(outputs.getEntries(5), (std::vector<Entry>(expected.begin() + 1, expected.end())));
    EXPECT_EQ(outputs.count(5), 3);
    EXPECT_EQ(outputs.count(2), 0);

    EXPECT_EQ(outputs.findOutput(cue), std::make_pair(quint8(5), true));
    // A miss returns 0, which is also a valid output, so callers must look at the flag before
    // using the number.
    EXPECT_EQ(outputs.findOutput({2, 11}), std::make_pair(quint8(0), false));
    // The index counts within the output: the cue is at 3 in the whole list but at 2 among the
    // entries of output 5. Asking for it under another output is a miss.
    EXPECT_EQ(outputs.indexInOutput(cue, 5), std::make_pair(2, true));
    EXPECT_EQ(outputs.indexInOutput(cue, 2), std::make_pair(0, false));
    EXPECT_EQ(outputs.indexInOutput({2, 11}, 5), std::make_pair(0, false));

    outputs.remove({1, 99});
    EXPECT_EQ(outputs.getEntries(), (std::vector<Entry>{{1, {7, 7}}, {5, {2, 3}}, {5, cue}}));
    EXPECT_TRUE(outputs.anyOf([](const Reference &r) { return r.kind == 7; }));
    outputs.removeIf([](const Reference &r) { return r.kind == 2; });
    EXPECT_EQ(outputs.getEntries(), (std::vector<Entry>{{1, {7, 7}}}));
    EXPECT_FALSE(outputs.anyOf([](const Reference &r) { return r.kind == 2; }));
    outputs.clear();
    EXPECT_TRUE(outputs.getEntries().empty());
}

TEST(ZephraOutputsTest, EmptyPredicatesThrowEvenOnAnEmptyList)
{
    ZephraOutputs outputs;
    // Braces make an empty std::function. With no entries a plain loop would never call it, so the
    // throw has to come from a check made before the loop.
    EXPECT_THROW(outputs.removeIf({}), std::bad_function_call);
    EXPECT_THROW(static_cast<void>(outputs.anyOf({})), std::bad_function_call);
}

// Builds the version 600 layout, where a reference's position is its output number. Outputs
// missing from the map get a default Reference to hold their place, and keys at or above count are
// not written.
QByteArray oldOutputs(quint32 count, const std::map<quint32, Reference> &references)
{
    return oldObjectBody(Form::Binary, TypeCode::ZephraOutputs, 600, [&](OutStream &out) {
        out.writeFramed(TypeCode::Array, [&] {
            out.writeUInt32(count);
            for (quint32 i = 0; i < count; ++i) {
                const auto found = references.find(i);
                out.writeRecord(found == references.end() ? Reference() : found->second);
            }
        });
    });
}

TEST(ZephraOutputsTest, OlderFormOneReferencePerOutput)
{
    auto outputs = readObjectBody<ZephraOutputs>(Form::Binary, oldOutputs(16, {{0, {0, 5}}, {7, {2, 9}}}), 600);
    ASSERT_TRUE(outputs);
    // Output 0 held {0, 5}, whose kind 0 means no object, so only output 7 yields an entry.
    EXPECT_EQ(outputs->getEntries(), (std::vector<Entry>{{7, {2, 9}}}));

    // Only 16 outputs exist: references past them are read and dropped.
    outputs =
        readObjectBody<ZephraOutputs>(Form::Binary, oldOutputs(20, {{15, {1, 1}}, {16, {1, 2}}, {19, {1, 3}}}), 600);
    ASSERT_TRUE(outputs);
    EXPECT_EQ(outputs->getEntries(), (std::vector<Entry>{{15, {1, 1}}}));

    // From 601 on the list of entries, in stream order.
    const QByteArray newer = oldObjectBody(Form::Binary, TypeCode::ZephraOutputs, 601, [](OutStream &out) {
        out.writeFramed(TypeCode::Vector, [&] {
            out.writeUInt32(2);
            for (const Entry &entry : {Entry{9, {1, 1}}, Entry{2, {1, 2}}})
                out.writeFramed(TypeCode::Pair, [&] { out.writeUInt8(entry.output).writeRecord(entry.reference); });
        });
    });
    outputs = readObjectBody<ZephraOutputs>(Form::Binary, newer, 601);
    ASSERT_TRUE(outputs);
    // Output 9 stays ahead of 2, as the reader doesn't sort what it loads.
    EXPECT_EQ(outputs->getEntries(), (std::vector<Entry>{{9, {1, 1}}, {2, {1, 2}}}));
}

TEST(ZephraScenesTest, OutputsBySceneSet)
{
    ZephraScenes scenes;
    EXPECT_EQ(scenes.getOutput(4), ZephraScenes::noOutput);
    scenes.assign(bitsOf({1, 4, 9}), 2);
    // Scene 9 moves from output 2 to output 0, which is a real output and differs from noOutput.
    scenes.assign(bitsOf({9}), 0);
    EXPECT_EQ(scenes.getScenes(), (std::map<quint32, quint8>{{1, 2}, {4, 2}, {9, 0}}));
    scenes.assign(bitsOf({1, 9}), 17);
    EXPECT_EQ(scenes.getScenes().size(), 3u) << "an output past 16 changes nothing";
    // Assigning noOutput erases the scene's entry, unlike the out-of-range 17 above, which leaves
    // the entries alone.
    scenes.assign(bitsOf({1}), ZephraScenes::noOutput);
    EXPECT_EQ(scenes.getOutput(1), ZephraScenes::noOutput);
    EXPECT_EQ(scenes.getScenes().size(), 2u);

    EXPECT_TRUE(scenes.containsAny(bitsOf({4})));
    EXPECT_FALSE(scenes.containsAny(bitsOf({1, 5})));
    // Scenes past the end of the set count as not set.
    EXPECT_FALSE(scenes.containsAny(bitsOf({0}, 5)));
    scenes.remove(bitsOf({0}, 5));
    EXPECT_EQ(scenes.getScenes().size(), 2u);
    scenes.remove(bitsOf({4, 9}));
    EXPECT_TRUE(scenes.getScenes().empty());
}

TEST(ZephraScenesTest, RepeatedSceneKeepsTheLastOutput)
{
    const auto scenes = OrvelloTest::readOldObject<ZephraScenes>(Form::Binary, currentVersion, [](OutStream &out) {
        // The map announces two pairs, 3 to 1 and 3 to 6. The second replaces the first, leaving
        // one entry.
        out.writeFramed(TypeCode::Map,
                        [&] { out.writeUInt32(2).writeUInt32(3).writeUInt8(1).writeUInt32(3).writeUInt8(6); });
    });
    ASSERT_TRUE(scenes);
    EXPECT_EQ(scenes->getScenes(), (std::map<quint32, quint8>{{3, 6}}));
}

} // namespace
