/*
 * Supplies the base record's defaults, the removed-marker handle, and the stream order and hash of
 * object tags. The default read and write touch no stream data, so a record class gets its content
 * only through its overrides.
 */
#include "talvik_core/archive/object_base.h"

#include "talvik_core/archive/stream.h"

#include <QHashFunctions>

namespace Archive {

ObjectBase::~ObjectBase() = default;

void ObjectBase::read(InStream &)
{
}

void ObjectBase::write(OutStream &) const
{
}

quint32 ObjectBase::typeCode() const
{
    return TypeCode::ObjectBase;
}

std::unique_ptr<ObjectBase> ObjectBase::clone() const
{
    return nullptr;
}

ObjectPtr ObjectPtr::removedMarker(quint32 sequence, quint32 time)
{
    // Address 1 holds no object, so the pointer needs a deleter that does nothing: the default one
    // would call delete on it at exit.
    static const std::shared_ptr<ObjectBase> marker(reinterpret_cast<ObjectBase *>(quintptr(1)),
                                                    PointerBase::CustomDeleter());
    return ObjectPtr(marker, sequence, time);
}

void ObjectTag::read(InStream &in)
{
    arrayId = in.readUInt32();
    objectId = in.readUInt32();
    databaseId = in.readUInt32();
}

void ObjectTag::write(OutStream &out) const
{
    out.writeUInt32(arrayId).writeUInt32(objectId).writeUInt32(databaseId);
}

size_t qHash(const ObjectTag &tag, size_t seed) noexcept
{
    return qHashMulti(seed, tag.databaseId, tag.arrayId, tag.objectId);
}

std::mutex &FileObjectPtrBase::fileObjectLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace Archive
