#pragma once

#include "edit_commands/content_instance_commands.h"
#include "talvik_core/archive/archive_command.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/containers/bit_vector.h"

#include <QSize>
#include <QString>
#include <QtGlobal>

#include <map>
#include <set>
#include <vector>

class QObject;

namespace Kiv {
class MediaMetaDataSource;
} // namespace Kiv

// Creating, deleting, duplicating and renaming the location's panoramas
// (array 2), from the panorama editor. The panorama view's open tabs follow:
// a new panorama opens as the last tab and becomes current, a deleted one's
// tab closes and comes back where it was on undo.

// What a command keeps to take one panorama out and put it back.
struct PanoramaUndoData
{
    // -1 until the panorama's id is known.
    qint32 panoramaId = -1;
    // The removed panorama; null while it is in the location.
    Archive::ObjectPtr panorama;
    // Playlists whose panorama the command cleared.
    std::set<quint32> playlistIds;
    // The tab's position when the command closed it; -1 when it had none.
    qint32 tabIndex = -1;
};

// Room in array 2 for that many more panoramas; otherwise the user is told
// and the answer is false. The parent is accepted for callers with a window
// at hand; the prompter decides where the message appears.
bool checkPanoramaCapacity(qint32 wanted, QObject *parent = nullptr);

class CreatePanoramaCommand : public ArchiveCommand
{
public:
    explicit CreatePanoramaCommand(const QSize &size, QUndoCommand *parent = nullptr);

    bool precheck() override;
    // -1 until the first run.
    qint32 panoramaId() const { return m_record.panoramaId; }

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    void afterEdit() override;

private:
    QSize m_size;
    PanoramaUndoData m_record;
};

// Takes the panoramas out with their content instances; the playlists that
// showed them are left without a panorama until the undo.
class DeletePanoramasCommand : public ArchiveCommand
{
public:
    DeletePanoramasCommand(Kiv::MediaMetaDataSource &metaData, qint32 panoramaId, QUndoCommand *parent = nullptr);
    DeletePanoramasCommand(Kiv::MediaMetaDataSource &metaData, const BitSet &panoramaIds,
                           QUndoCommand *parent = nullptr);

    // Every panorama exists; gathers their content instances.
    bool precheck() override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;

private:
    Kiv::MediaMetaDataSource &m_metaData;
    BitSet m_instanceIds;
    BitSet m_panoramaIds;
    SavedContentInstances m_savedInstances;
    std::vector<PanoramaUndoData> m_undoRecords;
};

// A copy of a panorama with copies of its content instances, in front of
// every other instance. A named panorama's copy gets the next free
// bracketed name, an unnamed one's the next number.
class DuplicatePanoramaCommand : public ArchiveCommand
{
public:
    explicit DuplicatePanoramaCommand(qint32 panoramaId, QUndoCommand *parent = nullptr);

    // The source exists and there is room for the copy and its instances.
    bool precheck() override;
    // The source's id until the first run, then the copy's.
    qint32 panoramaId() const { return m_panoramaId; }

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    void afterEdit() override;

private:
    void copy();

    qint32 m_panoramaId;
    std::vector<quint32> m_sourceInstanceIds;
    SavedContentInstances m_createdInstances;
    PanoramaUndoData m_record;
};

// The same name for every panorama of the set; names are kept on one line.
class SetPanoramaNameCommand : public ArchiveCommand
{
public:
    SetPanoramaNameCommand(qint32 panoramaId, const QString &name, QUndoCommand *parent = nullptr);
    SetPanoramaNameCommand(const BitSet &panoramaIds, const QString &name, QUndoCommand *parent = nullptr);

    // Some panorama is renamed, and every one named exists.
    bool precheck() override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;

private:
    void record(quint32 panoramaId, const QString &name);
    void exchange();

    std::map<quint32, QString> m_names;
    bool m_missing = false;
};
