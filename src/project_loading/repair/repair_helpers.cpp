/*
 * Works out fixture class bytes and carries them into the keys of looks, and tidies folder trees
 * and tab lists. The byte travels from model to fixture in refreshFixtureClasses, then from
 * fixture to key in convertFixtureKey, which rekeyLook applies to a whole look; a re-key before
 * the refresh would copy stale bytes. Class lookups read the transaction's current view, while the
 * group member test and the tab pruning read the committed one.
 */
#include "project_loading/repair/repair_helpers.h"

#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/fixture_model.h"
#include "forvane/object_folder.h"
#include "forvane/programming/look.h"
#include "forvane/programming/scene.h"
#include "forvane/view_state_base.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/typed_edit.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace ProjectRepair {

namespace {

using Forvane::FixOrGroupKey;

// Opens by array number, as imported folders lie in array 28; the caller tests the result for
// null.
Archive::EditObjectPtr<Forvane::ObjectFolder> editFolder(quint32 folderId, uint32_t databaseId)
{
    return Archive::EditObjectPtr<Forvane::ObjectFolder>(Archive::editObject(kObjectFolderArray, folderId, databaseId));
}

// The caller marks the starting folder as visited. If folder 1 lists 2 and 2 lists 1, the walk
// cleans 1, then 2, finds 1 already marked and ends.
void stripRecordings(uint32_t databaseId, Forvane::ObjectFolder &folder, std::set<quint32> &visited)
{
    std::erase_if(folder.items, [](const Archive::ObjectTag &item) { return item.arrayId == kRecordingArray; });

    // The tree comes from a file: a child listed twice or a folder that is
    // its own ancestor must not send the walk round for ever, and a child
    // that names no folder is dropped rather than edited into existence.
    const std::vector<quint32> children = folder.subfolders;
    // Walks a copy, because removeSubfolder changes the folder's own list.
    for (const quint32 childId : children) {
        if (!visited.insert(childId).second)
            continue;
        const auto child = editFolder(childId, databaseId);
        if (!child) {
            folder.removeSubfolder(childId);
            continue;
        }
        stripRecordings(databaseId, *child, visited);
    }
}

} // namespace

// Follows fixture to model in the current view, so a model made or changed earlier in the
// transaction counts.
quint8 modelClassOf(uint32_t databaseId, quint32 fixtureId)
{
    const auto fixture = Archive::getCurrentConstObject<Forvane::Fixture>(fixtureId, databaseId);
    if (!fixture)
        return kNoFixtureClass;
    const auto model = Archive::getCurrentConstObject<Forvane::FixtureModel>(fixture->getModelId(), databaseId);
    if (!model)
        return kNoFixtureClass;
    return quint8(model->daliColourKind());
}

quint8 currentFixtureClass(uint32_t databaseId, quint32 fixtureId)
{
    const auto fixture = Archive::getCurrentConstObject<Forvane::Fixture>(fixtureId, databaseId);
    return fixture ? fixture->getDaliColourKind() : kNoFixtureClass;
}

void refreshFixtureClasses(uint16_t version, uint32_t databaseId, const BitSet &fixtureIds)
{
    if (version > kLastFormatWithStaleClasses)
        return;
    for (const std::size_t id : BitVector::setBits(fixtureIds)) {
        // Ids rise, so once one reaches noObjectId no usable id follows; this also comes before
        // the cast to 32 bits.
        if (id >= Archive::noObjectId)
            break;
        const auto fixtureId = quint32(id);
        // The load collects ids as it reads; a fixture the file lacks (or a
        // later step removed) has no class to refresh and gets no record.
        if (!Archive::getCurrentConstObject<Forvane::Fixture>(fixtureId, databaseId))
            continue;
        const quint8 classByte = modelClassOf(databaseId, fixtureId);
        if (const auto fixture = Archive::editObject<Forvane::Fixture>(fixtureId, databaseId))
            fixture->setDaliColourKind(classByte);
    }
}

FixOrGroupKey convertFixtureKey(uint32_t databaseId, const FixOrGroupKey &key)
{
    if (key.kind() != FixOrGroupKey::DaliFixture)
        return key;
    FixOrGroupKey converted = FixOrGroupKey::make(FixOrGroupKey::DaliFixture, key.number());
    // A key for fixture 12 of class 6 gets 6 here; if fixture 12 is missing it gets 255.
    converted.setByte(3, currentFixtureClass(databaseId, key.number()));
    return converted;
}

bool rekeyLook(uint32_t databaseId, const Forvane::Look &source, Forvane::Look &destination)
{
    // Built aside, so that a look re-keyed into itself reads its own
    // elements unchanged.
    Forvane::Look result = source;
    // Only the fragments are rebuilt; everything else in the look comes from the copy.
    result.clearFragments();
    bool metFixtureKey = false;
    for (const Forvane::LookFragment &fragment : source.fragments()) {
        Forvane::LookFragment copy = fragment;
        Forvane::TimelineEl::RowSet keys;
        for (const FixOrGroupKey &key : fragment.element.linkedRows) {
            if (key.kind() == FixOrGroupKey::DaliFixture)
                metFixtureKey = true;
            keys.insert(convertFixtureKey(databaseId, key));
        }
        copy.element.linkedRows = std::move(keys);
        result.addFragment(copy);
    }
    destination = std::move(result);
    // Reports that such a key was met, even if its class byte was already right.
    return metFixtureKey;
}

void replaceSceneLook(Forvane::StaticScene &scene, const Forvane::Look &look)
{
    scene.setLook(look);
}

bool isRemovableGroupMember(uint32_t databaseId, const FixOrGroupKey &key)
{
    if (key.kind() != FixOrGroupKey::Fixture)
        return false;
    // Reads the committed view, so a class byte set earlier in this transaction does not alter the
    // answer.
    const auto fixture = Archive::getConstObject<Forvane::Fixture>(key.number(), databaseId);
    return !fixture || fixture->getDaliColourKind() != kNoFixtureClass;
}

std::function<bool(const FixOrGroupKey &)> groupMemberTest(uint32_t databaseId)
{
    return [databaseId](const FixOrGroupKey &key) { return isRemovableGroupMember(databaseId, key); };
}

void stripRecordingsFromFolders(uint32_t databaseId, Forvane::ObjectFolder &folder)
{
    std::set<quint32> visited;
    if (folder.getObjectId() != Archive::noObjectId)
        visited.insert(folder.getObjectId());
    stripRecordings(databaseId, folder, visited);
}

void pruneTabList(uint32_t databaseId, Forvane::AbstractTabBarState &tabs, quint32 arrayId)
{
    const auto exists = [&](qint32 id) {
        // Negative ids such as -1 are ruled out before the cast, which would turn them into large
        // unsigned ids.
        return id >= 0 && Archive::getObject(arrayId, quint32(id), databaseId).isObject();
    };
    std::vector<qint32> kept;
    for (const qint32 id : tabs.getTabIds()) {
        if (exists(id))
            kept.push_back(id);
    }
    // With tabs 4, 7 and 9 open, 9 current and its record gone, 4 becomes current. This must come
    // before the move below empties the kept list.
    if (!exists(tabs.getCurrentTabId()))
        tabs.setCurrentTabId(kept.empty() ? -1 : kept.front());
    tabs.setTabIds(std::move(kept));
}

} // namespace ProjectRepair
