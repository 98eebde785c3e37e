/*
 * Checks touch stations: their defaults, copies and setters, the choice of station type for a
 * model, and above all the reading of older stream layouts. A filled station goes through the
 * stream forms, while two helpers build by hand the bytes that a given format version holds. The
 * threshold test reads such bodies at many versions and derives the expected fields from the
 * version number alone. The last test reads an old body and writes it again in the current layout.
 */
#include "forvane/interface/touch_station.h"

#include "interface_database.h"
#include "record_kit/stored_types.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;

const QUuid someUuid = QUuid::fromString(QStringLiteral("{abcdefab-cdef-abcd-efab-cdefabcdefab}"));

TouchStation filledStation()
{
    TouchStation station(StationModel(QStringLiteral("Touch"), someUuid, 4, QSize(800, 480)));
    station.setNumber(2);
    station.setName(QStringLiteral("Entrance"));
    PageSet first;
    first.pages[{0, 5}] = {{203, 0}};
    PageSet second;
    second.identifier.selector = 1;
    station.pageSets = {first, second};
    station.linkedUuid = {someUuid, 17};
    station.choice = 3;
    station.secondLinkedId = 99;
    // One entry is false and has the largest possible key, so a writer that skipped false entries
    // would be noticed.
    station.flagsById = {{1, true}, {0xFFFFFFFF, false}};
    station.level = 10;
    // switchB stays false between two switches that are true, so mixing it up with a neighbour
    // shows.
    station.switchA = station.switchC = true;
    station.setCode(QStringLiteral("0042"));
    station.setTexts({{1, QStringLiteral("one")}, {200, QStringLiteral("two")}});
    station.setUuidFor(4, someUuid);
    station.setNameFor(4, QStringLiteral("four"));
    // Id 5 gets a name but no UUID, so an entry that is only half filled has to survive the stream
    // as well.
    station.setNameFor(5, QStringLiteral("five"));
    station.switchD = false;
    station.byteOption = 6;
    station.switchE = false;
    station.switchF = false;
    station.intOption = -7;
    // 70 is a multiple of neither 8 nor 64, and bit 69 is the last one. Losing the exact length or
    // the tail of the vector therefore breaks the comparison.
    station.bits = BitVector::make(70);
    station.bits.set(3);
    station.bits.set(69);
    return station;
}

class TouchStationRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

TEST_P(TouchStationRoundTrip, NewAndFilledStations)
{
    OrvelloTest::expectRoundTrip(GetParam(), TouchStation());
    OrvelloTest::expectRoundTrip(GetParam(), filledStation());
    OrvelloTest::expectRoundTrip(GetParam(), StationUuidName{{}, someUuid, QStringLiteral("n")});
}

INSTANTIATE_TEST_SUITE_P(Forms, TouchStationRoundTrip, OrvelloTest::bothStreamForms(),
                         OrvelloTest::streamFormParamName);

TEST(TouchStationTest, DefaultsAndClone)
{
    const TouchStation station;
    EXPECT_EQ(station.getCode(), 0);
    EXPECT_EQ(station.getCodeLength(), 4);
    EXPECT_EQ(station.level, 127);
    EXPECT_EQ(station.choice, 255);
    EXPECT_EQ(station.secondLinkedId, 0xFFFFFFFFu);
    EXPECT_EQ(station.linkedUuid.second, 0xFFFFFFFFu);
    // These defaults also matter for old streams: an item that the stream lacks keeps the value
    // checked here, so D, E and F read as true from a version that does not store them.
    EXPECT_TRUE(station.switchD && station.switchE && station.switchF);
    EXPECT_FALSE(station.switchA || station.switchB || station.switchC);
    EXPECT_TRUE(station.bits.empty());

    TouchStation filled = filledStation();
    filled.setObjectId(6);
    const auto copy = filled.clone();
    ASSERT_TRUE(dynamic_cast<TouchStation *>(copy.get()));
    EXPECT_EQ(copy->getObjectId(), Archive::noObjectId);
    EXPECT_TRUE(static_cast<TouchStation &>(*copy) == filled);
    EXPECT_EQ(static_cast<TouchStation &>(*copy).pageSets.size(), 2u);
}

TEST(TouchStationTest, CreateStationForModelByClass)
{
    struct Case
    {
        StationModelClass modelClass;
        quint32 code; // 0: none
    };
    // The cases sit on both sides of each boundary: up to 99 a station with type code 454, from
    // 100 to 254 one with 455, and for 255 no station at all.
    const Case cases[] = {{0, 454}, {99, 454}, {100, 455}, {103, 455}, {254, 455}, {255, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.modelClass));
        const StationModel model(QStringLiteral("M"), someUuid, c.modelClass, QSize(1, 2));
        const std::unique_ptr<Station> station = createStationForModel(model);
        if (c.code == 0) {
            // The pointer is null here, so the checks further down, which dereference it, have to
            // be skipped.
            EXPECT_FALSE(station);
            continue;
        }
        ASSERT_TRUE(station);
        EXPECT_EQ(station->typeCode(), c.code);
        EXPECT_EQ(station->getModel(), model);
        EXPECT_EQ(station->getObjectId(), Archive::noObjectId);
    }
}

TEST(TouchStationTest, TextsUuidsNamesAndCode)
{
    TouchStation station;
    station.setTexts({{1, QStringLiteral("a")}, {2, QStringLiteral("b")}});
    // setTexts() replaces the whole map and leaves out empty texts. Text 2 goes because the new
    // map lacks it, text 1 because it is now empty, and only 3 remains.
    station.setTexts({{1, QString()}, {3, QStringLiteral("c")}});
    EXPECT_EQ(station.texts(), (std::map<quint8, QString>{{3, QStringLiteral("c")}}));

    EXPECT_TRUE(station.uuidFor(9).isNull());
    EXPECT_TRUE(station.nameFor(9).isEmpty());
    EXPECT_TRUE(station.uuidNames().empty()) << "look-ups create nothing";
    // UUID and name can be set one at a time for the same id. Setting one must leave the other as
    // it was, in either order.
    station.setNameFor(9, QStringLiteral("nine"));
    EXPECT_TRUE(station.uuidFor(9).isNull());
    EXPECT_EQ(station.nameFor(9), QStringLiteral("nine"));
    station.setUuidFor(9, someUuid);
    EXPECT_EQ(station.uuidFor(9), someUuid);
    EXPECT_EQ(station.nameFor(9), QStringLiteral("nine"));

    // The length counts the characters given, even when they make no valid number: "abc" gives
    // code 0 and length 3. 2147483648 is one more than a qint32 can hold, so the code is 0 while
    // the length is still 10. The minus sign of "-12" counts too.
    const struct
    {
        const char *digits;
        qint32 code;
        qint32 length;
    } codes[] = {
        {"0042", 42, 4},       {"1234", 1234, 4}, {"abc", 0, 3},   {"2147483647", 2147483647, 10},
        {"2147483648", 0, 10}, {"", 0, 0},        {"-12", -12, 3},
    };
    for (const auto &c : codes) {
        SCOPED_TRACE(c.digits);
        station.setCode(QString::fromLatin1(c.digits));
        EXPECT_EQ(station.getCode(), c.code);
        EXPECT_EQ(station.getCodeLength(), c.length);
    }
}

// ---- older layouts ----

// The common part of a station and one page set, as every version stores
// them (a format before 388 stores no screen size).
RawBody stationHead(quint16 version)
{
    RawBody body = RawBody().tag(TypeCode::TouchStation).tag(TypeCode::UserObjectId).put(qint32(1)).put(QString());
    body.tag(TypeCode::SpaceLocation).put(quint32(0xFFFFFFFF)).put(QPointF(0, 0));
    body.tag(TypeCode::StationModel).put(QStringLiteral("M")).put(QUuid()).put(quint8(2));
    if (version >= 388)
        body.put(QSize(800, 480));
    body.put(quint32(0xFFFFFFFF)).put(qint64(0));
    // One page set of the version's own layout, with template (9, 1).
    body.tag(TypeCode::List).put(quint32(1)).tag(TypeCode::PageSet).tag(TypeCode::Map).put(quint32(0));
    // The vector has one element, which starts with the byte 9. Its second part, a word, is there
    // only from 371 on. Below that the test expects this template to be gone and only the default
    // one to be left.
    body.tag(TypeCode::Vector).put(quint32(1)).put(quint8(9));
    if (version >= 371)
        body.put(quint32(1));
    if (version <= 432)
        body.tag(TypeCode::Vector).put(quint32(0));
    // This overlaps with the condition above: 431 and 432 store both the empty vector and the page
    // identifier.
    if (version >= 431) {
        body.tag(TypeCode::PageIdentifier).put(quint8(255));
        // Up to 700 the second part of the identifier is a plain word. From 701 on it is an
        // optional, and its false flag means that no value follows.
        if (version <= 700)
            body.put(quint32(0xFFFFFFFF));
        else
            body.tag(TypeCode::Optional).put(false);
    }
    if (version >= 443) {
        body.tag(TypeCode::WelcomePageSettings);
        body.tag(TypeCode::WelcomePageZoneSettings).put(quint8(2)).put(QVariant(QStringLiteral("Hi")));
        body.tag(TypeCode::WelcomePageZoneSettings).put(quint8(0)).put(QVariant());
    }
    return body;
}

// A station of the version with every item that version stores, each with
// a value other than its default.
QByteArray stationBody(quint16 version)
{
    RawBody body = stationHead(version);
    // From 355 on the byte for choice stands where older versions have a text. The text has no
    // counterpart in the station, so choice keeps its default of 255 there.
    if (version < 355)
        body.put(QStringLiteral("legacy text"));
    else
        body.put(quint8(7));
    // The test looks for this value, and for 0xBEEF, 0xCAFE and 0xAB below, in no field. The
    // reader has to step over them all the same, or each field after them would be read from the
    // wrong place.
    if (version <= 381)
        body.put(quint32(0xDEAD));
    if (version >= 733)
        body.put(quint32(33));
    // Before 355 the map holds texts, which the reader drops, so flagsById ends up empty. From 355
    // on it holds one byte for each id, here 5 as true and 6 as false.
    if (version < 355)
        body.tag(TypeCode::Map).put(quint32(1)).put(quint32(5)).put(QStringLiteral("five"));
    else
        body.tag(TypeCode::Map).put(quint32(2)).put(quint32(5)).put(quint8(1)).put(quint32(6)).put(quint8(0));
    if (version <= 526) {
        body.put(true).put(quint32(0xBEEF));
        if (version <= 369)
            body.put(quint16(0xCAFE)).put(quint8(0xAB));
    }
    // In order: level, switchA, switchB, switchC, the code and its length.
    body.put(quint8(10)).put(true).put(false).put(true).put(qint32(42)).put(qint32(4));
    // From here on, later versions only add items at the end, so each early return stops where the
    // layout of that version stops. A body of 402, for example, ends after the UUID pair, and one
    // of 403 goes on with the text map.
    if (version < 375)
        return body.bytes();
    body.tag(TypeCode::Pair).put(someUuid).put(quint32(17));
    if (version < 403)
        return body.bytes();
    body.tag(TypeCode::Map).put(quint32(1)).put(quint8(1)).put(QStringLiteral("one"));
    if (version < 465)
        return body.bytes();
    body.tag(TypeCode::Map)
        .put(quint32(1))
        .put(quint8(4))
        .tag(TypeCode::TouchStationValue)
        .put(someUuid)
        .put(QStringLiteral("four"));
    if (version < 528)
        return body.bytes();
    // This is switchD, followed by byteOption and switchE from 530, switchF from 531 and intOption
    // from 732. At 528 and 529 switchD therefore reads as false while switchE and switchF keep
    // their default of true.
    body.put(false);
    if (version < 530)
        return body.bytes();
    body.put(quint8(6)).put(false);
    if (version < 531)
        return body.bytes();
    body.put(false);
    if (version < 732)
        return body.bytes();
    body.put(qint32(-7));
    if (version < 734)
        return body.bytes();
    // Three bits fit in one byte, lowest bit first: 0x5 is binary 101, so bits 0 and 2 are set and
    // bit 1 is clear.
    body.tag(24).put(quint32(3)).put(quint8(0x5));
    return body.bytes();
}

TEST(TouchStationOldLayouts, EveryThresholdOfTheStoredItems)
{
    // Many of these are neighbours around a threshold. At 464, for example, nameFor(4) must be
    // empty, and at 465 it must be "four". A new threshold in the reader needs its two versions
    // here and a matching step in stationBody().
    const quint16 versions[] = {354, 355, 369, 370, 374, 375, 381, 382, 402, 403, 464, 465,
                                526, 527, 528, 529, 530, 531, 731, 732, 733, 734, 780};
    for (quint16 version : versions) {
        SCOPED_TRACE(version);
        const auto station =
            OrvelloTest::readObjectBody<TouchStation>(StreamForm::Binary, stationBody(version), version);
        ASSERT_TRUE(station);
        // This has to stop the test on failure, because pageSets[0] is used right after it.
        ASSERT_EQ(station->pageSets.size(), 1u);
        // Up to 370 only the default template; up to 441 it joins the stored
        // one; later the stored one alone.
        EXPECT_EQ(station->pageSets[0].templates.size(), version > 370 && version <= 441 ? 2u : 1u);
        EXPECT_EQ(station->choice, version >= 355 ? 7 : 255);
        EXPECT_EQ(station->secondLinkedId, version >= 733 ? 33u : 0xFFFFFFFFu);
        const std::map<quint32, bool> flags{{5, true}, {6, false}};
        EXPECT_EQ(station->flagsById, version >= 355 ? flags : decltype(flags)());
        EXPECT_EQ(station->level, 10);
        EXPECT_TRUE(station->switchA && !station->switchB && station->switchC);
        EXPECT_EQ(station->getCode(), 42);
        EXPECT_EQ(station->getCodeLength(), 4);
        EXPECT_EQ(station->linkedUuid.second, version >= 375 ? 17u : 0xFFFFFFFFu);
        EXPECT_EQ(station->texts().size(), version >= 403 ? 1u : 0u);
        EXPECT_EQ(station->nameFor(4), version >= 465 ? QStringLiteral("four") : QString());
        EXPECT_EQ(station->switchD, version < 528);
        EXPECT_EQ(station->byteOption, version >= 530 ? 6 : 0);
        EXPECT_EQ(station->switchE, version < 530);
        EXPECT_EQ(station->switchF, version < 531);
        EXPECT_EQ(station->intOption, version >= 732 ? -7 : 0);
        EXPECT_EQ(station->bits.size(), version >= 734 ? 3u : 0u);
        if (version >= 734) {
            EXPECT_TRUE(station->bits.test(0) && !station->bits.test(1) && station->bits.test(2));
        }
        if (version < 388) {
            EXPECT_EQ(station->getModel().screenSize, QSize(800, 480));
        }
    }
}

TEST(TouchStationOldLayouts, WrittenBackInTheCurrentLayout)
{
    // 400 lies between the UUID pair, stored from 375, and the text map, stored from 403. The
    // station thus has some of the later items and lacks others, and both kinds have to survive
    // being written again.
    const auto old = OrvelloTest::readObjectBody<TouchStation>(StreamForm::Binary, stationBody(400), 400);
    ASSERT_TRUE(old);
    const auto again = OrvelloTest::expectRoundTrip(StreamForm::Binary, *old);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->linkedUuid.second, 17u);
    EXPECT_TRUE(again->switchD) << "items the old stream lacked keep their defaults";
}

} // namespace
