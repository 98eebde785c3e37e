/*
 * Carries out the undoable edits of the media library: importing, pasting, moving, re-pointing and
 * renaming clips. Each command tests in precheck what it was given against the stored records and
 * edits in doArchiveEdit. Import and paste keep undo data from the first run and use it to remove
 * and restore the same records. Move, set path and rename swap values held in the command with the
 * stored ones, so that one exchange serves both directions. While state() is NotRun, afterEdit
 * posts an event to tell the application of the edit.
 */
#include "edit_commands/media_clip_commands.h"

#include "edit_commands/edit_access.h"
#include "edit_commands/media_file_probe.h"
#include "edit_commands/object_created_event.h"
#include "edit_commands/resource_reference.h"
#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "kiv/content_instance.h"
#include "kiv/display_names.h"
#include "kiv/media_file_suffix.h"
#include "kiv/media_resource.h"
#include "kiv/operations/capacity_checks.h"
#include "kiv/operations/edited_record.h"
#include "kiv/operations/media_command_event.h"
#include "kiv/resource_manager.h"
#include "kiv/usage_tracker.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUndoStack>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

using Forvane::MediaClip;
using Forvane::ObjectFolder;

namespace {

QString translated(const char *text)
{
    // The context has to be the one in the QT_TRANSLATE_NOOP marks; with another, the lookup finds
    // nothing and returns the source text.
    return QCoreApplication::translate("QObject", text);
}

Archive::ConstObjectPtr<MediaClip> storedClip(qint32 clipId)
{
    // A negative id means no clip. Without this test the cast would turn -1 into 4294967295 and
    // look that up.
    if (clipId < 0)
        return {};
    return Archive::ConstObjectPtr<MediaClip>(Archive::getObject(MediaClip::locationArrayId, quint32(clipId)));
}

Archive::ConstObjectPtr<ObjectFolder> storedFolder(qint32 folderId)
{
    if (folderId < 0)
        return {};
    return Archive::ConstObjectPtr<ObjectFolder>(Archive::getObject(ObjectFolder::locationArrayId, quint32(folderId)));
}

// Commands are built by views from what they show; by the time the user
// confirms, a record may be gone (deleted through another view, or undone).
bool refuseMissing(const char *what, qint32 id, const QString &commandText)
{
    logString(
        LogLevel::Warning,
        QStringLiteral("%1 refused: %2 %3 is not in the location").arg(commandText, QString::fromLatin1(what)).arg(id));
    // The fixed result lets a precheck log and refuse in one return statement.
    return false;
}

Archive::ConstObjectPtr<Kiv::ResourceManager> resourceIndex()
{
    return Archive::ConstObjectPtr<Kiv::ResourceManager>(
        Archive::getObject(Kiv::ResourceManager::arrayId, Kiv::ResourceManager::objectId));
}

bool fileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The file a clip names: its own path, as clips of the same content in other
// files share one key; the key's file for a clip stored without a path.
QString clipFile(const MediaClip &clip, const Kiv::ResourceManager &resources)
{
    if (!clip.getSourcePath().isEmpty())
        return clip.getSourcePath();
    return resources.findResource(clip.getSourceResourceKey());
}

// The last part of a stored source path. Locations written on Windows keep
// their paths with backslashes, so both separators end a folder name. A path
// that ends in a separator or names "." or ".." has no file name: joined to a
// folder it would name the folder itself or its parent.
QString storedFileName(const QString &storedPath)
{
    // lastIndexOf gives -1 for an absent separator, so a bare name is kept whole by mid(0). In
    // "D:\shots\a.mov" the cut is at 8, and mid(9) gives "a.mov".
    const qsizetype cut = std::max(storedPath.lastIndexOf(u'/'), storedPath.lastIndexOf(u'\\'));
    const QString name = storedPath.mid(cut + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

// Whether the folder lies inside the ancestor; a parent chain that runs in
// a circle (a damaged location) counts as inside, so nothing is moved into it.
bool isInsideOrDamaged(quint32 ancestorId, quint32 folderId)
{
    try {
        return ObjectFolder::isInside(ObjectFolder::locationArrayId, ancestorId, folderId);
    } catch (const std::runtime_error &error) {
        logString(LogLevel::Warning,
                  QStringLiteral("Media library folder %1: %2").arg(folderId).arg(QString::fromUtf8(error.what())));
        return true;
    }
}

std::vector<quint32> undoDataClipIds(const std::vector<std::unique_ptr<KivOperations::MediaClipUndoData>> &clips)
{
    std::vector<quint32> ids;
    ids.reserve(clips.size());
    for (const auto &clip : clips)
        ids.push_back(clip->getClipId());
    return ids;
}

void postCreatedClips(const std::vector<quint32> &clipIds)
{
    BitSet ids(std::size_t(Archive::getArrayCapacity(MediaClip::locationArrayId)));
    for (quint32 id : clipIds) {
        // The set starts with one bit for each place in the array's capacity. An id beyond it
        // widens the set first: with 64 bits, id 64 resizes it to 65.
        if (id >= ids.size())
            ids.resize(std::size_t(id) + 1);
        ids.set(id);
    }
    postObjectCreated(MediaClip::locationArrayId, std::move(ids));
}

} // namespace

qint32 MediaFolderContents::totalFolderCount() const
{
    // Counts the folders at all depths below this one, without itself: with A and B here and C
    // inside A, the sum is 2 + 1 + 0 = 3.
    qint32 count = qint32(folders.size());
    for (const MediaFolderContents &folder : folders)
        count += folder.totalFolderCount();
    return count;
}

qint32 MediaFolderContents::totalClipCount() const
{
    // The same recursion for clips: those directly in here plus the totals of the subfolders.
    qint32 count = qint32(clips.size());
    for (const MediaFolderContents &folder : folders)
        count += folder.totalClipCount();
    return count;
}

void postMediaCommandEvent()
{
    // postEvent takes ownership of the event and leaves its delivery to the event loop, so
    // receivers run after the posting code has returned. Without an application object nobody
    // could receive it, and the edit stands with a log entry.
    if (QCoreApplication *application = QCoreApplication::instance())
        QCoreApplication::postEvent(application, new KivOperations::MediaCommandEvent());
    else
        logString(LogLevel::Warning, QStringLiteral("No application to tell of a media library edit"));
}

// --- Import -----------------------------------------------------------------

ImportMediaClipCommand::ImportMediaClipCommand(const QStringList &paths, qint32 folderId, qint32 index,
                                               QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Import Media Clip")), parent),
      m_paths(paths),
      m_folderId(folderId),
      m_index(index)
{
    // The access gate judges the command by this area, so it has to be set before the first run.
    setAccessArea(EditAccess::MediaLibraryArea);
}

ImportMediaClipCommand::~ImportMediaClipCommand() = default;

bool ImportMediaClipCommand::precheck()
{
    const Talvik::Result<> checked = check();
    // An empty error text marks a refusal that needs no warning here, such as the user's own
    // Cancel; only a filled one is shown.
    if (!checked && !checked.error().isEmpty())
        Talvik::showWarning(QString(), checked.error());
    return checked.ok();
}

// Filters m_paths into m_acceptedPaths, settles files of repeated content and then asks for
// capacity. The capacity check comes last because it has to count just the files that remain once
// repeats are left out. Apart from the list that importing nothing returns, failures carry an
// empty text.
Talvik::Result<> ImportMediaClipCommand::check()
{
    // A view that still shows a folder an undo took away: refused quietly,
    // as every command on a record that is gone.
    if (!storedFolder(m_folderId)) {
        refuseMissing("folder", m_folderId, text());
        return Talvik::failure(QString());
    }

    // Emptied so that a second check starts over instead of appending the same files again.
    m_acceptedPaths.clear();
    QStringList refusals;
    MediaFileProbe &probe = mediaFileProbe();
    for (const QString &path : m_paths) {
        const bool exists = fileExists(path);
        if (exists && probe.canOpen(path)) {
            m_acceptedPaths.append(path);
            continue;
        }
        logString(LogLevel::Info, QStringLiteral("Not importable as a media clip: %1").arg(path));
        const QString name = QStringLiteral("\u201C%1\u201D").arg(QDir::toNativeSeparators(path));
        // refusedAsGif() and refusalReason() take no path, so they are read right after canOpen
        // for the same file, and only when the file exists and canOpen was really called.
        if (exists && probe.refusedAsGif()) {
            refusals.append(
                translated(QT_TRANSLATE_NOOP("QObject", "%1 is a GIF animation, which cannot be played; "
                                                        "convert it to a video (MP4, say) and import that."))
                    .arg(name));
            continue;
        }
        const QString reason = exists ? probe.refusalReason() : QString();
        if (!reason.isEmpty()) {
            refusals.append(
                translated(QT_TRANSLATE_NOOP("QObject", "%1 cannot be used as a media clip: %2.")).arg(name, reason));
            continue;
        }
        // Reached with no particular reason to give: either the probe named none, or the file is
        // missing and was not probed.
        refusals.append(
            exists ? translated(QT_TRANSLATE_NOOP("QObject", "%1 is not a video or still image that can be played."))
                         .arg(name)
                   : translated(QT_TRANSLATE_NOOP("QObject", "%1 does not exist.")).arg(name));
    }

    // With nothing accepted there is no choice to offer, so the reasons go back in one message, a
    // line for each file.
    if (m_acceptedPaths.isEmpty()) {
        QString message = translated(QT_TRANSLATE_NOOP("QObject", "The media clips were not able to be imported."));
        if (!refusals.isEmpty())
            message += QLatin1Char('\n') + refusals.join(QLatin1Char('\n'));
        return Talvik::failure(message);
    }
    // Of 5 paths with 2 refused, 3 < 5 leads to the question. OK goes on with the 3; any other
    // answer ends the import without a further message.
    if (m_acceptedPaths.size() < m_paths.size()) {
        Talvik::PromptMessage message;
        message.severity = Talvik::PromptSeverity::Question;
        message.text = translated(QT_TRANSLATE_NOOP("QObject", "Some clips were not able to be imported."));
        message.informativeText =
            translated(QT_TRANSLATE_NOOP("QObject", "Do you wish to continue importing the other clips?"));
        message.detailedText = refusals.join(QLatin1Char('\n'));
        const Talvik::PromptButton answer = Talvik::prompter().question(
            message, Talvik::PromptButton::Ok | Talvik::PromptButton::Cancel, Talvik::PromptButton::Ok);
        if (answer != Talvik::PromptButton::Ok)
            return Talvik::failure(QString());
    }
    if (!settleRepeatedFiles())
        return Talvik::failure(QString());
    // Leaving out the repeats can empty the list, and an import of nothing must not reach the
    // stack.
    if (m_acceptedPaths.isEmpty())
        return Talvik::failure(QString());
    // The capacity check tells the user how many more fit.
    if (!KivOperations::checkMediaCapacity(quint64(m_acceptedPaths.size())))
        return Talvik::failure(QString());
    return Talvik::success();
}

// Finds accepted files whose content is in the library or came earlier in this import, and asks
// once about all of them. Leave Out drops them, Import Again gives each a name in m_names, and any
// other answer returns false, which ends the import.
bool ImportMediaClipCommand::settleRepeatedFiles()
{
    // Runs parallel to m_acceptedPaths, so both lists must be changed together. It is filled
    // before the first return because doArchiveEdit reads it by the same index; an empty entry
    // means that no name was chosen here.
    m_names = QStringList(m_acceptedPaths.size(), QString());
    const Archive::ConstObjectPtr<Kiv::ResourceManager> manager(
        Archive::getObject(Kiv::ResourceManager::arrayId, Kiv::ResourceManager::objectId));
    // Without the manager there are no keys to compare by, so every file goes on with an empty
    // name.
    if (!manager)
        return true;
    // The library's clips by the content of their files (the resource
    // manager knows a file by its content, whatever it is called), and the
    // names they show.
    std::map<QUuid, QStringList> clipsByKey;
    QSet<QString> namesShown;
    for (Archive::ArrayIterator<MediaClip> it(Archive::getArray(MediaClip::locationArrayId)); it.advance();) {
        const QString name = getMediaClipDisplayName(*it);
        namesShown.insert(name);
        // A clip without a key cannot be matched by content, but its name has been noted as taken
        // all the same.
        if (!it->getSourceResourceKey().isNull())
            clipsByKey[it->getSourceResourceKey()].append(name);
    }
    // A file of this import repeats an earlier one of it with the same
    // content just as it repeats a clip of the library: the two would become
    // one entry of the resource manager.
    std::map<QByteArray, qsizetype> firstOfContent;
    // Indexes into m_acceptedPaths. The loop below adds them in ascending order, which the removal
    // from the back relies on.
    std::vector<qsizetype> repeated;
    bool inLibrary = false;
    QStringList lines;
    for (qsizetype i = 0; i < m_acceptedPaths.size(); ++i) {
        const QString &path = m_acceptedPaths[i];
        const QUuid key = manager->findKeyForFile(path);
        // A null key skips the lookup. A file whose key no clip uses is no repeat of the library
        // either, and goes on to the comparison within the import.
        if (const auto found = key.isNull() ? clipsByKey.end() : clipsByKey.find(key); found != clipsByKey.end()) {
            repeated.push_back(i);
            inLibrary = true;
            lines.append(
                translated(QT_TRANSLATE_NOOP("QObject", "\u201C%1\u201D is in the library as %2."))
                    .arg(QDir::toNativeSeparators(path),
                         QStringLiteral("\u201C%1\u201D").arg(found->second.join(QStringLiteral("\u201D, \u201C")))));
            continue;
        }
        const QByteArray hash = Kiv::ResourceManager::hashFile(path);
        // An empty hash offers nothing to compare; used as a key, it would make all files without
        // a hash look alike.
        if (hash.isEmpty())
            continue;
        // emplace leaves an existing entry as it is, so first stays on the earliest file with this
        // content: with equal files at 0, 2 and 3, both 2 and 3 are reported as repeats of 0.
        const auto [first, isNew] = firstOfContent.emplace(hash, i);
        if (isNew)
            continue;
        repeated.push_back(i);
        lines.append(
            translated(QT_TRANSLATE_NOOP("QObject", "\u201C%1\u201D has the same content as \u201C%2\u201D."))
                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(m_acceptedPaths[first->second])));
    }
    if (repeated.empty())
        return true;

    const bool one = repeated.size() == 1;
    Talvik::PromptMessage message;
    message.severity = Talvik::PromptSeverity::Question;
    // One match with the library is enough for this wording, even when the other repeats are only
    // among the imported files; the detailed lines tell them apart.
    if (inLibrary) {
        message.text =
            one ? translated(QT_TRANSLATE_NOOP("QObject", "This file is in the media library already."))
                : translated(QT_TRANSLATE_NOOP("QObject", "Some of these files are in the media library already."));
    } else {
        // One repeat within the import involves two files, the earlier one and its copy, hence the
        // wording for a single entry.
        message.text = one ? translated(QT_TRANSLATE_NOOP("QObject", "Two of these files have the same content."))
                           : translated(QT_TRANSLATE_NOOP("QObject", "Some of these files have the same content."));
    }
    message.informativeText =
        one ? translated(QT_TRANSLATE_NOOP(
                  "QObject", "Import it again as a clip with a name of its own, or leave it out and import the rest?"))
            : translated(QT_TRANSLATE_NOOP("QObject", "Import them again as clips with names of their own, or leave "
                                                      "them out and import the rest?"));
    message.detailedText = lines.join(QLatin1Char('\n'));
    message.yesButtonText = translated(QT_TRANSLATE_NOOP("QObject", "Import Again"));
    message.discardButtonText = translated(QT_TRANSLATE_NOOP("QObject", "Leave Out"));
    const Talvik::PromptButton answer = Talvik::prompter().question(
        message, Talvik::PromptButton::Yes | Talvik::PromptButton::Discard | Talvik::PromptButton::Cancel,
        Talvik::PromptButton::Discard);
    if (answer == Talvik::PromptButton::Discard) {
        // Removed from the back, so that the smaller indexes still to come stay valid: with 1 and
        // 3 to go, taking 1 first would shift the other file to 2.
        for (auto it = repeated.rbegin(); it != repeated.rend(); ++it) {
            m_acceptedPaths.removeAt(*it);
            m_names.removeAt(*it);
        }
        return true;
    }
    if (answer != Talvik::PromptButton::Yes)
        return false;
    // Imported again, a clip is told apart from the one it repeats by its
    // name: the file's name, with the first free number when a clip shows
    // that name already. The files of this import count as shown.
    for (qsizetype i = 0; i < m_acceptedPaths.size(); ++i) {
        // All of these names go in before the first repeat is named; otherwise a repeat could take
        // the name of a file further down the list.
        if (std::find(repeated.begin(), repeated.end(), i) == repeated.end())
            namesShown.insert(QFileInfo(m_acceptedPaths[i]).fileName());
    }
    for (qsizetype i : repeated) {
        const QString base = QFileInfo(m_acceptedPaths[i]).fileName();
        QString name = base;
        // Does not run when the plain name is free. With "a.mp4" and "a.mp4 (2)" shown, it stops
        // at "a.mp4 (3)"; the number follows the whole name, suffix included.
        for (int number = 2; namesShown.contains(name); ++number)
            name = QStringLiteral("%1 (%2)").arg(base).arg(number);
        // Noted at once, so that two repeats with the same file name get different numbers.
        namesShown.insert(name);
        m_names[i] = name;
    }
    return true;
}

// Imports and hands the new clip ids to the caller. Calling check() before the push lets a refusal
// return as a result with its text, where precheck would show a warning box.
Talvik::Result<std::vector<quint32>> importMediaClips(const QStringList &paths, qint32 folderId, qint32 index)
{
    auto command = std::make_unique<ImportMediaClipCommand>(paths, folderId, index);
    if (const Talvik::Result<> checked = command->check(); !checked)
        return checked.failure();
    UndoController &undo = *UndoController::instance();
    // push takes over the command and may delete it. This pointer is therefore only compared as an
    // address until the stack is seen to hold it.
    const ImportMediaClipCommand *pushed = command.get();
    undo.push(command.release());
    // A first run that failed has been reported by the command boundary, and
    // the stack has deleted the command: only one it holds may be asked.
    const QUndoStack &stack = *undo.stack();
    if (stack.count() == 0 || stack.command(stack.count() - 1) != pushed)
        return Talvik::failure(QString());
    return pushed->clipIds();
}

std::vector<quint32> ImportMediaClipCommand::clipIds() const
{
    return undoDataClipIds(m_clips);
}

void ImportMediaClipCommand::doArchiveEdit()
{
    // After the first run the clips exist as undo data and are restored, not created anew. The
    // order is the reverse of undoArchiveEdit's, so the clip removed last comes back first.
    if (state() != NotRun) {
        for (auto it = m_clips.rbegin(); it != m_clips.rend(); ++it)
            (*it)->restoreClip();
        return;
    }
    // A failed first run leaves the command obsolete; nothing of it is kept.
    m_clips.clear();
    qint32 index = m_index;
    for (qsizetype i = 0; i < m_acceptedPaths.size(); ++i) {
        auto undoData = std::make_unique<KivOperations::MediaClipUndoData>(quint32(m_folderId), index);
        // value() gives an empty string for an index without an entry, where operator[] would be
        // out of range.
        KivOperations::createMediaClip(m_acceptedPaths[i], m_names.value(i), *undoData);
        // The place is read back from the undo data instead of being counted from m_index, so the
        // next clip follows wherever this one landed: after a clip at 4, the next is asked for at
        // 5.
        index = undoData->getPosition() + 1;
        // Added only once the clip has been created, so m_clips never lists one whose creation
        // threw.
        m_clips.push_back(std::move(undoData));
    }
}

void ImportMediaClipCommand::undoArchiveEdit()
{
    for (const auto &clip : m_clips)
        clip->removeClip();
}

void ImportMediaClipCommand::afterEdit()
{
    if (state() != NotRun)
        return;
    // One event names all clips of the import; it can be made only now that every id is known.
    postCreatedClips(clipIds());
    postMediaCommandEvent();
}

// --- Paste ------------------------------------------------------------------

PasteMediaClipCommand::PasteMediaClipCommand(const MediaFolderContents &contents, qint32 targetFolderId, qint32,
                                             QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Paste Media Clip")), parent),
      m_contents(contents),
      m_targetFolderId(targetFolderId)
{
    setAccessArea(EditAccess::MediaLibraryArea);
}

PasteMediaClipCommand::~PasteMediaClipCommand() = default;

bool PasteMediaClipCommand::precheck()
{
    if (!storedFolder(m_targetFolderId))
        return refuseMissing("folder", m_targetFolderId, text());
    // Both totals cover the whole tree, because paste creates records at every depth. Checking
    // them before the first record avoids finding out halfway that the rest does not fit.
    const qint32 folders = m_contents.totalFolderCount();
    const qint32 clips = m_contents.totalClipCount();
    if (folders == 0 && clips == 0)
        return false;
    // The clips are not checked once the folders do not fit.
    return KivOperations::checkFolderCapacity(folders) && KivOperations::checkMediaCapacity(quint64(clips));
}

// The ids come in the order of creation, so a parent stands before the folders inside it.
std::vector<quint32> PasteMediaClipCommand::folderIds() const
{
    std::vector<quint32> ids;
    for (const KivOperations::FolderUndoData &folder : m_folders)
        ids.push_back(folder.getFolderId());
    return ids;
}

std::vector<quint32> PasteMediaClipCommand::clipIds() const
{
    return undoDataClipIds(m_clips);
}

// Creates the contents below folderId, depth first. A folder enters m_folders before its children
// do, which is the order that restoring and removing build on: for A with B inside it, followed by
// C, the list is A, B, C.
void PasteMediaClipCommand::paste(const MediaFolderContents &contents, quint32 folderId)
{
    for (const MediaFolderContents &child : contents.folders) {
        KivOperations::FolderUndoData undoData(folderId);
        KivOperations::createObjectFolder(child.name, undoData);
        // Read before the move below, after which undoData must not be relied on for the id.
        const quint32 childId = undoData.getFolderId();
        m_folders.push_back(std::move(undoData));
        paste(child, childId);
    }
    for (const MediaFolderContents::Clip &clip : contents.clips) {
        auto undoData = std::make_unique<KivOperations::MediaClipUndoData>(folderId, -1);
        KivOperations::createMediaClip(clip.path, clip.name, *undoData);
        m_clips.push_back(std::move(undoData));
    }
}

void PasteMediaClipCommand::doArchiveEdit()
{
    if (state() == NotRun) {
        // Both lists start empty, so that undo data left from an earlier attempt cannot be undone
        // together with this run's.
        m_folders.clear();
        m_clips.clear();
        paste(m_contents, quint32(m_targetFolderId));
        return;
    }
    // Folders come back before the clips, and parents before children, so that each record finds
    // its folder in place.
    for (KivOperations::FolderUndoData &folder : m_folders)
        folder.restore();
    for (auto it = m_clips.rbegin(); it != m_clips.rend(); ++it)
        (*it)->restoreClip();
}

void PasteMediaClipCommand::undoArchiveEdit()
{
    // The reverse of the first run: clips leave before folders, and the folders go from the last
    // created to the first. With A, B, C in the list and B inside A, B is gone before A is
    // removed.
    for (const auto &clip : m_clips)
        clip->removeClip();
    for (auto it = m_folders.rbegin(); it != m_folders.rend(); ++it)
        it->remove();
}

void PasteMediaClipCommand::afterEdit()
{
    if (state() == NotRun)
        postMediaCommandEvent();
}

// --- Move -------------------------------------------------------------------

MoveMediaClipCommand::MoveMediaClipCommand(const MediaFolderContents &contents, qint32 targetFolderId,
                                           QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Move Media Clip")), parent),
      m_contents(contents),
      m_targetFolderId(targetFolderId)
{
    setAccessArea(EditAccess::MediaLibraryArea);
}

// Takes the source folder from the first item, a clip before a folder, and then requires every
// item to lie in it. When this returns true, source and target are two different stored folders
// and no moved folder contains the target; exchange relies on all of that.
bool MoveMediaClipCommand::precheck()
{
    if (!m_contents.clips.empty()) {
        const quint32 folder = Kiv::UsageTracker::getObjectFolder(quint32(m_contents.clips.front().clipId));
        m_sourceFolderId = folder == Archive::noObjectId ? -1 : qint32(folder);
    } else if (!m_contents.folders.empty()) {
        const auto first = storedFolder(m_contents.folders.front().folderId);
        if (!first)
            return refuseMissing("folder", m_contents.folders.front().folderId, text());
        // A folder without a parent gives -1, which storedFolder refuses below, so a top folder
        // cannot be moved.
        m_sourceFolderId = first->parentId == Archive::noObjectId ? -1 : qint32(first->parentId);
    } else {
        return false;
    }
    // Items dropped on the folder they are in have nowhere to go; this is no error and leaves no
    // log entry.
    if (m_sourceFolderId == m_targetFolderId)
        return false;
    if (!storedFolder(m_sourceFolderId))
        return refuseMissing("folder", m_sourceFolderId, text());
    if (!storedFolder(m_targetFolderId))
        return refuseMissing("folder", m_targetFolderId, text());

    // The exchange takes every item out of the one source folder: an item
    // elsewhere would end up listed in two folders.
    for (const MediaFolderContents::Clip &clip : m_contents.clips) {
        // storedClip comes first, so a negative id is turned down before the cast. A clip that has
        // since gone to another folder is refused like a missing one.
        if (!storedClip(clip.clipId) ||
            Kiv::UsageTracker::getObjectFolder(quint32(clip.clipId)) != quint32(m_sourceFolderId))
            return refuseMissing("media clip", clip.clipId, text());
    }
    for (const MediaFolderContents &folder : m_contents.folders) {
        const auto stored = storedFolder(folder.folderId);
        if (!stored || stored->parentId != quint32(m_sourceFolderId))
            return refuseMissing("folder", folder.folderId, text());
        // A folder moved into itself or below itself would leave the tree
        // and take its parent chain round in a loop.
        if (folder.folderId == m_targetFolderId ||
            isInsideOrDamaged(quint32(folder.folderId), quint32(m_targetFolderId))) {
            logString(LogLevel::Info,
                      QStringLiteral("%1 refused: folder %2 cannot go into itself").arg(text()).arg(folder.folderId));
            return false;
        }
    }
    return true;
}

// Takes every item out of the source and puts it into the target, and then swaps the two folder
// ids. After a move from folder 3 to folder 8 the source reads 8 and the target 3, so the same
// code run as undo moves everything back.
void MoveMediaClipCommand::exchange()
{
    auto &source = KivOperations::editedRecord<ObjectFolder>(ObjectFolder::locationArrayId, quint32(m_sourceFolderId));
    auto &target = KivOperations::editedRecord<ObjectFolder>(ObjectFolder::locationArrayId, quint32(m_targetFolderId));
    for (const MediaFolderContents &folder : m_contents.folders) {
        const quint32 folderId = quint32(folder.folderId);
        source.removeSubfolder(folderId);
        target.insertSubfolder(folderId, -1);
        // The folder's own parentId has to change with the two lists, as precheck and the test for
        // nesting go by the parents.
        KivOperations::editedRecord<ObjectFolder>(ObjectFolder::locationArrayId, folderId).parentId =
            quint32(m_targetFolderId);
    }
    for (const MediaFolderContents::Clip &clip : m_contents.clips) {
        const quint32 clipId = quint32(clip.clipId);
        const Archive::ObjectTag tag(0, MediaClip::locationArrayId, clipId);
        source.removeItem(tag);
        target.insertItem(tag, -1);
        // The tracker keeps each clip's folder apart from the folders' lists. Left unchanged, it
        // would make the next precheck look for the clip in the wrong folder.
        Kiv::UsageTracker::clearObjectFolder(clipId);
        Kiv::UsageTracker::setObjectFolder(clipId, quint32(m_targetFolderId));
    }
    // Comes last, because both loops above still read m_targetFolderId as the destination.
    std::swap(m_sourceFolderId, m_targetFolderId);
}

void MoveMediaClipCommand::doArchiveEdit()
{
    exchange();
}

void MoveMediaClipCommand::undoArchiveEdit()
{
    exchange();
}

void MoveMediaClipCommand::afterEdit()
{
    if (state() == NotRun)
        postMediaCommandEvent();
}

// --- Set path ---------------------------------------------------------------

SetMediaClipPathCommand::SetMediaClipPathCommand(const QAbstractItemModel *model, qint32 clipId, const QString &path,
                                                 QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Set Media Clip Path")), parent), m_model(model)
{
    setAccessArea(EditAccess::MediaLibraryArea);
    // An entry holds what the next run puts into its clip. The key starts out null, since only the
    // new path is known here.
    m_entries.push_back(Entry{clipId, QUuid(), path});
}

bool SetMediaClipPathCommand::precheck()
{
    // A precheck asked again starts from the one clip the view named.
    m_entries.resize(1);
    const Entry &first = m_entries.front();
    const auto clip = storedClip(first.clipId);
    const auto resources = resourceIndex();
    if (!clip)
        return refuseMissing("media clip", first.clipId, text());
    if (!resources)
        return refuseMissing("resource index", 0, text());

    // The same content changes nothing while the clip's own file is there.
    // With that file gone the replacement names the clip's file anew (clips
    // of one content keep paths of their own); the media stays as it is.
    const bool sameContent = resources->matchesFile(clip->getSourceResourceKey(), first.path);
    if (sameContent && fileExists(clipFile(*clip, *resources)))
        return false;

    // New content reaches everything that uses the clip, so the user has to agree, with No as the
    // default. The same content under another path changes none of that and needs no question.
    if (!sameContent && Kiv::UsageTracker::isMediaClipUsed(quint32(first.clipId))) {
        const Talvik::PromptButton answer =
            Talvik::ask(translated(QT_TRANSLATE_NOOP("QObject", "Items are in use")),
                        translated(QT_TRANSLATE_NOOP(
                            "QObject", "Other media clips are using this piece of media.\nDo you wish to continue?")),
                        Talvik::PromptButton::Yes | Talvik::PromptButton::No, Talvik::PromptButton::No);
        if (answer != Talvik::PromptButton::Yes)
            return false;
    }

    // The replacement itself is settled by now; what follows only decides whether to search for
    // more. That is offered when this clip's file was missing and the model shows another missing
    // clip.
    const QString oldPath = clipFile(*clip, *resources);
    if (fileExists(oldPath))
        return true;
    if (!otherClipsMissing(quint32(first.clipId)))
        return true;

    const Talvik::PromptButton answer = Talvik::ask(
        text(), translated(QT_TRANSLATE_NOOP("QObject", "There are other missing media clips.")),
        Talvik::PromptButton::Yes | Talvik::PromptButton::No | Talvik::PromptButton::Cancel, Talvik::PromptButton::Yes,
        translated(
            QT_TRANSLATE_NOOP("QObject", "Do you want to search the same folder for other missing media clips?")));
    // No goes on with the one clip, while an answer other than Yes or No gives up the whole
    // command, replacement included.
    if (answer == Talvik::PromptButton::No)
        return true;
    if (answer != Talvik::PromptButton::Yes)
        return false;
    searchFolder(quint32(first.clipId));
    return true;
}

// Asks the view's model and not the stored clips, so it knows only of top-level rows, and without
// a model no search is offered. The clip being replaced is missing too and does not count.
bool SetMediaClipPathCommand::otherClipsMissing(quint32 clipId) const
{
    if (!m_model)
        return false;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (index.data(missingRole).toBool() && index.data(objectIdRole).toUInt() != clipId)
            return true;
    }
    return false;
}

// Looks beside the chosen file for those of other missing clips and adds an entry for each hit, so
// that one run and one undo cover them all. If the replacement is E:/new/a.mov, a missing clip
// stored as D:\old\b.mov gets E:/new/b.mov when that file exists. The name alone decides; the
// contents are not compared, and subfolders are not searched.
void SetMediaClipPathCommand::searchFolder(quint32 clipId)
{
    const auto resources = resourceIndex();
    const QDir folder = QFileInfo(m_entries.front().path).absoluteDir();
    for (Archive::ArrayIterator<MediaClip> it(Archive::getArray(MediaClip::locationArrayId)); it.advance();) {
        if (it.objectId() == clipId)
            continue;
        const QString currentPath = clipFile(*it, *resources);
        if (fileExists(currentPath))
            continue;
        // Taken from the stored path, so a clip without one is passed over even if its key leads
        // to a path.
        const QString name = storedFileName(it->getSourcePath());
        if (name.isEmpty())
            continue;
        const QFileInfo candidate(folder.filePath(name));
        if (candidate.isFile())
            m_entries.push_back(Entry{qint32(it.objectId()), QUuid(), candidate.absoluteFilePath()});
    }
}

// Swaps key and path of every clip with those in its entry, which then holds the former pair for
// the next call. Afterwards the media resources made from the clip get a new id and, with one
// exception, the suffix of the file now in use.
void SetMediaClipPathCommand::exchange()
{
    for (Entry &entry : m_entries) {
        const quint32 clipId = quint32(entry.clipId);
        auto &clip = KivOperations::editedRecord<MediaClip>(MediaClip::locationArrayId, clipId);
        swapResourceReference(clip, &MediaClip::getSourceResourceKey, &MediaClip::setSourceResourceKey,
                              &MediaClip::getSourcePath, &MediaClip::setSourcePath, entry.resourceKey, entry.path,
                              ResourceManager::MediaClipSource);
        // The media built from the clip is named after the resource's key:
        // a new key has it built again from the new file.
        const auto usage = Archive::ConstObjectPtr<Kiv::MediaResourceUsage>(
            Archive::getCurrentObject(Kiv::MediaResourceUsage::arrayId, Kiv::MediaResourceUsage::objectId));
        // Without the usage record there are no resources to find; the clip itself has been
        // switched already.
        if (!usage)
            continue;
        // The published file is named with the clip file's suffix: a clip
        // pointed from a .mov to an .mp4 file must not publish the new media
        // under the old suffix.
        const auto index = Archive::ConstObjectPtr<Kiv::ResourceManager>(
            Archive::getCurrentObject(Kiv::ResourceManager::arrayId, Kiv::ResourceManager::objectId));
        // Read after the swap, so it belongs to the new file on a run and to the former one on
        // undo. A missing index or a null key gives an empty suffix.
        const QString suffix = index && !clip.getSourceResourceKey().isNull()
                                   ? Kiv::mediaFileSuffix(index->findResource(clip.getSourceResourceKey()))
                                   : QString();
        for (quint32 resourceId : usage->getResourceIdsForMediaClip(clipId)) {
            auto &resource = KivOperations::editedRecord<Kiv::MediaResource>(Kiv::MediaResource::arrayId, resourceId);
            // Undo creates a new id as well; the one from before the run is not kept and does not
            // come back.
            resource.setUuid(QUuid::createUuid());
            // Resources for the pixel matrix target keep their suffix, whatever file the clip
            // names.
            if (resource.getContentTarget() != Kiv::PanoramaContentInstance::pixelMatrixTarget)
                resource.setSuffix(suffix);
        }
    }
}

void SetMediaClipPathCommand::doArchiveEdit()
{
    exchange();
}

void SetMediaClipPathCommand::undoArchiveEdit()
{
    exchange();
}

void SetMediaClipPathCommand::afterEdit()
{
    if (state() == NotRun)
        postMediaCommandEvent();
}

// --- Rename -----------------------------------------------------------------

RenameMediaClipCommand::RenameMediaClipCommand(qint32 clipId, const QString &name, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Set Media Clip Name")), parent),
      m_clipId(clipId),
      m_name(name)
{
    setAccessArea(EditAccess::MediaLibraryArea);
}

bool RenameMediaClipCommand::precheck()
{
    const auto clip = storedClip(m_clipId);
    if (!clip)
        return refuseMissing("media clip", m_clipId, text());
    // Compared as the clip would store it: a name that differs only in its
    // line breaks would change nothing.
    MediaClip renamed;
    // This clip is never stored. It passes m_name through the setter that exchange uses, so that
    // both sides of the comparison have the same form.
    renamed.setName(m_name);
    return clip->getName() != renamed.getName();
}

// m_name holds the name for the next run: renaming "Intro" to "Opening" leaves "Intro" here, and
// the following undo swaps the two again.
void RenameMediaClipCommand::exchange()
{
    auto &clip = KivOperations::editedRecord<MediaClip>(MediaClip::locationArrayId, quint32(m_clipId));
    QString previous = clip.getName();
    clip.setName(m_name);
    m_name = std::move(previous);
}

void RenameMediaClipCommand::doArchiveEdit()
{
    exchange();
}

void RenameMediaClipCommand::undoArchiveEdit()
{
    exchange();
}

void RenameMediaClipCommand::afterEdit()
{
    if (state() == NotRun)
        postMediaCommandEvent();
}
