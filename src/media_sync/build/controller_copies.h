#pragma once

#include "media_sync/build/frame_array_writer.h"
#include "talvik_core/containers/bit_vector.h"

#include <QMutex>
#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <map>
#include <memory>
#include <vector>

// Which fixture elements each controller of an imported project outputs:
// bit e of a controller's set means that it outputs element e. Sets exist
// for the controllers of the database only and hold as many bits as the
// element array has slots, so ids read from an imported file can neither
// index past a table nor grow one without bound.
struct ControllerMaskTable
{
    std::map<quint32, BitSet> masks;

    // Null for a controller that is not in the table.
    const BitSet *mask(quint32 controllerId) const;
};

// Works the table out from the controllers, pixel matrices and universes
// of an imported-project database.
ControllerMaskTable computeControllerMasks(quint32 databaseId);

// The tables by database, worked out once and shared by every build until
// cleared. Safe to use from several workers at once.
class ControllerMaskCache
{
public:
    std::shared_ptr<const ControllerMaskTable> tableFor(quint32 databaseId);
    void clear();
    bool isEmpty() const;

private:
    mutable QMutex m_mutex;
    std::map<quint32, std::shared_ptr<const ControllerMaskTable>> m_tables;
};

// The process-wide cache of the content build; cancelling every build
// clears it.
ControllerMaskCache &controllerMaskCache();

// Makes the copy of the full frame array (the key's file in folder) that
// holds only the cells with an element in the mask, in the controller's
// sub-folder. Each selected cell brings the bytes of its slots, from where
// the writer's layout of the same cells put them (a cell of no slot brings
// nothing). 1 when the copy exists or was made, 0 when it failed.
int buildControllerCopy(const QString &folder, const QUuid &key, quint32 controllerId, const FrameArrayCells &matrix,
                        const std::vector<FrameArrayWriter::Cell> &layout, const BitSet &mask);
