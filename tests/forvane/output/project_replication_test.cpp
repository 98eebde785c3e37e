/*
 * Checks that ProjectReplication stores a name and a uuid in the same way across versions, and how
 * display names are made for stored replications. The second part needs a database fixture, which
 * becomes the default one so that names can be looked up with or without passing its id.
 */
#include "../project/record_test_support.h"

#include "forvane/output/project_replication.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using namespace RecordTest;
using OrvelloTest::RawBody;

TEST(ProjectReplicationTest, RoundTripAndStoredForm)
{
    const ProjectReplication fresh;
    EXPECT_TRUE(fresh.getName().isEmpty());
    EXPECT_TRUE(fresh.getUuid().isNull());
    expectRoundTrip(fresh);

    const QUuid uuid = QUuid::fromString(QStringLiteral("{6f1c2a52-8d43-4c1e-9a57-0b3e5f7d2c11}"));
    const ProjectReplication named(QStringLiteral("Second\nsite"), uuid);
    expectRoundTrip(named);
    // The same two fields in every format.
    for (const quint16 version : {quint16(100), quint16(600), currentVersion}) {
        // Built without the class's own writer, so a change made to writing and reading alike
        // would still show here.
        const QByteArray body =
            RawBody().tag(TypeCode::ProjectReplication).put(QStringLiteral("Second\nsite")).put(uuid).bytes();
        const auto read = readObjectBody<ProjectReplication>(Form::Binary, body, version);
        ASSERT_TRUE(read);
        EXPECT_TRUE(*read == named) << version;
    }
}

class ReplicationDatabaseTest : public ::testing::Test
{
protected:
    static const Archive::ArraySchema *schema()
    {
        // Static because a pointer to the table is returned and must stay valid after the call.
        static const Archive::ArraySchema table[] = {
            {0, Archive::kNeverStored, "misc", 4},
            {ProjectReplication::arrayId, 0, "project_replication", 100},
            {Archive::kSchemaEnd, 0, QString(), 0},
        };
        return table;
    }

    OrvelloTest::ScopedDatabase m_database{OrvelloTest::projectDatabaseFormat("replications", currentVersion), schema(),
                                           Archive::kChooseDatabaseId, OrvelloTest::ScopedDatabase::Default::Become};
};

TEST_F(ReplicationDatabaseTest, DisplayNames)
{
    // Two unnamed records show both made-up texts: id 0 becomes "Default", id 3 becomes
    // "Replication 3".
    m_database.commit(ProjectReplication::arrayId, ProjectReplication(), 0);
    m_database.commit(ProjectReplication::arrayId, ProjectReplication(), 3);
    m_database.commit(ProjectReplication::arrayId, ProjectReplication(QStringLiteral("Tour"), QUuid()), 4);

    struct Case
    {
        quint32 id;
        QString text;
        bool madeUp;
    };
    const Case cases[] = {{0, "Default", true}, {3, "Replication 3", true}, {4, "Tour", false}};
    for (const Case &c : cases) {
        // Starts as the opposite of the expected answer, so a call that never sets the flag fails
        // the check below.
        bool madeUp = !c.madeUp;
        EXPECT_EQ(getReplicationDisplayName(c.id, &madeUp), c.text);
        EXPECT_EQ(madeUp, c.madeUp) << c.id;
        EXPECT_EQ(getReplicationDisplayName(c.id, nullptr, m_database.id()), c.text);
    }

    for (const quint32 missing : {Archive::noObjectId, quint32(7), quint32(500)}) {
        // For a missing record the text is empty and the flag is not written, so callers must not
        // read it as an answer.
        bool madeUp = true;
        EXPECT_EQ(getReplicationDisplayName(missing, &madeUp), QString()) << missing;
        EXPECT_TRUE(madeUp) << "left untouched";
    }
}

} // namespace
