#pragma once

#include "forvane/fix_or_group_key.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <utility>

namespace Forvane {
class Tag;
class Trigger;
struct IoMTypeKey;
} // namespace Forvane

// What a group fader controls: byte 0 is the kind (1 group, 2 content
// target, 3 space); a group's id sits in bytes 2 (high) and 3 (low), a
// content target in byte 3 (255 for all of them), a space's id in byte 1.
struct GroupFaderKey
{
    enum Kind : quint8 { Group = 1, ContentTarget = 2, Space = 3 };

    std::array<quint8, 4> bytes{};

    static GroupFaderKey group(quint16 groupId) { return {{Group, 0, quint8(groupId >> 8), quint8(groupId)}}; }
    static GroupFaderKey contentTarget(quint8 target) { return {{ContentTarget, 0, 0, target}}; }
    static GroupFaderKey space(quint8 spaceId) { return {{Space, spaceId, 0, 0}}; }

    quint8 kind() const { return bytes[0]; }
    quint16 groupId() const { return quint16((bytes[2] << 8) | bytes[3]); }
    quint8 contentTargetIndex() const { return bytes[3]; }
    quint8 spaceId() const { return bytes[1]; }

    friend bool operator==(const GroupFaderKey &, const GroupFaderKey &) = default;
};

// The names that views show for the records of an imported project: the
// user's name, or a made-up one such as "Trigger 12" when the user left it
// empty. Records are read committed from the current default database;
// nothing here writes.
//
// Common form: an id of -1, or one that names no record of the expected
// class, gives the empty text and leaves *isDefault untouched. Otherwise
// *isDefault (when given) tells whether the name was made up, and
// withNumber puts "<number>: " in front.

// The imported project's clip (not the location's): its name, else the file
// name of its source path, else "Media <number>".
QString getMediaClipDisplayName(qint32 mediaClipId, bool *isDefault);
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

// The fixture's text, then " - " and the patch point's name when its model
// names one (see getPatchPointDisplayName).
QString getFixtureWithPatchPointText(qint32 fixtureId, bool withNumber, quint32 patchPoint, bool omitWhenSingle);

// The group's, the content target's or the space's name;
// "Invalid GroupFaderKey" for a key of another kind.
QString groupFaderKeyText(const GroupFaderKey &key, bool withNumber = false, bool *isDefault = nullptr);

// The text a group shows for a member: withNumber puts the number in front
// of fixture, group and composition names, elementWithFixture names an
// element's fixture before the element.
QString getFixOrGroupKeyDisplayName(Forvane::FixOrGroupKey key, bool withNumber = false,
                                    bool elementWithFixture = false, bool *isDefault = nullptr);

// Whether no member of the group but the skipped one shows under the name
// (letter case counts). True for a group without such members and for an id
// without a group.
bool isGroupMemberNameUnique(qint32 groupId, Forvane::FixOrGroupKey skippedMember, const QString &name);
