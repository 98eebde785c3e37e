#pragma once

// A location database as an opened location has it, the application's media
// clip model over it (the real strategy, the real metadata provider), the
// array changes delivered to the model as the application delivers them, and
// media files made by ffmpeg in a temporary folder.

#include "edit_commands/media_clip_commands.h"
#include "edit_commands/media_file_probe.h"
#include "edit_commands/object_folder_commands.h"
#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "kiv/operations/folder_operations.h"
#include "kiv/operations/media_clip_operations.h"
#include "kiv/root_objects.h"
#include "media_library_views/media_clip_model.h"
#include "media_library_views/media_clip_model_kiv_project_strategy.h"
#include "media_sync/media/ffmpeg_media_probe.h"
#include "media_sync/media/media_metadata_provider.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_command.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/archive/transponder.h"
#include "talvik_core/archive/undo_controller.h"

#include "orvello_test/media_clips.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/scripted_prompter.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"

#include <QCoreApplication>
#include <QUndoStack>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

namespace MediaLibraryTest {

inline const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

inline void commitEdit(const std::function<void()> &edit)
{
    Archive::EditTransaction transaction;
    edit();
    transaction.commit();
}

inline QUndoStack &undoStack()
{
    return *UndoController::instance()->stack();
}

class LibraryLocation : public ::testing::Test
{
protected:
    LibraryLocation()
        : m_location(Archive::makeLocationFormat(INT_MAX, INT_MAX), Archive::locationArrayDefinitions(),
                     Archive::kChooseDatabaseId, OrvelloTest::ScopedDatabase::Default::Become),
          m_clips(Forvane::MediaClip::locationArrayId, m_location.id()),
          m_folders(Forvane::ObjectFolder::locationArrayId, m_location.id())
    {
        commitEdit([] { Kiv::ensureRootObjects(); });
        undoStack().clear();
        // Thumbnails are kept in the working folder's clip-info cache.
        provider.activate(working.path());
        m_previousProbe = setMediaFileProbe(std::make_shared<FfmpegMediaProbe>());
        QObject::connect(&m_clips, &Archive::ArrayTransponder::arrayChanged, &model,
                         [this](const Archive::ArrayChangeSignal &change) {
                             provider.onMediaClipArrayChanged(change);
                             model.onMediaClipArrayChanged(change);
                         });
        QObject::connect(&m_folders, &Archive::ArrayTransponder::arrayChanged, &model,
                         [this](const Archive::ArrayChangeSignal &change) {
                             model.onObjectFolderArrayChanged(change);
                             if (folderListener)
                                 folderListener(change);
                         });
    }
    ~LibraryLocation() override
    {
        provider.reset();
        undoStack().clear();
        QCoreApplication::removePostedEvents(QCoreApplication::instance());
        ArchiveCommand::resetHooks();
        setMediaFileProbe(m_previousProbe);
    }

    quint32 addFolder(quint32 parentId, const QString &name)
    {
        KivOperations::FolderUndoData undoData(parentId);
        commitEdit([&] { KivOperations::createObjectFolder(name, undoData); });
        QCoreApplication::processEvents();
        return undoData.getFolderId();
    }

    quint32 addClip(quint32 folderId, const QString &path, const QString &name = {})
    {
        KivOperations::MediaClipUndoData undoData(folderId, -1);
        commitEdit([&] { KivOperations::createMediaClip(path, name, undoData); });
        QCoreApplication::processEvents();
        return undoData.getClipId();
    }

    quint32 addSlot(quint32 folderId)
    {
        KivOperations::MediaClipUndoData undoData(folderId, -1);
        commitEdit([&] { KivOperations::createMediaSlot(undoData); });
        QCoreApplication::processEvents();
        return undoData.getClipId();
    }

    // A short testsrc clip with sound, an audio-only clip, a still picture.
    QString videoFile(const QString &name = QStringLiteral("clip.mp4"))
    {
        OrvelloTest::VideoClipOptions options;
        options.width = 160;
        options.height = 120;
        options.seconds = 1;
        options.sineAudio = true;
        return OrvelloTest::makeVideoClip(media.path(), name, options);
    }
    QString audioFile(const QString &name = QStringLiteral("tone.wav"))
    {
        return OrvelloTest::makeAudioClip(media.path(), name, 1);
    }

    QModelIndex rowOf(quint32 itemType, quint32 id, int column = 0) const
    {
        return model.indexOfObject(Archive::ObjectTag(0, itemType, id), column);
    }

    // The metadata of every clip in view, as the library would come to show it.
    void waitForMetaData(quint32 clipId)
    {
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return provider.getMetaData(clipId, false).has_value(); }))
            << "clip " << clipId;
        QCoreApplication::processEvents();
    }

    quint32 locationId() const { return m_location.id(); }

    OrvelloTest::ScriptedPrompter prompter;
    OrvelloTest::TempDir media;
    OrvelloTest::TempDir working;
    QUuid clipboardId = QUuid::createUuid();
    MediaMetaDataProvider provider;
    MediaClipModel model{&provider, std::make_unique<MediaClipModelKivProjectStrategy>([this] { return clipboardId; })};
    std::function<void(const Archive::ArrayChangeSignal &)> folderListener;

private:
    OrvelloTest::ScopedDatabase m_location;
    Archive::ArrayTransponder m_clips;
    Archive::ArrayTransponder m_folders;
    std::shared_ptr<MediaFileProbe> m_previousProbe;
};

} // namespace MediaLibraryTest
