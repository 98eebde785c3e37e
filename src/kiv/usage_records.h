#pragma once

// The derived records of the usage array (array 10 of a location): indexes
// of who uses what, made empty when a location opens, rebuilt when it
// becomes active and kept current by every edit in the same transaction as
// its change. The array has no file; none of these records is ever stored.
//
//   0 ResourceManager       (kiv/resource_manager.h)
//   1 MediaClipUsage        (kiv/media_clip_use_counts.h)
//   2 ObjectFolderUsage
//   3 PanoramaUsage
//   4 PlaylistUsage
//   5 ProjectUsage
//   6 MediaResourceUsage    (kiv/media_resource.h)
//   7 UserUsage

#include "forvane/programming/id_allocator.h"
#include "kiv/media_clip_use_counts.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/containers/bit_vector.h"

#include <QString>

#include <boost/multi_index/composite_key.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/tag.hpp>
#include <boost/multi_index_container.hpp>

#include <map>
#include <optional>
#include <set>
#include <utility>

namespace Kiv {

inline constexpr quint32 usageArrayId = 10;

// The folder of the media library that holds each media clip.
class ObjectFolderUsage : public Archive::Record<ObjectFolderUsage, TypeCode::ObjectBase>
{
public:
    static constexpr quint32 arrayId = usageArrayId;
    static constexpr quint32 objectId = 2;

    // -1 when the clip has no entry.
    quint32 getFolder(quint32 mediaClipId) const;
    // Replaces an earlier entry of the clip.
    void setFolder(quint32 mediaClipId, quint32 folderId) { m_folders[mediaClipId] = folderId; }
    void clearFolder(quint32 mediaClipId) { m_folders.erase(mediaClipId); }
    const std::map<quint32, quint32> &getFolders() const { return m_folders; }
    void clear() { m_folders.clear(); }

private:
    std::map<quint32, quint32> m_folders;
};

class PanoramaUsage : public Archive::Record<PanoramaUsage, TypeCode::ObjectBase>
{
public:
    static constexpr quint32 arrayId = usageArrayId;
    static constexpr quint32 objectId = 3;

    quint32 getNextPanoramaNumber() const { return m_nextPanoramaNumber; }
    void setNextPanoramaNumber(quint32 number) { m_nextPanoramaNumber = number; }

private:
    quint32 m_nextPanoramaNumber = 1;
};

// The playlist numbers in use, and the scheduled events that play each
// playlist (the playlist views mark scheduled playlists by them).
class PlaylistUsage : public Archive::Record<PlaylistUsage, TypeCode::ObjectBase>
{
public:
    static constexpr quint32 arrayId = usageArrayId;
    static constexpr quint32 objectId = 4;
    // Playlist numbers run from 1 to 99999.
    static constexpr quint32 numberCapacity = 100000;
    // The capacity of the scheduled-event array: every event id has a bit.
    static constexpr quint32 eventCapacity = 1000;

    Forvane::IdAllocator &getNumberAllocator() { return m_numbers; }
    const Forvane::IdAllocator &getNumberAllocator() const { return m_numbers; }

    // The events that play the playlist; the shared empty set when none
    // ever did.
    const BitSet &getEventUsage(quint32 playlistId) const;
    // A playlist gets its set with its first event; clearing a bit of a
    // playlist without set makes none. Sets never shrink.
    void setEventUsage(quint32 playlistId, quint32 eventId, bool used);
    const std::map<quint32, BitSet> &getEventSets() const { return m_events; }
    // The whole set at once, as a removed playlist takes it away and its
    // restore brings it back.
    void setEventSet(quint32 playlistId, const BitSet &events) { m_events[playlistId] = events; }
    void removeEventSet(quint32 playlistId) { m_events.erase(playlistId); }

    // Back to a new record's state.
    void clear();

private:
    Forvane::IdAllocator m_numbers{numberCapacity};
    std::map<quint32, BitSet> m_events;
};

// Which database holds the loaded revision of each imported project, and
// which controller addresses the projects' controllers have.
class ProjectUsage : public Archive::Record<ProjectUsage, TypeCode::ObjectBase>
{
public:
    static constexpr quint32 arrayId = usageArrayId;
    static constexpr quint32 objectId = 5;

    // Controller id, then replication id, as the project records key them.
    using ControllerKey = std::pair<quint32, quint32>;

    struct ProjectDatabase
    {
        quint32 projectId = Archive::noObjectId;
        // -1 while the revision is not loaded.
        qint32 databaseId = -1;
    };

    struct ControllerAddress
    {
        quint32 projectId = Archive::noObjectId;
        ControllerKey key{Archive::noObjectId, Archive::noObjectId};
        QString address;

        friend bool operator==(const ControllerAddress &, const ControllerAddress &) = default;
    };

    // False, changing nothing, when the project has an entry already.
    bool addProjectDatabase(quint32 projectId, qint32 databaseId);
    void removeProjectDatabase(quint32 projectId);
    std::optional<qint32> getDatabaseForProject(quint32 projectId) const;
    // The project entered first with that database; -1 when none.
    quint32 getProjectForDatabase(qint32 databaseId) const;

    // Nothing for an empty address; false, changing nothing, when the
    // controller or the address has an entry already.
    bool addControllerAddress(quint32 projectId, const ControllerKey &key, const QString &address);
    // Compared exactly, case and all.
    void removeControllerAddress(const QString &address);
    void removeControllerAddresses(quint32 projectId);
    bool isControllerAddressUsed(const QString &address) const;
    std::optional<ControllerAddress> findControllerAddress(const QString &address) const;
    std::set<QString> getControllerAddresses() const;
    std::size_t getControllerAddressCount() const { return m_addresses.size(); }

    void clear();

private:
    struct ByProject
    {};
    struct ByDatabase
    {};
    struct ByController
    {};
    struct ByAddress
    {};
    using ProjectDatabases = boost::multi_index_container<
        ProjectDatabase, boost::multi_index::indexed_by<
                             boost::multi_index::ordered_unique<
                                 boost::multi_index::tag<ByProject>,
                                 boost::multi_index::member<ProjectDatabase, quint32, &ProjectDatabase::projectId>>,
                             // Equal database ids stay in the order they were entered.
                             boost::multi_index::ordered_non_unique<
                                 boost::multi_index::tag<ByDatabase>,
                                 boost::multi_index::member<ProjectDatabase, qint32, &ProjectDatabase::databaseId>>>>;
    using ControllerAddresses = boost::multi_index_container<
        ControllerAddress,
        boost::multi_index::indexed_by<
            boost::multi_index::ordered_unique<
                boost::multi_index::tag<ByController>,
                boost::multi_index::composite_key<
                    ControllerAddress,
                    boost::multi_index::member<ControllerAddress, quint32, &ControllerAddress::projectId>,
                    boost::multi_index::member<ControllerAddress, ControllerKey, &ControllerAddress::key>>>,
            boost::multi_index::ordered_unique<
                boost::multi_index::tag<ByAddress>,
                boost::multi_index::member<ControllerAddress, QString, &ControllerAddress::address>>>>;

    ProjectDatabases m_databases;
    ControllerAddresses m_addresses;
};

class UserUsage : public Archive::Record<UserUsage, TypeCode::ObjectBase>
{
public:
    static constexpr quint32 arrayId = usageArrayId;
    static constexpr quint32 objectId = 7;

    quint32 getNextUserNumber() const { return m_nextUserNumber; }
    void setNextUserNumber(quint32 number) { m_nextUserNumber = number; }

private:
    quint32 m_nextUserNumber = 1;
};

} // namespace Kiv
