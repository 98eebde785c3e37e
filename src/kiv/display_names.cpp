/*
 * Builds the text shown for folders, clips, playlists, compositions and placed content. The
 * functions that take an id fetch the record through findDisplayedRecord and give an empty text
 * when there is none; clips and playlists then pass it to an overload that works on the record
 * itself, so both ways in share one naming rule. Placed content needs two databases: the instance
 * comes from the default one, the output it names from the project's.
 */
#include "kiv/display_names.h"

#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "forvane/output/composition.h"
#include "forvane/pixel_matrix.h"
#include "record_kit/enum_names.h"
#include "kiv/content_instance.h"
#include "kiv/playlist.h"
#include "talvik_core/archive/archive_api.h"

#include <QCoreApplication>
#include <QFileInfo>

using Forvane::Composition;
using Forvane::MediaClip;
using Forvane::ObjectFolder;
using Forvane::pixelMatrixDisplayName;

namespace {

constexpr quint32 displayNamesCompositionArrayId = Archive::RecordArrayId<Composition>::value;

template<class T>
Archive::ConstObjectPtr<T> findDisplayedRecord(quint32 arrayId, qint32 objectId, quint32 databaseId = 0)
{
    // A content instance may name a project whose database is gone (not
    // loaded, or closed meanwhile): its records count as missing too.
    if (objectId == -1 || !Archive::findArray(arrayId, databaseId))
        return {};
    // The id is made unsigned only here, after -1 was ruled out; converted earlier, it would look
    // like the real id 4294967295.
    return Archive::ConstObjectPtr<T>(Archive::getObject(arrayId, quint32(objectId), databaseId));
}

// The text arrives in a variable, where Qt's translation tools cannot find it. Callers therefore
// wrap their literals in QT_TRANSLATE_NOOP, with the same "QObject" context as the look-up here.
QString translatedWord(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

} // namespace

QString getObjectFolderName(qint32 folderId)
{
    const auto folder = findDisplayedRecord<ObjectFolder>(ObjectFolder::locationArrayId, folderId);
    if (!folder)
        return QString();
    if (folder->getUserName().isEmpty())
        return translatedWord(QT_TRANSLATE_NOOP("QObject", "Unnamed Folder"));
    return folder->getUserName();
}

QString getMediaClipDisplayName(qint32 mediaClipId, quint32 databaseId)
{
    const auto clip = findDisplayedRecord<MediaClip>(MediaClip::locationArrayId, mediaClipId, databaseId);
    return clip ? getMediaClipDisplayName(*clip) : QString();
}

QString getMediaClipDisplayName(const MediaClip &clip)
{
    if (!clip.getName().isEmpty())
        return clip.getName();
    // A source path that is empty or ends in a slash has no file name, which leads on to the
    // numbered text.
    const QString fileName = QFileInfo(clip.getSourcePath()).fileName();
    if (!fileName.isEmpty())
        return fileName;
    return translatedWord(QT_TRANSLATE_NOOP("QObject", "Media %1")).arg(quint32(clip.getNumber()));
}

QString getPlaylistDisplayName(qint32 playlistId)
{
    const auto playlist = findDisplayedRecord<Kiv::Playlist>(Kiv::Playlist::arrayId, playlistId);
    return playlist ? getPlaylistDisplayName(*playlist) : QString();
}

QString getPlaylistDisplayName(const Kiv::Playlist &playlist)
{
    if (!playlist.getUserName().isEmpty())
        return playlist.getUserName();
    return translatedWord(QT_TRANSLATE_NOOP("QObject", "Playlist %1")).arg(playlist.getNumber());
}

QString getCompositionDisplayName(qint32 compositionId, bool withNumber, bool *nameIsMadeUp, quint32 databaseId)
{
    const auto composition =
        findDisplayedRecord<Composition>(displayNamesCompositionArrayId, compositionId, databaseId);
    if (!composition)
        return QString();
    const bool madeUp = composition->getName().isEmpty();
    QString text = madeUp ? translatedWord(QT_TRANSLATE_NOOP("QObject", "Composition")) + QLatin1Char(' ') +
                                QString::number(quint32(composition->getNumber()))
                          : composition->getName();
    // Set only once the composition is found, so a caller that reads the flag must give it a value
    // beforehand.
    if (nameIsMadeUp)
        *nameIsMadeUp = madeUp;
    // The number goes in front of made-up names too: an unnamed composition 3 reads "3:
    // Composition 3".
    if (withNumber)
        text = QString::number(quint32(composition->getNumber())) + QStringLiteral(": ") + text;
    return text;
}

QString getContentInstanceDisplayName(qint32 contentInstanceId, qint32 projectDatabaseId)
{
    // Tested while still signed, since the conversion to quint32 below would turn -1 into a large
    // database id.
    if (projectDatabaseId == -1)
        return QString();
    const auto instance =
        findDisplayedRecord<Kiv::PanoramaContentInstance>(Kiv::PanoramaContentInstance::arrayId, contentInstanceId);
    if (!instance)
        return QString();
    const quint8 target = instance->getContentTarget();
    const quint32 databaseId = quint32(projectDatabaseId);
    // The target decides which id of the instance counts: the composition's for 0 to 7, the pixel
    // matrix's for 252. Other values, noTarget among them, give the empty text.
    if (target <= 7) {
        return getCompositionDisplayName(qint32(instance->getCompositionId()), false, nullptr, databaseId) +
               QStringLiteral(" - ") + contentTargetName(qint8(target));
    }
    if (target == Kiv::PanoramaContentInstance::pixelMatrixTarget)
        return pixelMatrixDisplayName(instance->getPixelMatrixId(), nullptr, databaseId);
    return QString();
}
