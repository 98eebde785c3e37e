#pragma once

#include "talvik_core/archive/type_registry.h"

#include <QMetaType>
#include <QtGlobal>

#include <compare>
#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

class InStream;
class OutStream;

namespace Archive {

inline constexpr quint32 noObjectId = 0xFFFFFFFFu;

// What the base parts of two records give when compared: always equal. The
// object id says where a record is stored, not what it holds, so a copy of a
// record equals its original and a record defaults its comparison:
//
//     friend bool operator==(const Playlist &, const Playlist &) = default;
//
// It is no bool, so a record class without a comparison of its own never
// compares equal by accident: the registry refuses to attach such a class.
struct BasePartEquality
{
    explicit constexpr operator bool() const { return true; }
};

// Base of every stored record. A record is its fields and its version gates:
// derive through Archive::Record, which supplies the type code and clone, and
// override read and write.
class ObjectBase
{
public:
    ObjectBase() = default;
    ObjectBase(const ObjectBase &) = default;
    ObjectBase &operator=(const ObjectBase &) = default;
    virtual ~ObjectBase();

    virtual void read(InStream &in);
    virtual void write(OutStream &out) const;
    virtual quint32 typeCode() const;
    // A new object equal to this one, with no object id. The database edits
    // such copies; the plain base returns null, so it cannot be edited.
    virtual std::unique_ptr<ObjectBase> clone() const;

    static constexpr quint32 staticTypeCode() { return TypeCode::ObjectBase; }

    quint32 getObjectId() const { return m_objectId; }
    void setObjectId(quint32 objectId) { m_objectId = objectId; }

    friend constexpr BasePartEquality operator==(const ObjectBase &, const ObjectBase &) { return {}; }

private:
    quint32 m_objectId = noObjectId;
};

// The boilerplate of a concrete record class:
//
//     class MediaClip : public Archive::Record<MediaClip, 357> { ... };
//
// gives staticTypeCode, typeCode and clone. Base may be another record class
// (it must derive from ObjectBase); its constructors are inherited.
template<class Derived, quint32 Code, class Base = ObjectBase>
class Record : public Base
{
    static_assert(std::is_base_of_v<ObjectBase, Base>);

public:
    using Base::Base;

    static constexpr quint32 staticTypeCode() { return Code; }
    quint32 typeCode() const override { return Code; }
    std::unique_ptr<ObjectBase> clone() const override
    {
        auto copy = std::make_unique<Derived>(static_cast<const Derived &>(*this));
        copy->setObjectId(noObjectId);
        return copy;
    }

    // The registration row of this class, for the registration table.
    static TypeRegistration registration(const char *utf8Name)
    {
        return TypeRegistration::record<Derived>(Code, utf8Name);
    }
};

// The array that holds the records of type T: the record's own
//
//     static constexpr quint32 arrayId = 5;
//
// Typed reads by object id (Archive::getConstObject) find the array here.
template<class T>
struct RecordArrayId
{
    static constexpr quint32 value = T::arrayId;
};

struct PointerBase
{
    // Keeps the transaction's removed marker (pointer value 1) in a control
    // block of its own without ever deleting it.
    struct CustomDeleter
    {
        void operator()(const ObjectBase *) const noexcept {}
    };
};

// The untyped handle in which objects pass in and out of a database: the
// record, its sequence word (low 24 bits modification count, high 8 bits
// id re-use count) and its modification time (seconds since 1970, 32 bits).
// Pointer value 0 is no object, 1 the removed marker of a transaction, 2 a
// placeholder, anything above 2 a real object.
class ObjectPtr
{
public:
    ObjectPtr() = default;
    explicit ObjectPtr(std::shared_ptr<ObjectBase> object, quint32 sequence = 0, quint32 time = 0)
        : m_object(std::move(object)), m_sequence(sequence), m_time(time)
    {
    }
    // Takes ownership of a freshly made object (from clone, a factory or a read).
    explicit ObjectPtr(std::unique_ptr<ObjectBase> object, quint32 sequence = 0, quint32 time = 0)
        : m_object(std::move(object)), m_sequence(sequence), m_time(time)
    {
    }

    template<class T, class... Args>
    static ObjectPtr make(Args &&...args)
    {
        return ObjectPtr(std::shared_ptr<ObjectBase>(std::make_shared<T>(std::forward<Args>(args)...)));
    }
    // The removed marker, shared by every handle that carries it.
    static ObjectPtr removedMarker(quint32 sequence = 0, quint32 time = 0);

    quintptr pointerValue() const { return reinterpret_cast<quintptr>(m_object.get()); }
    // Pointer 0 or 2: no object. The removed marker is not null.
    bool isNull() const { return pointerValue() == 0 || pointerValue() == 2; }
    bool isRemovedMarker() const { return pointerValue() == 1; }
    bool isObject() const { return pointerValue() > 2; }

    // The record, or null for no object and for the markers.
    ObjectBase *object() const { return isObject() ? m_object.get() : nullptr; }
    ObjectBase *operator->() const { return object(); }
    template<class T>
    T *as() const
    {
        return dynamic_cast<T *>(object());
    }
    // The shared pointer as held, marker values included.
    const std::shared_ptr<ObjectBase> &sharedPointer() const { return m_object; }

    quint32 getSequence() const { return m_sequence; }
    void setSequence(quint32 sequence) { m_sequence = sequence; }
    quint32 getTime() const { return m_time; }
    void setTime(quint32 time) { m_time = time; }

    void reset()
    {
        m_object.reset();
        m_sequence = 0;
        m_time = 0;
    }

    friend bool operator==(const ObjectPtr &a, const ObjectPtr &b)
    {
        return a.pointerValue() == b.pointerValue() && a.m_sequence == b.m_sequence && a.m_time == b.m_time;
    }

private:
    std::shared_ptr<ObjectBase> m_object;
    quint32 m_sequence = 0;
    quint32 m_time = 0;
};

// The typed read-only handle: null when the object is absent or not a T; the
// removed marker passes through (isRemovedMarker) so callers can tell it from
// absence. Declare Q_DECLARE_METATYPE(Archive::ConstObjectPtr<T>) where a
// signal carries one.
template<class T>
class ConstObjectPtr
{
public:
    ConstObjectPtr() = default;
    explicit ConstObjectPtr(const ObjectPtr &handle) : m_sequence(handle.getSequence()), m_time(handle.getTime())
    {
        if (handle.isRemovedMarker()) {
            m_object = std::shared_ptr<const T>(handle.sharedPointer(), reinterpret_cast<const T *>(1));
        } else if (const T *typed = dynamic_cast<const T *>(handle.object())) {
            m_object = std::shared_ptr<const T>(handle.sharedPointer(), typed);
        }
    }
    explicit ConstObjectPtr(std::shared_ptr<const T> object, quint32 sequence = 0, quint32 time = 0)
        : m_object(std::move(object)), m_sequence(sequence), m_time(time)
    {
    }

    quintptr pointerValue() const { return reinterpret_cast<quintptr>(m_object.get()); }
    bool isNull() const { return pointerValue() == 0 || pointerValue() == 2; }
    bool isRemovedMarker() const { return pointerValue() == 1; }
    bool isObject() const { return pointerValue() > 2; }
    explicit operator bool() const { return isObject(); }

    const T *get() const { return isObject() ? m_object.get() : nullptr; }
    const T *operator->() const { return get(); }
    const T &operator*() const { return *get(); }
    const std::shared_ptr<const T> &sharedPointer() const { return m_object; }

    quint32 getSequence() const { return m_sequence; }
    quint32 getTime() const { return m_time; }

    // Back to the untyped handle (the object shared, not copied).
    ObjectPtr toObjectPtr() const
    {
        return ObjectPtr(std::const_pointer_cast<ObjectBase>(std::shared_ptr<const ObjectBase>(
                             m_object, static_cast<const ObjectBase *>(m_object.get()))),
                         m_sequence, m_time);
    }

    friend bool operator==(const ConstObjectPtr &a, const ConstObjectPtr &b) { return a.key() == b.key(); }
    friend auto operator<=>(const ConstObjectPtr &a, const ConstObjectPtr &b) { return a.key() <=> b.key(); }

private:
    std::tuple<quintptr, quint32, quint32> key() const { return {pointerValue(), m_sequence, m_time}; }

    std::shared_ptr<const T> m_object;
    quint32 m_sequence = 0;
    quint32 m_time = 0;
};

// The address of a stored object. Database id 0 is the current default
// database. Stored framed by code 55 as array id, object id, database id.
struct ObjectTag
{
    quint32 databaseId = noObjectId;
    quint32 arrayId = noObjectId;
    quint32 objectId = noObjectId;

    ObjectTag() = default;
    ObjectTag(quint32 database, quint32 array, quint32 object) : databaseId(database), arrayId(array), objectId(object)
    {
    }

    static constexpr quint32 staticTypeCode() { return TypeCode::ObjectTag; }
    void read(InStream &in);
    void write(OutStream &out) const;

    friend auto operator<=>(const ObjectTag &, const ObjectTag &) = default;
    friend bool operator==(const ObjectTag &, const ObjectTag &) = default;
};

size_t qHash(const ObjectTag &tag, size_t seed = 0) noexcept;

// Guards the archive's pointers to file-backed objects; made on first use.
struct FileObjectPtrBase
{
    static std::mutex &fileObjectLock();
};

} // namespace Archive

Q_DECLARE_METATYPE(Archive::ObjectTag)
Q_DECLARE_METATYPE(Archive::ObjectPtr)
