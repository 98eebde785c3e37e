#pragma once

#include "forvane/programming/id_allocator.h"
#include "kiv/play_action.h"
#include "talvik_core/containers/bit_vector.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <set>
#include <utility>

namespace Kiv {

class MediaClipUsage;
class Project;

// Who uses what in the active location: the queries and updates over the
// derived records of the usage array (kiv/usage_records.h), all on the
// default database. Reads see the committed state unless said otherwise;
// updates edit the records and so belong inside the caller's edit
// transaction, next to the change they follow. Nothing here listens to
// changes: each edit operation calls its update itself.
//
// A usage record that is missing or of another class raises the archive's
// find error (code 12); other archive errors pass through unchanged.
namespace UsageTracker {

// The array kind whose records carry numbers from an allocator: playlists.
// No other kind has one; the number operations do nothing for them.
inline constexpr quint32 playlistNumberKind = 5;

// Rebuilds every usage index from the location's records in one edit
// transaction on the default database. A failure rolls the rebuild back and
// is reported in the log and to the user, because the location then works
// with empty indexes (clips look unused, playlist numbers are handed out
// again); returns whether the rebuild was committed.
bool activateProject();
// The rebuild inside the caller's transaction. It starts every index from
// empty, so running it again gives the same result.
void activateProjectInternal();
void deactivateProject();

// Imported projects and controller addresses.
void addProject(const Project &project);
void removeProject(const Project &project);
void addControllerAddress(quint32 projectId, const std::pair<quint32, quint32> &controllerKey, const QString &address);
void removeControllerAddress(const QString &address);
// -1 when no project has that database.
quint32 getProjectForDatabase(qint32 databaseId);
bool isControllerAddressUsed(const QString &address);

struct ControllerAddressOwner
{
    quint32 projectId = 0xFFFFFFFFu;
    quint32 controllerId = 0xFFFFFFFFu;
    quint32 replicationId = 0xFFFFFFFFu;

    friend bool operator==(const ControllerAddressOwner &, const ControllerAddressOwner &) = default;
};
// All -1 when no controller has the address.
ControllerAddressOwner findControllerAddress(const QString &address);
std::set<QString> getControllerAddresses();

// Folders of media clips. getObjectFolder sees the calling thread's own
// pending edit; -1 when the clip has no folder.
quint32 getObjectFolder(quint32 mediaClipId);
void setObjectFolder(quint32 mediaClipId, quint32 folderId);
void clearObjectFolder(quint32 mediaClipId);

// The next number, counted on.
quint32 takeMediaClipNumber();
quint32 takePanoramaNumber();
quint32 takeUserNumber();

// Playlist numbers (kind 5). The writable allocator of the current edit, or
// null for another kind; the pointer is good until the transaction ends.
Forvane::IdAllocator *editNumberAllocator(quint32 kind);
// The committed allocator, kept alive by the handle; null for another kind.
std::shared_ptr<const Forvane::IdAllocator> getNumberAllocator(quint32 kind);
// The number an allocation would take now; 0 when none is free or for
// another kind.
quint32 peekFreeNumber(quint32 kind);
// The number taken; 0 when none is free or for another kind.
quint32 allocateNumber(quint32 kind);
void reserveNumber(quint32 kind, quint32 number, bool moveHint);
void releaseNumber(quint32 kind, quint32 number);

// The scheduled events that play each playlist.
void setPlaylistEventUsage(quint32 playlistId, quint32 eventId, bool used);
// A copy of the committed set; empty (no bits) when none was made.
BitSet getPlaylistEventUsage(quint32 playlistId);

// Media clip use counts.
void adjustUsageCount(MediaClipUsage &usage, quint32 userId, quint32 mediaClipId, bool increment);
bool isMediaClipUsed(quint32 mediaClipId);

} // namespace UsageTracker

} // namespace Kiv

namespace KivOperations {

// Hands each media play action of a playlist walk to the callback, with the
// action id and the clip id. An empty callback raises std::bad_function_call
// at the first media action.
class MediaVisitor : public Kiv::PlaylistVisitor
{
public:
    using Callback = std::function<void(quint32 playActionId, quint32 mediaClipId)>;

    explicit MediaVisitor(Callback callback) : m_callback(std::move(callback)) {}
    ~MediaVisitor() override;

    using Kiv::PlaylistVisitor::visit;
    void visit(Kiv::MediaPlayAction &action) override;

private:
    Callback m_callback;
};

} // namespace KivOperations
