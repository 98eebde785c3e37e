/*
 * Delivers the changes of one array to listeners, and works out how entries moved between two
 * states of a directory. A transponder looks up its database, then attaches itself to the list the
 * array keeps for its kind. From then on signal() picks out what concerns it and passes it on,
 * first as a Qt signal and then to the callback. The directory part stands apart from this:
 * directoryChanges() compares two position maps and emitDirectoryChanges() emits one signal per
 * difference.
 */
#include "talvik_core/archive/transponder.h"

#include "talvik_core/archive/database.h"
#include "talvik_core/archive/database_registry.h"

#include <limits>

namespace Archive {

namespace {

void registerObjectChangeType()
{
    // The static makes registration happen once, however many transponders are built. The name
    // carries the namespace, as in the signal's declaration, because queued connections look the
    // type up by name.
    static const int id = qRegisterMetaType<ObjectChangeSignal>("Archive::ObjectChangeSignal");
    Q_UNUSED(id);
}

void registerArrayChangeType()
{
    static const int id = qRegisterMetaType<ArrayChangeSignal>("Archive::ArrayChangeSignal");
    Q_UNUSED(id);
}

} // namespace

ObjectTransponder::ObjectTransponder(uint32_t arrayId, uint32_t objectId, uint32_t databaseId, QObject *parent)
    : QObject(parent), m_arrayId(arrayId), m_objectId(objectId)
{
    registerObjectChangeType();
    std::shared_ptr<Database> database = getDatabase(databaseId);
    // Taken from the database found, not from the argument: 0 stands for the default database, and
    // databaseId() has to report the real id.
    m_databaseId = database->id();
    // Attached last, because a commit on another thread may call signal() from here on and needs
    // the ids in place.
    attach(&database->array(arrayId).objectTransponders());
}

ObjectTransponder::~ObjectTransponder()
{
    // Leave the list first: a delivery running on another thread finishes
    // before this object is taken apart.
    detach();
    m_callback = nullptr;
}

void ObjectTransponder::setCallback(Callback callback)
{
    m_callback = std::move(callback);
}

void ObjectTransponder::signal(const Transponder::Signal &signal)
{
    const auto *change = dynamic_cast<const ObjectChangeSignal *>(&signal);
    // The list is shared by the whole array, so changes to other objects arrive here too and are
    // dropped.
    if (!change || change->objectId != m_objectId)
        return;
    emit objectChanged(*change);
    if (m_callback)
        m_callback(*change);
}

ArrayTransponder::ArrayTransponder(uint32_t arrayId, uint32_t databaseId, QObject *parent)
    : QObject(parent), m_arrayId(arrayId)
{
    registerArrayChangeType();
    std::shared_ptr<Database> database = getDatabase(databaseId);
    m_databaseId = database->id();
    attach(&database->array(arrayId).arrayTransponders());
}

ArrayTransponder::~ArrayTransponder()
{
    // Detaching cannot be left to the base destructor: by then m_callback, which signal() uses, is
    // already destroyed.
    detach();
    m_callback = nullptr;
}

void ArrayTransponder::setCallback(Callback callback)
{
    m_callback = std::move(callback);
}

void ArrayTransponder::signal(const Transponder::Signal &signal)
{
    const auto *change = dynamic_cast<const ArrayChangeSignal *>(&signal);
    // No id is compared here, since the list belongs to this one array.
    if (!change)
        return;
    emit arrayChanged(*change);
    if (m_callback)
        m_callback(*change);
}

// Walks both maps in step, ordered by position, with the object id as value. Example: before {1:
// 10, 2: 20} and after {1: 20, 3: 10} give 10 → new 3, old 1 and 20 → new 1, old 2.
std::map<uint32_t, DirectoryPositionChange> directoryChanges(const DirectoryBase::PositionMap &before,
                                                             const DirectoryBase::PositionMap &after)
{
    constexpr double absent = std::numeric_limits<double>::infinity();
    std::map<uint32_t, DirectoryPositionChange> changes;
    auto noteNew = [&](uint32_t id, double position) {
        // try_emplace keeps an entry that is already there, so the two halves of a move, met at
        // different positions, end up in one record.
        changes.try_emplace(id, DirectoryPositionChange{absent, absent}).first->second.newPosition = position;
    };
    auto noteOld = [&](uint32_t id, double position) {
        changes.try_emplace(id, DirectoryPositionChange{absent, absent}).first->second.oldPosition = position;
    };

    auto oldEntry = before.begin();
    auto newEntry = after.begin();
    while (oldEntry != before.end() && newEntry != after.end()) {
        if (newEntry->first < oldEntry->first) {
            noteNew(newEntry->second, newEntry->first);
            ++newEntry;
        } else if (oldEntry->first < newEntry->first) {
            noteOld(oldEntry->second, oldEntry->first);
            ++oldEntry;
        } else {
            if (oldEntry->second != newEntry->second) {
                noteNew(newEntry->second, newEntry->first);
                noteOld(oldEntry->second, oldEntry->first);
            }
            ++oldEntry;
            ++newEntry;
        }
    }
    // At most one map has entries left; they are additions, removals or the second half of a move.
    for (; newEntry != after.end(); ++newEntry)
        noteNew(newEntry->second, newEntry->first);
    for (; oldEntry != before.end(); ++oldEntry)
        noteOld(oldEntry->second, oldEntry->first);
    return changes;
}

void DirectoryTransponderBase::emitDirectoryChanges(ArrayId arrayId, const DirectoryBase::PositionMap &before,
                                                    const DirectoryBase::PositionMap &after)
{
    for (const auto &[objectId, change] : directoryChanges(before, after))
        emit objectChanged(arrayId, objectId, change.newPosition, change.oldPosition);
}

} // namespace Archive
