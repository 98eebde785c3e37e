/*
 * Checks that a script trigger comes back equal after being written and read, that a clone drops
 * the object id, and that bodies of older format versions still load. The suite registers the
 * archive types once, then each test runs in both stream forms. Older bodies are written by hand
 * in the layout of their version and handed to the reader with that version number.
 */
#include "forvane/triggers/trigger_script.h"

#include "record_kit/stored_types.h"
#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Forvane;
using namespace OrvelloTest;

namespace {

class TriggerScriptTest : public ::testing::TestWithParam<StreamForm>
{
protected:
    static void SetUpTestSuite() { registerArchiveTypes(); }
};

TEST_P(TriggerScriptTest, RoundTripAndClone)
{
    expectRoundTrip(GetParam(), TriggerScript());
    const TriggerScript script(12, QStringLiteral("Doors"), QStringLiteral("if a then\n  b()\nend"));
    expectRoundTrip(GetParam(), script);

    // The id goes on a copy, so script stays untouched as the reference for the clone.
    TriggerScript stored = script;
    stored.setObjectId(5);
    const std::unique_ptr<Archive::ObjectBase> copy = stored.clone();
    const auto *typed = dynamic_cast<const TriggerScript *>(copy.get());
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->getObjectId(), Archive::noObjectId);
    EXPECT_EQ(*typed, script);
}

// Before the framed header: the name, then the number; up to format 69 a
// byte array follows the text.
TEST_P(TriggerScriptTest, OlderLayouts)
{
    struct Case
    {
        quint16 version;
        bool trailingBytes;
    };
    // Versions on both sides of a change: 69 is the last with trailing bytes, 299 the last before
    // the frame.
    for (const Case &c : {Case{69, true}, Case{70, false}, Case{299, false}}) {
        SCOPED_TRACE(c.version);
        const auto script = readOldObject<TriggerScript>(GetParam(), c.version, [&](OutStream &out) {
            out.writeString(QStringLiteral("Two\nlines")).writeUInt32(7).writeString(QStringLiteral("run()"));
            if (c.trailingBytes)
                out.writeByteArray(QByteArray("compiled", 8));
        });
        ASSERT_TRUE(script);
        EXPECT_EQ(script->getNumber(), 7);
        // The line break in the stored name is read as a space.
        EXPECT_EQ(script->getName(), QStringLiteral("Two lines"));
        EXPECT_EQ(script->getText(), QStringLiteral("run()"));
    }

    const auto framed = readOldObject<TriggerScript>(GetParam(), 300, [](OutStream &out) {
        // In the frame the number comes before the name. It is written unsigned, so -2 travels as
        // 0xFFFFFFFE and must be read back as signed.
        out.writeFramed(TypeCode::UserObjectId,
                        [&] { out.writeUInt32(quint32(-2)).writeString(QStringLiteral("Framed")); });
        out.writeString(QStringLiteral("x"));
    });
    ASSERT_TRUE(framed);
    EXPECT_EQ(*framed, TriggerScript(-2, QStringLiteral("Framed"), QStringLiteral("x")));
}

INSTANTIATE_TEST_SUITE_P(Forms, TriggerScriptTest, bothStreamForms(), streamFormParamName);

} // namespace
