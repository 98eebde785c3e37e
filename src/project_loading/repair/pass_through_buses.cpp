#include "forvane/output/controller.h"
#include "forvane/output/pass_through_bus.h"
#include "forvane/output/universe.h"
#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"
#include "record_kit/legacy_streamed_data.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/typed_edit.h"
#include "talvik_core/core/log.h"

#include <memory>
#include <vector>

namespace ProjectRepair {

namespace {

struct PortUniverses
{
    qint32 first = -1;
    qint32 second = -1;
};

// The universes on the controller's DMX ports as the file stored them; the
// highest id wins where several claim one port.
PortUniverses portUniverses(uint32_t databaseId, quint32 controllerId, quint8 controllerKind)
{
    PortUniverses ports;
    for (auto universes = Archive::openArray<Forvane::Universe>(databaseId); universes.advance();) {
        if (universes->getControllerId() != controllerId || universes->getKind() != Forvane::Universe::Dmx)
            continue;
        const auto id = qint32(universes.objectId());
        if (controllerKind == 1) {
            const quint16 port = universes->getAddress().getUniverseNumber();
            if (port == 0)
                ports.first = id;
            else if (port == 1)
                ports.second = id;
        } else if (controllerKind == 3) {
            ports.first = id;
        }
    }
    return ports;
}

} // namespace

void repairPassThroughBuses(RepairContext &context)
{
    for (const auto &[controllerId, buses] : context.legacy->passThroughBuses) {
        const auto controller = Archive::editObject<Forvane::Controller>(controllerId, context.databaseId);
        if (!controller) {
            // The reader hands buses only for controllers it read; an entry
            // without one would make buses that nothing owns.
            logLine(LogLevel::Warning, "Pass-through buses of missing controller %u dropped", controllerId);
            continue;
        }
        const PortUniverses ports = portUniverses(context.databaseId, controllerId, controller->getKind());

        std::vector<quint32> busIds;
        for (const auto &[number, value] : buses) {
            auto bus =
                value ? std::unique_ptr<TolvPassThroughBus>(static_cast<TolvPassThroughBus *>(value->clone().release()))
                      : std::make_unique<TolvPassThroughBus>();
            bus->setNumber(qint32(number));
            const qint32 universe = number == 1 ? ports.first : ports.second;
            if (universe != -1)
                bus->addUniverseId(universe);
            quint32 id = Archive::noObjectId;
            Archive::addObject(TolvPassThroughBus::arrayId, id,
                               Archive::ObjectPtr(std::unique_ptr<Archive::ObjectBase>(std::move(bus))),
                               context.databaseId);
            busIds.push_back(id);
        }

        // Only the new buses remain: ids the record held before name buses of
        // an older layout that the file no longer has.
        const BitSet held = controller->getPassThroughBusIds();
        for (const std::size_t id : BitVector::setBits(held))
            controller->removePassThroughBusId(quint32(id));
        for (const quint32 id : busIds)
            controller->addPassThroughBusId(id);
    }
}

} // namespace ProjectRepair
