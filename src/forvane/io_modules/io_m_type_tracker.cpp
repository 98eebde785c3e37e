/*
 * Keeps the project's register of trigger type keys in two tables that must agree: the owner map
 * says which module holds a key, and a bit pool per category says which ids are free, so a held
 * key inside its pool has its bit cleared. Pools are set up first; then ids are allocated one by
 * one, or a whole module's keys are claimed or released. The free functions at the end go from a
 * key through the tracker to the owning module and its template.
 */
#include "forvane/io_modules/io_m_type_tracker.h"

#include "forvane/io_modules/io_module.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/stream.h"
#include "talvik_core/core/debug.h"

#include <QUuid>

#include <array>

namespace Forvane {

ORVELLO_ATTACH_RECORD(IoMTypeTracker)

namespace {

constexpr quint32 ioModuleEventKind = 33;

BitSet fullPool(quint32 size)
{
    BitSet pool(size);
    pool.set();
    return pool;
}

// Null for a null object as well as for one of another type. The pointer does not own the module,
// so callers keep the handle in scope while they use it.
const IoModule *moduleOf(const Archive::ObjectPtr &handle)
{
    return dynamic_cast<const IoModule *>(handle.object());
}

} // namespace

void IoMTypeTracker::read(InStream &in)
{
    in.read(m_moduleByType);
    if (in.until(121)) {
        // Keys of a scheme that 122 gave up; nothing refers to them.
        std::map<QUuid, quint32> dropped;
        // Read although unused, so that the stream stands at the pools next.
        in.read(dropped);
    }
    in.readFramed(TypeCode::Map, [&] {
        m_freeIds.clear();
        const quint32 count = in.readCount();
        for (quint32 i = 0; i < count; ++i) {
            const qint32 category = qint32(in.readUInt32());
            m_freeIds.insert_or_assign(category, in.readBitVector());
        }
    });
}

void IoMTypeTracker::write(OutStream &out) const
{
    out.write(m_moduleByType);
    out.writeFramed(TypeCode::Map, [&] {
        out.writeUInt32(quint32(m_freeIds.size()));
        for (const auto &[category, pool] : m_freeIds) {
            out.writeUInt32(quint32(category));
            out.writeBitVector(pool);
        }
    });
}

void IoMTypeTracker::initialisePools(quint32 eventIds, quint32 conditionIds, quint32 actionIds)
{
    const std::array<std::pair<qint32, quint32>, 3> pools{{{16, eventIds}, {17, conditionIds}, {18, actionIds}}};
    // try_emplace leaves a pool that was read from a file alone; replacing it would mark ids in
    // use as free.
    for (const auto &[category, size] : pools)
        m_freeIds.try_emplace(category, fullPool(size));
}

quint16 IoMTypeTracker::allocateTypeId(quint32 category, qint32 moduleId)
{
    const auto pool = m_freeIds.find(qint32(category));
    if (pool == m_freeIds.end())
        return noTypeId;
    // With ids 0 and 1 of a pool of four in use, the lowest set bit is 2; it is cleared below, so
    // the next call gives 3.
    const std::size_t first = pool->second.find_first();
    // An id of noTypeId would read as none, so it is never handed out.
    if (first == BitSet::npos || first >= noTypeId)
        return noTypeId;
    const quint16 id = quint16(first);
    m_moduleByType.insert_or_assign(IoMTypeKey(category, id), moduleId);
    pool->second.reset(first);
    return id;
}

BitSet *IoMTypeTracker::poolOfKey(const IoMTypeKey &key)
{
    BitSet &pool = m_freeIds[qint32(key.category)];
    // A pool of 8 has the ids 0 to 7, so id 8 is turned away here, before a caller sets or resets
    // a bit that does not exist. A category first met here gets an empty pool, which has no id
    // inside it.
    if (key.id >= pool.size()) {
        TALVIK_REPORT(QByteArray("I/O module type id ") + QByteArray::number(key.id) + " of category " +
                      QByteArray::number(key.category) + " lies outside its pool");
        return nullptr;
    }
    return &pool;
}

// Works on the keys of the committed module. If this and claimModuleTypes() both run for one
// module, this goes first; run afterwards, it would free keys that were just claimed.
void IoMTypeTracker::releaseModuleTypes(qint32 moduleId, quint32 databaseId)
{
    const Archive::ObjectPtr handle = Archive::getObject(IoModule::arrayId, quint32(moduleId), databaseId);
    const IoModule *module = moduleOf(handle);
    if (!module) {
        TALVIK_REPORT(QByteArray("No I/O module ") + QByteArray::number(moduleId) + " to release the types of");
        return;
    }
    for (const auto &[key, index] : module->typeIndices()) {
        const auto owner = m_moduleByType.find(key);
        if (owner != m_moduleByType.end())
            m_moduleByType.erase(owner);
        if (BitSet *pool = poolOfKey(key))
            pool->set(key.id);
    }
}

void IoMTypeTracker::claimModuleTypes(qint32 moduleId, quint32 databaseId)
{
    const Archive::ObjectPtr handle = Archive::getCurrentObject(IoModule::arrayId, quint32(moduleId), databaseId);
    const IoModule *module = moduleOf(handle);
    if (!module) {
        TALVIK_REPORT(QByteArray("No I/O module ") + QByteArray::number(moduleId) + " to claim the types of");
        return;
    }
    for (const auto &[key, index] : module->typeIndices()) {
        // A key that another module held passes to this one.
        m_moduleByType.insert_or_assign(key, moduleId);
        // The owner is recorded even when the key lies outside its pool; in that case no bit
        // changes.
        if (BitSet *pool = poolOfKey(key))
            pool->reset(key.id);
    }
}

qint32 IoMTypeTracker::moduleForType(const IoMTypeKey &key) const
{
    const auto found = m_moduleByType.find(key);
    return found == m_moduleByType.end() ? noModule : found->second;
}

namespace {

// The committed module that the tracker (as the calling thread sees it)
// names for the key, kept alive by its handle; null when either is missing.
Archive::ObjectPtr moduleOfKey(const IoMTypeKey &key, quint32 databaseId)
{
    const Archive::ObjectPtr trackerHandle =
        Archive::getCurrentObject(IoMTypeTracker::arrayId, IoMTypeTracker::objectId, databaseId);
    const auto *tracker = dynamic_cast<const IoMTypeTracker *>(trackerHandle.object());
    if (!tracker)
        return {};
    const qint32 moduleId = tracker->moduleForType(key);
    // Tested before the cast below, which would make 4294967295 of -1.
    if (moduleId == IoMTypeTracker::noModule)
        return {};
    return Archive::getObject(IoModule::arrayId, quint32(moduleId), databaseId);
}

// The key's template in the module, null when the module has none for it.
const IoMTriggerConditionActionTemplate *templateOfKey(const IoModule &module, const IoMTypeKey &key)
{
    // The key's id counts across the project, so the module maps it to a position in its own list
    // for the category; the two numbers need not match.
    const auto &templates = module.configuration().triggerTemplates(key.category);
    const quint16 index = module.typeIndex(key);
    return index < templates.size() ? &templates[index] : nullptr;
}

} // namespace

bool triggerEventCarriesValue(quint32 eventKind, const std::optional<IoMTypeKey> &key, quint32 databaseId)
{
    if ((eventKind >= 9 && eventKind <= 13) || eventKind == 23 || eventKind == 24)
        return true;
    if (eventKind != ioModuleEventKind || !key)
        return false;
    const Archive::ObjectPtr handle = moduleOfKey(*key, databaseId);
    const IoModule *module = moduleOf(handle);
    const IoMTriggerConditionActionTemplate *entry = module ? templateOfKey(*module, *key) : nullptr;
    // The template's flag is not stored, so after reading from a file it is false until something
    // sets it.
    return entry && entry->flag;
}

QString ioModuleTriggerTemplateName(const IoMTypeKey &key, quint32 databaseId)
{
    const Archive::ObjectPtr handle = moduleOfKey(key, databaseId);
    const IoModule *module = moduleOf(handle);
    if (!module || !templateOfKey(*module, key))
        return {};
    return module->triggerTemplateDisplayName(key);
}

} // namespace Forvane
