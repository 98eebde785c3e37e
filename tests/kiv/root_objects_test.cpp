/*
 * Checks that Kiv::ensureRootObjects gives a location database its fixed records, and that these
 * survive a save and a reload. The calls run inside an Archive::EditTransaction, and the results
 * are read back by array and object number after the commit. The cases are an empty database, one
 * with a mix of present, wrong-class and removed records, and one written to a file and opened
 * again. The rootObjects table says which class belongs in which slot, while fillSingletons puts
 * distinctive values into the records before their stored bytes are compared.
 */
#include "location_record_support.h"

#include "forvane/object_folder.h"
#include "kiv/media_clip_use_counts.h"
#include "kiv/media_resource.h"
#include "kiv/override_properties.h"
#include "kiv/password_store.h"
#include "kiv/playlist_directory.h"
#include "kiv/resource_manager.h"
#include "kiv/root_objects.h"
#include "kiv/usage_records.h"
#include "kiv/user.h"
#include "kiv/view_states.h"
#include "talvik_core/archive/archive_api_file.h"

#include <orvello_test/temp_dir.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <typeinfo>

using Forvane::HardwareType;
using Forvane::NodeKey;
using Forvane::ObjectFolder;

namespace {

using namespace KivTest;

// One expected slot. The type is held by reference because std::type_info cannot be copied; the
// object behind typeid lives until the program ends, so the reference stays valid.
struct RootObject
{
    quint32 arrayId;
    quint32 objectId;
    const std::type_info &type;
};

// The ids are written as plain numbers rather than taken from the classes, so a changed arrayId or
// objectId constant makes a lookup here fail instead of moving along unnoticed.
const RootObject rootObjects[] = {
    {0, 1, typeid(Kiv::PasswordStore)},     {0, 2, typeid(Kiv::OverrideProperties)},
    {0, 3, typeid(Kiv::PlaylistDirectory)}, {10, 0, typeid(Kiv::ResourceManager)},
    {10, 1, typeid(Kiv::MediaClipUsage)},   {10, 2, typeid(Kiv::ObjectFolderUsage)},
    {10, 3, typeid(Kiv::PanoramaUsage)},    {10, 4, typeid(Kiv::PlaylistUsage)},
    {10, 5, typeid(Kiv::ProjectUsage)},     {10, 6, typeid(Kiv::MediaResourceUsage)},
    {10, 7, typeid(Kiv::UserUsage)},        {7, 0, typeid(Kiv::PanoramaViewState)},
    {7, 1, typeid(Kiv::ProjectViewState)},  {7, 2, typeid(Kiv::ScheduleViewState)},
    {4, 0, typeid(ObjectFolder)},
};

// Wraps the call in a transaction of its own and commits it, so the reads that follow in the tests
// see the finished records.
void ensureCommitted(quint32 databaseId)
{
    Archive::EditTransaction transaction(databaseId);
    Kiv::ensureRootObjects(databaseId);
    transaction.commit();
}

TEST(RootObjectsTest, MakesEveryMissingSingletonWithItsDefaults)
{
    ScopedLocationDatabase location;
    ensureCommitted(location.id());
    for (const RootObject &root : rootObjects) {
        SCOPED_TRACE(root.type.name());
        const Archive::ObjectPtr object = Archive::getObject(root.arrayId, root.objectId, location.id());
        // An assertion rather than an expectation, because the next line dereferences the object.
        ASSERT_TRUE(object.isObject());
        // The typeid of the dereferenced object is compared for equality, so a class derived from
        // the expected one would not pass.
        EXPECT_TRUE(typeid(*object.object()) == root.type);
    }
    const auto properties = Archive::getObject(0, 2, location.id()).as<Kiv::OverrideProperties>();
    EXPECT_TRUE(*properties == Kiv::OverrideProperties());
    EXPECT_EQ(properties->getRowCount(), 3);
    EXPECT_EQ(properties->getBackgroundColour(), 0xFFFFFFFFu);
    EXPECT_TRUE(Archive::getObject(0, 3, location.id()).as<Kiv::PlaylistDirectory>()->isEmpty());
    EXPECT_FALSE(Archive::getObject(7, 2, location.id()).as<Kiv::ScheduleViewState>()->getPreviewLocation().isSet());
    // The root folder is the top of the tree, so it must name no parent.
    EXPECT_EQ(Archive::getObject(4, 0, location.id()).as<ObjectFolder>()->parentId, Archive::noObjectId);
}

TEST(RootObjectsTest, LeavesPresentRecordsAndReplacesStrangers)
{
    ScopedLocationDatabase location;
    Kiv::PasswordStore store;
    // Credentials make this store differ from a default one. If the call replaced it, the
    // comparison at the end would fail. The variant alternative is picked by index, here the
    // first, which holds a Forvane::HardwareType.
    store.setCredentials(NodeKey(NodeKey::TypeVariant(std::in_place_index<0>, HardwareType(1)), "5"), "admin", "pw");
    location.commit(Kiv::PasswordStore::arrayId, store, Kiv::PasswordStore::objectId);
    // A record of another class where the projects view state belongs.
    location.commit(Kiv::ProjectViewState::arrayId, Kiv::ScheduleViewState(), Kiv::ProjectViewState::objectId);
    // A slot left empty by a removal.
    location.commit(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState(), Kiv::PanoramaViewState::objectId);
    {
        Archive::EditTransaction transaction(location.id());
        Archive::removeObject(Kiv::PanoramaViewState::arrayId, Archive::getObject(7, 0, location.id()), location.id());
        transaction.commit();
    }
    // Read after the setup commits and before the call under test. An unchanged sequence shows
    // that the record was not written again, which comparing the contents alone could not tell.
    const quint32 storeSequence = Archive::getObject(0, 1, location.id()).getSequence();

    // Inside the open's transaction, twice: the second call finds the
    // first one's records in the thread's view.
    {
        Archive::EditTransaction transaction(location.id());
        Kiv::ensureRootObjects(location.id());
        Kiv::ensureRootObjects(location.id());
        transaction.commit();
    }
    const Archive::ObjectPtr kept = Archive::getObject(0, 1, location.id());
    EXPECT_EQ(kept.getSequence(), storeSequence);
    EXPECT_TRUE(*kept.as<Kiv::PasswordStore>() == store);
    // This slot held a ScheduleViewState before the call, so finding a ProjectViewState shows the
    // stranger was replaced. The next check does the same for the slot that was emptied.
    EXPECT_NE(Archive::getObject(7, 1, location.id()).as<Kiv::ProjectViewState>(), nullptr);
    EXPECT_NE(Archive::getObject(7, 0, location.id()).as<Kiv::PanoramaViewState>(), nullptr);
}

// The stored arrays of the records built here.
ArrayImages singletonImagesOf(quint32 databaseId)
{
    // Array 11 holds the users. Array 10 is left out because its records do not reach the file, so
    // images with it would differ between the saved and the freshly loaded database.
    return arrayImagesOf(databaseId, {0, 4, 7, 11});
}

// Changes the singletons away from their defaults and adds one user. The records must be made and
// committed first, since the second transaction edits them in place and creates none of them.
void fillSingletons(quint32 databaseId)
{
    ensureCommitted(databaseId);
    Archive::EditTransaction transaction(databaseId);
    // Returns the pointer by value, so it is a temporary in each call below. The raw pointers kept
    // in order and panoramas outlive that temporary and depend on the object being owned elsewhere
    // until their last use.
    const auto edit = [&](quint32 arrayId, quint32 objectId) {
        return Archive::editObject(arrayId, objectId, databaseId);
    };
    edit(0, 1).as<Kiv::PasswordStore>()->setCredentials(
        NodeKey(NodeKey::TypeVariant(std::in_place_index<1>, Forvane::ThirdPartyDevices::HardwareType(2)), "PX"), "op",
        "secret");
    auto *order = edit(0, 3).as<Kiv::PlaylistDirectory>();
    order->insert(4, 1.0);
    order->insert(0, 2.5);
    auto *panoramas = edit(7, 0).as<Kiv::PanoramaViewState>();
    // The tab is inserted before it is made current, so id 3 already exists when setCurrentTabId
    // names it.
    panoramas->insertTab(0, 3);
    panoramas->setCurrentTabId(3);
    panoramas->setItemCentre(3, QPointF(5, 6));
    edit(7, 1).as<Kiv::ProjectViewState>()->setColumnWidth(2, 150);
    LocationData site;
    site.latitude = {0, 40, 42, 46};
    site.longitude = {1, 74, 0, 21};
    site.gmtOffset = -300;
    edit(7, 2).as<Kiv::ScheduleViewState>()->setPreviewLocation(site);
    edit(4, 0).as<ObjectFolder>()->setName(QStringLiteral("Media"));
    Kiv::User user;
    user.setName(QStringLiteral("Admin"));
    user.setNumber(1);
    user.setPassword(QStringLiteral("pw"));
    quint32 userId = 0;
    // The archive gets a clone because user is a local variable that ends with this function.
    Archive::addObject(Kiv::User::arrayId, userId, Archive::ObjectPtr(user.clone()), databaseId);
    transaction.commit();
}

TEST(RootObjectsTest, SingletonsAndUsersSurviveSaveAndReloadByteForByte)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath(QString::fromLatin1(Archive::kLocationDatabaseName));
    ArrayImages saved;
    {
        // The inner scope ends this database before the second one opens, so the later comparison
        // reads what the file holds. The flag to loadLocation is false for the new path and true
        // for the reload.
        ScopedLocationDatabase location;
        loadLocation(path, false, location.id());
        fillSingletons(location.id());
        Archive::saveDatabase(location.id());
        saved = singletonImagesOf(location.id());
    }
    // Three singletons in array 0, three view states in array 7 and one user in array 11. Without
    // these counts, two equally empty sets of images would compare as equal further down.
    ASSERT_EQ(saved[0].size(), 3u);
    ASSERT_EQ(saved[7].size(), 3u);
    ASSERT_EQ(saved[11].size(), 1u);

    ScopedLocationDatabase reloaded;
    loadLocation(path, true, reloaded.id());
    EXPECT_EQ(singletonImagesOf(reloaded.id()), saved);
    // The derived array is never saved; opening makes its records again.
    EXPECT_FALSE(Archive::getObject(10, 0, reloaded.id()).isObject());
    ensureCommitted(reloaded.id());
    EXPECT_NE(Archive::getObject(10, 0, reloaded.id()).as<Kiv::ResourceManager>(), nullptr);
    // Making the derived records again must leave the stored arrays byte for byte as they were.
    EXPECT_EQ(singletonImagesOf(reloaded.id()), saved);

    const QString copyPath = dir.filePath(QStringLiteral("copy.dreb"));
    Archive::writeDatabaseCopy(copyPath, currentVersion, 0, 0, std::nullopt, reloaded.id());
    // The copy writes every array, the save only those that hold records.
    const auto original = storedFilesIn(path);
    const auto copy = storedFilesIn(copyPath);
    // One stored file for each of the arrays 0, 4, 7 and 11.
    EXPECT_EQ(original.size(), 4u);
    // Walks the files of the save, not those of the copy, because the copy may have more.
    for (const auto &[name, bytes] : original) {
        SCOPED_TRACE(qPrintable(name));
        // Must stop the test when the name is absent, as at() would throw on a missing key.
        ASSERT_EQ(copy.count(name), 1u);
        EXPECT_EQ(copy.at(name), bytes);
    }
}

} // namespace
