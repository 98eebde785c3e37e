/*
 * Checks how DALI scenes, project properties and the scene directory are stored and read back.
 * Default and filled objects make a round trip in both stream forms, while fixed byte layouts pin
 * down what is read for repeated keys and what is written for default properties. The last test
 * covers cloning and type codes, and its lookup by code relies on the registration at the top.
 */
#include "forvane/dali/dali_scene.h"

#include "record_kit/stored_types.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;

const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

class DaliSceneRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

TEST_P(DaliSceneRoundTrip, ScenePropertiesAndDirectory)
{
    OrvelloTest::expectRoundTrip(GetParam(), DaliScene());
    DaliScene scene;
    scene.setName(QStringLiteral("Evening"));
    // A level of 0 must survive as a stored value, because an absent key reads as 255. The keys
    // reach from 0 to the highest 32-bit number and are set out of order.
    scene.setLevel(0, 0);
    scene.setLevel(0xFFFFFFFF, 254);
    scene.setLevel(7, 128);
    OrvelloTest::expectRoundTrip(GetParam(), scene);

    OrvelloTest::expectRoundTrip(GetParam(), DaliProjectProperties());
    DaliProjectProperties properties;
    DaliTestSchedule daily;
    daily.setDaily(14);
    properties.setTestSchedule(1, daily);
    OrvelloTest::expectRoundTrip(GetParam(), properties);

    DaliSceneDirectory directory;
    directory.insert(3, 1.0);
    directory.insert(5, 2.5);
    OrvelloTest::expectRoundTrip(GetParam(), directory);
}

INSTANTIATE_TEST_SUITE_P(Forms, DaliSceneRoundTrip, OrvelloTest::bothStreamForms(), OrvelloTest::streamFormParamName);

TEST(DaliSceneTest, LevelsAndName)
{
    DaliScene scene;
    EXPECT_EQ(scene.level(4), 255) << "a key never set";
    scene.setLevel(4, 10);
    scene.setLevel(4, 20);
    EXPECT_EQ(scene.level(4), 20);
    // The line break becomes a space, so the name stays on one line.
    scene.setName(QStringLiteral("Two\nlines"));
    EXPECT_EQ(scene.getName(), QStringLiteral("Two lines"));
}

TEST(DaliSceneTest, StoredLevelsAsReadFromBytes)
{
    // A stored 0 stays 0, an absent key is 255, a key stored twice keeps the
    // later byte. The layout is the same in every format version.
    const QByteArray fields = RawBody()
                                  .put(QStringLiteral("S"))
                                  .tag(TypeCode::Map)
                                  .put(quint32(3))
                                  .put(quint32(1))
                                  .put(quint8(0))
                                  .put(quint32(2))
                                  .put(quint8(9))
                                  .put(quint32(2))
                                  .put(quint8(99))
                                  .bytes();
    for (quint16 version : {quint16(100), quint16(780)}) {
        SCOPED_TRACE(version);
        const auto scene = OrvelloTest::readObjectBody<DaliScene>(
            StreamForm::Binary, RawBody().tag(TypeCode::DaliScene).bytes() + fields, version);
        ASSERT_TRUE(scene);
        EXPECT_EQ(scene->getName(), QStringLiteral("S"));
        EXPECT_EQ(scene->level(1), 0);
        EXPECT_EQ(scene->level(2), 99);
        EXPECT_EQ(scene->level(3), 255);
        // Three pairs were stored, but the second pair for key 2 replaced the first. The lookup of
        // key 3 just above added no entry either, or the size would be 3.
        EXPECT_EQ(scene->levels().size(), 2u);
    }
}

TEST(DaliSceneTest, PropertiesWriteTheirSettingsFramed)
{
    DaliProjectProperties properties;
    // The two schedules have the indexes 0 and 1. Index 2 has to be ignored, so the daily schedule
    // set there shows up in neither.
    properties.setTestSchedule(2, DaliTestSchedule());
    DaliTestSchedule daily;
    daily.setDaily(2);
    properties.setTestSchedule(2, daily);
    EXPECT_EQ(properties.testSchedule(false), DaliTestSchedule());
    EXPECT_EQ(properties.testSchedule(true), DaliTestSchedule());

    // Two false flags and two monthly schedules: the 1st at 00:00.
    const RawBody monthly = RawBody()
                                .tag(TypeCode::DaliTestSchedule)
                                .put(quint8(0))
                                .put(quint8(0))
                                .put(quint8(2))
                                .put(quint8(1))
                                .put(quint8(0))
                                .put(quint8(1))
                                .put(quint8(0));
    // The whole body is compared, so extra bytes at the end fail as well. The settings carry their
    // own tag inside the properties, and so does each schedule.
    EXPECT_EQ(
        OrvelloTest::writeObjectBody(StreamForm::Binary, DaliProjectProperties()),
        RawBody().tag(TypeCode::DaliProjectProperties).tag(TypeCode::DaliTestSettings).put(false).put(false).bytes() +
            monthly.bytes() + monthly.bytes());
}

TEST(DaliSceneTest, CloneCopiesWithoutId)
{
    DaliScene scene;
    scene.setObjectId(3);
    scene.setLevel(1, 2);
    const auto copy = scene.clone();
    // The clone drops the object id 3 yet compares equal to its source, so equality leaves the id
    // out.
    EXPECT_EQ(copy->getObjectId(), Archive::noObjectId);
    EXPECT_TRUE(static_cast<DaliScene &>(*copy) == scene);
    EXPECT_EQ(copy->typeCode(), 133u);
    EXPECT_EQ(DaliSceneDirectory::staticTypeCode(), 201u);
    EXPECT_EQ(TypeRegistry::createObject(201)->typeCode(), 201u);
}

} // namespace
