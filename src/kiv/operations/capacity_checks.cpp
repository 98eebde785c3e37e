/*
 * Answers whether an archive array can take a given number of new records, and warns the user when
 * it cannot. Each check gets the free room as capacity less live count, compares it with the
 * number wanted, and on a shortfall builds a translated message with the remaining room. Nothing
 * is reserved, so the answer holds only while no other records are added.
 */
#include "kiv/operations/capacity_checks.h"

#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "kiv/playlist.h"
#include "kiv/project_revision.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/core/prompt.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

using Forvane::MediaClip;
using Forvane::ObjectFolder;

namespace KivOperations {

namespace {

// Capacity minus live count of the default database's array, never below
// zero: an array loaded over its capacity has no room rather than wrapping
// round to an enormous amount.
quint64 freeRoom(quint32 arrayId)
{
    const quint64 capacity = Archive::getArrayCapacity(arrayId);
    const quint64 count = Archive::getArrayObjectCount(arrayId);
    return capacity > count ? capacity - count : 0;
}

// Clamps before narrowing: room above the largest qint32 would otherwise turn negative and make
// the checks refuse.
qint32 freeRoomSigned(quint32 arrayId)
{
    return qint32(std::min<quint64>(freeRoom(arrayId), quint64(std::numeric_limits<qint32>::max())));
}

QString capacityText(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// Qt replaces %n with the count and picks the plural form by it. The count is clamped because
// translate takes an int.
QString capacityPlural(const char *text, quint64 count)
{
    return QCoreApplication::translate("QObject", text, nullptr,
                                       int(std::min<quint64>(count, quint64(std::numeric_limits<int>::max()))));
}

void showCapacityWarning(const QString &text, const QString &informativeText)
{
    Talvik::showWarning(QString(), text, informativeText);
}

} // namespace

// Asking for none succeeds even when the array is full. A full array gets its own text instead of
// "0 more".
bool checkMediaCapacity(quint64 wanted)
{
    const quint64 room = freeRoom(MediaClip::locationArrayId);
    if (room >= wanted)
        return true;
    const QString informativeText =
        room == 0 ? capacityText(QT_TRANSLATE_NOOP("QObject", "The limit has been reached."))
                  : capacityPlural(QT_TRANSLATE_N_NOOP(
                                       "QObject", "You can only add %n more piece(s) of media in this location file."),
                                   room);
    showCapacityWarning(capacityText(QT_TRANSLATE_NOOP("QObject", "There is insufficient capacity to add this media.")),
                        informativeText);
    return false;
}

bool checkFolderCapacity(qint32 wanted)
{
    // Both sides are signed, so a wanted number of zero or less passes.
    const qint32 room = freeRoomSigned(ObjectFolder::locationArrayId);
    if (room >= wanted)
        return true;
    showCapacityWarning(
        capacityText(QT_TRANSLATE_NOOP("QObject", "There is insufficient capacity to create these folders.")),
        capacityPlural(QT_TRANSLATE_N_NOOP("QObject", "You can only create %n more folder(s) in this location file."),
                       quint64(room)));
    return false;
}

bool checkPlaylistCapacity(qint32 wanted, bool showMessage)
{
    // This also protects the cast below, where a negative number would become an enormous unsigned
    // one.
    if (wanted <= 0)
        return false;
    const quint64 room = freeRoom(Kiv::Playlist::arrayId);
    if (room >= quint64(wanted))
        return true;
    if (showMessage) {
        // This text carries %1 and not %n, so the room is filled in by arg and has no plural
        // forms.
        showCapacityWarning(
            capacityText(QT_TRANSLATE_NOOP("QObject", "There is insufficient capacity to create these playlists.")),
            capacityText(QT_TRANSLATE_NOOP("QObject", "You can only create %1 more playlists in this location file."))
                .arg(room));
    }
    return false;
}

bool checkProjectCapacity(qint32 wanted, QObject *)
{
    // As with folders, zero or less passes here; only playlists refuse it.
    const qint32 room = freeRoomSigned(Kiv::Project::arrayId);
    if (room >= wanted)
        return true;
    showCapacityWarning(
        capacityText(QT_TRANSLATE_NOOP("QObject", "There is insufficient capacity to import these projects.")),
        capacityPlural(QT_TRANSLATE_N_NOOP("QObject", "You can only create %n more projects(s)."), quint64(room)));
    return false;
}

} // namespace KivOperations
