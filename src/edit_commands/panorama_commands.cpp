/*
 * Creates, deletes, duplicates and renames panoramas as undoable commands, and keeps what hangs on
 * them in step: tabs, background image references, content instances and the playlists that show
 * them. The delete and the duplicate gather the affected instances in precheck, so it has to come
 * before their first run. That run fills PanoramaUndoData records, from which later runs take
 * panoramas out or put them back. The rename instead swaps names held in a map.
 */
#include "edit_commands/panorama_commands.h"

#include "edit_commands/edit_access.h"
#include "edit_commands/object_created_event.h"
#include "kiv/content_instance.h"
#include "kiv/operations/edited_record.h"
#include "kiv/panorama.h"
#include "kiv/playlist.h"
#include "kiv/resource_manager.h"
#include "kiv/usage_tracker.h"
#include "kiv/view_states.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/array_iterator.h"
#include "talvik_core/archive/unique_object_name.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <utility>

using Kiv::Panorama;
using Kiv::PanoramaContentInstance;

namespace {

// The capacity of array 8: every instance id fits.
constexpr std::size_t instanceIdBits = 5000;
// The capacity of array 2.
constexpr std::size_t panoramaIdBits = 50;

QString translated(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

// A negative id means no panorama and gives an empty handle, as the cast would otherwise make a
// large id of it.
Archive::ConstObjectPtr<Panorama> committedPanorama(qint32 panoramaId)
{
    if (panoramaId < 0)
        return {};
    return Archive::getConstObject<Panorama>(quint32(panoramaId));
}

Kiv::PanoramaViewState &editedViewState()
{
    return KivOperations::editedRecord<Kiv::PanoramaViewState>();
}

void addPanoramaTab(qint32 panoramaId)
{
    Kiv::PanoramaViewState &state = editedViewState();
    // The index equals the number of tabs, so the new one goes to the right end: with three tabs
    // it gets index 3.
    state.insertTab(quint32(state.getTabIds().size()), panoramaId);
    state.setCurrentTabId(panoramaId);
}

// The position is the one in the committed state, from before the running
// edit: a command that closes several tabs remembers where each one was
// among all of them.
qint32 removePanoramaTab(qint32 panoramaId)
{
    const Archive::ConstObjectPtr<Kiv::PanoramaViewState> committed(
        Archive::getObject(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId));
    if (!committed)
        return -1;
    const std::vector<qint32> &tabs = committed->getTabIds();
    const auto found = std::find(tabs.begin(), tabs.end(), panoramaId);
    // A panorama without an open tab gives -1, which restorePanoramaTab takes as nothing to put
    // back.
    if (found == tabs.end())
        return -1;
    editedViewState().removeTab(panoramaId);
    // With tabs 4, 7, 9, closing 4 and then 7 in one edit gives 0 and 1, although 7 stands at 0 in
    // the edited list by then.
    return qint32(found - tabs.begin());
}

// The tab put back also becomes the current one, so after several calls the last one is in front.
void restorePanoramaTab(qint32 panoramaId, qint32 tabIndex)
{
    if (tabIndex < 0)
        return;
    Kiv::PanoramaViewState &state = editedViewState();
    state.insertTab(quint32(tabIndex), panoramaId);
    state.setCurrentTabId(panoramaId);
}

// Every panorama that names a background image holds one reference of its
// kind: a copy takes one more, and a panorama taken out gives its one back
// until it returns, so that the counts stay what a reload would find.
void updateBackgroundReference(const Panorama &panorama, bool add)
{
    const QUuid &key = panorama.getBackgroundImageResourceKey();
    // A panorama without a background image holds no reference, so there is nothing to count.
    if (key.isNull())
        return;
    KivOperations::editedRecord<Kiv::ResourceManager>().updateReference(key, ::ResourceManager::PanoramaBackground,
                                                                        add);
}

// Takes the panorama and its tab out and keeps both in the record for the way back.
// record.panorama is set while the panorama is out of the archive and empty while it is in. The
// background reference is left to the caller, which can read the key from the handle afterwards.
void removePanoramaRecord(PanoramaUndoData &record)
{
    // The handle is fetched anew on each removal, so that the panorama comes back as it was just
    // before, with edits made since it was added.
    record.panorama = KivOperations::currentRecordHandle<Panorama>(Panorama::arrayId, quint32(record.panoramaId));
    record.tabIndex = removePanoramaTab(record.panoramaId);
    Archive::removeObject(Panorama::arrayId, record.panorama);
}

void restorePanoramaRecord(PanoramaUndoData &record)
{
    Archive::restoreObject(Panorama::arrayId, record.panorama, Archive::noObjectId);
    restorePanoramaTab(record.panoramaId, record.tabIndex);
    // The handle is dropped once the archive has the panorama again; the next removal fetches a
    // new one.
    record.panorama.reset();
}

std::vector<quint32> instancesOn(qint32 panoramaId)
{
    std::vector<quint32> ids;
    for (Archive::ArrayIterator<PanoramaContentInstance> it(Archive::getArray(PanoramaContentInstance::arrayId));
         it.advance();) {
        if (it->getPanoramaId() == panoramaId)
            ids.push_back(it.objectId());
    }
    return ids;
}

} // namespace

bool checkPanoramaCapacity(qint32 wanted, QObject *)
{
    const quint64 capacity = Archive::getArrayCapacity(Panorama::arrayId);
    const quint64 count = Archive::getArrayObjectCount(Panorama::arrayId);
    // A count at or above the capacity gives 0 and not a wrapped unsigned difference, and the
    // upper bound keeps the value within qint32. A capacity of 50 with 48 panoramas leaves room
    // for 2, so wanting 3 brings up the warning.
    const qint32 room = capacity > count ? qint32(std::min<quint64>(capacity - count, quint64(INT_MAX))) : 0;
    if (room >= wanted)
        return true;
    Talvik::showWarning(
        QString(), translated(QT_TRANSLATE_NOOP("QObject", "There is insufficient capacity to create panorama.")),
        QCoreApplication::translate("QObject", "You can only create %n more panorama(s).", nullptr, room));
    return false;
}

CreatePanoramaCommand::CreatePanoramaCommand(const QSize &size, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "New Panorama")), parent), m_size(size)
{
    setAccessArea(EditAccess::PanoramaArea);
}

bool CreatePanoramaCommand::precheck()
{
    return checkPanoramaCapacity(1);
}

void CreatePanoramaCommand::doArchiveEdit()
{
    // A redo brings back the panorama that undo took out, with its id and tab position. No new
    // number is taken, and later commands that name the id still find it.
    if (state() != NotRun) {
        restorePanoramaRecord(m_record);
        return;
    }
    auto panorama = std::make_shared<Panorama>(Kiv::UsageTracker::takePanoramaNumber(), QString());
    panorama->setSize(m_size);
    // A new canvas is laid out on a finer grid than the record's own default.
    panorama->setGridSubdivisions(10);
    panorama->setGridSpacing(10);
    panorama->setGridColour(0xFFA0A0A4u);
    panorama->setGridVisible(true);
    // addObject writes the id of the new record here; the undo record and the tab need it.
    quint32 id = Archive::noObjectId;
    Archive::addObject(Panorama::arrayId, id, Archive::ObjectPtr(std::shared_ptr<Archive::ObjectBase>(panorama)));
    m_record.panoramaId = qint32(id);
    addPanoramaTab(m_record.panoramaId);
}

void CreatePanoramaCommand::undoArchiveEdit()
{
    removePanoramaRecord(m_record);
}

void CreatePanoramaCommand::afterEdit()
{
    if (state() == NotRun)
        postObjectCreated(Panorama::arrayId, quint32(m_record.panoramaId));
}

// Turns the single id into a set and hands over to the constructor for sets. Id 7 gives 50 bits
// with bit 7 set, id 60 gives 61 bits, and a negative id an empty set, which precheck refuses. The
// body then replaces the plural undo text.
DeletePanoramasCommand::DeletePanoramasCommand(Kiv::MediaMetaDataSource &metaData, qint32 panoramaId,
                                               QUndoCommand *parent)
    : DeletePanoramasCommand(metaData,
                             panoramaId < 0
                                 ? BitSet(panoramaIdBits)
                                 : BitVector::make(std::max<std::size_t>(panoramaIdBits, std::size_t(panoramaId) + 1),
                                                   quint32(panoramaId)),
                             parent)
{
    setText(translated(QT_TRANSLATE_NOOP("QObject", "Delete Panorama")));
}

DeletePanoramasCommand::DeletePanoramasCommand(Kiv::MediaMetaDataSource &metaData, const BitSet &panoramaIds,
                                               QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Delete Panoramas")), parent),
      m_metaData(metaData),
      m_instanceIds(instanceIdBits),
      m_panoramaIds(panoramaIds)
{
    setAccessArea(EditAccess::PanoramaArea);
    // One record for each panorama, in rising order of id. Only the id is known yet; the run fills
    // in the handle, the tab position and the playlists.
    for (const std::size_t bit : BitVector::setBits(m_panoramaIds)) {
        PanoramaUndoData record;
        record.panoramaId = qint32(bit);
        m_undoRecords.push_back(std::move(record));
    }
}

// Refuses the whole delete when one of the panoramas is gone or none was given. It also marks in
// m_instanceIds the content instances on these panoramas, which doArchiveEdit removes.
bool DeletePanoramasCommand::precheck()
{
    for (const PanoramaUndoData &record : m_undoRecords) {
        if (!committedPanorama(record.panoramaId)) {
            logLine(LogLevel::Warning, "Panorama %d to delete is gone", record.panoramaId);
            return false;
        }
    }
    // Starts from an empty set, so that a repeated check keeps no instances from the one before.
    m_instanceIds.reset();
    for (Archive::ArrayIterator<PanoramaContentInstance> it(Archive::getArray(PanoramaContentInstance::arrayId));
         it.advance();) {
        const qint32 panoramaId = it->getPanoramaId();
        // The sign is tested first, as a negative id would become a huge bit number in the cast.
        if (panoramaId >= 0 && BitVector::test(m_panoramaIds, quint32(panoramaId)))
            BitVector::set(m_instanceIds, it.objectId(), true);
    }
    return !m_undoRecords.empty();
}

void DeletePanoramasCommand::doArchiveEdit()
{
    // The instances go first, while the playlists still show their panorama:
    // their media resources are found through those playlists.
    removePanoramaContentInstances(m_metaData, m_instanceIds, m_savedInstances);
    for (PanoramaUndoData &record : m_undoRecords) {
        removePanoramaRecord(record);
        // Needs the handle that removePanoramaRecord has just stored, so it cannot come earlier.
        updateBackgroundReference(*record.panorama.as<Panorama>(), false);
        // The ids are collected first and the playlists changed afterwards, so that no playlist is
        // edited while the iterator is still walking their array.
        std::vector<quint32> showing;
        for (Archive::ArrayIterator<Kiv::Playlist> it(Archive::getCurrentArray(Kiv::Playlist::arrayId));
             it.advance();) {
            if (it->getPanoramaId() == record.panoramaId)
                showing.push_back(it.objectId());
        }
        for (const quint32 playlistId : showing) {
            KivOperations::editedRecord<Kiv::Playlist>(Kiv::Playlist::arrayId, playlistId).setPanoramaId(-1);
            // Remembered so that undo can point exactly these playlists at the panorama again. A
            // redo that meets the same playlists adds no second entry.
            record.playlistIds.insert(playlistId);
        }
    }
}

void DeletePanoramasCommand::undoArchiveEdit()
{
    for (PanoramaUndoData &record : m_undoRecords) {
        // Reads the background key through the handle and so has to come before the reset below.
        updateBackgroundReference(*record.panorama.as<Panorama>(), true);
        Archive::restoreObject(Panorama::arrayId, record.panorama, Archive::noObjectId);
        record.panorama.reset();
        for (const quint32 playlistId : record.playlistIds) {
            KivOperations::editedRecord<Kiv::Playlist>(Kiv::Playlist::arrayId, playlistId)
                .setPanoramaId(record.panoramaId);
        }
    }
    // Each remembered position is one among all the tabs before the delete,
    // so putting them back from the leftmost on gives the former order.
    std::vector<const PanoramaUndoData *> byTab;
    for (const PanoramaUndoData &record : m_undoRecords)
        byTab.push_back(&record);
    // With tabs 4, 7, 9 and the first two deleted, 4 returns at 0 and 7 at 1, giving 4, 7, 9. The
    // other way round, 7 at 1 and then 4 at 0 would give 4, 9, 7. Panoramas that had no tab sort
    // first with -1 and are skipped. The rightmost restored tab ends up as the current one.
    std::stable_sort(byTab.begin(), byTab.end(),
                     [](const PanoramaUndoData *a, const PanoramaUndoData *b) { return a->tabIndex < b->tabIndex; });
    for (const PanoramaUndoData *record : byTab)
        restorePanoramaTab(record->panoramaId, record->tabIndex);
    // The instances were the first to go and are the last to return, when the playlists name their
    // panoramas again.
    restorePanoramaContentInstances(m_metaData, m_savedInstances);
}

DuplicatePanoramaCommand::DuplicatePanoramaCommand(qint32 panoramaId, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Duplicate Panorama")), parent), m_panoramaId(panoramaId)
{
    setAccessArea(EditAccess::PanoramaArea);
}

// Checks that the source exists and that there is room for one more panorama and for a copy of
// each of its instances. The instance ids found here are the ones copy() works through.
bool DuplicatePanoramaCommand::precheck()
{
    if (!committedPanorama(m_panoramaId)) {
        logLine(LogLevel::Warning, "Panorama %d to duplicate is gone", m_panoramaId);
        return false;
    }
    m_sourceInstanceIds = instancesOn(m_panoramaId);
    if (!checkPanoramaCapacity(1))
        return false;
    return checkPanoramaContentCapacity(qint64(m_sourceInstanceIds.size()));
}

// Does the first run: a new panorama with its own number and a unique name made from the source's,
// then a copy of each content instance moved onto it. A source or instance that has gone since
// precheck ends the run with an exception.
void DuplicatePanoramaCommand::copy()
{
    const Archive::ConstObjectPtr<Panorama> source = committedPanorama(m_panoramaId);
    if (!source)
        throw Archive::archive_exception(Archive::Error::FindError, quint32(m_panoramaId), Panorama::arrayId);
    auto panorama = std::make_shared<Panorama>(
        Kiv::UsageTracker::takePanoramaNumber(),
        Talvik::makeUniqueObjectName<Panorama>(source->getUserName(), &Panorama::getUserName));
    panorama->setSize(source->getSize());
    panorama->setBackgroundColour(source->getBackgroundColour());
    panorama->setBackgroundImagePath(source->getBackgroundImagePath());
    panorama->setBackgroundImageResourceKey(source->getBackgroundImageResourceKey());
    panorama->setScaleMode(source->getScaleMode());
    panorama->setGridSubdivisions(source->getGridSubdivisions());
    panorama->setGridColour(source->getGridColour());
    panorama->setGridSpacing(source->getGridSpacing());
    panorama->setGridVisible(source->getGridVisible());
    // The copy names the same image as the source and counts as one more user of it.
    updateBackgroundReference(*panorama, true);

    quint32 copyId = Archive::noObjectId;
    Archive::addObject(Panorama::arrayId, copyId, Archive::ObjectPtr(std::shared_ptr<Archive::ObjectBase>(panorama)));
    // From here on m_panoramaId names the copy and no longer the source. precheck and the lookup
    // at the top of copy() read it as the source, so both belong before this point; afterEdit
    // relies on the new meaning.
    m_panoramaId = qint32(copyId);
    m_record.panoramaId = m_panoramaId;
    addPanoramaTab(m_panoramaId);

    for (const quint32 sourceId : m_sourceInstanceIds) {
        const auto original = Archive::getConstObject<PanoramaContentInstance>(sourceId);
        if (!original)
            throw Archive::archive_exception(Archive::Error::FindError, sourceId, PanoramaContentInstance::arrayId);
        PanoramaContentInstance instance;
        instance.setPanoramaId(m_panoramaId);
        instance.setProjectId(original->getProjectId());
        // Without the project's UUID the copy would lose its project when a
        // later revision of it is imported.
        instance.setProjectUuid(original->getProjectUuid());
        instance.setPosition(original->getPosition());
        instance.setWidth(original->getWidth());
        instance.setHeight(original->getHeight());
        instance.setNativeWidth(original->getNativeWidth());
        instance.setNativeHeight(original->getNativeHeight());
        instance.setContentTarget(original->getContentTarget());
        // An instance shows either a pixel matrix or a composition; only the id that fits its
        // target is carried over.
        if (original->getContentTarget() == PanoramaContentInstance::pixelMatrixTarget)
            instance.setPixelMatrixId(original->getPixelMatrixId());
        else
            instance.setCompositionId(original->getCompositionId());
        // Each copy draws a stacking number of its own and does not share the original's.
        instance.setZOrder(takeNextStackingOrder());
        quint32 id = Archive::noObjectId;
        // No playlist shows the new panorama yet, so the copies have no
        // media resources.
        m_createdInstances.push_back(Archive::addObject(PanoramaContentInstance::arrayId, id,
                                                        Archive::ObjectPtr::make<PanoramaContentInstance>(instance)));
    }
}

void DuplicatePanoramaCommand::doArchiveEdit()
{
    // Only the first run copies. A redo restores the records that undo removed, so changes made to
    // the source in the meantime do not reach the duplicate.
    if (state() == NotRun) {
        copy();
        return;
    }
    // Taken from the handle in the undo record, which is dropped two steps further on.
    updateBackgroundReference(*m_record.panorama.as<Panorama>(), true);
    Archive::restoreObject(Panorama::arrayId, m_record.panorama, Archive::noObjectId);
    m_record.panorama.reset();
    for (const Archive::ObjectPtr &instance : m_createdInstances)
        Archive::restoreObject(PanoramaContentInstance::arrayId, instance, Archive::noObjectId);
    restorePanoramaTab(m_record.panoramaId, m_record.tabIndex);
}

void DuplicatePanoramaCommand::undoArchiveEdit()
{
    // The instances go before the panorama they lie on. Each stored handle serves only to give the
    // id; it is replaced by the current record's handle, and that is what a redo restores.
    for (Archive::ObjectPtr &instance : m_createdInstances) {
        instance = KivOperations::currentRecordHandle<PanoramaContentInstance>(PanoramaContentInstance::arrayId,
                                                                               instance->getObjectId());
        Archive::removeObject(PanoramaContentInstance::arrayId, instance);
    }
    removePanoramaRecord(m_record);
    // Comes after the removal, which fills the handle that the key is read from.
    updateBackgroundReference(*m_record.panorama.as<Panorama>(), false);
}

void DuplicatePanoramaCommand::afterEdit()
{
    // m_panoramaId is the copy's id by now, so the event names the new panorama.
    if (state() == NotRun)
        postObjectCreated(Panorama::arrayId, quint32(m_panoramaId));
}

SetPanoramaNameCommand::SetPanoramaNameCommand(qint32 panoramaId, const QString &name, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Set Panorama Name")), parent)
{
    setAccessArea(EditAccess::PanoramaArea);
    // A negative id marks the command as missing its target, and precheck then refuses it.
    if (panoramaId < 0)
        m_missing = true;
    else
        record(quint32(panoramaId), name);
}

SetPanoramaNameCommand::SetPanoramaNameCommand(const BitSet &panoramaIds, const QString &name, QUndoCommand *parent)
    : ArchiveCommand(translated(QT_TRANSLATE_NOOP("QObject", "Set Panorama Name")), parent)
{
    setAccessArea(EditAccess::PanoramaArea);
    for (const std::size_t bit : BitVector::setBits(panoramaIds))
        record(quint32(bit), name);
}

// Notes the new name for one panorama. A missing panorama refuses the whole rename through
// m_missing, while one that already has the name is merely left out: renaming 2 and 5 to Hall when
// 5 is called Hall records only 2.
void SetPanoramaNameCommand::record(quint32 panoramaId, const QString &name)
{
    const Archive::ConstObjectPtr<Panorama> panorama = committedPanorama(qint32(panoramaId));
    if (!panorama) {
        logLine(LogLevel::Warning, "Panorama %u to rename is gone", panoramaId);
        m_missing = true;
        return;
    }
    if (panorama->getUserName() != name)
        m_names.emplace(panoramaId, name);
}

bool SetPanoramaNameCommand::precheck()
{
    // An empty map means that no name would change, so no undo step is made.
    return !m_missing && !m_names.empty();
}

// Swaps each stored name with the one in the map, so that run, undo and redo share this code.
// After renaming Foyer to Hall the map holds Foyer, which undo writes back while keeping Hall for
// the redo.
void SetPanoramaNameCommand::exchange()
{
    for (auto &[panoramaId, name] : m_names) {
        Panorama &panorama = KivOperations::editedRecord<Panorama>(Panorama::arrayId, panoramaId);
        // Copied before setUserName replaces it.
        QString old = panorama.getUserName();
        panorama.setUserName(name);
        name = std::move(old);
    }
}

void SetPanoramaNameCommand::doArchiveEdit()
{
    exchange();
}

void SetPanoramaNameCommand::undoArchiveEdit()
{
    exchange();
}
