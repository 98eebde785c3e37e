/*
 * Checks how custom preset values are stored, compared, merged across elements and brought back in
 * line with a definition. Small builders make one value for a given kind, and a map of all of them
 * feeds a complete preset that the stream tests write and read back. The old-format test lays out
 * the stream by hand, because those formats differ from what the current writer produces. The map
 * tests then work on small maps keyed by parameter name: merging marks where elements disagree,
 * and applying carries the agreed values back to an element.
 */
#include "forvane/programming/custom_preset.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Forvane;

namespace {

using OrvelloTest::StreamForm;
using Value = CustomPresetValue;

// The default index differs from builder to builder, so values put together in one map do not
// share an index by accident. Equality compares the index, so a test that expects two values to
// match must give them the same one.
Value boolValue(bool on, qint16 index = 0)
{
    Value value;
    value.index = index;
    value.kind = Value::BoolKind;
    value.boolValue = on;
    return value;
}

Value intValue(qint32 number, qint16 index = 1)
{
    Value value;
    value.index = index;
    value.kind = Value::IntKind;
    value.intValue = number;
    // The settings belong to the value and take part in equality. Two values with the same number
    // but other settings are therefore different, which the equality test relies on.
    value.intSettings = {0, 100, 5};
    return value;
}

Value realValue(double number, qint16 index = 2)
{
    Value value;
    value.index = index;
    value.kind = Value::RealKind;
    value.realValue = number;
    value.realSettings = {-1.5, 2.5};
    value.realSettingByte = 3;
    return value;
}

Value tripleValue(quint8 a, quint8 b, quint8 c)
{
    Value value;
    value.index = 3;
    value.kind = Value::ByteTripleKind;
    value.byteTriple = {a, b, c};
    return value;
}

Value gradientValue(quint16 position)
{
    Value value;
    value.index = 4;
    value.kind = Value::GradientKind;
    // The gradient is empty in a new value and has to be created before points can be added
    // through it.
    value.gradient.emplace();
    value.gradient->addPoint(0, RGBData::fromArgb(0xFF102030));
    // The second point's position is what sets two gradient values apart: 100 and 200 give unequal
    // values although the colours agree.
    value.gradient->addPoint(position, RGBData::fromArgb(0xFFFFFFFF));
    return value;
}

// Fills in nothing but index and kind. The default kind 7 carries no data of its own, yet it must
// survive a round trip. Passing a known kind such as IntKind gives a value whose number and
// settings were left at their defaults.
Value unreadValue(qint16 index, qint32 kind = 7)
{
    Value value;
    value.index = index;
    value.kind = kind;
    return value;
}

CustomPresetValueMap everyKind()
{
    return {{"on", boolValue(true)},       {"count", intValue(-7)},       {"speed", realValue(0.25)},
            {"rgb", tripleValue(1, 2, 3)}, {"ramp", gradientValue(4000)}, {"later", unreadValue(9)}};
}

CustomPreset preset()
{
    CustomPreset record;
    record.setName("Sparkle");
    record.setText("definition text");
    record.values() = everyKind();
    return record;
}

class CustomPresetRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

// The empty preset is tried first, then one holding every kind of value. The transient text is set
// before writing, so finding it empty in the copy shows that it was left out of the stream and not
// merely unset.
TEST_P(CustomPresetRoundTrip, EveryKindOfValue)
{
    OrvelloTest::expectRoundTrip(GetParam(), CustomPreset());
    CustomPreset record = preset();
    record.setTransientText("not stored");
    const auto copy = OrvelloTest::expectRoundTrip(GetParam(), record);
    // The copy is dereferenced below, so a failed read has to end the test here.
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->transientText().isEmpty());
    EXPECT_EQ(copy->values().at("ramp").gradient, record.values().at("ramp").gradient);
    // A kind without data must come back with its number unchanged; turning it into some default
    // kind would lose it on the next save.
    EXPECT_EQ(copy->values().at("later").kind, 7);
}

INSTANTIATE_TEST_SUITE_P(Forms, CustomPresetRoundTrip, OrvelloTest::bothStreamForms(),
                         OrvelloTest::streamFormParamName);

TEST(CustomPresetTest, OldFormatsKeepAByteArrayAfterTheTexts)
{
    // Without the gradient, whose colours these formats stored otherwise.
    CustomPreset expected = preset();
    expected.values().erase("ramp");
    for (const quint16 version : {quint16(69), quint16(70)}) {
        SCOPED_TRACE(version);
        const auto read = OrvelloTest::readOldObject<CustomPreset>(StreamForm::Binary, version, [&](OutStream &out) {
            out.write(expected.name()).write(expected.text());
            // Format 69 has one more byte array between the texts and the values, and format 70
            // has none. Its content appears nowhere in the expected preset, so the reader has to
            // consume it and throw it away. If it were not consumed, the value map after it would
            // be read from the wrong position.
            if (version <= 69)
                out.write(QByteArray("dropped"));
            out.writeFramed(TypeCode::CustomPresetValueMap, [&] { writeValueMap(out, expected.values()); });
        });
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, expected);
    }
}

TEST(CustomPresetTest, RepeatedNameKeepsTheLaterValue)
{
    const QByteArray body = OrvelloTest::writeStreamBody(StreamForm::Binary, [](OutStream &out) {
        out.writeFramed(TypeCode::Map, [&] {
            // The count covers both entries although they share a name, so the reader must take in
            // two records and still end up with a single map entry.
            out.writeUInt32(2);
            out.write(QString("p")).writeRecord(intValue(1));
            out.write(QString("p")).writeRecord(realValue(2.0));
        });
    });
    // The entry held beforehand must disappear: after the read the size is 1, with "p" alone.
    // Reading replaces the map's content and does not add to it.
    CustomPresetValueMap values{{"old", boolValue(true)}};
    readValueMap(*OrvelloTest::openStreamBody(StreamForm::Binary, body), values);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values.at("p"), realValue(2.0));
    EXPECT_TRUE(values.at("p").isSet);
}

TEST(CustomPresetTest, SetNameMakesOneLine)
{
    CustomPreset record;
    // A line break becomes a space, so the words stay apart.
    record.setName("two\nwords");
    EXPECT_EQ(record.name(), "two words");
}

TEST(CustomPresetValueTest, Equality)
{
    struct Case
    {
        const char *name;
        Value a;
        Value b;
        bool equal;
    };
    // NaN is unequal to itself, and value equality follows that. A value holding NaN therefore
    // does not even equal one built the same way, and comparing before and after cannot show that
    // it is unchanged.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Value otherIntSetting = intValue(5);
    otherIntSetting.intSettings[2] = 6;
    Value otherRealByte = realValue(1.0);
    otherRealByte.realSettingByte = 9;
    const Case cases[] = {
        {"bool", boolValue(true), boolValue(true), true},
        {"bool differs", boolValue(true), boolValue(false), false},
        {"index differs", boolValue(true, 1), boolValue(true, 2), false},
        {"int", intValue(5), intValue(5), true},
        {"int setting", intValue(5), otherIntSetting, false},
        {"real", realValue(1.0), realValue(1.0), true},
        {"real byte", realValue(1.0), otherRealByte, false},
        {"NaN", realValue(nan), realValue(nan), false},
        {"triple", tripleValue(1, 2, 3), tripleValue(1, 2, 3), true},
        {"triple differs", tripleValue(1, 2, 3), tripleValue(1, 2, 4), false},
        {"gradient", gradientValue(100), gradientValue(100), true},
        {"gradient differs", gradientValue(100), gradientValue(200), false},
        {"kind differs", boolValue(false), unreadValue(0, Value::IntKind), false},
        // Values without a kind of value compare by index and kind alone.
        {"unread", unreadValue(3), unreadValue(3), true},
        {"unread other index", unreadValue(3), unreadValue(4), false},
        {"unread other kind", unreadValue(3, 5), unreadValue(3, 8), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both operators are checked against the same expectation, so they cannot drift apart if
        // one is changed without the other.
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
    // isSet is not compared; a copy owns its own gradient.
    Value unset = intValue(5);
    unset.isSet = false;
    EXPECT_EQ(unset, intValue(5));
    Value copy = gradientValue(100);
    copy.gradient->addPoint(300, RGBData::fromArgb(0xFF000000));
    EXPECT_NE(copy, gradientValue(100));
}

TEST(CustomPresetValueTest, MergeThenApply)
{
    const CustomPresetValueMap first{{"count", intValue(3)}, {"on", boolValue(true)}, {"speed", realValue(1.0)}};
    // The second element disagrees on "count" (4 against 3), agrees on "on", lacks "speed" and has
    // "extra" on its own. That gives one parameter for each outcome of a merge.
    CustomPresetValueMap second = first;
    second.at("count") = intValue(4);
    second.erase("speed");
    second.emplace("extra", boolValue(false));

    CustomPresetValueMap templ = first;
    // The first element serves as the template and the second is merged into it. Disagreement
    // clears isSet but keeps the entry, and a name the template lacks is not added, so the
    // template can lose agreement but gain no names.
    mergeValueMaps(templ, second);
    EXPECT_FALSE(templ.at("count").isSet);
    EXPECT_TRUE(templ.at("on").isSet);
    // Missing from the other element.
    EXPECT_FALSE(templ.at("speed").isSet);
    EXPECT_FALSE(templ.contains("extra"));
    EXPECT_FALSE(valueMapsEqual(first, second));

    // The user edits the agreed value in the template and applies it.
    templ.at("on") = boolValue(false);
    CustomPresetValueMap target = second;
    // "count" is unset in the template, so the target keeps 4, while "on" is set and becomes
    // false. "speed" is unset too and is not added to a target that lacks it. "extra" is unknown
    // to the template and goes.
    applyValueMap(target, templ);
    // The element keeps its own count; a parameter only it had is dropped.
    EXPECT_TRUE(valueMapsEqual(target, (CustomPresetValueMap{{"count", intValue(4)}, {"on", boolValue(false)}})));

    target = first;
    applyValueMap(target, templ);
    EXPECT_TRUE(valueMapsEqual(
        target, (CustomPresetValueMap{{"count", intValue(3)}, {"on", boolValue(false)}, {"speed", realValue(1.0)}})));

    // Names missing from the template are dropped, so an empty template removes everything the
    // element had.
    applyValueMap(target, {});
    EXPECT_TRUE(target.empty());
}

TEST(CustomPresetValueTest, ResyncWithTheDefinition)
{
    CustomPresetValueMap definition{{"count", intValue(10, 1)},
                                    {"speed", realValue(0.5, 2)},
                                    {"on", boolValue(true, 3)},
                                    {"rgb", tripleValue(9, 9, 9)}};
    definition.at("count").intSettings = {1, 50, 2};
    definition.at("speed").realSettings = {0.0, 4.0};
    definition.at("speed").realSettingByte = 7;

    // Index 8 and the zero settings differ from the definition on purpose, so that the result
    // shows which parts were taken over: the number 33 stays, and the index and settings change to
    // 1 and {1, 50, 2}.
    Value userCount = intValue(33, 8);
    userCount.intSettings = {0, 0, 0};
    Value userSpeed = realValue(3.0, 9);
    CustomPresetValueMap values{
        {"count", userCount}, {"speed", userSpeed}, {"on", intValue(1)}, {"gone", boolValue(true)}};
    // An override records the kind it was made for. "count" matches the definition's kind and
    // keeps its value. "on" was overridden as an integer but is now a bool, so the override no
    // longer counts. "speed" is not listed and falls back from 3.0 to 0.5, "rgb" is added, and
    // "gone" is removed.
    const OverriddenValues overridden{{"count", Value::IntKind}, {"on", Value::IntKind}};
    EXPECT_TRUE(resyncValueMap(values, definition, overridden));

    // An overridden value of the same kind stays with the definition's
    // index and settings.
    Value count = userCount;
    count.index = 1;
    count.intSettings = {1, 50, 2};
    // Not overridden: the definition's value.
    // Another kind than the definition's: the definition's value.
    EXPECT_TRUE(valueMapsEqual(values, (CustomPresetValueMap{{"count", count},
                                                             {"speed", definition.at("speed")},
                                                             {"on", definition.at("on")},
                                                             {"rgb", definition.at("rgb")}})));
}

} // namespace
