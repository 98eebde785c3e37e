/*
 * Connects the media library widget to the clip model and to the edit commands. Import, replace
 * and folder requests each become a command that is handed to pushChecked(), so nothing here edits
 * a record directly. The file dialogs share one set of patterns, built from the importable
 * suffixes, and one remembered path.
 */
#include "media_library_views/kiv_media_library.h"

#include "edit_commands/media_clip_commands.h"
#include "edit_commands/object_folder_commands.h"
#include "kiv/display_names.h"
#include "kiv/media_file_suffix.h"
#include "media_library_views/media_clip_model.h"
#include "media_library_views/media_clip_model_kiv_project_strategy.h"
#include "talvik_widgets/dialogs/file_dialogs.h"

#include <QCoreApplication>
#include <QDrag>
#include <QItemSelectionModel>
#include <QMimeData>

MediaLibraryWidgetMediaType::~MediaLibraryWidgetMediaType() = default;
MediaLibraryWidgetObjectFolderStrategy::~MediaLibraryWidgetObjectFolderStrategy() = default;

namespace KivMediaLibrary {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

} // namespace

const QStringList &mediaFilePatterns()
{
    // Built at the first call and kept for the life of the program, which is why a reference can
    // be returned. A suffix "mp4" becomes the pattern "*.mp4".
    static const QStringList patterns = [] {
        QStringList list;
        for (const QString &suffix : Kiv::importedMediaSuffixes())
            list.append(QStringLiteral("*.") + suffix);
        return list;
    }();
    return patterns;
}

QString mediaFilterText()
{
    // The two semicolons are what Qt's file dialogs expect between filters. The patterns inside
    // the brackets are separated by spaces, as in "Media files (*.mp4 *.mov)".
    return translated(QT_TRANSLATE_NOOP("QObject", "Media files (%1)"))
               .arg(mediaFilePatterns().join(QLatin1Char(' '))) +
           QStringLiteral(";;") + translated(QT_TRANSLATE_NOOP("QObject", "All files (*.*)"));
}

MediaClipType::MediaClipType(MediaClipModel *model) : MediaLibraryWidgetMediaType(model), m_model(model)
{
}

MediaLibraryWidgetMediaType *MediaClipType::clone() const
{
    // The clone points at the same model, so both show the same clips.
    return new MediaClipType(m_model);
}

QString MediaClipType::getTitle() const
{
    return translated(QT_TRANSLATE_NOOP("QObject", "Media"));
}

QSortFilterProxyModel *MediaClipType::createFilterModel(QAbstractItemModel *source, QObject *parent) const
{
    auto *filter = new ObjectFolderFilterModel(parent);
    filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    filter->setSourceModel(source);
    // Starts at folder 0, the id that getRootFolderId() gives; the two must stay equal.
    filter->setFolder(0);
    return filter;
}

QItemSelectionModel *MediaClipType::createSelectionModel(QAbstractItemModel *model) const
{
    // Qt makes the model the parent of the selection model, which is therefore deleted with it.
    return new QItemSelectionModel(model);
}

void MediaClipType::importMedia(qint32 folderId, QWidget *parent)
{
    // This must match the first entry of mediaFilterText() letter for letter, because the dialog
    // preselects a filter by its text.
    QString selectedFilter =
        translated(QT_TRANSLATE_NOOP("QObject", "Media files (%1)")).arg(mediaFilePatterns().join(QLatin1Char(' ')));
    const QStringList paths = Talvik::getOpenFileNames(
        parent, Talvik::RememberedPath(lastMediaClipKey), QString(),
        translated(QT_TRANSLATE_NOOP("QObject", "Select media to import")), mediaFilterText(), &selectedFilter);
    // An empty list means the dialog was cancelled, and no command is made.
    if (paths.isEmpty())
        return;
    MediaClipModelKivProjectStrategy::pushChecked(new ImportMediaClipCommand(paths, folderId, -1));
}

void MediaClipType::replaceMedia(qint32 objectId, QWidget *parent)
{
    QString selectedFilter =
        translated(QT_TRANSLATE_NOOP("QObject", "Media files (%1)")).arg(mediaFilePatterns().join(QLatin1Char(' ')));
    const QString path = Talvik::getOpenFileName(
        parent, Talvik::RememberedPath(lastMediaClipKey), QString(),
        translated(QT_TRANSLATE_NOOP("QObject", "Select replacement media file")), mediaFilterText(), &selectedFilter);
    if (path.isEmpty())
        return;
    MediaClipModelKivProjectStrategy::pushChecked(new SetMediaClipPathCommand(m_model, objectId, path));
}

void ObjectFolderStrategy::createFolder(qint32 parentFolderId)
{
    MediaClipModelKivProjectStrategy::pushChecked(new CreateObjectFolderCommand(parentFolderId));
}

void ObjectFolderStrategy::deleteFolders(const std::set<Archive::ObjectTag> &items)
{
    MediaClipModelKivProjectStrategy::pushChecked(new DeleteObjectFolderCommand(items));
}

QString ObjectFolderStrategy::getFolderName(qint32 folderId) const
{
    // A negative id stands for no folder and is answered without a lookup.
    return folderId < 0 ? QString() : ::getObjectFolderName(folderId);
}

Qt::DropAction execDrag(QObject *source, QMimeData *data)
{
    auto *drag = new QDrag(source);
    // The drag takes ownership of the data, so the caller must not delete it.
    drag->setMimeData(data);
    // exec() returns only when the drag has ended, with Qt::IgnoreAction if nothing accepted it.
    return drag->exec(Qt::CopyAction | Qt::MoveAction);
}

} // namespace KivMediaLibrary
