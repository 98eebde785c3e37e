/*
 * Checks how scenes and static scenes are stored and read from older formats, and how a number is
 * packed into a UUID. Two filled sample scenes serve as the shared reference for round trips and
 * written layouts. Old layouts are written field by field and read back at their own version. For
 * static scenes that reading also takes a context with the scene's id and a store, which receives
 * the DALI elements that older formats kept beside the look.
 */
#include "forvane/programming/scene.h"

#include "old_look_bodies.h"
#include "record_kit/legacy_streamed_data.h"
#include "record_kit/stored_types.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;

// Runs the registration during static initialisation, so the types are known before the first test
// reads or writes an object.
const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

// Gives each field a value other than its default, so that one lost in storage makes the
// comparison fail. The line break in the name is turned into a space when it is set, which is why
// the tests expect "Evening warm".
Scene filledScene()
{
    Scene scene;
    scene.setNumber(42);
    scene.setName(QStringLiteral("Evening\nwarm"));
    scene.setType(Scene::Timeline);
    scene.setLocation(SpaceLocation(6, QPointF(1.5, -20.25)));
    scene.setTargetValue(0x01020304u);
    scene.setFlag(false);
    scene.setTag(3, true);
    // Tag 70 lies beyond the first 64 bits, so the bit vector must store more than one machine
    // word.
    scene.setTag(70, true);
    return scene;
}

// Carries the stream form as its parameter, so the test below runs once for binary and once for
// text.
class SceneRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

TEST_P(SceneRoundTrip, NewAndFilledScenes)
{
    OrvelloTest::expectRoundTrip(GetParam(), Scene());
    const auto copy = OrvelloTest::expectRoundTrip(GetParam(), filledScene());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->hasTag(70));
    EXPECT_EQ(copy->getName(), QStringLiteral("Evening warm"));
}

INSTANTIATE_TEST_SUITE_P(Forms, SceneRoundTrip, OrvelloTest::bothStreamForms(), OrvelloTest::streamFormParamName);

TEST(SceneTest, NewSceneDefaults)
{
    const Scene scene;
    EXPECT_EQ(scene.getType(), Scene::NoType);
    EXPECT_FALSE(scene.isTypeValid());
    EXPECT_EQ(scene.getLocation(), SpaceLocation());
    // Space ids start at -1, which keeps a new scene apart from one placed in space 0.
    EXPECT_EQ(scene.getLocation().spaceId, -1);
    EXPECT_EQ(scene.getTargetValue(), 0xFFFFFFFFu);
    EXPECT_TRUE(scene.getFlag());
    EXPECT_TRUE(scene.getTags().empty());
    EXPECT_EQ(scene.getHeader(), UserObjectId());
}

TEST(SceneTest, KindNamesAndValidity)
{
    struct Case
    {
        Scene::Type kind;
        QString name;
        bool valid;
    };
    // Off and NoType are enumerators and still count as invalid, so validity cannot be tested by
    // asking whether a kind has an enumerator. The three valid kinds are also the ones with a
    // name.
    const Case cases[] = {
        {Scene::Static, QStringLiteral("Static"), true},
        {Scene::Dynamic, QStringLiteral("Dynamic"), true},
        {Scene::Timeline, QStringLiteral("Timeline"), true},
        {Scene::Off, QString(), false},
        {Scene::Type(4), QString(), false},
        {Scene::NoType, QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.kind));
        EXPECT_EQ(Scene::typeName(c.kind), c.name);
        Scene scene;
        scene.setType(c.kind);
        EXPECT_EQ(scene.isTypeValid(), c.valid);
    }
}

// The fields between the two places the tags can take.
void writeSceneFields(OutStream &out)
{
    // The name is written with the space already in place, because the scene it is compared with
    // has cleaned its own.
    out.writeFramed(TypeCode::UserObjectId, [&] { out.writeUInt32(42).writeString(QStringLiteral("Evening warm")); });
    out.writeUInt8(Scene::Timeline);
    out.writeFramed(TypeCode::SpaceLocation, [&] { out.writeUInt32(6).writePointF(QPointF(1.5, -20.25)); });
    out.writeUInt32(0x01020304u);
    out.writeBool(false);
}

TEST(SceneTest, TheTagsMoveToTheFrontFrom612)
{
    const Scene expected = filledScene();
    const StreamBitVector tags = expected.getTags();
    for (StreamForm form : {StreamForm::Binary, StreamForm::Text}) {
        SCOPED_TRACE(OrvelloTest::streamFormName(form));
        // 611 is the last version with the tags at the end. The bit vector has a length of its
        // own, so reading it at the wrong end would misread the fields that follow.
        const auto tagsLast = OrvelloTest::readOldObject<Scene>(form, 611, [&](OutStream &out) {
            writeSceneFields(out);
            out.writeBitVector(tags);
        });
        ASSERT_TRUE(tagsLast);
        EXPECT_TRUE(*tagsLast == expected);

        const auto tagsFirst = OrvelloTest::readOldObject<Scene>(form, Scene::tagsFirstVersion, [&](OutStream &out) {
            out.writeBitVector(tags);
            writeSceneFields(out);
        });
        ASSERT_TRUE(tagsFirst);
        EXPECT_TRUE(*tagsFirst == expected);
    }
    // Reading both orders is not enough: the writer must also produce the new one. The expected
    // body is built at the current version with the tags in front.
    EXPECT_EQ(OrvelloTest::writeObjectBody(StreamForm::Binary, expected),
              OrvelloTest::oldObjectBody(StreamForm::Binary, TypeCode::Scene, OrvelloTest::currentFormatVersion,
                                         [&](OutStream &out) {
                                             out.writeBitVector(tags);
                                             writeSceneFields(out);
                                         }));
}

// ---- static scenes ----

StaticScene filledStaticScene()
{
    StaticScene scene;
    // The number needs more than 16 bits, so a header that stored only a 16-bit one would lose the
    // upper part and give 2.
    scene.setNumber(0x10002);
    scene.setName(QStringLiteral("Blue\nwash"));
    scene.setReferenceValue(0x0A0B0C0Du);
    scene.setValue16(-300);
    scene.setFlag(false);
    // getLook returns a reference here, so the elements and times below go straight into the
    // scene.
    Look &look = scene.getLook();
    // Id 3 appears twice on purpose. The look keeps both elements, which the round trip counts and
    // the removal test relies on.
    for (quint16 id : {3, 3, 8}) {
        Lkel element;
        element.setElementId(id);
        element.setValues(200, 10, 1);
        look.addElement(element);
    }
    look.setFadeTime(2500);
    look.setGroupCount(2);
    look.setDaliElement(5, OldLookBodies::levelElement(90, 2));
    return scene;
}

class StaticSceneRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

TEST_P(StaticSceneRoundTrip, NewAndFilledScenes)
{
    OrvelloTest::expectRoundTrip(GetParam(), StaticScene());
    const auto copy = OrvelloTest::expectRoundTrip(GetParam(), filledStaticScene());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getName(), QStringLiteral("Blue wash"));
    // Three, not two: elements that share an id are not merged on the way through the stream.
    EXPECT_EQ(copy->getLook().elements().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Forms, StaticSceneRoundTrip, OrvelloTest::bothStreamForms(), OrvelloTest::streamFormParamName);

TEST(StaticSceneTest, NewSceneAndWrittenLayout)
{
    const StaticScene scene;
    // The reference value of a new scene has all bits set rather than being 0, and old layouts
    // without the field must leave it so.
    EXPECT_EQ(scene.getReferenceValue(), 0xFFFFFFFFu);
    EXPECT_EQ(scene.getValue16(), 0);
    EXPECT_EQ(scene.getLook().fadeTime(), 0);
    EXPECT_EQ(scene.getLook().fadeTimeCode(), 0);
    EXPECT_TRUE(scene.getFlag());

    const StaticScene filled = filledStaticScene();
    // The look's bytes come from its own writer, since this test pins where the look stands in the
    // scene and not how it is built inside.
    const QByteArray look =
        OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.writeRecord(filled.getLook()); });
    // The order is header, reference value, 16-bit value, look, and the flag last. The look varies
    // in length, so the flag has no fixed offset.
    const QByteArray expected = RawBody()
                                    .tag(TypeCode::StaticScene)
                                    .tag(TypeCode::UserObjectId)
                                    .put(quint32(0x10002))
                                    .put(QStringLiteral("Blue wash"))
                                    .put(quint32(0x0A0B0C0Du))
                                    .put(qint16(-300))
                                    .bytes() +
                                look + RawBody().put(false).bytes();
    EXPECT_EQ(OrvelloTest::writeObjectBody(StreamForm::Binary, filled).toHex(), expected.toHex());
}

TEST(StaticSceneTest, RemoveElementsTakesThemFromTheLook)
{
    StaticScene scene = filledStaticScene();
    // The set has room for ids 0 to 3 only. The element with id 8 lies outside it and must count
    // as not selected.
    BitSet ids(4);
    ids.set(3);
    scene.removeElements(ids);
    // Both elements with id 3 go at once, leaving one of the three.
    ASSERT_EQ(scene.getLook().elements().size(), 1u);
    EXPECT_EQ(scene.getLook().elements()[0].elementId(), 8);
}

// The two DALI elements the older layouts keep after the look.
void writeSceneDaliElements(OutStream &out, quint16 version)
{
    out.writeFramed(TypeCode::Map, [&] {
        // The first 2 is the number of entries, the second is the key of the first entry. The
        // other entry has key 9.
        out.writeUInt32(2);
        out.writeUInt32(2);
        OldLookBodies::writeLevelElement(out, version, 80, 1);
        out.writeUInt32(9);
        OldLookBodies::writeLevelElement(out, version, 10, 3);
    });
}

// Compares size, keys and contents. The size rules out leftover entries, and the pointers are
// tested before they are followed, so a null element gives false and not a crash.
bool holdsSceneDaliElements(const std::map<quint32, std::shared_ptr<DaliEl>> &elements)
{
    return elements.size() == 2 && elements.count(2) && elements.count(9) && elements.at(2) &&
           *elements.at(2) == OldLookBodies::levelElement(80, 1) && elements.at(9) &&
           *elements.at(9) == OldLookBodies::levelElement(10, 3);
}

// Each case writes one version's body and lists what must come out of it. The versions sit mostly
// at both sides of a layout change, such as 18 and 19 or 501 and 502. When a new layout is added,
// the rows here must keep passing unchanged.
TEST(StaticSceneTest, ReadsEveryOlderLayout)
{
    constexpr quint32 sceneId = 31;
    // The line break tests that names from old headers are cleaned on reading as well.
    const QString oldName = QStringLiteral("Old\nscene");
    // The old header has the name first and then a 16-bit number; 0xFFFE keeps its value and is
    // not sign-extended.
    const auto oldHeader = [&](OutStream &out) { out.writeString(oldName).writeUInt16(0xFFFE); };
    // The framed header has the number first, and 0x12345 shows that it is read with its full
    // width.
    const auto framedHeader = [&](OutStream &out) {
        out.writeFramed(TypeCode::UserObjectId,
                        [&] { out.writeUInt32(0x12345).writeString(QStringLiteral("Old scene")); });
    };

    struct Case
    {
        quint16 version;
        std::function<void(OutStream &)> fields;
        quint32 number;
        quint32 referenceValue;
        qint16 value16;
        quint16 groupCount;
        quint16 groupSize;
        bool flag;
        // True where the body holds DALI elements beside the look, which the reader must then pass
        // to the store in the context.
        bool daliElementsHanded;
    };
    const Case cases[] = {
        // A word nothing keeps in place of the reference value; the group
        // values after the look.
        {10,
         [&](OutStream &out) {
             oldHeader(out);
             // This word must not end up in the reference value, which is therefore expected at
             // its default of 0xFFFFFFFF.
             out.writeUInt32(0xAAAAAAAAu);
             // 100 is the fade time checked for each case below. The group values are left out
             // here because this layout has them after the look.
             OldLookBodies::writeEmptyLook(out, 10, 100);
             out.writeUInt16(3).writeUInt16(2);
         },
         0xFFFE, 0xFFFFFFFFu, 0, 3, 2, true, false},
        // The reference value, then a word nothing keeps.
        {11,
         [&](OutStream &out) {
             oldHeader(out);
             out.writeUInt32(0x11u).writeUInt32(0x22u);
             OldLookBodies::writeEmptyLook(out, 11, 100);
             out.writeUInt16(3).writeUInt16(2);
         },
         0xFFFE, 0x11u, 0, 3, 2, true, false},
        {18,
         [&](OutStream &out) {
             oldHeader(out);
             out.writeUInt32(0x11u).writeUInt32(0x22u);
             OldLookBodies::writeEmptyLook(out, 18, 100);
             out.writeUInt16(3).writeUInt16(2);
         },
         0xFFFE, 0x11u, 0, 3, 2, true, false},
        {19,
         [&](OutStream &out) {
             oldHeader(out);
             // From 19 on only one word stands before the look. Reading a second one would start
             // the look four bytes too late.
             out.writeUInt32(0x33u);
             OldLookBodies::writeEmptyLook(out, 19, 100);
             out.writeUInt16(3).writeUInt16(2);
         },
         0xFFFE, 0x33u, 0, 3, 2, true, false},
        {91,
         [&](OutStream &out) {
             oldHeader(out);
             out.writeUInt32(0x33u);
             OldLookBodies::writeEmptyLook(out, 91, 100);
             // A group count of 0 with a size of 7 must come through as stored, without one being
             // adjusted to the other.
             out.writeUInt16(0).writeUInt16(7);
         },
         0xFFFE, 0x33u, 0, 0, 7, true, false},
        // The DALI elements after the look, then the group values.
        {92,
         [&](OutStream &out) {
             oldHeader(out);
             out.writeUInt32(0x33u);
             OldLookBodies::writeEmptyLook(out, 92, 100);
             writeSceneDaliElements(out, 92);
             out.writeUInt16(3).writeUInt16(2);
         },
         0xFFFE, 0x33u, 0, 3, 2, true, true},
        {183,
         [&](OutStream &out) {
             oldHeader(out);
             out.writeUInt32(0x33u);
             OldLookBodies::writeEmptyLook(out, 183, 100);
             writeSceneDaliElements(out, 183);
             out.writeUInt16(3).writeUInt16(2);
         },
         0xFFFE, 0x33u, 0, 3, 2, true, true},
        // The look holds its group values itself.
        {200,
         [&](OutStream &out) {
             oldHeader(out);
             out.writeUInt32(0x33u);
             // 4 and 5 differ from the 3 and 2 used for values after the look, so a reader that
             // mixes up the two places is noticed.
             OldLookBodies::writeEmptyLook(out, 200, 100, 4, 5);
             writeSceneDaliElements(out, 200);
         },
         0xFFFE, 0x33u, 0, 4, 5, true, true},
        // The framed header and the flag.
        {300,
         [&](OutStream &out) {
             framedHeader(out);
             out.writeUInt32(0x33u);
             OldLookBodies::writeEmptyLook(out, 300, 100, 4, 5);
             writeSceneDaliElements(out, 300);
             // Layouts without the flag leave it true, so the value false can only have come from
             // the stream.
             out.writeBool(false);
         },
         0x12345, 0x33u, 0, 4, 5, false, true},
        {376,
         [&](OutStream &out) {
             framedHeader(out);
             out.writeUInt32(0x33u);
             OldLookBodies::writeEmptyLook(out, 376, 100, 4, 5);
             writeSceneDaliElements(out, 376);
             out.writeBool(false);
         },
         0x12345, 0x33u, 0, 4, 5, false, true},
        // The 16-bit value.
        {377,
         [&](OutStream &out) {
             framedHeader(out);
             // The new value stands between the reference value and the look. A negative number
             // shows that its sign is kept.
             out.writeUInt32(0x33u).writeInt16(-3);
             OldLookBodies::writeEmptyLook(out, 377, 100, 4, 5);
             writeSceneDaliElements(out, 377);
             out.writeBool(false);
         },
         0x12345, 0x33u, -3, 4, 5, false, true},
        {501,
         [&](OutStream &out) {
             framedHeader(out);
             out.writeUInt32(0x33u).writeInt16(-3);
             OldLookBodies::writeEmptyLook(out, 501, 100, 4, 5);
             writeSceneDaliElements(out, 501);
             out.writeBool(false);
         },
         0x12345, 0x33u, -3, 4, 5, false, true},
        // The look holds its DALI elements itself.
        {502,
         [&](OutStream &out) {
             framedHeader(out);
             out.writeUInt32(0x33u).writeInt16(-3);
             OldLookBodies::writeEmptyLook(out, 502, 100, 4, 5);
             // The flag follows the look directly. A reader that still expected the map here would
             // take the flag for its start.
             out.writeBool(false);
         },
         0x12345, 0x33u, -3, 4, 5, false, false},
    };
    for (StreamForm form : {StreamForm::Binary, StreamForm::Text}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << OrvelloTest::streamFormName(form) << " " << c.version);
            // Each case gets a fresh store, so elements handed over by one version cannot satisfy
            // the check of the next.
            const auto legacy = std::make_shared<LegacyStreamedData>();
            // Slot 0 holds the scene's id, slot 1 the array it belongs to and slot 2 the store.
            // The id is 31, unlike any number in the headers, so filing the elements under the
            // header's number would be noticed.
            const OrvelloTest::StreamContext context{
                {0, sceneId}, {1, StaticScene::arrayId}, {2, QVariant::fromValue(legacy)}};
            const auto read = OrvelloTest::readOldObject<StaticScene>(form, c.version, c.fields, context);
            ASSERT_TRUE(read);
            EXPECT_EQ(read->getNumber(), c.number);
            EXPECT_EQ(read->getName(), QStringLiteral("Old scene"));
            EXPECT_EQ(read->getReferenceValue(), c.referenceValue);
            EXPECT_EQ(read->getValue16(), c.value16);
            EXPECT_EQ(read->getLook().fadeTime(), 100);
            EXPECT_EQ(read->getLook().groupCount(), c.groupCount);
            EXPECT_EQ(read->getLook().groupSize(), c.groupSize);
            // The elements from an old body go to the store and not into the look, so the look has
            // none in any of the cases.
            EXPECT_TRUE(read->getLook().daliElements().empty());
            EXPECT_EQ(read->getFlag(), c.flag);
            if (c.daliElementsHanded) {
                // The size is asserted before the lookup because operator[] on a map adds a
                // missing key. An entry filed under another id then yields an empty map and fails
                // the next check.
                ASSERT_EQ(legacy->sceneDaliElements.size(), 1u);
                EXPECT_TRUE(holdsSceneDaliElements(legacy->sceneDaliElements[sceneId]));
            } else {
                EXPECT_TRUE(legacy->sceneDaliElements.empty());
            }
        }
    }
}

TEST(StaticSceneTest, OldDaliElementsReplaceAnEarlierEntryAndNeedAStore)
{
    const auto fields = [](OutStream &out) {
        out.writeFramed(TypeCode::UserObjectId, [&] { out.writeUInt32(1).writeString(QString()); });
        // At version 350 the 16-bit value does not exist yet, so the look follows the reference
        // value directly.
        out.writeUInt32(0);
        OldLookBodies::writeEmptyLook(out, 350, 0);
        writeSceneDaliElements(out, 350);
        out.writeBool(true);
    };
    const auto legacy = std::make_shared<LegacyStreamedData>();
    // Key 77 is not among the elements in the body. If the reader merged them into the old entry,
    // it would hold three elements and fail the size check.
    legacy->sceneDaliElements[4][77] = std::make_shared<DaliEl>();
    legacy->sceneDaliElements[5][1] = std::make_shared<DaliEl>();
    const OrvelloTest::StreamContext context{{0, 4u}, {1, StaticScene::arrayId}, {2, QVariant::fromValue(legacy)}};
    ASSERT_TRUE(OrvelloTest::readOldObject<StaticScene>(StreamForm::Binary, 350, fields, context));
    EXPECT_TRUE(holdsSceneDaliElements(legacy->sceneDaliElements[4]));
    EXPECT_EQ(legacy->sceneDaliElements[5].size(), 1u) << "another scene's entry stays";

    // Outside a load the elements are read past and dropped.
    const auto alone = OrvelloTest::readOldObject<StaticScene>(StreamForm::Binary, 350, fields);
    ASSERT_TRUE(alone);
    EXPECT_TRUE(alone->getLook().daliElements().empty());
}

// ---- numbers in UUIDs ----

TEST(SceneTest, NumbersInUuids)
{
    struct Case
    {
        quint32 number;
        const char *text;
    };
    // The number fills the last four bytes, highest byte first: 0x12345678 ends the text as
    // 12345678, and 255 as 000000ff.
    const Case cases[] = {
        {0, "{00000030-0000-8000-8000-000000000000}"},
        {1, "{00000030-0000-8000-8000-000000000001}"},
        {255, "{00000030-0000-8000-8000-0000000000ff}"},
        {0x12345678u, "{00000030-0000-8000-8000-000012345678}"},
        {0x80000000u, "{00000030-0000-8000-8000-000080000000}"},
        {0xFFFFFFFFu, "{00000030-0000-8000-8000-0000ffffffff}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QUuid uuid = numberToUuid(c.number);
        EXPECT_EQ(uuid.toString(), QString::fromLatin1(c.text));
        // The first twelve bytes are the same for each number. toRfc4122 gives them in the order
        // of the text, whatever the machine's byte order.
        EXPECT_EQ(uuid.toRfc4122().left(12).toHex(), QByteArray("000000300000800080000000"));
        // The number comes back signed: 0x80000000 becomes -2147483648 and 0xFFFFFFFF becomes -1,
        // which is also the result for a UUID that holds no number.
        EXPECT_EQ(uuidToNumber(uuid), qint32(c.number));
        EXPECT_EQ(uuidToNumber(QUuid::fromString(QLatin1String(c.text))), qint32(c.number));
    }
}

TEST(SceneTest, OnlyTheFirstFourBytesMarkANumberUuid)
{
    struct Case
    {
        const char *text;
        qint32 number;
    };
    // A UUID counts as a number only if it starts with 00000030. The rejected ones include a last
    // digit off by one, the bytes in reverse order and a changed first byte. In the last row ffff
    // stands just before the number and is ignored, so the result is 7.
    const Case cases[] = {
        {"{00000000-0000-0000-0000-000000000000}", -1},
        {"{00000031-0000-8000-8000-000000000005}", -1},
        {"{30000000-0000-8000-8000-000000000005}", -1},
        {"{01000030-0000-8000-8000-000000000005}", -1},
        {"{6f1c3a52-9d0e-4b7a-8f21-3c5d7e9a0b14}", -1},
        // The middle bytes are not looked at.
        {"{00000030-ffff-1234-abcd-00000000002a}", 42},
        {"{00000030-0000-8000-8000-ffff00000007}", 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(uuidToNumber(QUuid::fromString(QLatin1String(c.text))), c.number);
    }
}

} // namespace
