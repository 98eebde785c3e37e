/*
 * Tests groups at three levels: storing and loading them, including the layouts of earlier
 * versions, editing one in memory, and walking groups that name each other in a database. The
 * loading tests write an old body by hand, read it with the object id supplied from outside, and
 * check which colour and source come out. The walk tests commit groups and fixtures under fixed
 * ids and then follow the member keys, including circles and ids that do not exist. A group has
 * one source at a time, so setting another replaces it.
 */
#include "../project/record_test_support.h"

#include "forvane/fixtures/fixture.h"
#include "forvane/group/group.h"
#include "record_kit/stored_type_table.h"

#include "orvello_test/system_log_capture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Forvane;

namespace {

using namespace RecordTest;

FixOrGroupKey member(quint8 kind, quint16 number)
{
    return FixOrGroupKey::make(kind, number);
}

class GroupRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(GroupRoundTrip, DefaultAndEverySource)
{
    expectRoundTrip(GetParam(), Group());

    // Members are stored next to the source, not as part of it, so this group has both a fixture
    // model and members. The later steps replace the colour tag with a colour, and the model with
    // a pair and then with the built-in source.
    Group group;
    group.setHeader(NumberedName(7, QStringLiteral("Stage left")));
    group.setColourTag(4);
    group.setFixtureModelKey(FixtureModelKey::make(12, 30, 2));
    group.insertItem(member(FixOrGroupKey::Fixture, 0x0102), -1);
    FixOrGroupKey element = member(FixOrGroupKey::FixtureElement, 3);
    element.setSecondNumber(0x0405);
    group.insertItem(element, -1);
    group.insertItem(member(FixOrGroupKey::Group, 9), -1);
    expectRoundTrip(GetParam(), group);

    group.setColour(0x80FF4020u);
    // The first value has to be set before the second, because setPairSecond has no effect until
    // the group is a pair reference.
    group.setPairFirst(17);
    group.setPairSecond(-5);
    expectRoundTrip(GetParam(), group);
    group.setBuiltIn();
    expectRoundTrip(GetParam(), group);
}

INSTANTIATE_TEST_SUITE_P(Forms, GroupRoundTrip, OrvelloTest::bothStreamForms(), formName);

// The fields of an older group after its header, in the form of the version.
struct OldGroup
{
    quint16 version;
    // Some versions decide from the id whether a group is built in, so the id is part of the test
    // case. 12 stands for an ordinary group.
    quint32 objectId;
    // Writes only what lies between the header and the member list; readOld() supplies both of
    // those.
    std::function<void(OutStream &)> colourAndSource;
    std::function<void(const Group &)> check;
};

// Builds a body of the given version and reads it back. The object id is not in the body, so it
// has to reach the reader through the load context.
std::unique_ptr<Group> readOld(const OldGroup &old, Form form = Form::Binary)
{
    LoadContext context;
    context.objectId = old.objectId;
    context.arrayId = Group::arrayId;
    return OrvelloTest::readOldObject<Group>(
        form, old.version,
        [&](OutStream &out) {
            // From version 300 the header has its own frame; before that, the number and name
            // stand bare in the body.
            if (old.version >= 300)
                out.writeFramed(TypeCode::UserObjectId, [&] { out.writeUInt32(3).writeString(QStringLiteral("G")); });
            else
                out.writeUInt32(3).writeString(QStringLiteral("G"));
            old.colourAndSource(out);
            // An empty member list ends the body, so a colour or source that read too few or too
            // many bytes would disturb what follows.
            out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(0); });
        },
        context.values());
}

void writeKey(OutStream &out, FixtureModelKey key)
{
    out.writeRecord(key);
}

// The colour takes several forms over the versions: none up to 521, then a tag byte in which 0
// means no tag, then one 32-bit value in which a top byte of 1 marks a tag, so 0x01000003 is tag 3
// and 0x00FF8000 a plain colour. Version 773 already has an index byte, 0 for colour and 1 for
// tag, before the value. The source starts as a model key alone and later becomes a byte: 0 member
// list, 1 built in, 2 fixture model, 3 pair.
TEST(GroupTest, OlderColourAndSourceForms)
{
    // The legacy pair holds the same key as 12 and 30 * 64 + 2 = 1922, with the last two parts
    // packed into one number.
    const FixtureModelKey model = FixtureModelKey::make(12, 30, 2);
    // In versions without a source byte, a key with no manufacturer is how a member list is
    // expressed.
    const FixtureModelKey noModel = FixtureModelKey::make(FixtureModelKey::noManufacturer, 1, 1);
    const auto memberListSource = [](OutStream &out) { out.writeUInt8(0); };
    // In the row for version 711 and id 2 the source byte is 2 but no key follows it, so the
    // reader must go by the built-in id before it looks for a payload. At 712 the same kind of id
    // no longer matters and the byte decides. A tag outside the accepted range, such as 9, reads
    // as -1 while the colour stays in its tag form. A pair stored with only one number gets -1 as
    // its second.
    const OldGroup cases[] = {
        {780, 12, [](OutStream &out) { out.writeUInt8(1).writeUInt32(quint32(-1)).writeUInt8(0); },
         [](const Group &g) {
             EXPECT_EQ(g.getColourTag(), -1);
             EXPECT_EQ(g.getColourVariant().index(), 1u);
         }},
        {773, 12, [](OutStream &out) { out.writeUInt8(0).writeUInt32(0x00123456u).writeUInt8(0); },
         [](const Group &g) {
             EXPECT_EQ(g.getColour(), 0x00123456u);
             EXPECT_TRUE(g.isMemberList());
         }},
        {700, 12,
         [&](OutStream &out) {
             out.writeUInt32(0x00FF8000u);
             memberListSource(out);
         },
         [](const Group &g) {
             EXPECT_EQ(g.getColour(), 0x00FF8000u);
             EXPECT_EQ(g.getColourTag(), -1);
         }},
        {700, 12,
         [&](OutStream &out) {
             out.writeUInt32(0x01000003u);
             memberListSource(out);
         },
         [](const Group &g) {
             EXPECT_EQ(g.getColourTag(), 3);
             EXPECT_EQ(g.getColour(), 0u);
         }},
        {686, 12,
         [&](OutStream &out) {
             out.writeUInt32(0x01000009u);
             writeKey(out, noModel);
         },
         [](const Group &g) {
             EXPECT_EQ(g.getColourTag(), -1);
             EXPECT_EQ(g.getColourVariant().index(), 1u);
         }},
        {685, 12,
         [&](OutStream &out) {
             out.writeUInt8(5);
             writeKey(out, noModel);
         },
         [](const Group &g) {
             EXPECT_EQ(g.getColourTag(), 5);
             EXPECT_TRUE(g.isMemberList());
         }},
        {600, 12,
         [&](OutStream &out) {
             out.writeUInt8(0);
             writeKey(out, model);
         },
         [&](const Group &g) {
             EXPECT_EQ(g.getColourTag(), -1);
             EXPECT_EQ(g.getFixtureModelKey(), model);
         }},
        // Up to 521 no colour is stored at all.
        {521, 12, [&](OutStream &out) { writeKey(out, model); },
         [&](const Group &g) {
             EXPECT_EQ(g.getColour(), 0u);
             EXPECT_EQ(g.getColourVariant().index(), 0u);
             EXPECT_TRUE(g.isFixtureModelGroup());
         }},
        {500, 12, [&](OutStream &out) { writeKey(out, noModel); },
         [](const Group &g) { EXPECT_TRUE(g.isMemberList()); }},
        {500, 0xFFFD, [&](OutStream &out) { writeKey(out, model); },
         [](const Group &g) { EXPECT_TRUE(g.isBuiltIn()); }},
        // Up to 265 the framed key holds the legacy pair.
        {264, 1,
         [](OutStream &out) {
             out.writeFramed(TypeCode::FixtureModelKey, [&] { out.writeUInt16(12).writeUInt16(30 * 64 + 2); });
         },
         [](const Group &g) { EXPECT_TRUE(g.isBuiltIn()); }},
        {265, 12,
         [](OutStream &out) {
             out.writeFramed(TypeCode::FixtureModelKey, [&] { out.writeUInt16(12).writeUInt16(30 * 64 + 2); });
         },
         [&](const Group &g) { EXPECT_EQ(g.getFixtureModelKey(), model); }},
        // The oldest key form: the legacy pair without a frame.
        {263, 12, [](OutStream &out) { out.writeUInt16(12).writeUInt16(30 * 64 + 2); },
         [&](const Group &g) { EXPECT_EQ(g.getFixtureModelKey(), model); }},
        {263, 12, [](OutStream &out) { out.writeUInt16(0x7FFF).writeUInt16(0); },
         [](const Group &g) { EXPECT_TRUE(g.isMemberList()); }},
        // From 696 a source byte; up to 711 the built-in ids decide.
        {700, 0xFFFD, [](OutStream &out) { out.writeUInt32(0).writeUInt8(0); },
         [](const Group &g) { EXPECT_TRUE(g.isBuiltIn()); }},
        {711, 2, [&](OutStream &out) { out.writeUInt32(0).writeUInt8(2); },
         [](const Group &g) { EXPECT_TRUE(g.isBuiltIn()); }},
        {712, 0xFFFD, [](OutStream &out) { out.writeUInt32(0).writeUInt8(0); },
         [](const Group &g) { EXPECT_TRUE(g.isMemberList()); }},
        {700, 12,
         [&](OutStream &out) {
             out.writeUInt32(0).writeUInt8(2);
             writeKey(out, model);
         },
         [&](const Group &g) { EXPECT_EQ(g.getFixtureModelKey(), model); }},
        {700, 12, [](OutStream &out) { out.writeUInt32(0).writeUInt8(1); },
         [](const Group &g) { EXPECT_TRUE(g.isBuiltIn()); }},
        {720, 12,
         [](OutStream &out) {
             out.writeUInt32(0).writeUInt8(3);
             out.writeFramed(TypeCode::GroupValue, [&] { out.writeUInt32(44); });
         },
         [](const Group &g) {
             EXPECT_EQ(g.getPairFirst(), 44u);
             EXPECT_EQ(g.getPairSecond(), -1);
         }},
        {731, 12,
         [](OutStream &out) {
             out.writeUInt32(0).writeUInt8(3);
             out.writeFramed(TypeCode::GroupValue, [&] { out.writeUInt32(44).writeUInt32(6); });
         },
         [](const Group &g) {
             EXPECT_EQ(g.getPairFirst(), 44u);
             EXPECT_EQ(g.getPairSecond(), 6);
         }},
        // An unknown source byte carries no payload and leaves the default.
        {780, 12, [](OutStream &out) { out.writeUInt8(0).writeUInt32(0).writeUInt8(9); },
         [](const Group &g) { EXPECT_TRUE(g.isMemberList()); }},
    };
    for (const OldGroup &old : cases) {
        for (Form form : {Form::Binary, Form::Text}) {
            SCOPED_TRACE(::testing::Message() << "version " << old.version << " id " << old.objectId << " "
                                              << OrvelloTest::streamFormName(form));
            // The pointer is declared outside the macro so that an exception is reported together
            // with the version and id above; the assertion then stops the test before the null
            // pointer is used.
            std::unique_ptr<Group> group;
            EXPECT_NO_THROW(group = readOld(old, form));
            ASSERT_TRUE(group);
            EXPECT_EQ(group->getHeader().getNumber(), 3);
            old.check(*group);
        }
    }
}

TEST(GroupTest, HeaderBefore300IsBareAndSingleLine)
{
    const auto group = OrvelloTest::readOldObject<Group>(Form::Binary, 299, [](OutStream &out) {
        // Besides the missing frame, this covers the name: a line break in an old name is turned
        // into a space.
        out.writeUInt32(8).writeString(QStringLiteral("two\nlines"));
        out.writeRecord(FixtureModelKey::make(FixtureModelKey::noManufacturer, 0, 0));
        out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(0); });
    });
    ASSERT_TRUE(group);
    EXPECT_EQ(group->getHeader(), NumberedName(8, QStringLiteral("two lines")));
}

TEST(GroupTest, OldKind7KeysMoveTheirFixtureId)
{
    // Up to version 36, keys of kind 7 carried their number in bytes 3 and 4, and reading moves it
    // to bytes 1 and 2: 0x1234000007 becomes 0x123407. Version 37 keeps the value as stored.
    for (const auto &[version, expected] :
         {std::pair<quint16, quint64>{30, 0x0000000000123407u}, std::pair<quint16, quint64>{36, 0x0000000000123407u},
          std::pair<quint16, quint64>{37, 0x0000001234000007u}}) {
        const auto group = OrvelloTest::readOldObject<Group>(Form::Binary, version, [](OutStream &out) {
            out.writeUInt32(1).writeString(QString());
            // This legacy pair stands for no fixture model, so the group is a member list.
            out.writeUInt16(0x7FFF).writeUInt16(0);
            out.writeFramed(TypeCode::Vector, [&] {
                out.writeUInt32(2);
                out.writeRecord(FixOrGroupKey(0x0000001234000007u));
                // The same bytes under kind 1 must stay as they are, in old versions too.
                out.writeRecord(FixOrGroupKey(0x0000001234000001u));
            });
        });
        ASSERT_TRUE(group) << version;
        EXPECT_EQ(group->getMembers().at(0).value, expected) << version;
        EXPECT_EQ(group->getMembers().at(1).value, 0x0000001234000001u) << version;
    }
}

TEST(GroupTest, AnUnknownColourVariantIsReportedAndFailsTheRead)
{
    const QByteArray body = oldObjectBody(Form::Binary, TypeCode::Group, currentVersion, [](OutStream &out) {
        out.writeFramed(TypeCode::UserObjectId, [&] { out.writeUInt32(1).writeString(QString()); });
        // The first byte is the colour index, where 2 follows the known values 0 and 1. The rest
        // of the body is well formed, so the index is the only cause for the read to fail.
        out.writeUInt8(2).writeUInt32(0).writeUInt8(0);
        out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(0); });
    });
    auto in = openBody(Form::Binary, body);
    // The read happens inside the capture, so the log holds the message written before the
    // exception.
    const std::string log = OrvelloTest::capturedSystemLog([&] { EXPECT_THROW(in->readObject(), std::runtime_error); });
    EXPECT_NE(log.find("Unhandled colour variant index"), std::string::npos) << log;
}

TEST(GroupTest, ColourSourceAndMemberEdits)
{
    Group group;
    EXPECT_EQ(group.getColourTag(), -1);
    group.setColourTag(2);
    // Colour and tag exclude each other, so setting a tag makes the colour read as 0.
    EXPECT_EQ(group.getColour(), 0u);
    EXPECT_EQ(group.getColourTag(), 2);

    EXPECT_EQ(group.getPairFirst(), 0xFFFFFFFFu);
    // On a member list this call is dropped rather than remembered: after setPairFirst the second
    // value is -1, not 4.
    group.setPairSecond(4);
    EXPECT_FALSE(group.isPairReference());
    group.setPairFirst(3);
    EXPECT_TRUE(group.isPairReference());
    EXPECT_EQ(group.getPairSecond(), -1);
    group.setPairSecond(4);
    EXPECT_EQ(group.getPairSecond(), 4);
    EXPECT_FALSE(group.getFixtureModelKey());

    const FixOrGroupKey a = member(1, 1), b = member(1, 2), c = member(1, 3), d = member(1, 4);
    group.insertItem(a, -1);
    group.insertItem(b, -1);
    group.insertItem(c, -1);
    // Position -1 appends, and so does one past the end, such as 10 in a list of three.
    group.insertItem(d, 10);
    EXPECT_EQ(group.indexOf(d), 3);
    const FixOrGroupKey e = member(1, 5);
    group.insertItem(e, 1);
    EXPECT_EQ(group.getMembers(), (std::vector<FixOrGroupKey>{a, e, b, c, d}));
    // Removal returns the position the key had, or -1 if it was not there.
    EXPECT_EQ(group.removeItem(b), 2);
    EXPECT_EQ(group.removeItem(b), -1);
    // Of the numbers 1, 5, 3 and 4 only the even one stays.
    group.removeItemsIf([](FixOrGroupKey key) { return key.number() % 2 == 1; });
    EXPECT_EQ(group.getMembers(), (std::vector<FixOrGroupKey>{d}));

    // Each row gives a kind, whether a member list accepts it and whether a pair reference does.
    // Kind 7 is the only one on which the two differ.
    for (const auto &[kind, plain, pair] :
         {std::tuple{1, true, true}, std::tuple{2, true, true}, std::tuple{3, true, true}, std::tuple{7, false, true},
          std::tuple{4, false, false}, std::tuple{0, false, false}}) {
        Group list;
        EXPECT_EQ(list.isAcceptedMemberKind(member(quint8(kind), 9)), plain) << kind;
        list.setPairFirst(1);
        EXPECT_EQ(list.isAcceptedMemberKind(member(quint8(kind), 9)), pair) << kind;
    }
}

// A database with the fixture and group arrays, the default for the test.
class GroupWalkTest : public ::testing::Test
{
protected:
    static const Archive::ArraySchema *schema()
    {
        // The table is static because a pointer to it is returned; the last entry marks its end.
        static const Archive::ArraySchema table[] = {
            {Fixture::arrayId, 0, "fixture", 256},
            {Group::arrayId, 0, "group", 256},
            {Archive::kSchemaEnd, 0, QString(), 0},
        };
        return table;
    }

    // insertItem does not check what a key refers to, so groups can name ids that are committed
    // later or never. That is how the tests build circles.
    void addGroup(quint32 id, std::vector<FixOrGroupKey> members, bool modelGroup = false)
    {
        Group group;
        for (FixOrGroupKey key : members)
            group.insertItem(key, -1);
        if (modelGroup)
            group.setFixtureModelKey(FixtureModelKey::make(1, 2, 3));
        database.commit(Group::arrayId, group, id);
    }
    void addFixture(quint32 id, std::vector<quint32> elements)
    {
        Fixture fixture;
        fixture.setElementIds(elements, elements);
        database.commit(Fixture::arrayId, fixture, id);
    }
    // Loads the object through the archive, not from the database member, so it relies on that
    // database being the default. The result is null if the object is not a group.
    std::shared_ptr<Group> stored(quint32 id) const
    {
        const Archive::ObjectPtr object = Archive::getObject(Group::arrayId, id);
        return std::dynamic_pointer_cast<Group>(object.sharedPointer());
    }

    // Created anew for each test by the fixture, so ids used in one test do not reach another.
    OrvelloTest::ScopedDatabase database{OrvelloTest::projectDatabaseFormat("groups", currentVersion), schema(),
                                         Archive::kChooseDatabaseId, OrvelloTest::ScopedDatabase::Default::Become};
};

TEST_F(GroupWalkTest, CyclesEndEveryWalkAndCannotBeExtended)
{
    // 10 -> 11 -> 10, 12 names itself, 13 names 10 and a missing 40.
    addGroup(10, {member(3, 11), member(1, 100)});
    addGroup(11, {member(3, 10), member(7, 101)});
    FixOrGroupKey element = member(2, 5);
    element.setSecondNumber(77);
    addGroup(12, {member(3, 12), element});
    addGroup(13, {member(3, 40), member(3, 10)});
    addFixture(100, {1, 2});
    addFixture(101, {3});

    const auto a = stored(10), b = stored(11), self = stored(12), outer = stored(13);
    ASSERT_TRUE(a && b && self && outer);
    // A group contains itself only if a path leads back to it: 10 does through 11, and 12
    // directly. 13 reaches 11 only through 10.
    EXPECT_TRUE(a->containsGroup(11));
    EXPECT_TRUE(a->containsGroup(10));
    EXPECT_FALSE(a->containsGroup(12));
    EXPECT_TRUE(self->containsGroup(12));
    EXPECT_FALSE(self->containsGroup(10));
    EXPECT_TRUE(outer->containsGroup(11));
    EXPECT_FALSE(outer->containsGroup(41));

    Group::IdSet fixtures;
    // From 13 the walk skips the missing group 40, takes fixture 100 from group 10 and 101 from
    // group 11, and stops when it meets 10 again.
    outer->collectFixtureIds(fixtures);
    EXPECT_EQ(fixtures.count(), 2u);
    EXPECT_TRUE(fixtures.test(100) && fixtures.test(101));

    Group::IdSet elements;
    // Fixture 100 adds elements 1 and 2, and fixture 101, found through group 11, adds 3.
    a->collectElementIds(elements);
    EXPECT_EQ(elements.count(), 3u);
    EXPECT_TRUE(elements.test(1) && elements.test(2) && elements.test(3));
    Group::IdSet own;
    // An element key adds its second number, 77, without its fixture 5 having to exist.
    self->collectElementIds(own);
    EXPECT_EQ(own.count(), 1u);
    EXPECT_TRUE(own.test(77));

    // Adding the other group of a circle, or the group itself, is refused.
    Group fresh = *b;
    // Only the copy in memory loses the member. The stored group 10 still names 11, so adding 10
    // back would close the circle again.
    fresh.removeItem(member(3, 10));
    EXPECT_FALSE(fresh.canAddMember(member(3, 10)));
    EXPECT_FALSE(self->canAddMember(member(3, 12)));
    // 13 already leads to 10. Group 12 on the next line is allowed although it names itself, since
    // no path from it reaches 10, and the missing group 40 is allowed too.
    EXPECT_FALSE(stored(10)->canAddMember(member(3, 13)));
    EXPECT_TRUE(stored(10)->canAddMember(member(3, 12)));
    EXPECT_TRUE(stored(10)->canAddMember(member(3, 40)));
    // This key is already a member. The same number under kind 2 is a different key, so it is
    // accepted, while kinds 7 and 9 are not accepted by a member list.
    EXPECT_FALSE(stored(10)->canAddMember(member(1, 100)));
    EXPECT_TRUE(stored(10)->canAddMember(member(2, 100)));
    EXPECT_FALSE(stored(10)->canAddMember(member(7, 102)));
    EXPECT_FALSE(stored(10)->canAddMember(member(9, 1)));
}

TEST_F(GroupWalkTest, LookUpsById)
{
    addGroup(20, {});
    addGroup(21, {}, true);
    Group pair;
    pair.setPairFirst(1);
    database.commit(Group::arrayId, pair, 22);

    // Ids at both ends of the range are refused by number alone, since none of these groups is
    // stored.
    for (quint32 builtIn : {0u, 1u, 2u, 0xFFFCu, 0xFFFFu})
        EXPECT_FALSE(Group::canHoldMembers(builtIn)) << builtIn;
    EXPECT_TRUE(Group::canHoldMembers(20));
    EXPECT_FALSE(Group::canHoldMembers(21));
    // Group 30 does not exist, and an unused ordinary id counts as able to hold members, whereas
    // the question whether it is a pair reference is answered with false.
    EXPECT_TRUE(Group::canHoldMembers(30));
    EXPECT_TRUE(Group::isFixtureModelGroupId(21));
    EXPECT_FALSE(Group::isFixtureModelGroupId(20));
    EXPECT_TRUE(Group::isPairReferenceId(22));
    EXPECT_FALSE(Group::isPairReferenceId(30));
}

} // namespace
