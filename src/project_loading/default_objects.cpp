/*
 * Gives a project database the standard objects it lacks and leaves those it has as they are
 * stored. Most go through getOrCreate, which looks into one fixed slot and adds a prepared object
 * only if no record of that class is there, so a second run over the same database does not add
 * them again. Two steps depend on more than their own slot: the colour tags are added only to a
 * project without any, and a newly made group 1 is also entered in group 0. The cuelists follow
 * from the timelines found in the database.
 */
#include "project_loading/default_objects.h"

#include "forvane/audio_buses/audio_buses.h"
#include "forvane/colour_tag.h"
#include "forvane/dali/dali_scene.h"
#include "forvane/fix_or_group_key.h"
#include "forvane/group/group.h"
#include "forvane/io_modules/io_m_type_tracker.h"
#include "forvane/object_folder.h"
#include "forvane/output/partner_settings.h"
#include "forvane/output/project_replication.h"
#include "forvane/output/rdm_project_properties.h"
#include "forvane/output/sampler_state.h"
#include "forvane/programming/cuelist.h"
#include "forvane/programming/preset_template_state.h"
#include "forvane/programming/text_slots.h"
#include "forvane/project/custom_properties.h"
#include "forvane/project/direct_connect_addresses.h"
#include "forvane/project/ethernet_sources.h"
#include "forvane/project/gui_features.h"
#include "forvane/project/onboarding_state.h"
#include "forvane/project/project_provenance.h"
#include "forvane/project/web_interface_properties.h"
#include "forvane/project_properties.h"
#include "forvane/timecode_buses/timecode_buses.h"
#include "forvane/timeline/shape_tables.h"
#include "forvane/timeline/timeline.h"
#include "forvane/triggers/trigger_directory.h"
#include "forvane/view_states/interface_manager_state.h"
#include "forvane/view_states/other_view_states.h"
#include "forvane/view_states/tab_bar_view_states.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_iterator.h"
#include "talvik_core/archive/numbered_name.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/typed_edit.h"

#include <QCoreApplication>
#include <QString>

#include <array>
#include <random>
#include <vector>

using namespace Forvane;

namespace {

// The array of the single objects, each class under an id of its own. Two classes must not share
// an id, since holds() for one would reject the other's record and getOrCreate would add over it.
constexpr quint32 miscArrayId = 0;

// Whether the committed slot holds a record of the class.
template<class T>
bool holds(quint32 arrayId, quint32 objectId, quint32 databaseId)
{
    const Archive::ObjectPtr present = Archive::getObject(arrayId, objectId, databaseId);
    // A record of another class counts as missing, because the cast then gives null. The slot is
    // tested for an object first, as it may be empty.
    return present.isObject() && dynamic_cast<const T *>(present.object());
}

// Adds a default-constructed T, after prepare has filled it in, under exactly
// that id unless the committed slot already holds a T. Returns whether one was
// added.
template<class T, class Prepare>
bool getOrCreate(quint32 arrayId, quint32 objectId, quint32 databaseId, Prepare &&prepare)
{
    if (holds<T>(arrayId, objectId, databaseId))
        return false;
    Archive::ObjectPtr made = Archive::ObjectPtr::make<T>();
    // The object is filled in before it is added, so the record is complete from the moment it is
    // in the database and needs no edit afterwards.
    prepare(static_cast<T &>(*made.object()));
    quint32 id = objectId;
    Archive::addObject(arrayId, id, made, databaseId);
    return true;
}

// For classes whose default constructor already gives the state a new project needs.
template<class T>
bool getOrCreate(quint32 arrayId, quint32 objectId, quint32 databaseId)
{
    return getOrCreate<T>(arrayId, objectId, databaseId, [](T &) {});
}

// The three built-in groups stand for computed sets, and their names follow
// the interface language of the system that first loads the project.
bool createBuiltInGroup(quint32 groupId, const char *name, quint32 databaseId)
{
    return getOrCreate<Group>(Group::arrayId, groupId, databaseId, [name](Group &group) {
        // The header is copied, renamed and set back, so whatever else it holds stays as the
        // constructor left it.
        NumberedName header = group.getHeader();
        // Translated once and stored as ordinary text, so a later change of language does not
        // rename the group.
        header.setName(QCoreApplication::translate("QObject", name));
        group.setHeader(header);
        group.setBuiltIn();
    });
}

} // namespace

void createDefaultObjects(uint32_t databaseId)
{
    getOrCreate<ProjectProperties>(miscArrayId, 0, databaseId, [](ProjectProperties &properties) {
        // A fresh key per project, so two projects never share the texts
        // protected under it.
        std::random_device random;
        // Reached only when the record is missing, so a project that is loaded again keeps the key
        // its texts were protected under.
        properties.setTextKey(quint32(random()));
    });

    // The ids in this list are those under which stored projects keep these objects. Changing one
    // would make an existing record look missing, and a fresh default would be added under the new
    // id. Gaps in the numbering do no harm, since each slot is tested by itself.
    getOrCreate<TimecodeBuses>(miscArrayId, 3, databaseId);
    getOrCreate<AudioBuses>(miscArrayId, 4, databaseId);
    getOrCreate<EthernetSources>(miscArrayId, 5, databaseId);
    getOrCreate<WebInterfaceProperties>(miscArrayId, 6, databaseId);
    getOrCreate<TriggerDirectory>(miscArrayId, 7, databaseId);
    getOrCreate<DaliSceneDirectory>(miscArrayId, 8, databaseId);
    getOrCreate<DaliProjectProperties>(miscArrayId, 9, databaseId);
    getOrCreate<CustomProperties>(miscArrayId, 10, databaseId);
    getOrCreate<TextSlotValues>(miscArrayId, 11, databaseId);
    getOrCreate<DirectConnectAddresses>(miscArrayId, 13, databaseId);
    getOrCreate<ProjectProvenance>(miscArrayId, 15, databaseId);
    getOrCreate<MarrickConfigData>(miscArrayId, 17, databaseId);
    getOrCreate<PresetTemplateState>(miscArrayId, 18, databaseId);
    getOrCreate<RdmProjectProperties>(miscArrayId, 21, databaseId);

    // A project that has tags of its own keeps exactly those, even with gaps
    // among the default ids.
    if (Archive::getArrayObjectCount(ColourTag::arrayId, databaseId) == 0) {
        static constexpr std::array<quint32, 6> colours{0xFFE18383u, 0xFFEDB283u, 0xFFF3DD75u,
                                                        0xFF80CA80u, 0xFF83C2C3u, 0xFFB47CB4u};
        // The ids start at 1, so the first colour goes to tag 1 and the sixth to tag 6. The array
        // was counted once before the loop, so the first tag added does not stop the others.
        for (quint32 index = 0; index < colours.size(); ++index) {
            getOrCreate<ColourTag>(ColourTag::arrayId, index + 1, databaseId,
                                   [&](ColourTag &tag) { tag.setColour(colours[index]); });
        }
    }

    // The pools are set up only for a new tracker. One already in the project keeps its state,
    // since the preparing function does not run for it.
    getOrCreate<IoMTypeTracker>(IoMTypeTracker::arrayId, IoMTypeTracker::objectId, databaseId,
                                [](IoMTypeTracker &tracker) { tracker.initialisePools(32768, 32768, 32768); });
    getOrCreate<GuiFeatures>(miscArrayId, 2, databaseId);

    // A new record takes over the database's own uuid; an existing one keeps the uuid it was
    // stored with, even if the database's differs.
    getOrCreate<ProjectReplication>(
        ProjectReplication::arrayId, 0, databaseId,
        [databaseId](ProjectReplication &replication) { replication.setUuid(Archive::getDatabaseUuid(databaseId)); });

    // Has to come before group 1, whose creation adds an entry to this group.
    createBuiltInGroup(0, QT_TRANSLATE_NOOP("QObject", "All Groups"), databaseId);
    // The result tells whether group 1 was made just now. On the next load it is false, so group 0
    // does not get the same entry a second time. If group 0 is older and only group 1 was missing,
    // the entry is added to the stored group 0.
    if (createBuiltInGroup(1, QT_TRANSLATE_NOOP("QObject", "All Fixtures"), databaseId)) {
        // "All Groups" lists the other built-in groups it shows; a project
        // that already had group 1 keeps group 0's members as stored.
        if (Archive::EditObjectPtr<Group> allGroups = Archive::editObject<Group>(0, databaseId))
            allGroups->insertItem(FixOrGroupKey::make(FixOrGroupKey::Group, 1), -1);
    }
    createBuiltInGroup(2, QT_TRANSLATE_NOOP("QObject", "All Pixel Matrices"), databaseId);

    // Makes the folders with ids 0 to 3, each only if it is missing.
    for (quint32 folderId = 0; folderId < 4; ++folderId)
        getOrCreate<ObjectFolder>(ObjectFolder::projectArrayId, folderId, databaseId);

    // The view states live in an array of their own, so their ids may repeat those of the single
    // objects above. None of these calls depends on another, so their order, which does not follow
    // the ids throughout, has no effect.
    getOrCreate<ColourDataState>(Forvane::viewStateArrayId, 0, databaseId);
    getOrCreate<BrowserState>(Forvane::viewStateArrayId, 1, databaseId);
    getOrCreate<LayoutManagerState>(Forvane::viewStateArrayId, 2, databaseId);
    getOrCreate<InterfaceManagerState>(Forvane::viewStateArrayId, 3, databaseId);
    getOrCreate<ReportWidgetState>(Forvane::viewStateArrayId, 4, databaseId);
    getOrCreate<ExportWizardState>(Forvane::viewStateArrayId, 5, databaseId);
    getOrCreate<PixelMatrixViewState>(Forvane::viewStateArrayId, 6, databaseId);
    getOrCreate<DaliViewState>(Forvane::viewStateArrayId, 7, databaseId);
    getOrCreate<ScheduleViewState>(Forvane::viewStateArrayId, 12, databaseId);
    getOrCreate<TimelineViewState>(Forvane::viewStateArrayId, 8, databaseId);
    getOrCreate<TriggerViewState>(Forvane::viewStateArrayId, 9, databaseId);
    getOrCreate<PatchViewState>(Forvane::viewStateArrayId, 11, databaseId);
    getOrCreate<OnboardingState>(Forvane::viewStateArrayId, 13, databaseId);
    getOrCreate<PlanItemMaskState>(Forvane::viewStateArrayId, 14, databaseId);
    getOrCreate<FixtureToolTipOptionsState>(Forvane::viewStateArrayId, 15, databaseId);

    // Every timeline plays through the cuelist under its own id. The ids are
    // gathered first so that no walk is open while the adds run.
    std::vector<quint32> timelineIds;
    // advance() steps to the next record and ends the loop when it returns false, so it has to run
    // before objectId() is read, the first time included.
    for (Archive::ArrayIterator<Timeline> it = Archive::openArray<Timeline>(databaseId); it.advance();)
        timelineIds.push_back(it.objectId());
    // A timeline with id 7 and no cuelist gets cuelist 7, while an existing cuelist 7 is left
    // alone. A project without timelines gets none here.
    for (quint32 timelineId : timelineIds)
        getOrCreate<Cuelist>(Cuelist::arrayId, timelineId, databaseId);

    createDefaultCrossfadePaths(databaseId);
    createDefaultFxTables(databaseId);
    createDefaultDimmerCurves(databaseId);
}
