/*
 * Checks how stations are written, read, cloned and named. Builder functions fill a plain and a
 * physical station, and the round-trip tests send them through the parameterised stream forms.
 * Hand-built binary bodies then take the place of streams of a chosen format version, so that the
 * reader's thresholds are tested apart from the writer. The last fixture opens a database, commits
 * stations to it and asks for their display names by id.
 */
#include "forvane/interface/station.h"

#include "interface_database.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"

#include "orvello_test/record_streams.h"
#include "orvello_test/scoped_database.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;

StationModel panelModel(StationModelClass modelClass)
{
    return StationModel(QStringLiteral("Panel"),
                        QUuid::fromString(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}")), modelClass,
                        QSize(1024, 768));
}

// The values set here differ from the defaults checked in DefaultsOfNewRecords, so a field lost by
// the writer, the reader or clone() shows up as a difference.
Station plainStation()
{
    Station station(panelModel(5));
    station.setNumber(3);
    station.setName(QStringLiteral("Lobby"));
    station.setLocation(SpaceLocation(4, QPointF(1.5, -2.25)));
    station.setLinkedId(77);
    // This number does not fit in 32 bits, so cutting it short anywhere on the way would change
    // it.
    station.setLongValue(-1234567890123LL);
    return station;
}

PhysicalStation physicalStation(StationModelClass modelClass)
{
    PhysicalStation station(panelModel(modelClass));
    station.setNumber(9);
    station.linkedIdA = 1;
    station.intSetting = -2;
    station.wordSetting = 3;
    station.linkedIdB = 4;
    // Only class 103 has a place for this value in the stream. For another class it has to stay 0,
    // or the value would be lost on writing and the round trip would compare unequal.
    station.class103Value = modelClass == 103 ? 5 : 0;
    return station;
}

class StationRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

TEST_P(StationRoundTrip, PlainAndPhysicalStations)
{
    OrvelloTest::expectRoundTrip(GetParam(), Station());
    OrvelloTest::expectRoundTrip(GetParam(), plainStation());
    OrvelloTest::expectRoundTrip(GetParam(), PhysicalStation());
    // 102 and 104 are the neighbours of 103, so a class check that is off by one fails here.
    for (StationModelClass modelClass : {102, 103, 104})
        OrvelloTest::expectRoundTrip(GetParam(), physicalStation(modelClass));
    OrvelloTest::expectRoundTrip(GetParam(), panelModel(0));
}

INSTANTIATE_TEST_SUITE_P(Forms, StationRoundTrip, OrvelloTest::bothStreamForms(), OrvelloTest::streamFormParamName);

TEST(StationTest, DefaultsOfNewRecords)
{
    const Station station;
    EXPECT_EQ(station.getNumber(), 0);
    EXPECT_TRUE(station.getName().isEmpty());
    EXPECT_EQ(station.getLocation().spaceId, -1);
    EXPECT_EQ(station.getModel().modelClass, 255);
    // A default QSize is (-1, -1), which Qt counts as invalid. Any negative side would do for
    // that, so the next line pins down the exact size.
    EXPECT_FALSE(station.getModel().screenSize.isValid());
    EXPECT_EQ(station.getModel().screenSize, QSize(-1, -1));
    EXPECT_EQ(station.getLinkedId(), 0xFFFFFFFFu);
    EXPECT_EQ(station.getLongValue(), 0);
    const PhysicalStation physical;
    EXPECT_EQ(physical.linkedIdA, 0xFFFFFFFFu);
    EXPECT_EQ(physical.intSetting, 500);
    EXPECT_EQ(physical.wordSetting, 0u);
    EXPECT_EQ(physical.linkedIdB, 0xFFFFFFFFu);
    EXPECT_EQ(physical.class103Value, 0u);
    // std::any_cast throws when the type differs, so this checks both the type registered under
    // 449 and its value. That value is 0, unlike the 255 that the model of a new station holds.
    EXPECT_EQ(std::any_cast<StationModelClass>(TypeRegistry::createValue(449)), 0);
}

TEST(StationTest, ClonesCopyEveryFieldWithoutId)
{
    Station station = plainStation();
    // The id is set so that clone() has something to leave out. The comparison below must still
    // hold, which means that equality does not look at the object id.
    station.setObjectId(8);
    const std::unique_ptr<Archive::ObjectBase> copy = station.clone();
    ASSERT_TRUE(copy) << "a plain station is copied too";
    EXPECT_EQ(copy->typeCode(), 451u);
    EXPECT_EQ(copy->getObjectId(), Archive::noObjectId);
    EXPECT_TRUE(static_cast<Station &>(*copy) == station);

    PhysicalStation physical = physicalStation(103);
    physical.setObjectId(2);
    const std::unique_ptr<Archive::ObjectBase> physicalCopy = physical.clone();
    // This has to come before the static_cast below, which is valid only on an object that really
    // is a PhysicalStation.
    ASSERT_TRUE(dynamic_cast<PhysicalStation *>(physicalCopy.get()));
    EXPECT_EQ(physicalCopy->getObjectId(), Archive::noObjectId);
    EXPECT_TRUE(static_cast<PhysicalStation &>(*physicalCopy) == physical);
}

// The Station part in the stream's own encoding; the model body varies by
// version.
RawBody stationPart(quint32 code, StationModelClass modelClass, bool withSize)
{
    // The order is fixed: number and name, location, model, then linked id 6 and long value 7.
    // Callers append the words of a physical station after that.
    RawBody body = RawBody().tag(quint16(code)).tag(TypeCode::UserObjectId).put(qint32(3)).put(QStringLiteral("S"));
    body.tag(TypeCode::SpaceLocation).put(quint32(0xFFFFFFFF)).put(QPointF(0, 0));
    body.tag(TypeCode::StationModel).put(QStringLiteral("M")).put(QUuid()).put(modelClass);
    // The size closes the model body. Without it the linked id follows the class directly, so a
    // reader that expected a size would take the bytes of the next fields for it.
    if (withSize)
        body.put(QSize(480, 272));
    body.put(quint32(6)).put(qint64(7));
    return body;
}

TEST(StationTest, ModelSizeBefore388)
{
    const RawBody body = stationPart(TypeCode::Station, 5, false);
    const auto old = OrvelloTest::readObjectBody<Station>(StreamForm::Binary, body.bytes(), 387);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->getModel().screenSize, QSize(800, 480));
    // These two fields lie behind the model, so their values prove that the reader took none of
    // their bytes for a size.
    EXPECT_EQ(old->getLinkedId(), 6u);
    EXPECT_EQ(old->getLongValue(), 7);
    // Written back, the size is stored.
    const auto again = OrvelloTest::expectRoundTrip(StreamForm::Binary, *old);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getModel().screenSize, QSize(800, 480));

    // 388 is the first version with a stored size. 480 by 272 differs from the 800 by 480 that
    // older bodies get, so the check passes only if the size came from the body.
    const auto current =
        OrvelloTest::readObjectBody<Station>(StreamForm::Binary, stationPart(TypeCode::Station, 5, true).bytes(), 388);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->getModel().screenSize, QSize(480, 272));
}

TEST(StationTest, PhysicalClass103StoresAFifthWord)
{
    for (StationModelClass modelClass : {102, 103, 104}) {
        SCOPED_TRACE(int(modelClass));
        RawBody body = stationPart(TypeCode::PhysicalStation, modelClass, true);
        body.put(quint32(1)).put(qint32(2)).put(quint32(3)).put(quint32(4));
        if (modelClass == 103)
            body.put(quint32(5));
        const auto station = OrvelloTest::readObjectBody<PhysicalStation>(StreamForm::Binary, body.bytes(), 780);
        ASSERT_TRUE(station);
        EXPECT_EQ(station->linkedIdB, 4u);
        EXPECT_EQ(station->class103Value, modelClass == 103 ? 5u : 0u);
        // This compares bytes, not values. The writer has to end after linkedIdB for 102 and 104
        // and add the fifth word for 103 alone.
        EXPECT_EQ(OrvelloTest::writeObjectBody(StreamForm::Binary, *station), body.bytes());
    }
}

class StationNames : public ::testing::Test
{
protected:
    static Archive::DatabaseFormat format()
    {
        Archive::DatabaseFormat format;
        format.name = "stations";
        format.binaryExtension = "vesk";
        format.textExtension = "veskt";
        format.headerFileName = ".stations";
        format.formatVersion = OrvelloTest::currentFormatVersion;
        return format;
    }
    static const Archive::ArraySchema *schema()
    {
        // The table is static because the function hands out a pointer to it. No count goes with
        // that pointer, so the kSchemaEnd row has to stay last.
        static const Archive::ArraySchema table[] = {
            {0, Archive::kNeverStored, "misc", 4},
            {Station::arrayId, 0, "station", 100},
            {Archive::kSchemaEnd, 0, QString(), 0},
        };
        return table;
    }

    // The database has to become the default one, since neither commitRecord() nor
    // stationDisplayName() is told which database to use.
    OrvelloTest::ScopedDatabase database{format(), schema(), Archive::kChooseDatabaseId,
                                         OrvelloTest::ScopedDatabase::Default::Become};
};

TEST_F(StationNames, NamedUnnamedAndMissingStations)
{
    const quint32 lobby = OrvelloTest::commitRecord(Station::arrayId, plainStation());
    Station unnamed(panelModel(5));
    unnamed.setNumber(3);
    const quint32 unnamedId = OrvelloTest::commitRecord(Station::arrayId, unnamed);
    PhysicalStation physical = physicalStation(120);
    physical.setName(QStringLiteral("Desk"));
    const quint32 physicalId = OrvelloTest::commitRecord(Station::arrayId, physical);

    struct Case
    {
        qint32 id;
        bool withNumber;
        const char *text;
        int flag; // -1: left alone
    };
    // A station with a name gives that name and sets the flag to false. Without one, the text is
    // made of model name and number, as in "Panel 3", and the flag becomes true. The last three
    // ids belong to no station: the text is empty and the caller's flag keeps its value.
    const Case cases[] = {
        {qint32(lobby), false, "Lobby", 0},
        {qint32(lobby), true, "3: Lobby", 0},
        {qint32(unnamedId), false, "Panel 3", 1},
        {qint32(unnamedId), true, "3: Panel 3", 1},
        {qint32(physicalId), true, "9: Desk", 0},
        {-1, true, "", -1},
        {50, false, "", -1},
        {500, false, "", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Two flags with opposite start values are needed to tell "left alone" from "set to the
        // value it already had". For id 50 the first stays true and the second stays false.
        bool flag = true;
        bool unset = false;
        EXPECT_EQ(stationDisplayName(c.id, c.withNumber, nullptr), QString::fromLatin1(c.text));
        EXPECT_EQ(stationDisplayName(c.id, c.withNumber, &flag), QString::fromLatin1(c.text));
        EXPECT_EQ(stationDisplayName(c.id, c.withNumber, &unset), QString::fromLatin1(c.text));
        if (c.flag < 0) {
            EXPECT_TRUE(flag);
            EXPECT_FALSE(unset);
        } else {
            EXPECT_EQ(flag, c.flag == 1);
            EXPECT_EQ(unset, c.flag == 1);
        }
    }

    // A number stored as a negative value shows unsigned.
    Station negative;
    // As an unsigned 32-bit number -1 is 4294967295. Name and model name are both empty here, so
    // the fallback text is a space and the number. Behind the prefix "4294967295: " that gives two
    // spaces in a row.
    negative.setNumber(-1);
    const quint32 negativeId = OrvelloTest::commitRecord(Station::arrayId, negative);
    EXPECT_EQ(stationDisplayName(qint32(negativeId), true, nullptr), QStringLiteral("4294967295:  4294967295"));
}

} // namespace
