#pragma once

// Operations on fixtures, looks, groups, object folders and tab lists that
// several repair steps share. They work on the imported database inside the
// load's open transaction and raise nothing of their own: archive errors
// pass on to the repair driver.

#include "forvane/fix_or_group_key.h"
#include "talvik_core/containers/bit_vector.h"

#include <QtGlobal>

#include <cstdint>
#include <functional>

namespace Forvane {
class AbstractTabBarState;
class Look;
class ObjectFolder;
class StaticScene;
} // namespace Forvane

namespace ProjectRepair {

// The class byte of a fixture without a class.
inline constexpr quint8 kNoFixtureClass = 255;
// Files of this format or older may hold class bytes that do not match the
// fixture's model.
inline constexpr uint16_t kLastFormatWithStaleClasses = 379;
// The folder array of an imported project and the array of its recordings.
inline constexpr quint32 kObjectFolderArray = 28;
inline constexpr quint32 kRecordingArray = 55;

// The class byte the fixture's model gives it, as the transaction sees both
// (255 for a missing fixture or model).
quint8 modelClassOf(uint32_t databaseId, quint32 fixtureId);

// The class byte the fixture holds in the transaction's view, 255 for a
// missing fixture.
quint8 currentFixtureClass(uint32_t databaseId, quint32 fixtureId);

// Sets the class byte of every fixture in the set (ids in increasing order)
// from its model, for files of format 379 or older; later formats are left
// as loaded. A fixture missing from the database is skipped; one whose model
// is missing gets 255.
void refreshFixtureClasses(uint16_t version, uint32_t databaseId, const BitSet &fixtureIds);

// A key of kind 7 with the fixture's current class byte in byte 3 and bytes
// 4 to 7 cleared; any other key unchanged.
Forvane::FixOrGroupKey convertFixtureKey(uint32_t databaseId, const Forvane::FixOrGroupKey &key);

// The destination becomes a copy of the source whose elements' keys of kind
// 7 carry their fixture's current class byte. True when any element held a
// key of kind 7. Source and destination may be the same look.
bool rekeyLook(uint32_t databaseId, const Forvane::Look &source, Forvane::Look &destination);

// The scene's look becomes a copy of the look (after a re-key that changed
// something).
void replaceSceneLook(Forvane::StaticScene &scene, const Forvane::Look &look);

// True for a fixture member (kind 1) that names no fixture in the committed
// view, or one whose class byte is not 255; false for every other key.
bool isRemovableGroupMember(uint32_t databaseId, const Forvane::FixOrGroupKey &key);
// The same test with the database bound, as the group repair passes it on.
std::function<bool(const Forvane::FixOrGroupKey &)> groupMemberTest(uint32_t databaseId);

// Removes the items of the recordings array from the folder and from every
// folder below it (each taken for writing), keeping the order of the other
// items. Each folder is visited once, so a cyclic tree from a file ends; a
// child id that names no folder is dropped from its parent's list.
void stripRecordingsFromFolders(uint32_t databaseId, Forvane::ObjectFolder &folder);

// Keeps, in their order, the open ids whose record exists in the committed
// view of the array; a current id without a record becomes the first id
// left, or -1.
void pruneTabList(uint32_t databaseId, Forvane::AbstractTabBarState &tabs, quint32 arrayId);

} // namespace ProjectRepair
