/*
 * Looks up and edits the in-memory indexes that say who uses what, without any disk access of its
 * own. Two of the classes keep plain maps keyed by clip or playlist id, while the project class
 * keeps two multi-index containers, each readable by either of two keys. Inserting there fails as
 * soon as one unique key is taken, and the caller learns this from the returned flag. Lookups that
 * find nothing return a sentinel id, an empty optional or a shared empty set instead of throwing.
 */
#include "kiv/usage_records.h"

#include <boost/tuple/tuple.hpp>

using Forvane::IdAllocator;

namespace Kiv {

quint32 ObjectFolderUsage::getFolder(quint32 mediaClipId) const
{
    const auto it = m_folders.find(mediaClipId);
    return it == m_folders.end() ? Archive::noObjectId : it->second;
}

const BitSet &PlaylistUsage::getEventUsage(quint32 playlistId) const
{
    // Static because the method returns a reference, which has to stay valid after the call.
    static const BitSet noEvents;
    const auto it = m_events.find(playlistId);
    return it == m_events.end() ? noEvents : it->second;
}

void PlaylistUsage::setEventUsage(quint32 playlistId, quint32 eventId, bool used)
{
    const auto it = m_events.find(playlistId);
    if (it == m_events.end()) {
        if (used)
            m_events.emplace(playlistId, BitVector::make(eventCapacity, eventId));
        return;
    }
    if (used)
        BitVector::set(it->second, eventId, false);
    else
        BitVector::reset(it->second, eventId);
}

void PlaylistUsage::clear()
{
    m_numbers = IdAllocator(numberCapacity);
    m_events.clear();
}

bool ProjectUsage::addProjectDatabase(quint32 projectId, qint32 databaseId)
{
    // Only the project id is unique here, so several projects may share one database id, such as
    // -1 for revisions that are not loaded.
    return m_databases.insert(ProjectDatabase{projectId, databaseId}).second;
}

void ProjectUsage::removeProjectDatabase(quint32 projectId)
{
    m_databases.get<ByProject>().erase(projectId);
}

std::optional<qint32> ProjectUsage::getDatabaseForProject(quint32 projectId) const
{
    const auto &byProject = m_databases.get<ByProject>();
    const auto it = byProject.find(projectId);
    if (it == byProject.end())
        return std::nullopt;
    return it->databaseId;
}

quint32 ProjectUsage::getProjectForDatabase(qint32 databaseId) const
{
    const auto &byDatabase = m_databases.get<ByDatabase>();
    // lower_bound stops at the first entry not below the id, which may belong to a larger one:
    // with entries for 4 and 7, asking for 5 lands on 7, and the comparison turns that into
    // noObjectId.
    const auto it = byDatabase.lower_bound(databaseId);
    return it == byDatabase.end() || it->databaseId != databaseId ? Archive::noObjectId : it->projectId;
}

bool ProjectUsage::addControllerAddress(quint32 projectId, const ControllerKey &key, const QString &address)
{
    if (address.isEmpty())
        return false;
    // Either unique index can refuse the entry: the controller may have an address already, or
    // another controller may hold this one.
    return m_addresses.insert(ControllerAddress{projectId, key, address}).second;
}

void ProjectUsage::removeControllerAddress(const QString &address)
{
    if (address.isEmpty())
        return;
    m_addresses.get<ByAddress>().erase(address);
}

void ProjectUsage::removeControllerAddresses(quint32 projectId)
{
    // A tuple with just the project id compares the first part of the composite key alone, so the
    // two bounds enclose the project's entries for all its controllers. Without entries the range
    // is empty and nothing is erased.
    auto &byController = m_addresses.get<ByController>();
    byController.erase(byController.lower_bound(boost::make_tuple(projectId)),
                       byController.upper_bound(boost::make_tuple(projectId)));
}

bool ProjectUsage::isControllerAddressUsed(const QString &address) const
{
    return findControllerAddress(address).has_value();
}

std::optional<ProjectUsage::ControllerAddress> ProjectUsage::findControllerAddress(const QString &address) const
{
    if (address.isEmpty())
        return std::nullopt;
    const auto &byAddress = m_addresses.get<ByAddress>();
    const auto it = byAddress.find(address);
    if (it == byAddress.end())
        return std::nullopt;
    return *it;
}

std::set<QString> ProjectUsage::getControllerAddresses() const
{
    std::set<QString> addresses;
    // This index runs in ascending address order, the order of the set, so the end is the right
    // hint for each insertion.
    for (const ControllerAddress &entry : m_addresses.get<ByAddress>())
        addresses.insert(addresses.end(), entry.address);
    return addresses;
}

void ProjectUsage::clear()
{
    m_databases.clear();
    m_addresses.clear();
}

} // namespace Kiv
