/*
 * Pins down the transform definitions: the metadata of each kind, the stored bytes, the edits to
 * their lists and maps, the removal of ids that have been deleted, and cloning. Expected numbers
 * and texts are written out as literals, so a changed type code or stored layout fails here
 * instead of passing unnoticed. Unset ids run through all of it as -1, or 0xFFFFFFFF where the
 * field is unsigned. Each test builds its own definitions, so the tests share no state beyond the
 * constant table of kinds.
 */
#include "forvane/interactions/interaction_transform_definitions.h"

#include "orvello_test/record_streams.h"
#include "talvik_core/archive/stream.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Forvane;
using namespace OrvelloTest;

namespace {

// Bit n stands for id n, so {4, 6} marks those two ids as deleted. The set holds 64 bits, so pass
// ids from 0 to 63.
BitSet deletedIds(std::initializer_list<quint32> ids)
{
    BitSet bits(64);
    for (quint32 id : ids)
        BitVector::set(bits, id, true);
    return bits;
}

// What one kind must report about itself. The types are plain numbers instead of the enum's names,
// so renumbering the enum fails the test.
struct ExpectedKind
{
    quint32 code;
    qint32 input;
    qint32 output;
    // Names are not unique: 524, 527 and 529 are all "Toggle". The code is what tells kinds apart.
    const char *name;
    const char *description;
    // Spelled out for each kind because it does not always follow from the name: "Mapping" has
    // "Edit scene mapping" for 570 and "Edit tag mapping" for 622.
    const char *editPrompt;
};

// 2 On/Off, 3 Number, 4 Level, 5 Tag, 6 Scene.
constexpr ExpectedKind expectedKinds[] = {
    {691, 2, 2, "Flip", "Flip the output", "Edit the Flip properties"},
    {524, 2, 4, "Toggle", "Toggle between two values", "Edit the Toggle properties"},
    {530, 2, 4, "Raise/Lower", "Raise or lower the current level", "Edit the Raise/Lower properties"},
    {525, 4, 2, "Threshold", "Test if the level has crossed a threshold", "Edit the Threshold properties"},
    {552, 2, 6, "Advance", "Advance to the next scene", "Edit the Advance properties"},
    {526, 6, 2, "Scene match", "Test if the scene is a match", "Edit the Scene match properties"},
    {570, 3, 6, "Mapping", "Associate numbers with project scenes", "Edit scene mapping"},
    {572, 6, 3, "Number", "Assign a number to a scene", "Edit the Number properties"},
    {527, 2, 6, "Toggle", "Toggle between two scenes", "Edit the Toggle properties"},
    {551, 2, 5, "Advance", "Advance to the next tag", "Edit the Advance properties"},
    {528, 5, 2, "Matches", "Test if the tag is a match", "Edit the Matches properties"},
    {585, 5, 4, "Level", "Get a level for a tag", "Edit the Level properties"},
    {622, 3, 5, "Mapping", "Associate numbers with project tags", "Edit tag mapping"},
    {529, 2, 5, "Toggle", "Toggle between two tags", "Edit the Toggle properties"},
};

TEST(InteractionTransformDefinitionsTest, EveryKindIsMadeByTheRegistryWithItsMetaData)
{
    for (const ExpectedKind &kind : expectedKinds) {
        SCOPED_TRACE(kind.code);
        const std::unique_ptr<Archive::ObjectBase> object = TypeRegistry::createObject(kind.code);
        const auto *definition = dynamic_cast<const InteractionTransformDefinition *>(object.get());
        // Stops the test on a missing or wrong object, since the lines below dereference the
        // pointer.
        ASSERT_NE(definition, nullptr);
        EXPECT_EQ(definition->typeCode(), kind.code);
        const TransformMetaData &meta = definition->getMetaData();
        EXPECT_EQ(meta.inputType, kind.input);
        EXPECT_EQ(meta.outputType, kind.output);
        EXPECT_EQ(meta.getName(), QString::fromUtf8(kind.name));
        EXPECT_EQ(meta.getDescription(), QString::fromUtf8(kind.description));
        EXPECT_EQ(meta.getEditPrompt(), QString::fromUtf8(kind.editPrompt));
        // A new definition references nothing, whatever is deleted.
        EXPECT_FALSE(definition->referencesAny(deletedIds({0, 1, 2, 63})));
    }
    EXPECT_EQ(SceneNumberTransformDefinition::getEditPrompt(), QStringLiteral("Edit the Number properties"));
    // Compares addresses, not contents: getMetaData() must hand out the one static object of the
    // class. That is also why the address may be taken through a temporary.
    EXPECT_EQ(&SceneNumberTransformDefinition().getMetaData(), &SceneNumberTransformDefinition::metaData);
}

// Every kind with fields away from their defaults, so that a field read or
// written out of place shows.
TEST(InteractionTransformDefinitionsTest, EveryKindRoundTrips)
{
    FlipBoolTransformDefinition flip;
    flip.option = 3;
    expectRoundTrip(flip);

    FractionPairTransformDefinition pair;
    pair.firstValue = 0.25;
    pair.secondValue = 0.75;
    expectRoundTrip(pair);

    FractionRaiseLowerTransformDefinition raise;
    raise.amount = -0.125;
    expectRoundTrip(raise);

    FractionThresholdTransformDefinition threshold;
    threshold.threshold = 0.3;
    threshold.thresholdFlag = false;
    expectRoundTrip(threshold);

    SceneAdvanceTransformDefinition sceneAdvance;
    // The unset entry in the middle must come back in its place, as the position in the list
    // carries meaning.
    sceneAdvance.ids = {5, -1, 7};
    sceneAdvance.setOption1(1);
    sceneAdvance.setOption2(2);
    expectRoundTrip(sceneAdvance);
    TagAdvanceTransformDefinition tagAdvance;
    tagAdvance.ids = {9};
    tagAdvance.option2 = 4;
    expectRoundTrip(tagAdvance);

    SceneEqualityTransformDefinition sceneMatch;
    sceneMatch.id = 12;
    expectRoundTrip(sceneMatch);
    TagEqualityTransformDefinition tagMatch;
    tagMatch.id = 13;
    expectRoundTrip(tagMatch);

    SceneLookupTransformDefinition sceneLookup;
    sceneLookup.ids = {4, 8, -1};
    expectRoundTrip(sceneLookup);
    TagLookupTransformDefinition tagLookup;
    tagLookup.ids = {2};
    expectRoundTrip(tagLookup);

    SceneNumberTransformDefinition sceneNumber;
    // Both numbers set below lie exactly on a bound. The bounds are part of the range, so both
    // entries are kept and stored.
    sceneNumber.setRange(-5, 50);
    sceneNumber.setNumber(7, -5);
    sceneNumber.setNumber(3, 50);
    expectRoundTrip(sceneNumber);

    ScenePairTransformDefinition scenePair;
    scenePair.firstId = 1;
    scenePair.secondId = 2;
    expectRoundTrip(scenePair);
    // Leaves firstId unset, so the pair is stored with one unset and one set id.
    TagPairTransformDefinition tagPair;
    tagPair.secondId = 8;
    expectRoundTrip(tagPair);

    TagFractionTransformDefinition tagLevel;
    tagLevel.setLevel(4, 0.5);
    tagLevel.setLevel(1, 1.5);
    expectRoundTrip(tagLevel);
}

TEST(InteractionTransformDefinitionsTest, StoredLayouts)
{
    // Calls write() directly, so the result holds just the fields, without a type code in front.
    const auto fieldsOf = [](const Archive::ObjectBase &definition) {
        return writeStreamBody(StreamForm::Binary, [&](OutStream &out) { definition.write(out); });
    };
    // The range comes first, then the map as a tag, a count and its entries. The default range
    // covers every qint32, and an empty map still writes its tag and a count of 0.
    EXPECT_EQ(fieldsOf(SceneNumberTransformDefinition()),
              RawBody().put(qint32(INT_MIN)).put(qint32(INT_MAX)).tag(8).put(quint32(0)).bytes());

    SceneAdvanceTransformDefinition advance;
    advance.ids = {5, -1};
    advance.option1 = 1;
    advance.option2 = 2;
    // The ids are stored as 32-bit numbers with -1 as 0xFFFFFFFF. Both options follow the list and
    // take one byte each.
    EXPECT_EQ(fieldsOf(advance), RawBody()
                                     .tag(6)
                                     .put(quint32(2))
                                     .put(quint32(5))
                                     .put(quint32(0xFFFFFFFF))
                                     .put(quint8(1))
                                     .put(quint8(2))
                                     .bytes());

    // Two bare ids, with no tag or count around them.
    EXPECT_EQ(fieldsOf(TagPairTransformDefinition()),
              RawBody().put(quint32(0xFFFFFFFF)).put(quint32(0xFFFFFFFF)).bytes());
    EXPECT_EQ(fieldsOf(FractionThresholdTransformDefinition()), RawBody().put(0.5).put(true).bytes());
    EXPECT_EQ(fieldsOf(FractionPairTransformDefinition()), RawBody().put(0.0).put(1.0).bytes());

    // Set in the order 9, 2 but stored as 2, 9, because the map keeps its keys sorted. Equal maps
    // therefore give equal bytes, whatever order they were filled in. In the expected bytes the
    // first 2 is the count and the second is the id.
    TagFractionTransformDefinition levels;
    levels.setLevel(9, 0.25);
    levels.setLevel(2, 1.0);
    EXPECT_EQ(fieldsOf(levels),
              RawBody().tag(8).put(quint32(2)).put(quint32(2)).put(1.0).put(quint32(9)).put(0.25).bytes());
}

TEST(InteractionTransformDefinitionsTest, RepeatedKeysKeepTheLaterEntryAndReadsReplaceOldEntries)
{
    SceneNumberTransformDefinition numbers;
    // An entry from before the read, which must be gone afterwards.
    numbers.setNumber(1, 100);
    // Range 0 to 10, then two entries for scene 7, first with number 2 and then with number 5. The
    // later one wins, which leaves {7, 5} alone in the map.
    const QByteArray numberBody = RawBody()
                                      .put(qint32(0))
                                      .put(qint32(10))
                                      .tag(8)
                                      .put(quint32(2))
                                      .put(quint32(7))
                                      .put(qint32(2))
                                      .put(quint32(7))
                                      .put(qint32(5))
                                      .bytes();
    numbers.read(*openStreamBody(StreamForm::Binary, numberBody));
    EXPECT_EQ(numbers.getMinimum(), 0);
    EXPECT_EQ(numbers.getMaximum(), 10);
    EXPECT_EQ(numbers.getNumbers(), (std::map<quint32, qint32>{{7, 5}}));

    // The same two rules for the map of levels: the old entry for tag 1 goes, and tag 3 ends with
    // the later 0.75.
    TagFractionTransformDefinition levels;
    levels.setLevel(1, 0.5);
    const QByteArray levelBody =
        RawBody().tag(8).put(quint32(2)).put(quint32(3)).put(0.25).put(quint32(3)).put(0.75).bytes();
    levels.read(*openStreamBody(StreamForm::Binary, levelBody));
    EXPECT_EQ(levels.getLevels(), (std::map<quint32, double>{{3, 0.75}}));

    SceneLookupTransformDefinition lookup;
    // Three ids before the read and one after it: a read replaces the list and does not append to
    // it.
    lookup.ids = {1, 2, 3};
    lookup.read(*openStreamBody(StreamForm::Binary, RawBody().tag(6).put(quint32(1)).put(quint32(9)).bytes()));
    EXPECT_EQ(lookup.ids, (std::vector<qint32>{9}));
}

TEST(InteractionTransformDefinitionsTest, ACountBeyondTheStreamIsRefused)
{
    SceneLookupTransformDefinition lookup;
    // The count promises 268435456 ids but a single one follows. Reading has to fail, and the test
    // leaves the type of the exception open.
    const QByteArray body = RawBody().tag(6).put(quint32(0x10000000)).put(quint32(1)).bytes();
    EXPECT_ANY_THROW(lookup.read(*openStreamBody(StreamForm::Binary, body)));
}

TEST(InteractionTransformDefinitionsTest, SceneNumberRangeAndNumbers)
{
    SceneNumberTransformDefinition numbers;
    EXPECT_TRUE(numbers.inRange(INT_MIN));
    EXPECT_TRUE(numbers.inRange(INT_MAX));
    numbers.setNumber(7, 2);
    numbers.setNumber(9, 5);

    // A minimum above the maximum is ignored as a whole: the old range stays, and so do both
    // numbers.
    numbers.setRange(10, 5);
    EXPECT_EQ(numbers.getMinimum(), INT_MIN);
    EXPECT_EQ(numbers.getNumbers().size(), 2u);

    // Narrowing the range drops the numbers that fall outside it: scene 7 keeps its 2, while scene
    // 9 loses its 5.
    numbers.setRange(1, 3);
    EXPECT_EQ(numbers.getMinimum(), 1);
    EXPECT_EQ(numbers.getMaximum(), 3);
    EXPECT_EQ(numbers.numberFor(7), 2);
    EXPECT_EQ(numbers.numberFor(9), std::nullopt);

    // 0 is below the minimum of 1, so the number is refused and not moved to the nearest bound.
    numbers.setNumber(4, 0);
    EXPECT_EQ(numbers.numberFor(4), std::nullopt);
    // The maximum itself is allowed, and a new number replaces the scene's old one.
    numbers.setNumber(7, 3);
    EXPECT_EQ(numbers.numberFor(7), 3);
    numbers.removeScene(7);
    // Scene 7 was the last entry, so the refused number for scene 4 and the dropped one for scene
    // 9 left nothing behind in the map.
    EXPECT_TRUE(numbers.getNumbers().empty());

    // A range equal to one bound only still applies.
    numbers.setNumber(2, 3);
    // The minimum is 1 already and just the maximum changes, from 3 to 2. Scene 2 must still lose
    // its number 3.
    numbers.setRange(1, 2);
    EXPECT_EQ(numbers.numberFor(2), std::nullopt);
}

TEST(InteractionTransformDefinitionsTest, LookupResizeAndSetAt)
{
    TagLookupTransformDefinition lookup;
    // New slots start out unset, as -1, because 0 is a usable id.
    lookup.resize(3);
    EXPECT_EQ(lookup.ids, (std::vector<qint32>{-1, -1, -1}));
    // With three slots the last index is 2, so index 3 is ignored and the list does not grow.
    lookup.setAt(3, 12);
    EXPECT_EQ(lookup.ids, (std::vector<qint32>{-1, -1, -1}));
    lookup.setAt(1, 12);
    EXPECT_EQ(lookup.ids, (std::vector<qint32>{-1, 12, -1}));
    // Shrinking cuts from the end, so the 12 at index 1 is lost and the first slot stays.
    lookup.resize(1);
    EXPECT_EQ(lookup.ids, (std::vector<qint32>{-1}));
}

TEST(InteractionTransformDefinitionsTest, TagLevels)
{
    TagFractionTransformDefinition levels;
    // A tag without an entry gives nullopt, which keeps "no level" apart from a level of 0.
    EXPECT_EQ(levels.levelFor(3), std::nullopt);
    levels.setLevel(3, 2.5);
    levels.setLevel(3, 0.5);
    EXPECT_EQ(levels.levelFor(3), 0.5);
    levels.removeTagLevel(3);
    EXPECT_EQ(levels.levelFor(3), std::nullopt);
}

TEST(InteractionTransformDefinitionsTest, ReferenceRemoval)
{
    const BitSet deleted = deletedIds({4, 6});

    SceneLookupTransformDefinition lookup;
    // Has a repeated deleted id and an unset slot. Both 4s and the 6 go and the gaps close up,
    // while the 8 and the unset slot keep their order.
    lookup.ids = {4, 8, 4, 6, -1};
    EXPECT_TRUE(lookup.referencesAny(deleted));
    EXPECT_TRUE(lookup.removeReferences(deleted));
    // The scene at number 1 now has number 0.
    EXPECT_EQ(lookup.ids, (std::vector<qint32>{8, -1}));
    EXPECT_FALSE(lookup.referencesAny(deleted));
    // A second pass finds nothing left to remove and reports no change.
    EXPECT_FALSE(lookup.removeReferences(deleted));

    TagAdvanceTransformDefinition advance;
    advance.ids = {6, 1, 4};
    advance.option1 = 2;
    EXPECT_TRUE(advance.removeReferences(deleted));
    EXPECT_EQ(advance.ids, (std::vector<qint32>{1}));
    // Removing ids shortens the list but leaves the options alone.
    EXPECT_EQ(advance.option1, 2);

    ScenePairTransformDefinition bothGone;
    bothGone.firstId = 4;
    bothGone.secondId = 6;
    EXPECT_TRUE(bothGone.referencesAny(deleted));
    EXPECT_TRUE(bothGone.removeReferences(deleted));
    // A pair has two fixed places, so deleted ids become unset there instead of being taken out.
    EXPECT_EQ(bothGone.firstId, 0xFFFFFFFFu);
    EXPECT_EQ(bothGone.secondId, 0xFFFFFFFFu);

    // Only the second id's removal is reported.
    TagPairTransformDefinition firstGone;
    firstGone.firstId = 4;
    firstGone.secondId = 5;
    EXPECT_TRUE(firstGone.referencesAny(deleted));
    EXPECT_FALSE(firstGone.removeReferences(deleted));
    EXPECT_EQ(firstGone.firstId, 0xFFFFFFFFu);
    EXPECT_EQ(firstGone.secondId, 5u);

    SceneEqualityTransformDefinition match;
    match.id = 6;
    EXPECT_TRUE(match.referencesAny(deleted));
    EXPECT_TRUE(match.removeReferences(deleted));
    EXPECT_EQ(match.id, 0xFFFFFFFFu);
    // The id is unset by now, and an unset id never counts as deleted, so there is nothing to
    // report.
    EXPECT_FALSE(match.removeReferences(deleted));

    SceneNumberTransformDefinition numbers;
    numbers.setNumber(4, 1);
    numbers.setNumber(5, 2);
    EXPECT_TRUE(numbers.removeReferences(deleted));
    // In this map the scene is the key, so its entry goes as a whole and scene 5 keeps its number
    // 2. In a lookup list the numbers shift instead, because there the position is the number.
    EXPECT_EQ(numbers.getNumbers(), (std::map<quint32, qint32>{{5, 2}}));

    TagFractionTransformDefinition levels;
    levels.setLevel(6, 0.1);
    levels.setLevel(7, 0.2);
    EXPECT_TRUE(levels.referencesAny(deleted));
    EXPECT_TRUE(levels.removeReferences(deleted));
    EXPECT_EQ(levels.getLevels(), (std::map<quint32, double>{{7, 0.2}}));

    // Ids past the end of the set count as not deleted; -1 is never found
    // even in a set that has every bit it can hold of its size.
    BitSet all(64);
    all.set();
    TagPairTransformDefinition unset;
    EXPECT_FALSE(unset.referencesAny(all));
    // The set's last bit is 63, so 64 is the first id past its end.
    lookup.ids = {-1, 64};
    EXPECT_FALSE(lookup.referencesAny(all));
}

TEST(InteractionTransformDefinitionsTest, CloneIsADeepCopyOfTheSameClass)
{
    FractionPairTransformDefinition original;
    original.firstValue = 0.25;
    original.secondValue = 0.75;
    const std::unique_ptr<Archive::ObjectBase> copy = original.clone();
    auto *typed = dynamic_cast<FractionPairTransformDefinition *>(copy.get());
    ASSERT_NE(typed, nullptr);
    // The same metadata object shows that the clone is of the same kind, and sameAs() below then
    // compares the fields.
    EXPECT_EQ(&typed->getMetaData(), &original.getMetaData());
    EXPECT_TRUE(typed->sameAs(original));
    // Editing the clone must leave the original at 0.75, which shows that they share no fields.
    typed->secondValue = 0.5;
    EXPECT_EQ(original.secondValue, 0.75);
    EXPECT_FALSE(typed->sameAs(original));

    // Same shape, other kind: never the same definition.
    ScenePairTransformDefinition scenes;
    TagPairTransformDefinition tags;
    EXPECT_FALSE(scenes.sameAs(tags));
}

} // namespace
