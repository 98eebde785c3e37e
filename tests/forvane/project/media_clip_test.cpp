/*
 * Checks how a MediaClip is stored and how bodies from older versions are loaded. Each OldClipCase
 * pairs a version with a function that writes the fields after the header; the loop test puts the
 * old header in front, reads the result and compares both the clip and the legacy store, where a
 * value without a place in the clip ends up. The remaining tests cover names, the framed header
 * and loading without a store.
 */
#include "record_test_support.h"

#include "forvane/media_clip.h"
#include "talvik_core/archive/numbered_name.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using namespace RecordTest;

const QUuid clipKey = QUuid::fromString(QStringLiteral("{0b6a8d11-2f4e-4c7d-9e3a-5a1b2c3d4e5f}"));

class MediaClipRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(MediaClipRoundTrip, DefaultAndFullClip)
{
    expectRoundTrip(GetParam(), MediaClip());

    MediaClip clip(42, QStringLiteral("Opening loop"));
    clip.setSourceResourceKey(clipKey);
    clip.setSourcePath(QStringLiteral("/media/opening loop.mov"));
    expectRoundTrip(GetParam(), clip);
}

INSTANTIATE_TEST_SUITE_P(Forms, MediaClipRoundTrip, ::testing::Values(Form::Binary, Form::Text), formName);

TEST(MediaClipTest, NamesBecomeOneLine)
{
    // Each line feed turns into one space and a carriage return stays, so "\r\n" becomes "\r" and
    // a space.
    EXPECT_EQ(toSingleLine(QStringLiteral("a\nb\r\nc")), QStringLiteral("a b\r c"));

    MediaClip clip;
    clip.setName(QStringLiteral("Intro\nloop"));
    EXPECT_EQ(clip.getName(), "Intro loop");
    clip.setName(QStringLiteral("Intro\rloop"));
    EXPECT_EQ(clip.getName(), "Intro\rloop");
}

// One older layout: the fields that follow the header in the file.
struct OldClipCase
{
    quint16 version;
    std::function<void(OutStream &)> fields;
    // When false, the clip must come back with a null key and an empty path.
    bool hasSource;
    // Expected in the legacy store under the clip's object id; without a value the store must stay
    // empty.
    std::optional<quint32> legacyValue;
};

// The name comes before the number here, the reverse of the old Layout header. Readers see "Old
// clip" and 9.
void writeOldHeader(OutStream &out)
{
    out.writeString(QStringLiteral("Old\nclip")).writeUInt32(9);
}

// Writes the trailing fields, whose number grows with the version: 11 gets the two doubles, 14
// also the two integers, and 107 the string as well.
void writeRetired(OutStream &out, quint16 version)
{
    out.writeDouble(1.5).writeDouble(2.5);
    if (version >= 12)
        out.writeUInt32(7).writeUInt32(8);
    if (version >= 100)
        out.writeString(QStringLiteral("dropped"));
}

// The versions lie on both sides of each change in layout: 11 and 14 around 12, then 14 and 15, 61
// and 62, 99 and 100, 107 and 108. Keep such pairs when adding a case.
std::vector<OldClipCase> oldClipCases()
{
    const auto source = [](OutStream &out) { out.writeUuid(clipKey).writeString(QStringLiteral("/old.mov")); };
    std::vector<OldClipCase> cases;
    for (quint16 version : {108, 200, 299}) {
        cases.push_back({version, source, true, std::nullopt});
    }
    for (quint16 version : {62, 99, 100, 107}) {
        // Captures by value, because the function runs after source and version have gone out of
        // scope.
        cases.push_back({version,
                         [=](OutStream &out) {
                             source(out);
                             writeRetired(out, version);
                         },
                         true, std::nullopt});
    }
    for (quint16 version : {15, 61}) {
        cases.push_back({version,
                         [=](OutStream &out) {
                             out.writeUInt32(1234);
                             writeRetired(out, version);
                         },
                         false, 1234u});
    }
    // Same layout as for 15 and 61, but 0xFFFFFFFF counts as no value and must leave the store
    // empty.
    cases.push_back({40,
                     [](OutStream &out) {
                         out.writeUInt32(0xFFFFFFFFu);
                         writeRetired(out, 40);
                     },
                     false, std::nullopt});
    // Before version 15 a string stands where the number comes later. It does not become the
    // source path.
    for (quint16 version : {11, 14}) {
        cases.push_back({version,
                         [=](OutStream &out) {
                             out.writeString("old file");
                             writeRetired(out, version);
                         },
                         false, std::nullopt});
    }
    return cases;
}

TEST(MediaClipTest, OlderLayoutsReadEveryFieldTheyHold)
{
    for (const OldClipCase &c : oldClipCases()) {
        SCOPED_TRACE(c.version);
        // A new store for each case, so that no value carries over from the one before. 17 is the
        // key expected in mediaClipValues.
        LoadContext context{17, MediaClip::projectArrayId, std::make_shared<LegacyStreamedData>()};
        const QByteArray body = oldObjectBody(Form::Binary, TypeCode::MediaClip, c.version, [&](OutStream &out) {
            writeOldHeader(out);
            c.fields(out);
        });
        const auto clip = readObjectBody<MediaClip>(Form::Binary, body, c.version, context.values());
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->getNumber(), 9);
        EXPECT_EQ(clip->getName(), "Old clip");
        EXPECT_EQ(clip->getSourceResourceKey(), c.hasSource ? clipKey : QUuid());
        EXPECT_EQ(clip->getSourcePath(), c.hasSource ? QStringLiteral("/old.mov") : QString());
        if (c.legacyValue)
            EXPECT_EQ(context.legacy->mediaClipValues, (std::map<quint32, quint32>{{17, *c.legacyValue}}));
        else
            EXPECT_TRUE(context.legacy->mediaClipValues.empty());
    }
}

TEST(MediaClipTest, HeaderIsFramedFromVersion300)
{
    MediaClip clip(3, QStringLiteral("Framed"));
    const QByteArray body = writeObjectBody(Form::Binary, clip);
    // The body comes from the current writer but is read as version 300, so this holds only while
    // both use the same layout.
    const auto read = readObjectBody<MediaClip>(Form::Binary, body, 300);
    EXPECT_TRUE(*read == clip);

    // The bare header of older files does not pass for the framed one.
    const QByteArray bare = oldObjectBody(Form::Binary, TypeCode::MediaClip, 300, [](OutStream &out) {
        out.writeString(QStringLiteral("Bare")).writeUInt32(3).writeUuid(QUuid()).writeString(QString());
    });
    EXPECT_THROW(readObjectBody<MediaClip>(Form::Binary, bare, 300), std::runtime_error);
}

TEST(MediaClipTest, OldValueWithoutLoadStoreIsDropped)
{
    const QByteArray body = oldObjectBody(Form::Binary, TypeCode::MediaClip, 50, [](OutStream &out) {
        writeOldHeader(out);
        out.writeUInt32(77);
        writeRetired(out, 50);
    });
    // No load values are passed, so the 77 has nowhere to go, and the read must still succeed.
    const auto clip = readObjectBody<MediaClip>(Form::Binary, body, 50);
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->getSourcePath().isEmpty());
}

} // namespace
