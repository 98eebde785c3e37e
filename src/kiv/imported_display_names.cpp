/*
 * Builds the texts for records of an imported project, and for playlists of a location. Most
 * functions fetch a committed record by id, prepare the made-up name from its number, and let
 * Texts::nameOrDefault choose between that and the user's name, set the flag and add the number
 * prefix. Because a missing record returns before that step, the caller's flag keeps its old
 * value, so it should be initialised first. The later functions combine these texts for patch
 * points, fader keys and group members.
 */
#include "kiv/imported_display_names.h"

#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/fixture_model.h"
#include "forvane/group/group.h"
#include "forvane/media_clip.h"
#include "forvane/io_modules/io_m_type_tracker.h"
#include "forvane/io_modules/io_module.h"
#include "forvane/programming/scene.h"
#include "forvane/project/layout.h"
#include "forvane/tag_sets.h"
#include "forvane/tags.h"
#include "forvane/timeline/timeline.h"
#include "forvane/triggers/io_m_trigger_data.h"
#include "forvane/triggers/trigger.h"
#include "forvane/triggers/trigger_script.h"
#include "kiv/imported_record_lookup.h"
#include "kiv/imported_record_texts.h"
#include "kiv/playlist.h"
#include "record_kit/enum_names.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/database_registry.h"

#include <QCoreApplication>
#include <QFileInfo>

using Forvane::FixtureModel;
using Forvane::IoModule;
using Forvane::IoMTypeKey;
using Forvane::IoMTypeTracker;
using Forvane::Layout;
using Forvane::Scene;
using Forvane::StaticScene;
using Forvane::Tag;
using Forvane::TagSet;
using Forvane::Timeline;
using Forvane::Trigger;
using Forvane::TriggerScript;

namespace Texts = Kiv::ImportedTexts;

namespace {

template<class T>
Archive::ConstObjectPtr<T> findImportedRecord(quint32 arrayId, qint32 objectId, quint32 databaseId = 0)
{
    return Kiv::ImportedTexts::find<T>(arrayId, objectId, databaseId);
}

// Serves record classes that have arrayId, getName() and getNumber(). The madeUp text is an
// untranslated pattern with %1 for the number: "Trigger %1" for an unnamed trigger 12 gives
// "Trigger 12", or "12: Trigger 12" with the number.
template<class T>
QString numberedDisplayName(qint32 objectId, const char *madeUp, bool withNumber, bool *isDefault)
{
    const auto record = findImportedRecord<T>(T::arrayId, objectId);
    if (!record)
        return QString();
    const quint32 number = quint32(record->getNumber());
    return Texts::nameOrDefault(record->getName(), number, Texts::translated(madeUp).arg(number), withNumber,
                                isDefault);
}

} // namespace

QString getMediaClipDisplayName(qint32 mediaClipId, bool *isDefault)
{
    const auto clip = findImportedRecord<Forvane::MediaClip>(Forvane::MediaClip::projectArrayId, mediaClipId);
    if (!clip)
        return QString();
    const quint32 number = quint32(clip->getNumber());
    // The file name counts as made up as well, so *isDefault is true whenever the clip's own name
    // is empty, even if no number had to be used.
    QString madeUp = QFileInfo(clip->getSourcePath()).fileName();
    if (madeUp.isEmpty())
        madeUp = Texts::translated("Media %1").arg(number);
    return Texts::nameOrDefault(clip->getName(), number, madeUp, false, isDefault);
}

QString getLayoutDisplayName(qint32 layoutId, bool *isDefault)
{
    const auto layout = findImportedRecord<Layout>(Layout::arrayId, layoutId);
    if (!layout)
        return QString();
    const quint32 number = layout->getHeader().number;
    return Texts::nameOrDefault(layout->getHeader().name, number, Texts::translated("Layout %1").arg(number), false,
                                isDefault);
}

QString getSceneDisplayName(qint32 sceneId, bool withNumber, bool *isDefault)
{
    const auto scene = findImportedRecord<Scene>(Scene::arrayId, sceneId);
    if (!scene)
        return QString();
    // Returns before the name and number are looked at, so a name stored in such a scene is not
    // shown and withNumber has no effect.
    if (scene->getType() == Scene::Off) {
        if (isDefault)
            *isDefault = true;
        return Texts::translated("Off");
    }
    const quint32 number = scene->getNumber();
    // The kind's name takes the place of a fixed pattern, so kind and number are joined by hand
    // instead of through %1.
    const QString madeUp = Scene::typeName(scene->getType()) + QLatin1Char(' ') + QString::number(number);
    return Texts::nameOrDefault(scene->getName(), number, madeUp, withNumber, isDefault);
}

QString getStaticSceneDisplayName(qint32 staticSceneId, bool withNumber, bool *isDefault)
{
    return numberedDisplayName<StaticScene>(staticSceneId, "Scene %1", withNumber, isDefault);
}

QString getLocationPlaylistDisplayName(qint32 playlistId, quint32 locationDatabaseId, bool *isDefault)
{
    // Asked first: id 0 would otherwise stand for the default database.
    if (!Archive::hasDatabase(locationDatabaseId))
        return QString();
    // The database is passed on explicitly, because this playlist belongs to the location and not
    // to the imported project in the default database.
    const auto playlist = findImportedRecord<Kiv::Playlist>(Kiv::Playlist::arrayId, playlistId, locationDatabaseId);
    if (!playlist)
        return QString();
    const quint32 number = quint32(playlist->getNumber());
    return Texts::nameOrDefault(playlist->getUserName(), number, Texts::translated("Playlist %1").arg(number), false,
                                isDefault);
}

QString getTagDisplayName(qint32 tagId, bool *isDefault)
{
    return numberedDisplayName<Tag>(tagId, "Tag %1", false, isDefault);
}

std::pair<QString, bool> getTagSetDisplayName(std::pair<qint32, bool> idAndWithNumber)
{
    const auto tagSet = findImportedRecord<TagSet>(TagSet::arrayId, idAndWithNumber.first);
    // Here the flag is part of the result, so a missing set reports false instead of leaving a
    // caller's value alone.
    if (!tagSet)
        return {QString(), false};
    const quint32 number = quint32(tagSet->getNumber());
    const quint8 kind = tagSet->type();
    // Only custom sets carry their number in the made-up name. Two unnamed sets of another kind
    // read alike unless the number prefix is asked for.
    const QString madeUp = kind == TagSet::Custom ? Texts::translated("Custom %1").arg(number) : tagSetTypeName(kind);
    bool isDefault = false;
    QString text = Texts::nameOrDefault(tagSet->getName(), number, madeUp, idAndWithNumber.second, &isDefault);
    return {std::move(text), isDefault};
}

QString getTimelineDisplayName(qint32 timelineId, bool withNumber, bool *isDefault)
{
    return numberedDisplayName<Timeline>(timelineId, "Timeline %1", withNumber, isDefault);
}

QString getTriggerDisplayName(qint32 triggerId, bool withNumber, bool *isDefault)
{
    return numberedDisplayName<Trigger>(triggerId, "Trigger %1", withNumber, isDefault);
}

// Skips the look-up and uses the trigger as passed, so the text follows that object and not the
// committed record.
QString getTriggerDisplayName(const Trigger &trigger, bool *isDefault)
{
    const quint32 number = quint32(trigger.getNumber());
    return Texts::nameOrDefault(trigger.getName(), number, Texts::translated("Trigger %1").arg(number), false,
                                isDefault);
}

QString getTriggerScriptDisplayName(qint32 scriptId, bool *isDefault)
{
    return numberedDisplayName<TriggerScript>(scriptId, "Trigger Script %1", false, isDefault);
}

QString tagDefaultName(const Tag &tag)
{
    return Texts::translated("Tag %1").arg(quint32(tag.getNumber()));
}

QString getTagDefaultName(qint32 tagId)
{
    const auto tag = findImportedRecord<Tag>(Tag::arrayId, tagId);
    return tag ? tagDefaultName(*tag) : QString();
}

QString tagSetTypeName(int kind)
{
    return TagSet::typeName(kind);
}

QString getIoModuleVariableName(const IoMTypeKey &key)
{
    // The tracker is a single record under a fixed id. It leads from the key to a module id, the
    // module turns the same key into an index, and the index picks the template; a gap at any of
    // these steps gives the empty text.
    const auto tracker = findImportedRecord<IoMTypeTracker>(IoMTypeTracker::arrayId, qint32(IoMTypeTracker::objectId));
    if (!tracker)
        return QString();
    const qint32 moduleId = tracker->getModuleId(key);
    if (moduleId == IoMTypeTracker::noModule)
        return QString();
    const auto module = findImportedRecord<IoModule>(IoModule::arrayId, moduleId);
    if (!module)
        return QString();
    // The index only has meaning within the list of the key's category, so both must come from the
    // same key. It is checked against noIndex and the list's size before the list is accessed.
    const quint16 index = module->getVariableIndex(key);
    const auto &templates = module->getVariables(key.category);
    if (index == IoModule::noIndex || index >= templates.size())
        return QString();
    const QString &variableName = templates[index].name;
    const QString &configurationName = module->configuration().name();
    if (configurationName.isEmpty())
        return variableName;
    return configurationName + QStringLiteral(": ") + variableName;
}

QString getPatchPointDisplayName(qint32 fixtureModelId, quint32 patchPoint, bool omitWhenSingle)
{
    const auto model = findImportedRecord<FixtureModel>(FixtureModel::arrayId, fixtureModelId);
    if (!model)
        return Texts::translated("Unknown", "Patch point name");
    // Comes after the model check, so a missing model reads "Unknown" even when single patch
    // points are to be omitted.
    if (omitWhenSingle && model->patchPoints().size() == 1)
        return QString();
    const QString name = model->getPatchPointName(patchPoint);
    return name.isEmpty() ? Texts::translated("Unknown", "Patch point name") : name;
}

QString getFixtureWithPatchPointText(qint32 fixtureId, bool withNumber, quint32 patchPoint, bool omitWhenSingle)
{
    // Fetched before the fixture is checked, so an id without a fixture still gives whatever text
    // getFixtureDisplayName has for it.
    QString text = getFixtureDisplayName(fixtureId, withNumber);
    const auto fixture = findImportedRecord<Forvane::Fixture>(Forvane::Fixture::arrayId, fixtureId);
    if (!fixture)
        return text;
    // Empty only for an omitted single patch point. A missing model or an unnamed patch point adds
    // " - Unknown".
    const QString patchPointText = getPatchPointDisplayName(qint32(fixture->getModelId()), patchPoint, omitWhenSingle);
    if (!patchPointText.isEmpty())
        text += QStringLiteral(" - ") + patchPointText;
    return text;
}

QString groupFaderKeyText(const GroupFaderKey &key, bool withNumber, bool *isDefault)
{
    // Each kind reads its own bytes of the key: group 300 is stored as 1 and 44 in bytes 2 and 3,
    // and 1 × 256 + 44 gives 300 again. The content target and invalid cases ignore withNumber and
    // leave *isDefault untouched.
    switch (key.kind()) {
    case GroupFaderKey::Group: return getGroupDisplayName(key.groupId(), withNumber, isDefault);
    case GroupFaderKey::Space: return getSpaceDisplayName(key.spaceId(), withNumber, isDefault);
    // 255 is -1 as a signed byte: "All Content Targets".
    case GroupFaderKey::ContentTarget: return contentTargetName(qint8(key.contentTargetIndex()));
    default: return QStringLiteral("Invalid GroupFaderKey");
    }
}

QString getFixOrGroupKeyDisplayName(Forvane::FixOrGroupKey key, bool withNumber, bool elementWithFixture,
                                    bool *isDefault)
{
    // describeFixOrGroupKey takes the number flag the other way round, as a request to leave the
    // number out, hence the negation. It also expects the element flag before it.
    return describeFixOrGroupKey(key, elementWithFixture, !withNumber, isDefault);
}

bool isGroupMemberNameUnique(qint32 groupId, Forvane::FixOrGroupKey skippedMember, const QString &name)
{
    const auto group = findImportedRecord<Forvane::Group>(Forvane::Group::arrayId, groupId);
    if (!group)
        return true;
    for (const Forvane::FixOrGroupKey member : group->getMembers()) {
        // Compares the displayed texts with the default options, so without numbers and without an
        // element's fixture. The name passed in must be in that same form to match.
        if (member != skippedMember && getFixOrGroupKeyDisplayName(member) == name)
            return false;
    }
    return true;
}
