/*
 * Converts the fixture keys stored in groups, static scenes and cue lists, using convertFixtureKey
 * for single keys and rekeyLook for whole looks. The three walks share one pattern: the new form
 * is worked out from the record as read, and the record is opened for editing only when something
 * changed.
 */
#include "forvane/fix_or_group_key.h"
#include "forvane/fixtures/fixture.h"
#include "forvane/group/group.h"
#include "forvane/programming/cuelist.h"
#include "forvane/programming/scene.h"
#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_helpers.h"
#include "project_loading/repair/repair_steps.h"
#include "talvik_core/archive/typed_edit.h"

#include <vector>

namespace ProjectRepair {

namespace {

using Forvane::FixOrGroupKey;

void rekeyGroups(quint32 databaseId)
{
    for (Archive::EditArrayIterator<Forvane::Group> groups(databaseId); groups.advance();) {
        const std::vector<FixOrGroupKey> &members = groups->getMembers();
        Archive::EditObjectPtr<Forvane::Group> edit;
        for (std::size_t index = 0; index < members.size(); ++index) {
            if (members[index].kind() != FixOrGroupKey::DaliFixture)
                continue;
            const FixOrGroupKey converted = convertFixtureKey(databaseId, members[index]);
            // A key that converts to itself must not count as a change, or the group would be
            // opened for writing for nothing.
            if (converted == members[index])
                continue;
            // Opened at the first changed member and reused for the rest, so all replacements of
            // one group go into the same edit.
            if (!edit)
                edit = groups.edit();
            edit->replaceMember(index, converted);
        }
    }
}

void rekeyStaticScenes(quint32 databaseId)
{
    for (Archive::EditArrayIterator<Forvane::StaticScene> scenes(databaseId); scenes.advance();) {
        // Holds a usable result only when rekeyLook returns true; otherwise the scene is left
        // alone.
        Forvane::Look converted;
        if (rekeyLook(databaseId, scenes->getLook(), converted))
            replaceSceneLook(*scenes.edit(), converted);
    }
}

void rekeyCues(quint32 databaseId)
{
    for (Archive::EditArrayIterator<Forvane::Cuelist> cuelists(databaseId); cuelists.advance();) {
        const Forvane::Cuelist::Cues &cues = cuelists->getCues();
        Archive::EditObjectPtr<Forvane::Cuelist> edit;
        // The index ties the two lists together: cues are read from the stored list, and the
        // result goes to the same position in the edited one. The converted look is declared
        // inside the loop because it is moved from after use.
        for (std::size_t index = 0; index < cues.size(); ++index) {
            Forvane::Look converted;
            if (!rekeyLook(databaseId, cues[index].getLook(), converted))
                continue;
            if (!edit)
                edit = cuelists.edit();
            edit->getCues()[index].getLook() = std::move(converted);
        }
    }
}

} // namespace

void repairClassMemberKeys(RepairContext &context)
{
    rekeyGroups(context.databaseId);
    rekeyStaticScenes(context.databaseId);
    rekeyCues(context.databaseId);
}

} // namespace ProjectRepair
