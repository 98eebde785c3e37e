/*
 * Checks how a playback group is stored and how its display text is chosen. Round trips and a
 * hand-built byte body pin the stored form, and the last test commits groups to a scoped database
 * and asks the static displayName for them by id. That call is given no database, so it relies on
 * the scoped one having become the default and still being alive.
 */
#include "forvane/programming/playback_group.h"

#include "record_kit/stored_types.h"

#include "orvello_test/record_streams.h"
#include "orvello_test/scoped_database.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;

// The variable exists only so that its initialiser runs: the types are registered during static
// initialisation, before a test body starts.
const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

class ScopedGroupDatabase : public OrvelloTest::ScopedDatabase
{
public:
    ScopedGroupDatabase()
        : OrvelloTest::ScopedDatabase(
              OrvelloTest::projectDatabaseFormat("playback_groups", OrvelloTest::currentFormatVersion), schema(),
              Archive::kChooseDatabaseId, Default::Become)
    {
    }

private:
    static const Archive::ArraySchema *schema()
    {
        // The table is static because a pointer to it is returned and must outlive the call. The
        // kSchemaEnd row closes it.
        static const Archive::ArraySchema table[] = {
            {PlaybackGroup::arrayId, 0, "playback_groups", 100},
            {Archive::kSchemaEnd, 0, QString(), 0},
        };
        return table;
    }
};

TEST(PlaybackGroupTest, RoundTripsAndKeepsItsNameOnOneLine)
{
    OrvelloTest::expectRoundTrip(PlaybackGroup());
    // 0xFFFFFFFF is the largest 32-bit number, so a field stored narrower or clamped would not
    // compare equal.
    OrvelloTest::expectRoundTrip(PlaybackGroup(0xFFFFFFFFu, QStringLiteral("Front of house")));
    PlaybackGroup group;
    group.setName(QStringLiteral("Two\nlines"));
    EXPECT_EQ(group.getName(), QStringLiteral("Two lines"));
}

TEST(PlaybackGroupTest, TheFramedHeaderIsTheWholeBodyInEveryVersion)
{
    const QByteArray body = RawBody()
                                .tag(TypeCode::PlaybackGroup)
                                .tag(TypeCode::UserObjectId)
                                .put(quint32(12))
                                .put(QStringLiteral("Stage"))
                                .bytes();
    EXPECT_EQ(OrvelloTest::writeObjectBody(StreamForm::Binary, PlaybackGroup(12, QStringLiteral("Stage"))).toHex(),
              body.toHex());
    // The same bytes are read at a low, a middle and the current version, so a layout branch added
    // for one of them shows up here.
    for (quint16 version : {quint16(1), quint16(299), OrvelloTest::currentFormatVersion}) {
        SCOPED_TRACE(version);
        const auto read = OrvelloTest::readObjectBody<PlaybackGroup>(StreamForm::Binary, body, version);
        ASSERT_TRUE(read);
        EXPECT_TRUE(*read == PlaybackGroup(12, QStringLiteral("Stage")));
    }
}

TEST(PlaybackGroupTest, DisplayNames)
{
    ScopedGroupDatabase database;
    // The lookups below use the ids that commit returns, while the expected texts carry the
    // groups' own numbers 7 and 3.
    const quint32 unnamedId = database.commit(PlaybackGroup::arrayId, PlaybackGroup(7, QString()));
    const quint32 namedId = database.commit(PlaybackGroup::arrayId, PlaybackGroup(3, QStringLiteral("Front")));

    struct Case
    {
        const char *name;
        qint32 groupId;
        bool withNumber;
        QString expected;
        // The flag before and after the call.
        bool flagBefore;
        bool flagAfter;
    };
    const Case cases[] = {
        {"unnamed, with number", qint32(unnamedId), true, QStringLiteral("7: Group 7"), false, true},
        {"unnamed, without number", qint32(unnamedId), false, QStringLiteral("Group 7"), false, true},
        {"named, with number", qint32(namedId), true, QStringLiteral("3: Front"), true, false},
        {"named, without number", qint32(namedId), false, QStringLiteral("Front"), true, false},
        {"no group id leaves the flag", -1, true, QString(), true, true},
        {"no group id leaves the flag clear", -1, false, QString(), false, false},
        {"absent group leaves the flag", 55, true, QString(), true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The flag starts at the opposite of the result where a group is found, so a call that
        // forgets to write it fails. Where none is found, it must keep its start value.
        bool usedDefault = c.flagBefore;
        const QString text = PlaybackGroup::displayName(c.groupId, c.withNumber, &usedDefault);
        EXPECT_EQ(text, c.expected);
        // QString compares a null string equal to an empty one, so nullness needs a check of its
        // own.
        EXPECT_EQ(text.isNull(), c.expected.isNull());
        EXPECT_EQ(usedDefault, c.flagAfter);
    }
    EXPECT_EQ(PlaybackGroup::displayName(qint32(unnamedId), false), QStringLiteral("Group 7"));
}

} // namespace
