#include "forvane/fix_or_group_key.h"
#include "forvane/fixtures/fixture.h"
#include "forvane/group/group.h"
#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"
#include "talvik_core/archive/typed_edit.h"

#include <vector>

namespace ProjectRepair {

namespace {

using Forvane::FixOrGroupKey;

// The class byte a kind-7 key carries since files began storing it: the
// one the fixture has now, after the fixture repairs of this load.
FixOrGroupKey withClassByte(FixOrGroupKey key, quint32 databaseId)
{
    const auto fixture = Archive::getCurrentConstObject<Forvane::Fixture>(key.number(), databaseId);
    FixOrGroupKey converted = FixOrGroupKey::make(FixOrGroupKey::DaliFixture, key.number());
    converted.setByte(3, fixture ? fixture->getDaliColourKind() : Forvane::Fixture::notDali);
    return converted;
}

void rekeyGroups(quint32 databaseId)
{
    for (Archive::EditArrayIterator<Forvane::Group> groups(databaseId); groups.advance();) {
        const std::vector<FixOrGroupKey> &members = groups->getMembers();
        Archive::EditObjectPtr<Forvane::Group> edit;
        for (std::size_t index = 0; index < members.size(); ++index) {
            if (members[index].kind() != FixOrGroupKey::DaliFixture)
                continue;
            const FixOrGroupKey converted = withClassByte(members[index], databaseId);
            if (converted == members[index])
                continue;
            if (!edit)
                edit = groups.edit();
            edit->replaceMember(index, converted);
        }
    }
}

} // namespace

void repairClassMemberKeys(RepairContext &context)
{
    rekeyGroups(context.databaseId);
}

} // namespace ProjectRepair
