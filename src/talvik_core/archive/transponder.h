#pragma once

#include "talvik_core/archive/array_change_set.h"
#include "talvik_core/archive/directory.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/containers/transponder_list.h"

#include <QMetaType>
#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace Archive {

using ArrayId = uint32_t;
using ObjectId = uint32_t;

// The changes of one array in one commit, as broadcast to the array's
// transponders. Queued connections carry copies; the set is shared.
class ArrayChangeSignal : public Transponder::Signal
{
public:
    ArrayChangeSignal() = default;
    ArrayChangeSignal(uint32_t databaseId, uint32_t arrayId, std::shared_ptr<const ArrayChangeSet> changes)
        : databaseId(databaseId), arrayId(arrayId), changes(std::move(changes))
    {
    }

    uint32_t databaseId = noObjectId;
    uint32_t arrayId = noObjectId;
    std::shared_ptr<const ArrayChangeSet> changes;
};

// One changed object. A null newObject means removed, a null oldObject added.
class ObjectChangeSignal : public Transponder::Signal
{
public:
    ObjectChangeSignal() = default;
    ObjectChangeSignal(uint32_t databaseId, uint32_t arrayId, uint32_t objectId, ObjectPtr newObject,
                       ObjectPtr oldObject)
        : databaseId(databaseId),
          arrayId(arrayId),
          objectId(objectId),
          newObject(std::move(newObject)),
          oldObject(std::move(oldObject))
    {
    }

    uint32_t databaseId = noObjectId;
    uint32_t arrayId = noObjectId;
    uint32_t objectId = noObjectId;
    ObjectPtr newObject;
    ObjectPtr oldObject;
};

} // namespace Archive

Q_DECLARE_METATYPE(Archive::ArrayChangeSignal)
Q_DECLARE_METATYPE(Archive::ObjectChangeSignal)

namespace Archive {

// Listens to one object of one array. Notifications arrive on the
// committing thread while it holds the database's transponder lock: a
// listener may read committed objects but must not edit that database (code
// 15), nor create or destroy a transponder of the same array and kind.
class ObjectTransponder : public QObject, public Transponder
{
    Q_OBJECT

public:
    using Callback = std::function<void(const ObjectChangeSignal &)>;

    // Database id 0 is the default database at the time of construction.
    // Code 8 for an array the database lacks, code 3 for an unknown database.
    ObjectTransponder(uint32_t arrayId, uint32_t objectId, uint32_t databaseId = 0, QObject *parent = nullptr);
    ~ObjectTransponder() override;

    void setCallback(Callback callback);

    uint32_t databaseId() const { return m_databaseId; }
    uint32_t arrayId() const { return m_arrayId; }
    uint32_t objectId() const { return m_objectId; }

    void signal(const Transponder::Signal &signal) override;

signals:
    void objectChanged(const Archive::ObjectChangeSignal &change);

private:
    uint32_t m_databaseId;
    uint32_t m_arrayId;
    uint32_t m_objectId;
    Callback m_callback;
};

// Listens to every change of one array: one signal per commit with the
// whole change set, after the object transponders of that array.
class ArrayTransponder : public QObject, public Transponder
{
    Q_OBJECT

public:
    using Callback = std::function<void(const ArrayChangeSignal &)>;

    ArrayTransponder(uint32_t arrayId, uint32_t databaseId = 0, QObject *parent = nullptr);
    ~ArrayTransponder() override;

    void setCallback(Callback callback);

    uint32_t databaseId() const { return m_databaseId; }
    uint32_t arrayId() const { return m_arrayId; }

    void signal(const Transponder::Signal &signal) override;

signals:
    void arrayChanged(const Archive::ArrayChangeSignal &change);

private:
    uint32_t m_databaseId;
    uint32_t m_arrayId;
    Callback m_callback;
};

// The positions of objects in a directory before and after a change: for
// each object id whose position changed, (new position, old position), with
// infinity for "not in the directory".
struct DirectoryPositionChange
{
    double newPosition;
    double oldPosition;
};
std::map<uint32_t, DirectoryPositionChange> directoryChanges(const DirectoryBase::PositionMap &before,
                                                             const DirectoryBase::PositionMap &after);

// A transponder on a directory object that reports moves of its entries.
class DirectoryTransponderBase : public ObjectTransponder
{
    Q_OBJECT

public:
    using ObjectTransponder::ObjectTransponder;

    // Emits objectChanged for every entry whose position differs, in
    // ascending object id order.
    void emitDirectoryChanges(ArrayId arrayId, const DirectoryBase::PositionMap &before,
                              const DirectoryBase::PositionMap &after);

signals:
    void objectChanged(Archive::ArrayId arrId, Archive::ObjectId objId, double newNum, double oldNum);
};

} // namespace Archive
