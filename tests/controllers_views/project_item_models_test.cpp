/*
 * Tests the timeline, trigger and project item models against real Archive databases. A
 * Kiv::Project committed to the location comes back from the base fixture as an array change,
 * which the listener set up here passes to the three models. Timeline and trigger rows also need
 * the imported database with the revision's UUID. Tests either activate a model over existing
 * revisions or let changes reach an active one, then compare display texts or signalled row
 * ranges.
 */
#include "controllers_views/project_item_models.h"

#include "project_location.h"

#include "forvane/timeline/timeline.h"
#include "forvane/triggers/trigger.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class ProjectItemModelsTest : public ProjectsTest::ProjectLocation
{
protected:
    // The listener stays registered in the base, which outlives the models declared here, so no
    // project change may be committed once these members are destroyed.
    ProjectItemModelsTest()
    {
        listen([this](const Archive::ArrayChange<Kiv::Project> &change) {
            timelines.onProjectArrayChanged(change);
            triggers.onProjectArrayChanged(change);
            projects.onProjectArrayChanged(change);
        });
    }

    // An empty name is stored as it is, which leaves the model to make one from the number.
    // Timelines ignore the listed flag.
    struct Named
    {
        qint32 number;
        QString name;
        bool listed = true;
    };

    // A loaded revision holding the timelines and triggers, in array order.
    quint32 addImported(const QString &name, const std::vector<Named> &timelineRecords,
                        const std::vector<Named> &triggerRecords = {})
    {
        // A fresh UUID gives each call a database of its own, even when two imports share a name.
        const QUuid uuid = QUuid::createUuid();
        const quint32 database = importedDatabase(uuid);
        for (const Named &record : timelineRecords) {
            Forvane::Timeline timeline;
            timeline.setNumber(record.number);
            timeline.setName(record.name);
            OrvelloTest::commitRecord(Forvane::Timeline::arrayId, timeline, Archive::noObjectId, database);
        }
        for (const Named &record : triggerRecords) {
            Forvane::Trigger trigger;
            trigger.setNumber(record.number);
            trigger.setName(record.name);
            trigger.setListed(record.listed);
            OrvelloTest::commitRecord(Forvane::Trigger::arrayId, trigger, Archive::noObjectId, database);
        }
        m_uuids[name] = uuid;
        // Committed last, so that an active model hearing of the revision finds the records
        // already in place.
        return addRevision(revision(uuid, name));
    }

    // Edits the revision under its existing id and raises its number from 1 to 2. The UUID stays,
    // so the same imported records are listed again. at() throws for a name that was not imported.
    void replace(quint32 projectId, const QString &name)
    {
        replaceRevision(projectId, revision(m_uuids.at(name), name, 2));
    }

    static QStringList texts(const QAbstractItemModel &model)
    {
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row)
            rows.append(model.index(row, 0).data().toString());
        return rows;
    }

    TimelineModel timelines;
    TriggerModel triggers;
    ProjectModel projects;
    ProgressHandler progress;

private:
    std::map<QString, QUuid> m_uuids;
};

TEST_F(ProjectItemModelsTest, UnnamedRecordsGetNumberedNamesAndUnlistedTriggersNoRow)
{
    // Trigger 8 lies between two listed ones, so skipping it must leave no gap: Go becomes row 1.
    addImported("Show", {{3, QString()}, {4, "Intro"}}, {{7, QString()}, {8, "Hidden", false}, {9, "Go"}});
    timelines.activateProject(progress);
    triggers.activateProject(progress);
    EXPECT_EQ(texts(timelines), (QStringList{"Timeline 3", "Intro"}));
    EXPECT_EQ(texts(triggers), (QStringList{"Trigger 7", "Go"}));
    EXPECT_EQ(timelines.getItemName(1), QStringLiteral("Intro"));
}

TEST_F(ProjectItemModelsTest, RowsOfARevisionStayTogetherAndAReplacedOneMovesToTheEnd)
{
    const quint32 first = addImported("A", {{1, "a1"}, {2, "a2"}}, {{1, "ta", false}});
    addImported("B", {{1, "b1"}});
    timelines.activateProject(progress);
    triggers.activateProject(progress);
    ASSERT_EQ(texts(timelines), (QStringList{"a1", "a2", "b1"}));
    EXPECT_EQ(timelines.entryAt(0).projectId, first);

    QSignalSpy removed(&timelines, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&timelines, &QAbstractItemModel::rowsInserted);
    QSignalSpy triggersInserted(&triggers, &QAbstractItemModel::rowsInserted);
    replace(first, "A");
    EXPECT_EQ(texts(timelines), (QStringList{"b1", "a1", "a2"}));
    // Arguments 1 and 2 of the row signals are the first and last row. Rows 0 to 1 (a1, a2) leave,
    // b1 moves up to row 0, and the two come back as rows 1 to 2.
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 0);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 1);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 1);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 2);
    // The unlisted trigger stays unlisted after the replacement.
    EXPECT_EQ(triggers.rowCount(), 0);
    EXPECT_EQ(triggersInserted.count(), 0);
}

TEST_F(ProjectItemModelsTest, RemovedRevisionsInSeveralRunsLeaveRunByRunWhereEachIs)
{
    const quint32 a = addImported("A", {{1, "a1"}, {2, "a2"}});
    addImported("B", {{1, "b1"}});
    const quint32 c = addImported("C", {{1, "c1"}, {2, "c2"}});
    addImported("D", {{1, "d1"}});
    timelines.activateProject(progress);
    QSignalSpy removed(&timelines, &QAbstractItemModel::rowsRemoved);
    {
        // Both removals share one transaction, so the model gets them in one change;
        // removeRevision would commit each separately.
        Archive::EditTransaction transaction;
        for (quint32 id : {a, c})
            Archive::removeObject(Kiv::Project::arrayId, Archive::getCurrentObject(Kiv::Project::arrayId, id));
        transaction.commit();
    }
    EXPECT_EQ(texts(timelines), (QStringList{"b1", "d1"}));
    // The rows start as a1, a2, b1, c1, c2, d1. Removing rows 0 to 1 moves c1 and c2 from rows 3
    // and 4 to 1 and 2, so the second signal must carry the shifted range.
    ASSERT_EQ(removed.count(), 2);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 0);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 1);
    EXPECT_EQ(removed.at(1).at(1).toInt(), 1);
    EXPECT_EQ(removed.at(1).at(2).toInt(), 2);
}

TEST_F(ProjectItemModelsTest, DataAnswersOnlyTheDisplayRoleOfRowsThatExist)
{
    addImported("A", {{1, "a1"}});
    timelines.activateProject(progress);
    EXPECT_EQ(timelines.data(timelines.index(0), Qt::DisplayRole).toString(), QStringLiteral("a1"));
    for (int role : {int(Qt::EditRole), int(Qt::ToolTipRole), int(Qt::UserRole + 1)})
        EXPECT_FALSE(timelines.data(timelines.index(0), role).isValid()) << role;
    EXPECT_FALSE(timelines.data(timelines.index(1), Qt::DisplayRole).isValid());
    EXPECT_FALSE(timelines.data(QModelIndex(), Qt::DisplayRole).isValid());
}

TEST_F(ProjectItemModelsTest, ARevisionWithoutListedRecordsOrNotLoadedInsertsNothing)
{
    timelines.activateProject(progress);
    // Watching the signal sent before an insertion also catches one announced for an empty range.
    QSignalSpy aboutToInsert(&timelines, &QAbstractItemModel::rowsAboutToBeInserted);
    addImported("Empty", {});
    // No database is registered for this UUID, so the source answers -1, whereas the revision
    // above has a database without records.
    addRevision(revision(QUuid::createUuid(), "Not loaded"));
    EXPECT_EQ(timelines.rowCount(), 0);
    EXPECT_EQ(aboutToInsert.count(), 0);
}

TEST_F(ProjectItemModelsTest, DeactivationEmptiesTheModels)
{
    addImported("A", {{1, "a1"}}, {{2, "t"}});
    timelines.activateProject(progress);
    triggers.activateProject(progress);
    projects.activateProject();
    timelines.deactivateProject();
    triggers.deactivateProject();
    projects.deactivateProject();
    EXPECT_EQ(timelines.rowCount(), 0);
    EXPECT_EQ(triggers.rowCount(), 0);
    EXPECT_EQ(projects.rowCount(), 0);
}

TEST_F(ProjectItemModelsTest, ProjectModelFollowsTheRevisionsByName)
{
    const quint32 a = addImported("A", {});
    projects.activateProject();
    ASSERT_EQ(texts(projects), (QStringList{"A"}));
    EXPECT_EQ(projects.index(0).data(ArchiveObjectModel::ObjectIdRole).toUInt(), a);
    const quint32 b = addImported("B", {});
    EXPECT_EQ(texts(projects), (QStringList{"A", "B"}));
    // The project row is renamed in place, unlike timeline rows, which move to the end. The new
    // UUID has no database, which the project model does not need.
    replaceRevision(a, revision(QUuid::createUuid(), "A2"));
    EXPECT_EQ(texts(projects), (QStringList{"A2", "B"}));
    removeRevision(b);
    EXPECT_EQ(texts(projects), (QStringList{"A2"}));

    QSignalSpy changed(&projects, &QAbstractItemModel::dataChanged);
    projects.refreshNames();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(), QList<int>{Qt::DisplayRole});
    EXPECT_EQ(texts(projects), (QStringList{"A2"}));
}

TEST_F(ProjectItemModelsTest, RefreshingNamesOfAnEmptyProjectModelChangesNothing)
{
    QSignalSpy changed(&projects, &QAbstractItemModel::dataChanged);
    // With no rows there is no valid first or last index for dataChanged to name.
    projects.refreshNames();
    EXPECT_EQ(changed.count(), 0);
}

} // namespace
