#pragma once

#include <QString>
#include <QtGlobal>

#include <utility>

namespace Forvane {
class Tag;
class Trigger;
struct IoMTypeKey;
} // namespace Forvane

// The names that views show for the records of an imported project: the
// user's name, or a made-up one such as "Trigger 12" when the user left it
// empty. Records are read committed from the current default database;
// nothing here writes.
//
// Common form: an id of -1, or one that names no record of the expected
// class, gives the empty text and leaves *isDefault untouched. Otherwise
// *isDefault (when given) tells whether the name was made up, and
// withNumber puts "<number>: " in front.

// "Layout <number>".
QString getLayoutDisplayName(qint32 layoutId, bool *isDefault = nullptr);
// The kind name, a space and the number ("Dynamic 4"); a scene of the
// "Off" kind is always "Off", made up and without number.
QString getSceneDisplayName(qint32 sceneId, bool withNumber = false, bool *isDefault = nullptr);
// "Scene <number>".
QString getStaticSceneDisplayName(qint32 staticSceneId, bool withNumber = false, bool *isDefault = nullptr);
// "Playlist <number>", read from the location's own database; empty when
// that database is not open.
QString getLocationPlaylistDisplayName(qint32 playlistId, quint32 locationDatabaseId, bool *isDefault = nullptr);
// "Tag <number>".
QString getTagDisplayName(qint32 tagId, bool *isDefault = nullptr);
// (id, withNumber) -> (text, isDefault). Custom sets read "Custom <number>",
// the others the name of their kind.
std::pair<QString, bool> getTagSetDisplayName(std::pair<qint32, bool> idAndWithNumber);
// "Timeline <number>".
QString getTimelineDisplayName(qint32 timelineId, bool withNumber = false, bool *isDefault = nullptr);
// "Trigger <number>".
QString getTriggerDisplayName(qint32 triggerId, bool withNumber = false, bool *isDefault = nullptr);
// For a trigger already at hand, as the trigger list shows it (no number).
QString getTriggerDisplayName(const Forvane::Trigger &trigger, bool *isDefault = nullptr);
// "Trigger Script <number>".
QString getTriggerScriptDisplayName(qint32 scriptId, bool *isDefault = nullptr);

// "Tag <number>" whatever the tag's name.
QString tagDefaultName(const Forvane::Tag &tag);
// The same by id; empty when the id names no tag.
QString getTagDefaultName(qint32 tagId);
// The translated name of a tag-set kind; empty for kinds without one.
QString tagSetTypeName(int kind);

// The name of the trigger template that an I/O module offers under the key,
// after "<configuration name>: " when the module's configuration is named.
// Empty when the project's tracker, the module or the template is missing.
QString getIoModuleVariableName(const Forvane::IoMTypeKey &key);

// The fixture model's name for the patch point, "Unknown" when the model or
// the name is missing; empty for a model of a single patch point when
// omitWhenSingle is set.
QString getPatchPointDisplayName(qint32 fixtureModelId, quint32 patchPoint, bool omitWhenSingle);
