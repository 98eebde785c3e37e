/*
 * Feeds hand-built change signals to a small subclass of the abstract tracker and observes three
 * separate stages: the check of an object, the issue map, and the published list. A change passed
 * to onArrayChanged schedules a check, and a removal also drops the object's issue at once. The
 * timer, updateNow or rebuild then brings the results into the model and emits issuesChanged. The
 * subclass answers from a table that a test fills before it triggers a check, and the fixture
 * records each emitted signal. Tests whose setup already publishes clear that record before the
 * step they examine.
 */
#include "kiv/issues/abstract_issue_tracker.h"
#include "kiv/issues/issues_model.h"

#include "forvane/media_clip.h"
#include "talvik_core/archive/transponder.h"

#include "orvello_test/wait_until.h"

#include <gtest/gtest.h>

#include <QMetaType>

#include <map>
#include <memory>
#include <vector>

using Forvane::MediaClip;

namespace {

using Archive::ObjectTag;

// Reports for each checked object the problems the test set for it.
class ProblemTable : public AbstractIssueTracker
{
public:
    // The keys double as the list of objects for rebuildAll, so an object missing here is not
    // reported by a full rebuild.
    std::map<ObjectTag, QStringList> problems;
    std::map<ObjectTag, ObjectTag> targets;
    // Filled by checkObject alone. A full rebuild reports directly and leaves it empty, so tests
    // can tell single checks from full ones.
    std::vector<ObjectTag> checked;
    int rebuilds = 0;

    // Public so that a test can change the issue map without a check being scheduled. An object
    // with no problems takes the same path, and setIssue is then expected to keep no entry for it.
    void report(quint32 arrayId, quint32 objectId)
    {
        const ObjectTag tag(0, arrayId, objectId);
        IssueEntry entry;
        entry.problems = problems[tag];
        // Without a target in the table the entry keeps its default one, and the model is expected
        // to give the object's own key as the target role.
        if (targets.count(tag))
            entry.target = targets[tag];
        setIssue(arrayId, objectId, entry);
    }

protected:
    void checkObject(const ObjectTag &tag) override
    {
        checked.push_back(tag);
        report(tag.arrayId, tag.objectId);
    }
    void rebuildAll() override
    {
        ++rebuilds;
        // Each tag is already a key of the map here, so the lookup in report() inserts nothing
        // while the loop runs.
        for (const auto &[tag, texts] : problems)
            report(tag.arrayId, tag.objectId);
    }
    QString objectTitle(const ObjectTag &tag, const IssueEntry &) const override
    {
        return QStringLiteral("Object %1/%2").arg(tag.arrayId).arg(tag.objectId);
    }
};

struct Publication
{
    IdChangeSet added;
    IdChangeSet changed;
    IdChangeSet removed;
};

enum class Change { Added, Modified, Removed };

// The kind of a change is told by which object pointers are set: Added has just the new one,
// Removed just the old one, Modified both. The objects are default clips whatever the array id,
// since the tests depend on ids and presence and not on contents.
Archive::ArrayChangeSignal changeSignal(quint32 arrayId, const std::vector<std::pair<quint32, Change>> &objects)
{
    auto changes = std::make_shared<Archive::ArrayChangeSet>();
    for (const auto &[objectId, kind] : objects) {
        Archive::ArrayObjectChange change;
        change.objectId = objectId;
        if (kind != Change::Removed)
            change.newObject = Archive::ObjectPtr::make<MediaClip>();
        if (kind != Change::Added)
            change.oldObject = Archive::ObjectPtr::make<MediaClip>();
        changes->insert(change);
    }
    return Archive::ArrayChangeSignal(1, arrayId, changes);
}

class AbstractIssueTrackerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QObject::connect(&tracker, &AbstractIssueTracker::issuesChanged, &tracker,
                         [this](const IdChangeSet &added, const IdChangeSet &changed, const IdChangeSet &removed) {
                             publications.push_back({added, changed, removed});
                         });
    }

    void addProblem(quint32 arrayId, quint32 objectId, QStringList texts)
    {
        tracker.problems[ObjectTag(0, arrayId, objectId)] = std::move(texts);
    }

    QVariant data(int row, int role) const
    {
        IssuesModel *model = tracker.model();
        return model->data(model->index(row, 0), role);
    }

    ProblemTable tracker;
    std::vector<Publication> publications;
};

TEST_F(AbstractIssueTrackerTest, ABurstOfChangesIsCheckedOnceAndPublishedOnce)
{
    // Ten edits of object 2 must collapse into one check. Object 3 is checked too but has no
    // problems, so it shows up in checked and not in the published set.
    addProblem(5, 2, {QStringLiteral("Not assigned to a panorama")});
    for (int edit = 0; edit < 10; ++edit)
        tracker.onArrayChanged(changeSignal(5, {{2, Change::Modified}}));
    tracker.onArrayChanged(changeSignal(5, {{3, Change::Added}}));
    EXPECT_TRUE(tracker.isCheckScheduled());
    EXPECT_TRUE(tracker.checked.empty()) << "checks wait for the timer";

    tracker.updateNow();

    EXPECT_FALSE(tracker.isCheckScheduled());
    EXPECT_EQ(tracker.checked, (std::vector<ObjectTag>{{0, 5, 2}, {0, 5, 3}}));
    ASSERT_EQ(publications.size(), 1u);
    EXPECT_TRUE(publications[0].added.contains(5, 2));
    EXPECT_FALSE(publications[0].added.contains(5, 3));
    EXPECT_EQ(tracker.model()->rowCount(), 1);
    EXPECT_EQ(data(0, Qt::DisplayRole).toString(), QStringLiteral("Not assigned to a panorama"));
}

TEST_F(AbstractIssueTrackerTest, TheTimerChecksFromTheEventLoop)
{
    tracker.setCheckInterval(10);
    addProblem(3, 4, {QStringLiteral("Source media not found")});
    tracker.onArrayChanged(changeSignal(3, {{4, Change::Added}}));

    // Nothing calls updateNow here, so the event loop has to run for the timer to fire. If it does
    // not fire before the limit, the count below fails the test.
    OrvelloTest::waitUntil([&] { return !publications.empty(); }, 5000);

    ASSERT_EQ(publications.size(), 1u);
    EXPECT_TRUE(publications[0].added.contains(3, 4));
    EXPECT_FALSE(tracker.isCheckScheduled());
}

TEST_F(AbstractIssueTrackerTest, ARemovedObjectLosesItsIssueAtOnceAndTheListFollowsAtTheCheck)
{
    addProblem(6, 8, {QStringLiteral("A scheduled event has no playlist set.")});
    addProblem(6, 9, {QStringLiteral("A scheduled event has no duration.")});
    tracker.rebuild();
    ASSERT_EQ(tracker.model()->rowCount(), 2);
    publications.clear();

    // From here the issue map and the list differ: the entry goes at once, but its row stays until
    // the next publication. The model has to cope with a row whose entry is gone and give empty
    // texts for it.
    tracker.onArrayChanged(changeSignal(6, {{8, Change::Removed}}));

    EXPECT_EQ(tracker.findIssue(ObjectTag(0, 6, 8)), nullptr);
    EXPECT_TRUE(tracker.checked.empty()) << "a removed object is never checked";
    EXPECT_EQ(tracker.model()->rowCount(), 2) << "the list waits for the publication";
    EXPECT_EQ(data(0, Qt::DisplayRole).toString(), QString());
    EXPECT_EQ(data(0, IssuesModel::TitleRole).toString(), QString());
    EXPECT_TRUE(tracker.isCheckScheduled());

    tracker.updateNow();
    ASSERT_EQ(publications.size(), 1u);
    EXPECT_TRUE(publications[0].removed.contains(6, 8));
    EXPECT_TRUE(publications[0].added.isEmpty());
    EXPECT_EQ(tracker.model()->rowCount(), 1);
    // The rows were 6/8 and 6/9; with the first gone, 6/9 has moved up to row 0.
    EXPECT_EQ(data(0, IssuesModel::KeyRole).value<ObjectTag>(), ObjectTag(0, 6, 9));
}

TEST_F(AbstractIssueTrackerTest, AnObjectAddedAndRemovedBeforeTheCheckIsNotChecked)
{
    // The removal has to cancel the waiting check, or the tracker would check an object that no
    // longer exists. No entry was made or lost, so there is nothing to publish either.
    tracker.onArrayChanged(changeSignal(3, {{1, Change::Added}}));
    tracker.onArrayChanged(changeSignal(3, {{1, Change::Removed}}));
    tracker.updateNow();
    EXPECT_TRUE(tracker.checked.empty());
    EXPECT_TRUE(publications.empty());
}

TEST_F(AbstractIssueTrackerTest, RowsComeInKeyOrderWithTheirRoles)
{
    addProblem(6, 1, {QStringLiteral("first"), QStringLiteral("second")});
    addProblem(5, 2, {QStringLiteral("playlist")});
    addProblem(3, 9, {QStringLiteral("clip 9")});
    addProblem(3, 1, {QStringLiteral("clip 1")});
    tracker.targets[ObjectTag(0, 5, 2)] = ObjectTag(0, 2, 7);
    tracker.rebuild();

    // Rows sort by array id first and object id second, which puts 3/9 before 5/2 although 9 is
    // the larger object id.
    const std::vector<ObjectTag> keys = {{0, 3, 1}, {0, 3, 9}, {0, 5, 2}, {0, 6, 1}};
    ASSERT_EQ(tracker.model()->rowCount(), int(keys.size()));
    for (int row = 0; row < int(keys.size()); ++row) {
        SCOPED_TRACE(row);
        const ObjectTag key = keys[std::size_t(row)];
        EXPECT_EQ(data(row, IssuesModel::KeyRole).value<ObjectTag>(), key);
        EXPECT_EQ(data(row, IssuesModel::TitleRole).toString(),
                  QStringLiteral("Object %1/%2").arg(key.arrayId).arg(key.objectId));
        const ObjectTag target = key == ObjectTag(0, 5, 2) ? ObjectTag(0, 2, 7) : key;
        EXPECT_EQ(data(row, IssuesModel::TargetRole).value<ObjectTag>(), target);
        EXPECT_FALSE(data(row, Qt::DecorationRole).isValid());
    }
    EXPECT_EQ(data(3, Qt::DisplayRole).toString(), QStringLiteral("first\nsecond"));
    // Qt::UserRole is 256, so both roles lie in the range Qt leaves to applications. Inserting a
    // role before them in the enum would break these two lines.
    EXPECT_EQ(IssuesModel::KeyRole, 257);
    EXPECT_EQ(IssuesModel::TargetRole, 259);
    // Four rows end at row 3, so index() gives an invalid index for row 4, and data() must answer
    // it with an invalid QVariant.
    EXPECT_FALSE(data(4, Qt::DisplayRole).isValid());
    EXPECT_FALSE(tracker.model()->data(QModelIndex(), Qt::DisplayRole).isValid());
    EXPECT_EQ(tracker.model()->rowCount(tracker.model()->index(0, 0)), 0);

    ASSERT_EQ(publications.size(), 1u);
    EXPECT_TRUE(publications[0].added.contains(3, 9));
    // The set of an array spans the ids from 0 to its highest one: with 1 and 9 added the size is
    // 10, not 2.
    EXPECT_EQ(publications[0].added.arrays().at(3).size(), 10u);
}

TEST_F(AbstractIssueTrackerTest, PublicationsReportOnlyRealChangesOfTheIssueMap)
{
    tracker.report(3, 5); // no problems, no entry: nothing at all
    tracker.rebuild();
    EXPECT_TRUE(publications.empty());

    addProblem(3, 5, {QStringLiteral("Source media not found")});
    tracker.rebuild();
    tracker.rebuild(); // the same problems again still count as a change
    ASSERT_EQ(publications.size(), 2u);
    EXPECT_TRUE(publications[1].changed.contains(3, 5));
    EXPECT_TRUE(publications[1].added.isEmpty());
}

TEST_F(AbstractIssueTrackerTest, UpdateNowWithoutAScheduledCheckPublishesNothing)
{
    addProblem(5, 1, {QStringLiteral("Not assigned to a panorama")});
    // Writes to the issue map directly, so no check is scheduled. updateNow then does nothing: the
    // issue exists, but neither the list nor the listeners know of it.
    tracker.report(5, 1);
    tracker.updateNow();
    EXPECT_TRUE(publications.empty());
    EXPECT_EQ(tracker.model()->rowCount(), 0);
    EXPECT_TRUE(tracker.hasIssues());
}

TEST_F(AbstractIssueTrackerTest, ClearEmptiesTheListAndKeepsTheChangesForTheNextPublication)
{
    addProblem(5, 1, {QStringLiteral("Not assigned to a panorama")});
    tracker.rebuild();
    // Leaves a check of 5/4 waiting, so that clear() has a pending check to drop as well as an
    // issue.
    tracker.onArrayChanged(changeSignal(5, {{4, Change::Added}}));
    publications.clear();

    tracker.clear();
    EXPECT_FALSE(tracker.hasIssues());
    EXPECT_FALSE(tracker.isCheckScheduled());
    EXPECT_EQ(tracker.model()->rowCount(), 0);
    EXPECT_TRUE(publications.empty());
    tracker.updateNow();
    EXPECT_TRUE(tracker.checked.empty()) << "pending checks are dropped";

    tracker.problems.clear();
    addProblem(5, 2, {QStringLiteral("Not assigned to a panorama")});
    tracker.rebuild();
    ASSERT_EQ(publications.size(), 1u);
    EXPECT_TRUE(publications[0].added.contains(5, 2));
    EXPECT_EQ(tracker.model()->rowCount(), 1);
}

TEST_F(AbstractIssueTrackerTest, ObjectTagsTravelInVariantsUnderTheirName)
{
    const QMetaType type = QMetaType::fromName("Archive::ObjectTag");
    ASSERT_TRUE(type.isValid());
    EXPECT_EQ(type, QMetaType::fromType<ObjectTag>());
    const QVariant a = QVariant::fromValue(ObjectTag(0, 3, 1));
    EXPECT_EQ(a, QVariant::fromValue(ObjectTag(0, 3, 1)));
    EXPECT_NE(a, QVariant::fromValue(ObjectTag(0, 3, 2)));
    // The array id decides before the object id, so even a huge object id in array 3 sorts before
    // object 0 of array 5.
    EXPECT_LT(ObjectTag(0, 3, 0xFFFFFFF0u), ObjectTag(0, 5, 0));
}

} // namespace
