/*
 * Builds location files directly through the archive layer, so that a caller chooses exactly what
 * they hold. The general writer creates a database, lets a callback fill it inside one
 * transaction, saves it under a project's working folder and then has the project save to the
 * requested path. The events writer sits on top of it, supplying a widened schema and a callback
 * that adds a playlist, events and users. The database id ties the steps together, and every
 * object is added to that id.
 */
#include "overfull_location.h"

#include "kiv/playlist.h"
#include "kiv/root_objects.h"
#include "kiv/user.h"
#include "scheduling/event/scheduled_event.h"
#include "shell/orvello_project.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/format_descriptor.h"

#include <QDate>
#include <QTime>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <vector>

namespace ShellTest {

// The callback runs after the root objects are ensured and before the commit, so it needs no
// transaction of its own. A null schema selects the standard location definitions.
bool writeLocationFile(const QString &path, const std::function<void(uint32_t databaseId)> &fill,
                       const Archive::ArrayDefinition *schema)
{
    OrvelloProject project(false);
    const QUuid uuid = QUuid::createUuid();
    project.setUuid(uuid);
    if (!project.createForProject(uuid, path))
        return false;
    const uint32_t id = Archive::createDatabase(Archive::makeLocationFormat(5000, 60000),
                                                schema ? schema : Archive::locationArrayDefinitions());
    Archive::LoadRequest request;
    request.path = project.workingFolder() + QStringLiteral("/archive.dreb");
    request.formatVersion = Archive::kDataVersion;
    request.openExisting = false;
    Archive::loadDatabase(request, id);
    Archive::setDatabaseUuid(uuid, id);
    {
        Archive::EditTransaction transaction(id);
        Kiv::ensureRootObjects(id);
        fill(id);
        transaction.commit();
    }
    Archive::saveDatabase(id, Archive::kSaveEvenIfUnmodified);
    // The result is held rather than returned at once, so the database is cleared and destroyed
    // even when this save fails.
    const bool saved = project.save(path, nullptr);
    Archive::clearDatabase(id);
    Archive::destroyDatabase(id);
    return saved;
}

bool writeLocationWithEvents(const QString &path, int events, const QStringList &users, int userLevel,
                             const QByteArray &passwordHash)
{
    std::vector<Archive::ArrayDefinition> schema;
    for (const Archive::ArrayDefinition *entry = Archive::locationArrayDefinitions();; ++entry) {
        // Copied before the end test, so the closing entry lands in the vector too and the copy
        // ends as the original table does.
        schema.push_back(*entry);
        if (entry->arrayId == Archive::kSchemaEnd)
            break;
        // Capacity is only ever raised: an entry of 1000 becomes 1500 for 1500 events but stays
        // 1000 for 200.
        if (entry->arrayId == Scheduling::Event::arrayId)
            schema.back().capacity = std::max<int64_t>(entry->capacity, events);
    }
    return writeLocationFile(
        path,
        [&](uint32_t databaseId) {
            // The playlist goes in first because each event below stores its id.
            quint32 playlistId = Archive::noObjectId;
            Archive::addObject(Kiv::Playlist::arrayId, playlistId,
                               Archive::ObjectPtr(std::make_shared<Kiv::Playlist>(1u, QStringLiteral("Evening"))),
                               databaseId);
            for (int n = 0; n < events; ++n) {
                auto event = std::make_shared<Scheduling::Event>();
                Scheduling::Extent extent;
                // Dates wrap after 365 events and so stay within 2026, while hours run from 6 to
                // 21. Event 17 starts on 18 January at 07:59.
                extent.setStartDate(QDate(2026, 1, 1).addDays(n % 365));
                extent.setStartTime(QTime(6 + n % 16, (n * 7) % 60));
                extent.setDuration(1800);
                event->setExtent(extent);
                event->setDataObjectId(qint32(playlistId));
                quint32 eventId = Archive::noObjectId;
                Archive::addObject(Scheduling::Event::arrayId, eventId, Archive::ObjectPtr(event), databaseId);
            }
            for (qsizetype n = 0; n < users.size(); ++n) {
                auto user = std::make_shared<Kiv::User>();
                user->setName(users.at(n));
                user->setAccessLevel(quint8(userLevel));
                // Numbers follow list order from 1, so the second name gets 2.
                user->setNumber(quint8(n + 1));
                user->setPasswordHash(passwordHash);
                quint32 userId = Archive::noObjectId;
                Archive::addObject(Kiv::User::arrayId, userId, Archive::ObjectPtr(user), databaseId);
            }
        },
        schema.data());
}

} // namespace ShellTest
