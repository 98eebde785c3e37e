/*
 * Creates, deletes, moves, resizes and restacks content instances on panoramas as undoable edits.
 * The commands take their targets when built, and precheck refuses ids that are gone before a run
 * changes the archive. Moves, resizes and restacks swap the wanted value with the stored one, so a
 * single step serves run, undo and redo; create and delete keep handles of the removed records
 * instead. Steps that add, remove or reshape an instance also update its media resources. Two
 * process-wide counters supply the stacking orders and have to be set by
 * updateContentStackingRange from the active location first.
 */
#include "edit_commands/content_instance_commands.h"

#include "edit_commands/edit_access.h"
#include "edit_commands/command_ids.h"
#include "kiv/content_instance.h"
#include "kiv/operations/content_instance_operations.h"
#include "kiv/operations/edited_record.h"
#include "kiv/panorama.h"
#include "kiv/project_revision.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/array_iterator.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <utility>

using Kiv::PanoramaContentInstance;
using KivOperations::ContentResourceUpdate;

namespace {

// The counters of the running process; see updateContentStackingRange.
qint32 s_lowestStackingOrder = 0;
// With both counters at 0, the first new instance gets order 0 and the first one sent back gets
// -1. A scan overwrites both values.
qint32 s_nextStackingOrder = 0;

// The capacity of array 8: a one-instance selection is a set this wide.
constexpr std::size_t instanceIdBits = 5000;

// Lookup goes by context and source text together, so the "QObject" here has to match the context
// in the QT_TRANSLATE_NOOP marks of the callers; otherwise the untranslated text is shown.
QString translated(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// Read-only access for constructors and prechecks. The result tests false when the id has no
// instance, so callers check it before they read a field.
Archive::ConstObjectPtr<PanoramaContentInstance> committedInstance(quint32 instanceId)
{
    return Archive::getConstObject<PanoramaContentInstance>(instanceId);
}

bool instanceExists(quint32 instanceId)
{
    return bool(committedInstance(instanceId));
}

// Used by the exchange steps alone, because they write through the reference. Code that only looks
// at an instance goes through committedInstance.
PanoramaContentInstance &editedInstance(quint32 instanceId)
{
    return KivOperations::editedRecord<PanoramaContentInstance>(PanoramaContentInstance::arrayId, instanceId);
}

// Plan sizes come from spin boxes and scene rectangles; anything outside
// what the record can hold is held to its limits instead of wrapping round.
quint16 toExtent(double value)
{
    // Written as a negated comparison so that NaN also lands here and becomes 0, like zero and
    // negative sizes. Other values lose their fraction: 1919.9 gives 1919, and 70000 gives 65535.
    if (!(value > 0))
        return 0;
    if (value >= double(std::numeric_limits<quint16>::max()))
        return std::numeric_limits<quint16>::max();
    return quint16(value);
}

int toCoordinate(double value)
{
    // NaN would pass through the clamp below unchanged, and converting it to int is undefined, so
    // it is sorted out first; infinities become 0 as well instead of the nearest limit.
    if (!std::isfinite(value))
        return 0;
    const double rounded = std::round(value);
    // The clamp comes before the conversion because a double outside the range of int has no
    // defined int value. Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return int(std::clamp(rounded, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// Equal within a relative 1e-12, or an absolute one next to zero; a scene
// that hands back the stored position as a real number must not move it.
bool sameCoordinate(double a, double b)
{
    // The relative test below scales with the smaller magnitude, which is 0 here and would accept
    // nothing but exact equality.
    if (a == 0 || b == 0)
        return std::abs(a - b) <= 1e-12;
    // For 1000 and 1000.0000000001 the left side is about 100, below 1000, so they count as equal;
    // for 1000 and 1000.5 it is 5e11, so they differ. Values of opposite sign never match, since
    // their distance exceeds either magnitude.
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

// Stops at the first id without an instance, so only that one is logged. An empty set gives true;
// a caller that needs at least one instance has to test for that itself.
bool allInstancesExist(const BitSet &instanceIds)
{
    for (const std::size_t bit : BitVector::setBits(instanceIds)) {
        if (!instanceExists(quint32(bit))) {
            logLine(LogLevel::Warning, "Content instance %u is gone", unsigned(bit));
            return false;
        }
    }
    return true;
}

// The media resources are dropped while the record is still in the array, then the record goes.
// Putting an instance back runs the two steps in the opposite order, so the resource update has a
// stored record to work from both times.
void removeInstance(Kiv::MediaMetaDataSource &metaData, const Archive::ObjectPtr &instance)
{
    KivOperations::updateContentInstanceResources(metaData, *instance.as<PanoramaContentInstance>(),
                                                  ContentResourceUpdate::Remove);
    Archive::removeObject(PanoramaContentInstance::arrayId, instance);
}

} // namespace

bool checkPanoramaContentCapacity(qint64 wanted)
{
    const quint64 capacity = Archive::getArrayCapacity(PanoramaContentInstance::arrayId);
    const quint64 count = Archive::getArrayObjectCount(PanoramaContentInstance::arrayId);
    // The comparison keeps the unsigned subtraction from wrapping when the array is full, and the
    // cap at INT_MAX lets the result be passed as the int plural count of the message. With
    // capacity 5000, 4998 instances and 3 wanted, the room is 2: the user reads that 2 more fit,
    // and the answer is false.
    const qint64 room = capacity > count ? qint64(std::min<quint64>(capacity - count, quint64(INT_MAX))) : 0;
    if (room >= wanted)
        return true;
    Talvik::showWarning(
        QString(),
        translated(
            QT_TRANSLATE_NOOP("QObject", "There is insufficient capacity to create these panorama content instances.")),
        QCoreApplication::translate("QObject",
                                    "You can only create %n more panorama content instance(s) in this location file.",
                                    nullptr, int(room)));
    return false;
}

void removePanoramaContentInstances(Kiv::MediaMetaDataSource &metaData, const BitSet &instanceIds,
                                    SavedContentInstances &saved)
{
    for (const std::size_t bit : BitVector::setBits(instanceIds)) {
        // The handle is taken before the removal and stored after it, since it is what undo later
        // puts back. This is the step of the delete command for its first run and for redo alike.
        Archive::ObjectPtr instance =
            KivOperations::currentRecordHandle<PanoramaContentInstance>(PanoramaContentInstance::arrayId, quint32(bit));
        removeInstance(metaData, instance);
        saved.push_back(std::move(instance));
    }
}

void restorePanoramaContentInstances(Kiv::MediaMetaDataSource &metaData, SavedContentInstances &saved)
{
    for (const Archive::ObjectPtr &instance : saved) {
        Archive::restoreObject(PanoramaContentInstance::arrayId, instance, Archive::noObjectId);
        KivOperations::updateContentInstanceResources(metaData, *instance.as<PanoramaContentInstance>(),
                                                      ContentResourceUpdate::Add);
    }
    // Redo fills the list again through removePanoramaContentInstances, which only appends.
    // Entries left here would be restored a second time by the next undo.
    saved.clear();
}

// Keeps no handles, so there is nothing to undo with. A missing id is expected here and must not
// stop the clean-up of the remaining ones, which is why the handle is tested instead of fetched
// through the call that raises an error.
void purgePanoramaContentInstances(Kiv::MediaMetaDataSource &metaData, const BitSet &instanceIds)
{
    for (const std::size_t bit : BitVector::setBits(instanceIds)) {
        const Archive::ObjectPtr instance = Archive::getCurrentObject(PanoramaContentInstance::arrayId, quint32(bit));
        if (!instance.as<PanoramaContentInstance>()) {
            logLine(LogLevel::Warning, "Content instance %u to clean out is already gone", unsigned(bit));
            continue;
        }
        removeInstance(metaData, instance);
    }
}

qint32 lowestStackingOrder()
{
    return s_lowestStackingOrder;
}

qint32 nextStackingOrder()
{
    return s_nextStackingOrder;
}

// Used for new content. The value is returned before the counter moves on: at 8 the caller gets 8
// and the next one 9.
qint32 takeNextStackingOrder()
{
    // At the top value there is nothing left above: new content then shares
    // it rather than wrapping round to the very back.
    if (s_nextStackingOrder == std::numeric_limits<qint32>::max())
        return s_nextStackingOrder;
    return s_nextStackingOrder++;
}

// Scans every instance of the array, whatever its panorama, so the two counters hold for all
// panoramas together. Stored orders -4, 2 and 7 give a lowest of -4 and a next of 8.
void updateContentStackingRange()
{
    qint32 lowest = 0;
    // Starting at -1 makes the next order 0 for an empty array, and also when every stored order
    // is negative.
    qint32 highest = -1;
    for (Archive::ArrayIterator<PanoramaContentInstance> it(Archive::getArray(PanoramaContentInstance::arrayId));
         it.advance();) {
        lowest = std::min(lowest, it->getZOrder());
        highest = std::max(highest, it->getZOrder());
    }
    s_lowestStackingOrder = lowest;
    // A stored maximum of INT_MAX leaves nothing above it: the front then
    // shares the top value rather than wrapping to the very back.
    s_nextStackingOrder = highest == std::numeric_limits<qint32>::max() ? highest : highest + 1;
}

CreatePanoramaContentInstanceCommand::CreatePanoramaContentInstanceCommand(Kiv::MediaMetaDataSource &metaData,
                                                                           qint32 panoramaId, qint32 projectId,
                                                                           quint32 sourceId, const QPoint &position,
                                                                           const QSize &size, quint8 type,
                                                                           QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "New Panorama Content")), parent),
      m_metaData(metaData),
      m_panoramaId(panoramaId),
      m_projectId(projectId),
      m_sourceId(sourceId),
      m_position(position),
      m_size(size),
      m_type(type)
{
    setAccessArea(EditAccess::PanoramaArea);
}

// Besides checking, this settles the final position and the panorama size that the run will apply,
// so it has to come before doArchiveEdit. For a 1920 by 1080 panorama and content of 2500 by 800,
// the target becomes 2500 by 1080 and x becomes 0, while y stays as asked.
bool CreatePanoramaContentInstanceCommand::precheck()
{
    if (!checkPanoramaContentCapacity(1))
        return false;
    // Negative ids are caught before the cast, which would turn -1 into 4294967295 and look up an
    // unrelated id.
    const auto panorama = m_panoramaId < 0 ? Archive::ConstObjectPtr<Kiv::Panorama>()
                                           : Archive::getConstObject<Kiv::Panorama>(quint32(m_panoramaId));
    const auto project = m_projectId < 0 ? Archive::ConstObjectPtr<Kiv::Project>()
                                         : Archive::getConstObject<Kiv::Project>(quint32(m_projectId));
    if (!panorama || !project) {
        logLine(LogLevel::Warning, "New content: panorama %d or project %d is gone", m_panoramaId, m_projectId);
        return false;
    }
    m_targetPanoramaSize = panorama->getSize();
    // Growth is worked out from the extents the record will hold, not from the size asked for: a
    // width of 70000 widens the panorama to 65535 at most.
    const QSize stored(toExtent(m_size.width()), toExtent(m_size.height()));
    if (m_targetPanoramaSize.width() < stored.width()) {
        m_position.setX(0);
        m_targetPanoramaSize.setWidth(stored.width());
    }
    if (m_targetPanoramaSize.height() < stored.height()) {
        m_position.setY(0);
        m_targetPanoramaSize.setHeight(stored.height());
    }
    return true;
}

// Swaps the panorama's size with the remembered one. The first run applies the planned size and
// keeps the old one for undo, and undo leaves the planned size ready for redo. When nothing has to
// grow the two are equal, and the panorama is not written in either direction.
void CreatePanoramaContentInstanceCommand::exchangePanoramaSize()
{
    auto &panorama = KivOperations::editedRecord<Kiv::Panorama>(Kiv::Panorama::arrayId, quint32(m_panoramaId));
    if (panorama.getSize() == m_targetPanoramaSize)
        return;
    const QSize old = panorama.getSize();
    panorama.setSize(m_targetPanoramaSize);
    m_targetPanoramaSize = old;
}

void CreatePanoramaContentInstanceCommand::doArchiveEdit()
{
    exchangePanoramaSize();
    // Redo brings back the very record that undo took out, with its id and stacking order.
    // Building it anew would draw another order from the counter and could change the id that
    // instanceId() has already reported.
    if (state() != NotRun) {
        Archive::restoreObject(PanoramaContentInstance::arrayId, m_saved, Archive::noObjectId);
        KivOperations::updateContentInstanceResources(m_metaData, *m_saved.as<PanoramaContentInstance>(),
                                                      ContentResourceUpdate::Add);
        m_saved.reset();
        return;
    }
    // The project is looked up again because precheck kept no handle, and its UUID is copied into
    // the instance. If it cannot be found, the throw comes before a stacking order is taken or a
    // record added.
    const auto project = Archive::getConstObject<Kiv::Project>(quint32(m_projectId));
    if (!project)
        throw Archive::archive_exception(Archive::Error::FindError, quint32(m_projectId), Kiv::Project::arrayId);

    PanoramaContentInstance instance;
    instance.setPanoramaId(m_panoramaId);
    instance.setProjectId(m_projectId);
    instance.setProjectUuid(project->getProjectUuid());
    instance.setContentTarget(m_type);
    if (m_type == PanoramaContentInstance::pixelMatrixTarget)
        instance.setPixelMatrixId(m_sourceId);
    else
        instance.setCompositionId(m_sourceId);
    instance.setPosition(m_position);
    instance.setWidth(toExtent(m_size.width()));
    instance.setHeight(toExtent(m_size.height()));
    // The native size is read back from the instance, so it equals the stored, limited extents and
    // not the raw request.
    instance.setNativeWidth(instance.getWidth());
    instance.setNativeHeight(instance.getHeight());
    instance.setZOrder(takeNextStackingOrder());
    instance.setLocked(false);

    quint32 id = Archive::noObjectId;
    // The id goes in as noObjectId and is read afterwards as the id of the new record; undo finds
    // the instance by it. The resource update then works on the stored record, not on the local
    // one.
    const Archive::ObjectPtr added = Archive::addObject(PanoramaContentInstance::arrayId, id,
                                                        Archive::ObjectPtr::make<PanoramaContentInstance>(instance));
    m_instanceId = qint32(id);
    KivOperations::updateContentInstanceResources(m_metaData, *added.as<PanoramaContentInstance>(),
                                                  ContentResourceUpdate::Add);
}

void CreatePanoramaContentInstanceCommand::undoArchiveEdit()
{
    // The handle has to be saved before the removal, as redo restores from it. It is fetched at
    // every undo, because redo resets the member.
    m_saved = KivOperations::currentRecordHandle<PanoramaContentInstance>(PanoramaContentInstance::arrayId,
                                                                          quint32(m_instanceId));
    removeInstance(m_metaData, m_saved);
    exchangePanoramaSize();
}

DeletePanoramaContentInstancesCommand::DeletePanoramaContentInstancesCommand(Kiv::MediaMetaDataSource &metaData,
                                                                             const BitSet &instanceIds,
                                                                             qint32 panoramaId, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Delete Panorama Content Instances")), parent),
      m_metaData(metaData),
      m_instanceIds(instanceIds),
      m_panoramaId(panoramaId)
{
    setAccessArea(EditAccess::PanoramaArea);
}

// Narrows the command's own set to the instances on its panorama. With ids 3, 5 and 9 asked for
// and 5 on another panorama, 3 and 9 remain; if none remain the command is refused.
bool DeletePanoramaContentInstancesCommand::precheck()
{
    // The loop walks a copy because it clears bits in the member, and changing a set during its
    // own traversal is to be avoided.
    const BitSet asked = m_instanceIds;
    for (const std::size_t bit : BitVector::setBits(asked)) {
        const auto instance = committedInstance(quint32(bit));
        if (!instance) {
            logLine(LogLevel::Warning, "Content instance %u to delete is gone", unsigned(bit));
            return false;
        }
        if (instance->getPanoramaId() != m_panoramaId)
            m_instanceIds.reset(bit);
    }
    return m_instanceIds.any();
}

void DeletePanoramaContentInstancesCommand::doArchiveEdit()
{
    removePanoramaContentInstances(m_metaData, m_instanceIds, m_saved);
}

void DeletePanoramaContentInstancesCommand::undoArchiveEdit()
{
    restorePanoramaContentInstances(m_metaData, m_saved);
}

// Turns the offset into absolute targets from the positions at construction: (100, 50) with offset
// (10, -5) becomes (110, 45). Instances moved between construction and run still go to these
// targets. A missing id is only noted here, as a constructor cannot refuse; precheck then turns
// the whole command down.
MovePanoramaContentsCommand::MovePanoramaContentsCommand(Kiv::MediaMetaDataSource &metaData, const BitSet &instanceIds,
                                                         const QPoint &offset, int mergeTag, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Move Panorama Content Instance")), parent),
      m_metaData(metaData),
      m_mergeTag(mergeTag)
{
    setAccessArea(EditAccess::PanoramaArea);
    for (const std::size_t bit : BitVector::setBits(instanceIds)) {
        const auto instance = committedInstance(quint32(bit));
        if (!instance) {
            logLine(LogLevel::Warning, "Content instance %u to move is gone", unsigned(bit));
            m_missing = true;
            continue;
        }
        m_positions.emplace(quint32(bit), instance->getPosition() + offset);
    }
}

MovePanoramaContentsCommand::MovePanoramaContentsCommand(Kiv::MediaMetaDataSource &metaData,
                                                         const std::map<quint32, QPoint> &targets, int mergeTag,
                                                         QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Move Content Targets")), parent),
      m_metaData(metaData),
      m_positions(targets),
      m_mergeTag(mergeTag)
{
    setAccessArea(EditAccess::PanoramaArea);
    for (const auto &entry : m_positions) {
        if (!instanceExists(entry.first)) {
            logLine(LogLevel::Warning, "Content instance %u to move is gone", entry.first);
            m_missing = true;
        }
    }
}

bool MovePanoramaContentsCommand::precheck()
{
    return !m_missing && !m_positions.empty();
}

int MovePanoramaContentsCommand::id() const
{
    return compressibleCommandId<MovePanoramaContentsCommand>();
}

// Both maps are ordered by id, so comparing them pairwise is enough once the sizes match. Example
// with x alone: a first move from 10 to 20 now holds 10, and a second from 20 to 30 holds 20.
// After the merge the first stays with its 10, so undo goes from 30 straight to 10, and redo
// returns to the 30 picked up on the way.
bool MovePanoramaContentsCommand::mergeWith(const QUndoCommand *other)
{
    if (other->id() != id() || m_mergeTag == -1)
        return false;
    const auto *move = dynamic_cast<const MovePanoramaContentsCommand *>(other);
    if (!move || move->m_mergeTag != m_mergeTag || move->m_positions.size() != m_positions.size())
        return false;
    // Each run is an exchange, so this command, unchanged, undoes the later
    // one's move along with its own.
    return std::equal(m_positions.begin(), m_positions.end(), move->m_positions.begin(),
                      [](const auto &a, const auto &b) { return a.first == b.first; });
}

void MovePanoramaContentsCommand::exchange()
{
    // The entry is bound by reference because it receives the old position for the next run. The
    // resources are updated last, when the instance already has its new position.
    for (auto &[instanceId, position] : m_positions) {
        PanoramaContentInstance &instance = editedInstance(instanceId);
        const QPoint old = instance.getPosition();
        instance.setPosition(position);
        position = old;
        KivOperations::updateContentInstanceResources(m_metaData, instance, ContentResourceUpdate::GeometryChanged);
    }
}

void MovePanoramaContentsCommand::doArchiveEdit()
{
    exchange();
}

void MovePanoramaContentsCommand::undoArchiveEdit()
{
    exchange();
}

ResizePanoramaContentCommand::ResizePanoramaContentCommand(Kiv::MediaMetaDataSource &metaData, quint32 instanceId,
                                                           const QSizeF &size, int mergeTag, QUndoCommand *parent)
    : ArchiveCommand(parent), m_metaData(metaData), m_instanceId(instanceId), m_size(size), m_mergeTag(mergeTag)
{
    setAccessArea(EditAccess::PanoramaArea);
}

bool ResizePanoramaContentCommand::precheck()
{
    return instanceExists(m_instanceId);
}

int ResizePanoramaContentCommand::id() const
{
    return compressibleCommandId<ResizePanoramaContentCommand>();
}

bool ResizePanoramaContentCommand::mergeWith(const QUndoCommand *other)
{
    if (other->id() != id() || m_mergeTag == -1)
        return false;
    const auto *resize = dynamic_cast<const ResizePanoramaContentCommand *>(other);
    // The later command needs no copying: this one holds the size from before its own run, which
    // is where the merged step has to return to.
    return resize && resize->m_mergeTag == m_mergeTag && resize->m_instanceId == m_instanceId;
}

void ResizePanoramaContentCommand::exchange()
{
    PanoramaContentInstance &instance = editedInstance(m_instanceId);
    // Read before the setters overwrite it. Extents are whole numbers that a double holds exactly,
    // so toExtent gives back the same values on undo. Redo then applies the size as it was stored:
    // a request of 300.7 is kept as 300 from the first run on.
    const QSizeF old(instance.getWidth(), instance.getHeight());
    instance.setWidth(toExtent(m_size.width()));
    instance.setHeight(toExtent(m_size.height()));
    m_size = old;
    KivOperations::updateContentInstanceResources(m_metaData, instance, ContentResourceUpdate::GeometryChanged);
}

void ResizePanoramaContentCommand::doArchiveEdit()
{
    exchange();
}

void ResizePanoramaContentCommand::undoArchiveEdit()
{
    exchange();
}

// The set is widened to id + 1 bits when the id does not fit the usual width, since a bit beyond
// the end could not be set: id 12 gives 5000 bits, id 6000 gives 6001.
MoveAndResizePanoramaContentCommand::MoveAndResizePanoramaContentCommand(Kiv::MediaMetaDataSource &metaData,
                                                                         quint32 instanceId, const QRectF &geometry,
                                                                         int mergeTag, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Resize Panorama Content Instance")), parent),
      m_metaData(metaData),
      m_instanceIds(BitVector::make(std::max<std::size_t>(instanceIdBits, std::size_t(instanceId) + 1), instanceId)),
      m_geometries{geometry},
      m_mergeTag(mergeTag)
{
    setAccessArea(EditAccess::PanoramaArea);
}

MoveAndResizePanoramaContentCommand::MoveAndResizePanoramaContentCommand(Kiv::MediaMetaDataSource &metaData,
                                                                         const BitSet &instanceIds,
                                                                         const std::vector<QRectF> &geometries,
                                                                         int mergeTag, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Resize Panorama Content Instance")), parent),
      m_metaData(metaData),
      m_instanceIds(instanceIds),
      m_geometries(geometries),
      m_mergeTag(mergeTag)
{
    setAccessArea(EditAccess::PanoramaArea);
}

bool MoveAndResizePanoramaContentCommand::precheck()
{
    // The count has to match because exchange pairs ids and geometries purely by order. Testing
    // the geometries for emptiness also rules out an empty set, which allInstancesExist would
    // accept.
    return !m_geometries.empty() && m_instanceIds.count() == m_geometries.size() && allInstancesExist(m_instanceIds);
}

int MoveAndResizePanoramaContentCommand::id() const
{
    return compressibleCommandId<MoveAndResizePanoramaContentCommand>();
}

bool MoveAndResizePanoramaContentCommand::mergeWith(const QUndoCommand *other)
{
    if (other->id() != id() || m_mergeTag == -1)
        return false;
    const auto *resize = dynamic_cast<const MoveAndResizePanoramaContentCommand *>(other);
    if (!resize || resize->m_mergeTag != m_mergeTag)
        return false;
    // Sets of different widths may still name the same instances.
    const BitSet &a = m_instanceIds;
    const BitSet &b = resize->m_instanceIds;
    if (a.count() != b.count())
        return false;
    // Walks both sets in step: {3, 7} in 64 bits matches {3, 7} in 5000 bits, while {3, 7} and {3,
    // 8} part at the second id. With equal counts both walks end together at npos, so the final
    // comparison is true.
    auto x = a.find_first();
    auto y = b.find_first();
    for (; x != BitSet::npos && y != BitSet::npos; x = a.find_next(x), y = b.find_next(y)) {
        if (x != y)
            return false;
    }
    return x == y;
}

void MoveAndResizePanoramaContentCommand::exchange()
{
    auto geometry = m_geometries.begin();
    // The set is walked in rising order and the iterator moves on once per instance, so each old
    // rectangle lands in the slot of its own instance and the next run pairs them the same way.
    for (const std::size_t bit : BitVector::setBits(m_instanceIds)) {
        if (geometry == m_geometries.end())
            break;
        PanoramaContentInstance &instance = editedInstance(quint32(bit));
        const QRectF old(QPointF(instance.getPosition()), QSizeF(instance.getWidth(), instance.getHeight()));
        const QPointF topLeft = geometry->topLeft();
        // If either coordinate differs, both are written; the unchanged one rounds back to its
        // stored value. With (100, 40) stored, an incoming (100, 52.5) gives (100, 53).
        if (!sameCoordinate(old.x(), topLeft.x()) || !sameCoordinate(old.y(), topLeft.y()))
            instance.setPosition(QPoint(toCoordinate(topLeft.x()), toCoordinate(topLeft.y())));
        instance.setWidth(toExtent(geometry->width()));
        instance.setHeight(toExtent(geometry->height()));
        *geometry = old;
        ++geometry;
        KivOperations::updateContentInstanceResources(m_metaData, instance, ContentResourceUpdate::GeometryChanged);
    }
}

void MoveAndResizePanoramaContentCommand::doArchiveEdit()
{
    exchange();
}

void MoveAndResizePanoramaContentCommand::undoArchiveEdit()
{
    exchange();
}

namespace {

// The instances of the set whose stacking order is not the value yet; none
// when one of them is gone.
std::map<quint32, qint32> stackingChanges(const BitSet &instanceIds, qint32 value, bool &missing)
{
    std::map<quint32, qint32> changes;
    for (const std::size_t bit : BitVector::setBits(instanceIds)) {
        const auto instance = committedInstance(quint32(bit));
        if (!instance) {
            logLine(LogLevel::Warning, "Content instance %u to restack is gone", unsigned(bit));
            missing = true;
            // The empty result also keeps the calling constructor from using up a stacking order
            // for a command that precheck will refuse.
            return {};
        }
        if (instance->getZOrder() != value)
            changes.emplace(quint32(bit), value);
    }
    return changes;
}

// Swaps each order with the stored one, so undo gives every instance its own former order back
// although the run gave them all the same. Instances 4 and 6 with orders 2 and 5, sent to front at
// 8, leave 2 and 5 in the map.
void exchangeStackingOrders(std::map<quint32, qint32> &stackingOrders)
{
    for (auto &[instanceId, order] : stackingOrders) {
        PanoramaContentInstance &instance = editedInstance(instanceId);
        const qint32 old = instance.getZOrder();
        instance.setZOrder(order);
        order = old;
    }
}

} // namespace

// The order is claimed at construction, not at the run, so a command built and then dropped still
// uses up its value. With a lowest of 0 the set gets -1, and the next command sends its instances
// to -2. At the bottom of the range, subtracting 1 would overflow, so the command marks itself for
// refusal by precheck.
SendContentInstanceToBackCommand::SendContentInstanceToBackCommand(const BitSet &instanceIds, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Send To Back")), parent)
{
    setAccessArea(EditAccess::PanoramaArea);
    if (s_lowestStackingOrder == std::numeric_limits<qint32>::min()) {
        logLine(LogLevel::Warning, "No stacking order is left below the lowest");
        m_missing = true;
        return;
    }
    const qint32 value = s_lowestStackingOrder - 1;
    m_stackingOrders = stackingChanges(instanceIds, value, m_missing);
    if (!m_stackingOrders.empty())
        s_lowestStackingOrder = value;
}

bool SendContentInstanceToBackCommand::precheck()
{
    return !m_missing && !m_stackingOrders.empty();
}

void SendContentInstanceToBackCommand::doArchiveEdit()
{
    exchangeStackingOrders(m_stackingOrders);
}

void SendContentInstanceToBackCommand::undoArchiveEdit()
{
    exchangeStackingOrders(m_stackingOrders);
}

SendContentInstanceToFrontCommand::SendContentInstanceToFrontCommand(const BitSet &instanceIds, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Send To Front")), parent)
{
    setAccessArea(EditAccess::PanoramaArea);
    const qint32 value = s_nextStackingOrder;
    // Reads the committed orders, so instances already at this value are left out. At the top of
    // the range the counter stays put, and instances fronted there share the top value; if all of
    // them have it already, the map is empty and precheck refuses.
    m_stackingOrders = stackingChanges(instanceIds, value, m_missing);
    // Like the way back: a command that moves nothing uses up no value.
    if (!m_stackingOrders.empty() && value != std::numeric_limits<qint32>::max())
        s_nextStackingOrder = value + 1;
}

// An empty map means every instance has the value already or the set was empty; refusing then
// avoids an undo step without effect.
bool SendContentInstanceToFrontCommand::precheck()
{
    return !m_missing && !m_stackingOrders.empty();
}

void SendContentInstanceToFrontCommand::doArchiveEdit()
{
    exchangeStackingOrders(m_stackingOrders);
}

void SendContentInstanceToFrontCommand::undoArchiveEdit()
{
    exchangeStackingOrders(m_stackingOrders);
}
