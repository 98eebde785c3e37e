/*
 * Checks the list model that shows archive objects as rows, fed either by hand through
 * appendObjects() or by change sets from a transponder on the notes array. A commit reaches the
 * transponder's callback, which passes the change set to applyArrayChange() together with a
 * function that names an object by its ID. The tests compare the resulting rows and the recorded
 * row signals, whose order and numbers matter to views and proxies. The last tests cover lookup
 * through a sort proxy, the data roles and the event that carries object IDs.
 */
#include "database_test_support.h"
#include "model_test_support.h"

#include "talvik_core/archive/archive_object_model.h"
#include "talvik_core/archive/transponder.h"

#include <QSignalSpy>
#include <QStandardItemModel>

#include <string>
#include <vector>

using namespace DatabaseTest;
using Archive::ObjectPtr;

namespace {

// Looks the object up by ID at the moment of the call, so a row named during a change set shows
// the newly committed value.
QString noteName(uint32_t id)
{
    return QString("Note %1").arg(valueOf(Archive::getObject(kNotes, id)));
}

QStringList names(const QAbstractItemModel &model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result.append(model.index(row, 0).data().toString());
    return result;
}

// Records the order of the structural notifications of a model.
void watch(QAbstractItemModel &model, std::vector<std::string> &events)
{
    // Row numbers are recorded as they are when the signal comes, so a second removal counts in
    // the list that the first one has already shortened.
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&events](const QModelIndex &, int first, int last) {
        events.push_back("removed " + std::to_string(first) + "-" + std::to_string(last));
    });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&events](const QModelIndex &, int first, int last) {
        events.push_back("inserted " + std::to_string(first) + "-" + std::to_string(last));
    });
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&events](const QModelIndex &topLeft, const QModelIndex &) {
                         events.push_back("changed " + std::to_string(topLeft.row()));
                     });
}

class ArchiveObjectModelTest : public ::testing::Test
{
protected:
    // The model follows the notes array the way the views' models do: the
    // array's change sets go to applyArrayChange.
    void follow(ArchiveObjectModel::ChangeFilter filter = {})
    {
        listener = std::make_unique<Archive::ArrayTransponder>(kNotes);
        // The filter is copied into the callback, which outlives this call.
        listener->setCallback([this, filter](const Archive::ArrayChangeSignal &change) {
            model.applyArrayChange(change, noteName, filter);
        });
    }

    ScopedDatabase database;
    // Declared before the listener and so destroyed after it, because the listener's callback uses
    // the model.
    ArchiveObjectModel model;
    std::unique_ptr<Archive::ArrayTransponder> listener;
    std::vector<std::string> events;
};

TEST_F(ArchiveObjectModelTest, FollowsAddsChangesAndRemovalsOfTheArray)
{
    ModelTest::CheckedModel checked(&model);
    follow();
    watch(model, events);

    std::vector<uint32_t> ids;
    {
        // One transaction gives one change set, which is why five additions show up as the single
        // event "inserted 0-4".
        Archive::EditTransaction transaction;
        for (int value : {10, 20, 30, 40, 50}) {
            uint32_t id = Archive::noObjectId;
            Archive::addObject(kNotes, id, ObjectPtr::make<Note>(value));
            ids.push_back(id);
        }
        transaction.commit();
    }
    EXPECT_EQ(names(model), (QStringList{"Note 10", "Note 20", "Note 30", "Note 40", "Note 50"}));
    EXPECT_EQ(model.index(2, 0).data(ArchiveObjectModel::ObjectIdRole).toUInt(), ids[2]);
    EXPECT_EQ(valueOf(model.rowAt(2)->object), 30);

    setValueCommitted(kNotes, ids[3], 41);
    EXPECT_EQ(names(model)[3], "Note 41");
    EXPECT_EQ(valueOf(model.rowAt(3)->object), 41);

    // Removing 1, 2 and 4 and adding one: two runs of removals, then the append.
    {
        Archive::EditTransaction transaction;
        for (int i : {1, 2, 4})
            Archive::removeObject(kNotes, Archive::getObject(kNotes, ids[i]));
        uint32_t id = Archive::noObjectId;
        Archive::addObject(kNotes, id, ObjectPtr::make<Note>(60));
        transaction.commit();
    }
    EXPECT_EQ(names(model), (QStringList{"Note 10", "Note 41", "Note 60"}));
    EXPECT_EQ(model.rowForObjectId(ids[3]), 1);
    EXPECT_EQ(model.rowForObjectId(ids[1]), -1);
    // Rows 1 and 2 go as one run. The old row 4 has then moved up to 2, so its removal is "2-2",
    // and the new note is appended at the row this frees.
    EXPECT_EQ(events,
              (std::vector<std::string>{"inserted 0-4", "changed 3", "removed 1-2", "removed 2-2", "inserted 2-2"}));
}

TEST_F(ArchiveObjectModelTest, RemovalsComeBeforeAdditionsInOneChangeSet)
{
    ModelTest::CheckedModel checked(&model);
    // An entry holds the ID, the new object and the old one. Without a new object it is a removal,
    // without an old one an addition, so here 3 goes and 7 comes.
    Archive::ArrayChangeSet changes{
        {3, ObjectPtr(), ObjectPtr::make<Note>(3)},
        {7, ObjectPtr::make<Note>(7), ObjectPtr()},
    };
    model.appendObjects({{3, "three", ObjectPtr::make<Note>(3)}});
    watch(model, events);
    // The change is built by hand and the names come from the ID alone, so no lookup in the
    // database is needed.
    model.applyArrayChange({1, kNotes, std::make_shared<Archive::ArrayChangeSet>(changes)},
                           [](uint32_t id) { return QString("id %1").arg(id); });
    EXPECT_EQ(events, (std::vector<std::string>{"removed 0-0", "inserted 0-0"}));
    EXPECT_EQ(names(model), QStringList{"id 7"});
}

TEST_F(ArchiveObjectModelTest, ModificationsRefreshOnlyRowsThatExistAndTheFilterSilencesThem)
{
    ModelTest::CheckedModel checked(&model);
    const uint32_t listed = addCommitted(kNotes, 1);
    const uint32_t unlisted = addCommitted(kNotes, 2);
    model.appendObjects({{listed, "Note 1", Archive::getObject(kNotes, listed)}});
    // Notes count as changed when their tens differ: 1 to 5 gives 0 and 0 and stays silent, 5 to
    // 15 gives 0 and 1 and is announced.
    follow([](const ObjectPtr &oldObject, const ObjectPtr &newObject) {
        return valueOf(oldObject) / 10 != valueOf(newObject) / 10;
    });
    watch(model, events);

    setValueCommitted(kNotes, unlisted, 3);
    // A change to an object without a row must not add one.
    EXPECT_EQ(model.rowCount(), 1);

    setValueCommitted(kNotes, listed, 5); // filtered out: same tens
    // The filter holds back the signal and not the update: the row already has the new name and
    // object.
    EXPECT_EQ(names(model), QStringList{"Note 5"});
    EXPECT_EQ(valueOf(model.rowAt(0)->object), 5);
    EXPECT_TRUE(events.empty());

    setValueCommitted(kNotes, listed, 15);
    EXPECT_EQ(events, std::vector<std::string>{"changed 0"});
}

TEST_F(ArchiveObjectModelTest, TypedChangeSetsApplyTheSameWay)
{
    ModelTest::CheckedModel checked(&model);
    const uint32_t kept = addCommitted(kNotes, 1);
    const uint32_t dropped = addCommitted(kNotes, 2);
    model.appendObjects(
        {{kept, "Note 1", Archive::getObject(kNotes, kept)}, {dropped, "Note 2", Archive::getObject(kNotes, dropped)}});
    Archive::ArrayTransponder typed(kNotes);
    typed.setCallback([this](const Archive::ArrayChangeSignal &change) {
        // Converting to a typed change narrows the set to notes before the model sees it, so the
        // model itself needs no check of the type.
        model.applyArrayChange(Archive::ArrayChange<Note>(change), noteName);
    });

    // An edit, a removal and two additions share one transaction, so the model has to sort them
    // out of a single change set.
    Archive::EditTransaction transaction;
    Archive::editObject(kNotes, kept).as<Note>()->value = 11;
    Archive::removeObject(kNotes, Archive::getObject(kNotes, dropped));
    uint32_t tag = Archive::noObjectId;
    Archive::addObject(kNotes, tag, ObjectPtr::make<Tag>(5)); // not a Note: left out
    uint32_t added = Archive::noObjectId;
    Archive::addObject(kNotes, added, ObjectPtr::make<Note>(3));
    transaction.commit();

    EXPECT_EQ(names(model), (QStringList{"Note 11", "Note 3"}));
}

TEST_F(ArchiveObjectModelTest, AppendingAnnouncesOnlyNewIds)
{
    ModelTest::CheckedModel checked(&model);
    model.appendObjects({{1, "a", {}}, {2, "b", {}}});
    watch(model, events);
    // ID 2 already has a row and ID 3 comes twice, so just 3 and 4 are new: rows 2 to 3. The first
    // name given for an ID stays.
    model.appendObjects({{2, "b again", {}}, {3, "c", {}}, {3, "c again", {}}, {4, "d", {}}});
    model.appendObjects({});
    EXPECT_EQ(events, std::vector<std::string>{"inserted 2-3"});
    EXPECT_EQ(names(model), (QStringList{"a", "b", "c", "d"}));
}

TEST_F(ArchiveObjectModelTest, RemovingRowsPastTheEndRemovesOnlyTheRowsThatExist)
{
    ModelTest::CheckedModel checked(&model);
    model.appendObjects({{1, "a", {}}, {2, "b", {}}, {3, "c", {}}});
    // Ten bits for a model of three rows: row 2 exists and goes, while the bits for rows 3 and 9
    // must be ignored.
    BitSet rows(10);
    rows.set(2);
    rows.set(3);
    rows.set(9);
    model.removeRows(rows);
    EXPECT_EQ(names(model), (QStringList{"a", "b"}));
    model.removeRows(BitSet());
    EXPECT_EQ(model.rowCount(), 2);
}

TEST_F(ArchiveObjectModelTest, RowsAndIndexesByObjectIdThroughProxies)
{
    model.appendObjects(
        {{5, "item 10", {}}, {9, "item 2", {}}, {Archive::noObjectId, "(none)", {}}, {4, "Item 1", {}}});
    ArchiveObjectSortFilterModel sorted;
    ModelTest::CheckedModel checked(&sorted);
    sorted.setSourceModel(&model);
    sorted.sort(0);

    // Numbers within names are compared by value, so "item 2" comes before "item 10"; a comparison
    // by characters would swap them.
    EXPECT_EQ(names(sorted), (QStringList{"(none)", "Item 1", "item 2", "item 10"}));
    EXPECT_EQ(model.rowForObjectId(77), -1);
    EXPECT_FALSE(ArchiveObjectModel::indexForObjectId(&model, 77).isValid());
    EXPECT_FALSE(ArchiveObjectModel::indexForObjectId(&sorted, 77).isValid());
    EXPECT_EQ(ArchiveObjectModel::indexForObjectId(&model, 9).row(), 1);
    // ID 9 is in row 1 of the source but row 2 of the sorted view, and the index has to belong to
    // the model that was asked.
    const QModelIndex viaProxy = ArchiveObjectModel::indexForObjectId(&sorted, 9);
    EXPECT_EQ(viaProxy.model(), &sorted);
    EXPECT_EQ(viaProxy.row(), 2);
    EXPECT_EQ(ArchiveObjectModel::proxyRowForObjectId(&sorted, 5), 3);
    EXPECT_EQ(ArchiveObjectModel::proxyRowForObjectId(&sorted, 77), -1);

    // A model that is no ArchiveObjectModel, even beneath a proxy, gives an invalid index or -1
    // instead of a failure.
    QStandardItemModel other;
    QSortFilterProxyModel overOther;
    overOther.setSourceModel(&other);
    EXPECT_FALSE(ArchiveObjectModel::indexForObjectId(&other, 9).isValid());
    EXPECT_EQ(ArchiveObjectModel::proxyRowForObjectId(&overOther, 9), -1);
}

TEST_F(ArchiveObjectModelTest, DataRolesAndHeader)
{
    model.appendObjects({{12, "Twelve", {}}});
    const QModelIndex index = model.index(0, 0);
    EXPECT_EQ(index.data(ArchiveObjectModel::ObjectIdRole).userType(), QMetaType::UInt);
    // Reads the role by its number as well, so a change of the enum value shows up here even
    // though code using its name would still compile.
    EXPECT_EQ(index.data(257).toUInt(), 12u);
    EXPECT_EQ(index.data(Qt::DisplayRole).toString(), "Twelve");
    EXPECT_FALSE(index.data(Qt::ToolTipRole).isValid());
    // Row 1 does not exist, so the index is invalid, and data() has to answer it with an empty
    // value.
    EXPECT_FALSE(model.data(model.index(1, 0)).isValid());
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_EQ(model.roleNames().value(257), "objectId");
    EXPECT_EQ(model.roleNames().value(Qt::DisplayRole), "display");
}

TEST(ArchiveObjectEventTest, SingleObjectId)
{
    const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    ArchiveObjectEvent event(type, 5, 12);
    EXPECT_EQ(event.type(), type);
    EXPECT_EQ(event.arrayId, 5u);
    EXPECT_FALSE(event.payload.isValid());
    EXPECT_EQ(event.singleObjectId(), 12u);
    // With a second ID in the set there is no single one to name, so the answer changes from 12 to
    // noObjectId.
    BitVector::set(event.objectIds, 40, true);
    EXPECT_EQ(event.singleObjectId(), Archive::noObjectId);

    // Passing noObjectId leaves the set empty; it is not entered as if it were an ID.
    ArchiveObjectEvent none(type, 5, Archive::noObjectId);
    EXPECT_EQ(none.objectIds.count(), 0u);
    EXPECT_EQ(none.singleObjectId(), Archive::noObjectId);
}

} // namespace
