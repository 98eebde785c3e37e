/*
 * Pins down the behaviour of the basic archive types: object handles, records, tags, directories,
 * numbered names and code-value pairs. Tests of the stored form encode a value into a bare body
 * and compare it with exact hex bytes, then often decode it again in binary and text form. A
 * change to field order or width therefore fails here, even if reading and writing still agree
 * with each other.
 */
#include "stream_test_support.h"

#include "talvik_core/archive/directory.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace StreamTest;

// Empty on purpose: it serves only as a template argument that gives the test directory a type of
// its own.
struct TestDirectoryElement
{};

} // namespace

// A specialisation has to be declared in the namespace of its template, so the unnamed namespace
// is closed around it. It must also come before the first use of the directory type that needs the
// code.
template<>
struct DirectoryTypeCode<TestDirectoryElement, 5>
{
    static constexpr quint32 value = 64010;
};

namespace {

using TestDirectory = ArchiveDirectory<TestDirectoryElement, 5>;

// The code given here has to match the one in the specialisation above.
const bool directoryRegistered = [] {
    TypeRegistry::registerType(TypeRegistration::record<TestDirectory>(64010, "TestDirectory"));
    return true;
}();

TEST(ObjectPtrTest, PointerValuesSayWhatAHandleHolds)
{
    const Archive::ObjectPtr none;
    EXPECT_TRUE(none.isNull());
    EXPECT_FALSE(none.isObject());

    // A removed marker is neither null nor an object. Its sequence number belongs to the handle,
    // while the pointer inside is shared with other markers, as the last check of this group
    // shows.
    const Archive::ObjectPtr removed = Archive::ObjectPtr::removedMarker(5, 6);
    EXPECT_TRUE(removed.isRemovedMarker());
    EXPECT_FALSE(removed.isNull());
    EXPECT_EQ(removed.object(), nullptr);
    EXPECT_EQ(removed.getSequence(), 5u);
    EXPECT_EQ(removed.sharedPointer(), Archive::ObjectPtr::removedMarker().sharedPointer());

    const Archive::ObjectPtr point = Archive::ObjectPtr::make<TestPoint>();
    EXPECT_TRUE(point.isObject());
    EXPECT_NE(point.as<TestPoint>(), nullptr);
    EXPECT_EQ(point.as<TestShape>(), nullptr);
}

// Converting to a typed handle keeps sequence and time and shares ownership: two references exist,
// the original and the typed one. A handle of another class turns null instead of failing.
TEST(ObjectPtrTest, TypedHandlesKeepOnlyTheirClassAndTheMarker)
{
    const Archive::ObjectPtr point(std::make_shared<TestPoint>(), 0x01000002, 1700000000);
    const Archive::ConstObjectPtr<TestPoint> typed(point);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->x, 0);
    EXPECT_EQ(typed.getSequence(), 0x01000002u);
    EXPECT_EQ(typed.getTime(), 1700000000u);
    EXPECT_EQ(typed.sharedPointer().use_count(), 2);
    EXPECT_EQ(typed.toObjectPtr(), point);

    const Archive::ConstObjectPtr<TestShape> other(point);
    EXPECT_FALSE(other);
    EXPECT_TRUE(other.isNull());

    // The marker survives conversion to any class here, but tests false because there is no object
    // to use.
    const Archive::ConstObjectPtr<TestShape> marker(Archive::ObjectPtr::removedMarker());
    EXPECT_TRUE(marker.isRemovedMarker());
    EXPECT_FALSE(marker);
    EXPECT_EQ(marker.get(), nullptr);

    // Two handles to the same object are equal, so neither may sort before the other.
    const Archive::ConstObjectPtr<TestPoint> same(point);
    EXPECT_EQ(typed, same);
    EXPECT_FALSE(typed < same);
}

// The copy is made through the base class, so the dynamic type has to survive, while the id 12
// must not be carried over.
TEST(ObjectBaseTest, RecordsCloneWithoutTheirId)
{
    TestPoint point;
    point.setObjectId(12);
    point.x = 4;
    const std::unique_ptr<Archive::ObjectBase> copy = point.clone();
    ASSERT_NE(dynamic_cast<TestPoint *>(copy.get()), nullptr);
    EXPECT_EQ(copy->getObjectId(), Archive::noObjectId);
    EXPECT_EQ(static_cast<TestPoint &>(*copy).x, 4);
    EXPECT_EQ(copy->typeCode(), 64001u);
    EXPECT_EQ(TestPoint::staticTypeCode(), 64001u);
}

// A defaulted comparison compares the fields and every base's fields, never
// the object id: a clone and a stored copy equal the original.
TEST(ObjectBaseTest, DefaultedComparisonIgnoresTheObjectIdOnly)
{
    TestPoint stored;
    stored.x = 4;
    stored.label = "a";
    stored.setObjectId(12);
    TestPoint fresh = stored;
    fresh.setObjectId(Archive::noObjectId);
    EXPECT_TRUE(stored == fresh);
    EXPECT_TRUE(static_cast<const TestPoint &>(*stored.clone()) == stored);

    // Copies the original, changes one field and requires == and != to agree that the two differ.
    // Used once per field, it would expose a field left out of the comparison.
    const auto changed = [&](auto change) {
        TestPoint other = stored;
        change(other);
        return !(other == stored) && other != stored;
    };
    EXPECT_TRUE(changed([](TestPoint &p) { p.x = 5; }));
    EXPECT_TRUE(changed([](TestPoint &p) { p.label = "b"; }));
    EXPECT_TRUE(changed([](TestPoint &p) { p.extra = 8; }));

    // Directories compare by their maps, through two bases.
    TestDirectory first;
    first.insert(3, 1.5);
    // Only this directory gets an id, so the equality below also shows that ids are ignored here.
    first.setObjectId(2);
    TestDirectory second;
    second.insert(3, 1.5);
    EXPECT_TRUE(first == second);
    second.insert(4, 2.5);
    EXPECT_FALSE(first == second);
}

TEST(ObjectTagTest, OrderedByDatabaseArrayObjectAndStoredAsArrayObjectDatabase)
{
    // The earlier part decides regardless of the later ones: (1, 9, 9) sorts before (2, 0, 0).
    EXPECT_LT(Archive::ObjectTag(1, 9, 9), Archive::ObjectTag(2, 0, 0));
    EXPECT_LT(Archive::ObjectTag(1, 1, 9), Archive::ObjectTag(1, 2, 0));
    EXPECT_LT(Archive::ObjectTag(1, 1, 1), Archive::ObjectTag(1, 1, 2));
    EXPECT_EQ(QVariant::fromValue(Archive::ObjectTag(1, 2, 3)).value<Archive::ObjectTag>(),
              Archive::ObjectTag(1, 2, 3));
    const QByteArray body = writeBody(Form::Binary, [](OutStream &out) { out.write(Archive::ObjectTag(1, 2, 3)); });
    // The stored order differs from the constructor's: tag (1, 2, 3) is written as 2, 3, 1, behind
    // a two-byte prefix.
    EXPECT_EQ(body, QByteArray::fromHex("0037"
                                        "00000002"
                                        "00000003"
                                        "00000001"));
}

// A position holds one id and an id has one position, so both lookups must change together.
// Inserting at a taken position fails and alters nothing, but an id that is already present may
// move.
TEST(DirectoryTest, PositionsAndIdsStayInStep)
{
    DirectoryBase directory;
    EXPECT_TRUE(directory.insert(10, 1.0));
    EXPECT_TRUE(directory.insert(11, 2.5));
    EXPECT_FALSE(directory.insert(12, 1.0)) << "position taken";
    EXPECT_TRUE(directory.insert(10, 3.0)) << "moving an id frees its old position";
    EXPECT_EQ(directory.objectIdAt(1.0), Archive::noObjectId);
    EXPECT_EQ(directory.objectIdAt(3.0), 10u);
    // Positions match exactly; a value close to 2.5 finds nothing.
    EXPECT_EQ(directory.objectIdAt(2.5000001), Archive::noObjectId);
    EXPECT_EQ(directory.positionOf(11), 2.5);
    // Removing returns the position that was freed. A second attempt gives an empty optional,
    // leaving only id 10.
    EXPECT_EQ(directory.remove(11), 2.5);
    EXPECT_FALSE(directory.remove(11).has_value());
    EXPECT_EQ(directory.size(), 1u);
}

TEST(DirectoryTest, StoredDirectoryFramesItsBaseAndItsMaps)
{
    TestDirectory directory;
    directory.insert(7, 1.0);
    directory.insert(3, 2.0);
    const QByteArray body = writeBody(Form::Binary, [&](OutStream &out) { out.writeObject(&directory); });
    // The two maps are stored one after the other, each with its count of 2. The first is sorted
    // by position, 1.0 with id 7 and then 2.0 with id 3; the second by id, 3 and then 7.
    // 3FF0000000000000 is the double 1.0.
    EXPECT_EQ(body, QByteArray::fromHex("FA0A"
                                        "0034"
                                        "0035"
                                        "0008"
                                        "00000002"
                                        "3FF0000000000000"
                                        "00000007"
                                        "4000000000000000"
                                        "00000003"
                                        "0008"
                                        "00000002"
                                        "00000003"
                                        "4000000000000000"
                                        "00000007"
                                        "3FF0000000000000"));

    for (Form form : {Form::Binary, Form::Text}) {
        const QByteArray encoded = writeBody(form, [&](OutStream &out) { out.writeObject(&directory); });
        std::unique_ptr<TestDirectory> back;
        openBody(form, encoded)->readObject(back);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->positions(), directory.positions()) << formName(form);
        EXPECT_EQ(back->ids(), directory.ids());
        // Positions 1.0 and 2.0 are taken, so 3.0 is the next free whole number.
        EXPECT_EQ(back->firstFreeWholePosition(), 3.0);
        EXPECT_EQ(back->lastPosition(), 2.0);
    }
    const std::unique_ptr<Archive::ObjectBase> copy = directory.clone();
    EXPECT_EQ(static_cast<TestDirectory &>(*copy).objectIdAt(2.0), 3u);
}

TEST(NumberedNameTest, NamesAreSingleLineAndNumbersStoredUnsigned)
{
    // A line feed becomes a space both here and in setName, while a carriage return is kept.
    NumberedName name(-1, "two\nwords\r");
    EXPECT_EQ(name.getName(), "two words\r");
    name.setName("a\nb");
    EXPECT_EQ(name.getName(), "a b");

    const QByteArray body = writeBody(Form::Binary, [&](OutStream &out) { out.write(name); });
    // The number -1 is stored as FFFFFFFF and reads back as -1. The string length counts bytes, so
    // three characters of two bytes each give 6.
    EXPECT_EQ(body, QByteArray::fromHex("FFFFFFFF"
                                        "00000006"
                                        "0061"
                                        "0020"
                                        "0062"));
    EXPECT_EQ(roundTripValue(Form::Binary, name).getNumber(), -1);
    EXPECT_EQ(roundTripValue(Form::Text, name), name);

    // Read as stored, without replacing line feeds.
    const QByteArray stored = writeBody(Form::Binary, [](OutStream &out) { out.writeUInt32(4).writeString("x\ny"); });
    NumberedName read;
    openBody(Form::Binary, stored)->read(read);
    EXPECT_EQ(read.getName(), "x\ny");
}

TEST(NumberedNameTest, CodeValuePairStoresTheCodesLowByte)
{
    // 0x1FF does not fit in one byte, so only FF is stored and the pair read back differs from
    // this one.
    const CodeValuePair pair{0x1FF, 9};
    const QByteArray body = writeBody(Form::Binary, [&](OutStream &out) { out.write(pair); });
    EXPECT_EQ(body, QByteArray::fromHex("FF"
                                        "00000009"));
    EXPECT_EQ(roundTripValue(Form::Binary, pair), (CodeValuePair{0xFF, 9}));
}

} // namespace
