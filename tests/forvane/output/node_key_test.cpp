/*
 * Pins down NodeKey, a type variant plus a serial, where alternative 0 is a maker type and
 * alternative 1 an outside type. The tests cover its predicates, stored bytes across versions,
 * ordering, use inside QVariant and the names it shows. Maker names come from a table installed
 * globally through setDeviceModelNames, which ScopedDeviceModelNames sets and clears so that one
 * test's names don't leak into the next.
 */
#include "forvane/output/device_model_names.h"
#include "forvane/output/node_key.h"

#include "orvello_test/record_streams.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <map>
#include <variant>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;

constexpr quint16 currentVersion = OrvelloTest::currentFormatVersion;

// Choosing the alternative by index keeps an integer argument from selecting one through implicit
// conversion, so makerKey(1) and outsideKey(1) stay distinct.
NodeKey makerKey(HardwareType type, const QString &serial = QString())
{
    return NodeKey(NodeKey::TypeVariant(std::in_place_index<0>, type), serial);
}

NodeKey outsideKey(ThirdPartyDevices::HardwareType type, const QString &serial = QString())
{
    return NodeKey(NodeKey::TypeVariant(std::in_place_index<1>, type), serial);
}

// The controller network's tables stand in as a small fake.
class FakeDeviceModelNames : public DeviceModelNames
{
public:
    // The result spells out its arguments, so an expectation shows what was passed on: type 4,
    // variant 2 and the short form give "Model 4/2s".
    QString deviceTypeName(quint8 type, quint8 brandVariant, bool shortForm) const override
    {
        return QStringLiteral("Model %1/%2%3").arg(type).arg(brandVariant).arg(shortForm ? "s" : "");
    }
    QString manufacturerName(quint8 brandVariant, bool shortForm) const override
    {
        return QStringLiteral("Maker %1%2").arg(brandVariant).arg(shortForm ? "s" : "");
    }
    QSize deviceTypeScreenSize(quint8 type) const override { return QSize(type, 1); }
    int dmxOutputCount(quint8 type) const override { return type; }
};

// Installs the fake for the lifetime of a scope. The destructor body runs before m_names is
// destroyed, so the global pointer never outlives its target. It resets to null rather than to the
// earlier table, so scopes must not be nested; copying is deleted because a copy's end would also
// clear the pointer.
class ScopedDeviceModelNames
{
public:
    ScopedDeviceModelNames() { setDeviceModelNames(&m_names); }
    ~ScopedDeviceModelNames() { setDeviceModelNames(nullptr); }
    ScopedDeviceModelNames(const ScopedDeviceModelNames &) = delete;
    ScopedDeviceModelNames &operator=(const ScopedDeviceModelNames &) = delete;

private:
    FakeDeviceModelNames m_names;
};

NodeKey readKey(const QByteArray &body, quint16 version)
{
    return OrvelloTest::readRecordAt<NodeKey>(body, version);
}

TEST(NodeKeyTest, NullAndTypePredicates)
{
    const NodeKey defaultKey;
    EXPECT_TRUE(defaultKey.isNull());
    EXPECT_FALSE(defaultKey.hasType());
    EXPECT_FALSE(defaultKey.isKnownType());
    // std::get<0> throws if the other alternative is active, so this also proves that a default
    // key is a maker key.
    EXPECT_EQ(std::get<0>(defaultKey.getType()), unsetHardwareType);

    // A key is null only when the type is unset and the serial is empty, whichever alternative it
    // holds. The next line has an unset type but a serial, and is not null.
    EXPECT_TRUE(outsideKey(ThirdPartyDevices::unsetHardwareType).isNull());
    EXPECT_FALSE(makerKey(unsetHardwareType, "1").isNull());
    EXPECT_FALSE(outsideKey(3).isNull());
    EXPECT_TRUE(outsideKey(3).hasType());
    EXPECT_TRUE(outsideKey(3).isKnownType());
}

TEST(NodeKeyTest, KnownTypesAndGroups)
{
    struct Case
    {
        NodeKey key;
        bool known;
        bool groupOne;
        bool groupTwo;
    };
    // Known types and groups are independent: maker type 114 is in both groups yet unknown, while
    // 7 is known and in group two only. The rows step across the limits of the known ranges, such
    // as 10 to 11 for maker types and 5 to 6 for outside types.
    const Case cases[] = {
        {makerKey(0), false, false, false},   {makerKey(1), true, true, false},    {makerKey(7), true, false, true},
        {makerKey(9), true, true, false},     {makerKey(10), true, false, true},   {makerKey(11), false, false, false},
        {makerKey(101), false, true, false},  {makerKey(111), false, false, true}, {makerKey(113), false, false, true},
        {makerKey(114), false, true, true},   {makerKey(115), false, true, true},  {makerKey(119), false, true, false},
        {makerKey(120), false, false, false}, {outsideKey(0), false, true, false}, {outsideKey(5), true, true, false},
        {outsideKey(6), false, true, false},
    };
    for (const Case &c : cases) {
        // Outside types are offset by 1000 in the trace, so outside type 5 prints as 1005 and
        // can't be mistaken for maker type 5.
        SCOPED_TRACE(c.key.getType().index() == 0 ? int(std::get<0>(c.key.getType()))
                                                  : 1000 + int(std::get<1>(c.key.getType())));
        EXPECT_EQ(c.key.isKnownType(), c.known);
        EXPECT_EQ(c.key.isTypeGroupOne(), c.groupOne);
        EXPECT_EQ(c.key.isTypeGroupTwo(), c.groupTwo);
    }
}

TEST(NodeKeyTest, StoredFormAtTheCurrentVersion)
{
    const QByteArray written =
        OrvelloTest::writeStreamBody(StreamForm::Binary, [](OutStream &out) { out.write(outsideKey(3, "A1")); });
    // Comparing with hand-built bytes fixes the layout as tag, index byte, 16-bit type and serial.
    // A round trip alone would still pass if writer and reader changed together.
    const QByteArray expected =
        RawBody().tag(TypeCode::NodeKey).put(quint8(1)).put(quint16(3)).put(QStringLiteral("A1")).bytes();
    EXPECT_EQ(written, expected);
    EXPECT_EQ(readKey(written, currentVersion), outsideKey(3, "A1"));

    // 65535 needs both bytes of the outside type, so a reader or writer that narrowed it to one
    // byte would fail here.
    for (const NodeKey &key : {NodeKey(), makerKey(4, "12345"), outsideKey(65535, "x")}) {
        for (StreamForm form : {StreamForm::Binary, StreamForm::Text})
            OrvelloTest::expectRoundTrip(form, key);
    }
}

TEST(NodeKeyTest, ReadsEveryStoredForm)
{
    struct Case
    {
        const char *name;
        quint16 version;
        QByteArray fields;
        NodeKey expected;
    };
    // The same leading byte means different things by version. In 760 a 1 is the maker type
    // itself; in 761 it is the variant index and a 16-bit type follows, while index 0 is followed
    // by a one-byte type.
    const Case cases[] = {
        {"760 has no index byte", 760, RawBody().put(quint8(1)).put(QStringLiteral("9")).bytes(), makerKey(1, "9")},
        {"760 reads 255 as unset", 760, RawBody().put(quint8(255)).put(QString()).bytes(), NodeKey()},
        {"761 maker type", 761, RawBody().put(quint8(0)).put(quint8(3)).put(QStringLiteral("s")).bytes(),
         makerKey(3, "s")},
        {"761 outside type", 761, RawBody().put(quint8(1)).put(quint16(2)).put(QStringLiteral("s")).bytes(),
         outsideKey(2, "s")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Binary streams close a record without a tag.
        const QByteArray body = RawBody().tag(TypeCode::NodeKey).bytes() + c.fields;
        const NodeKey key = readKey(body, c.version);
        EXPECT_EQ(key, c.expected);
        EXPECT_EQ(key.getType().index(), c.expected.getType().index());
    }
}

TEST(NodeKeyTest, RefusesAnUnknownVariantIndex)
{
    // The valid indexes are 0 and 1, so 2 is the first that names no alternative. The reader must
    // throw, since it can't know how wide the type field is.
    const QByteArray body =
        RawBody().tag(TypeCode::NodeKey).put(quint8(2)).put(quint8(1)).put(QStringLiteral("s")).bytes();
    try {
        readKey(body, currentVersion);
        FAIL() << "read an unknown variant index";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Unhandled NodeKey::TypeVariant variant index");
    }
}

TEST(NodeKeyTest, OrdersByTypeThenCaseSensitiveSerial)
{
    // The alternative is compared first, then the type number, then the serial. Hence maker type
    // 255 sorts before outside type 0, and "B" before "a", because upper-case letters have lower
    // codes; ignoring case would reverse that pair.
    const std::vector<NodeKey> ascending = {
        makerKey(1, "B"),   makerKey(1, "a"),   makerKey(2, ""),    makerKey(255, "0"),
        outsideKey(0, "0"), outsideKey(1, "A"), outsideKey(1, "b"),
    };
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        for (std::size_t j = 0; j < ascending.size(); ++j) {
            SCOPED_TRACE(testing::Message() << i << " vs " << j);
            // Comparing each pair in both directions, and each key with itself, checks the strict
            // ordering that std::map depends on.
            EXPECT_EQ(ascending[i] < ascending[j], i < j);
            EXPECT_EQ(ascending[i] == ascending[j], i == j);
        }
    }

    // Maps keyed by controller identity hold one entry per key.
    std::map<NodeKey, int> map;
    map[makerKey(1, "a")] = 1;
    // An equal key overwrites the value 1 instead of adding an entry. The outside key with the
    // same number and serial stays separate and sorts last.
    map[makerKey(1, "a")] = 2;
    map[outsideKey(1, "a")] = 3;
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.begin()->second, 2);
}

TEST(NodeKeyTest, TravelsInVariantsUnderItsNames)
{
    // fromName finds a type only under a registered name, so these checks fail if the registration
    // is lost or spelled differently.
    EXPECT_EQ(QMetaType::fromName("NodeKey"), QMetaType::fromType<NodeKey>());
    EXPECT_EQ(QMetaType::fromName("NodeKey::TypeVariant"), QMetaType::fromType<NodeKey::TypeVariant>());
    const QVariant a = QVariant::fromValue(makerKey(1, "a"));
    EXPECT_EQ(a, QVariant::fromValue(makerKey(1, "a")));
    EXPECT_NE(a, QVariant::fromValue(makerKey(1, "b")));
    // The comparison must reach the key's own ordering; a type without one would come back as
    // unordered instead of less.
    EXPECT_EQ(QVariant::compare(a, QVariant::fromValue(outsideKey(0))), QPartialOrdering::Less);
    EXPECT_EQ(a.value<NodeKey>(), makerKey(1, "a"));
}

TEST(NodeKeyTest, NamesFromTheModelTables)
{
    // Before the controller network installs its tables the maker's names
    // are empty; the outside catalogue is always there.
    EXPECT_TRUE(makerKey(1, "9").getModelName(0, false).isEmpty());
    EXPECT_EQ(makerKey(1, "9").getDisplayText(0), " (9)");
    EXPECT_EQ(outsideKey(1, "123").getDisplayText(3), "PixLite A4-S Mk3 (123)");

    // The object needs a name even though nothing reads it: an unnamed temporary would be
    // destroyed at the end of the statement and take the tables with it.
    const ScopedDeviceModelNames names;
    EXPECT_EQ(makerKey(4, "9").getModelName(2, true), "Model 4/2s");
    // Display text uses the long model name, hence no "s", and keeps the parentheses even for an
    // empty serial, as the next line shows.
    EXPECT_EQ(makerKey(4, "9").getDisplayText(2), "Model 4/2 (9)");
    EXPECT_EQ(makerKey(4).getDisplayText(0), "Model 4/0 ()");
    EXPECT_EQ(makerKey(4).getManufacturerName(1, true), "Maker 1s");

    EXPECT_EQ(outsideKey(5).getModelName(2, true), "T16X-S Mk3");
    EXPECT_EQ(outsideKey(5).getModelName(2, false), "PixLite T16X-S Mk3");
    EXPECT_EQ(outsideKey(2).getManufacturerName(0, true), "Advatek");
    EXPECT_EQ(outsideKey(9).getManufacturerName(0, true), "???");
    EXPECT_EQ(outsideKey(9).getModelName(0, false), "???");
}

} // namespace
