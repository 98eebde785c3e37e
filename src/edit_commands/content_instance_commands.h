#pragma once

#include "talvik_core/archive/archive_command.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/containers/bit_vector.h"

#include <QPoint>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QtGlobal>

#include <map>
#include <vector>

namespace Kiv {
class MediaMetaDataSource;
} // namespace Kiv

// Edits of the content instances laid on panoramas (array 8), from the
// panorama editor's plan scene and property panels, and the steps the
// panorama commands share with them.
//
// The media metadata source is the application's media clip model; it must
// outlive the commands. Every instance carries one media resource per media
// action with a clip of each playlist on its panorama, and the commands
// keep those in step with the instances.

// Instances taken out by a command, with their sequence words, so that undo
// puts them back under their own ids.
using SavedContentInstances = std::vector<Archive::ObjectPtr>;

// Room in array 8 for that many more instances; otherwise the user is told
// how many more fit and the answer is false.
bool checkPanoramaContentCapacity(qint64 wanted);

// Inside the caller's edit transaction. Each instance of the set, in rising
// id order, is appended to the saved list and removed with its media
// resources; an id without an instance raises the archive's find error.
void removePanoramaContentInstances(Kiv::MediaMetaDataSource &metaData, const BitSet &instanceIds,
                                    SavedContentInstances &saved);
// Puts the saved instances back in list order with their media resources,
// then empties the list.
void restorePanoramaContentInstances(Kiv::MediaMetaDataSource &metaData, SavedContentInstances &saved);
// The same removal for good, for cleaning invalid content out of a location
// being opened: ids without an instance are logged and passed over.
void purgePanoramaContentInstances(Kiv::MediaMetaDataSource &metaData, const BitSet &instanceIds);

// Stacking orders handed out by the commands: every new or fronted instance
// gets the next value, every instance sent back the value below the lowest.
// Process-wide; set from the active location by updateContentStackingRange
// (the shell calls it on every activation) and never wound back by undo, so
// a value once given out is not given to another instance.
qint32 lowestStackingOrder();
qint32 nextStackingOrder();
// The next value, counted on.
qint32 takeNextStackingOrder();
// From the committed instances of the default database: the lowest is the
// minimum of 0 and every stacking order, the next one above the maximum of
// them and 0.
void updateContentStackingRange();

class CreatePanoramaContentInstanceCommand : public ArchiveCommand
{
public:
    // The source id is the output id, or for pixel-matrix content (type 252)
    // the matrix id.
    CreatePanoramaContentInstanceCommand(Kiv::MediaMetaDataSource &metaData, qint32 panoramaId, qint32 projectId,
                                         quint32 sourceId, const QPoint &position, const QSize &size, quint8 type,
                                         QUndoCommand *parent = nullptr);

    // Room for one instance, the panorama and the project revision exist;
    // then the panorama's growth is planned: content wider or taller than
    // the panorama widens or heightens it and goes to the left or top edge.
    bool precheck() override;
    // -1 until the first run.
    qint32 instanceId() const { return m_instanceId; }

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;

private:
    void exchangePanoramaSize();

    Kiv::MediaMetaDataSource &m_metaData;
    qint32 m_instanceId = -1;
    qint32 m_panoramaId;
    qint32 m_projectId;
    quint32 m_sourceId;
    QPoint m_position;
    QSize m_size;
    quint8 m_type;
    QSize m_targetPanoramaSize{-1, -1};
    Archive::ObjectPtr m_saved;
};

// The instances of the set that lie on the panorama; an instance gone since
// the selection was made refuses the whole command.
class DeletePanoramaContentInstancesCommand : public ArchiveCommand
{
public:
    DeletePanoramaContentInstancesCommand(Kiv::MediaMetaDataSource &metaData, const BitSet &instanceIds,
                                          qint32 panoramaId, QUndoCommand *parent = nullptr);

    bool precheck() override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;

private:
    Kiv::MediaMetaDataSource &m_metaData;
    BitSet m_instanceIds;
    SavedContentInstances m_saved;
    qint32 m_panoramaId;
};

// Drags merge: commands with the same tag (not -1) on the same instances
// are one step, which undoes to where the first began.
class MovePanoramaContentsCommand : public ArchiveCommand
{
public:
    // Each instance of the set moves by the offset.
    MovePanoramaContentsCommand(Kiv::MediaMetaDataSource &metaData, const BitSet &instanceIds, const QPoint &offset,
                                int mergeTag, QUndoCommand *parent = nullptr);
    // Each instance goes to its own position.
    MovePanoramaContentsCommand(Kiv::MediaMetaDataSource &metaData, const std::map<quint32, QPoint> &targets,
                                int mergeTag, QUndoCommand *parent = nullptr);

    // Every instance exists and something is to move.
    bool precheck() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;

private:
    void exchange();

    Kiv::MediaMetaDataSource &m_metaData;
    std::map<quint32, QPoint> m_positions;
    int m_mergeTag;
    bool m_missing = false;
};

// The size in plan units; truncated toward zero and kept within 0 to 65535.
class ResizePanoramaContentCommand : public ArchiveCommand
{
public:
    ResizePanoramaContentCommand(Kiv::MediaMetaDataSource &metaData, quint32 instanceId, const QSizeF &size,
                                 int mergeTag, QUndoCommand *parent = nullptr);

    bool precheck() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;

private:
    void exchange();

    Kiv::MediaMetaDataSource &m_metaData;
    quint32 m_instanceId;
    QSizeF m_size;
    int m_mergeTag;
};

// A rectangle for each instance: the n-th id in rising order takes the n-th
// geometry. Positions round halves away from zero, sizes truncate.
class MoveAndResizePanoramaContentCommand : public ArchiveCommand
{
public:
    MoveAndResizePanoramaContentCommand(Kiv::MediaMetaDataSource &metaData, quint32 instanceId, const QRectF &geometry,
                                        int mergeTag, QUndoCommand *parent = nullptr);
    MoveAndResizePanoramaContentCommand(Kiv::MediaMetaDataSource &metaData, const BitSet &instanceIds,
                                        const std::vector<QRectF> &geometries, int mergeTag,
                                        QUndoCommand *parent = nullptr);

    // As many geometries as ids, and every instance exists.
    bool precheck() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;

private:
    void exchange();

    Kiv::MediaMetaDataSource &m_metaData;
    BitSet m_instanceIds;
    std::vector<QRectF> m_geometries;
    int m_mergeTag;
};

// Every instance of the set gets the value below the lowest handed out; an
// instance that has it already stays out, and a command that would move
// none takes no value.
class SendContentInstanceToBackCommand : public ArchiveCommand
{
public:
    explicit SendContentInstanceToBackCommand(const BitSet &instanceIds, QUndoCommand *parent = nullptr);

    // Something moves and every instance exists.
    bool precheck() override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;

private:
    void exchange();

    std::map<quint32, qint32> m_stackingOrders;
    bool m_missing = false;
};

// Every instance of the set gets the next value, in front of all others.
class SendContentInstanceToFrontCommand : public ArchiveCommand
{
public:
    explicit SendContentInstanceToFrontCommand(const BitSet &instanceIds, QUndoCommand *parent = nullptr);

    bool precheck() override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;

private:
    void exchange();

    std::map<quint32, qint32> m_stackingOrders;
    bool m_missing = false;
};
