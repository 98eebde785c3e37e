#pragma once

#include <QtGlobal>

#include <memory>

class InStream;

namespace Archive {

class ObjectBase;

// A load makes one object per record and hands each to a shared slot.
// Made through the registry's plain factory, every record costs two
// allocations (the object, then the shared pointer's control block); a
// shared factory makes both in one. Registered beside the registry's row, by
// whoever registers the row, under the same rules: during static
// initialisation or before the first load, then only read.
using SharedObjectFactory = std::shared_ptr<ObjectBase> (*)();

void setSharedObjectFactory(quint32 code, SharedObjectFactory factory);

// As TypeRegistry::createObject, the same errors; a row without a shared
// factory has its plain factory's object wrapped.
std::shared_ptr<ObjectBase> createSharedObject(quint32 code);

// As InStream::readObject, made through createSharedObject.
std::shared_ptr<ObjectBase> readSharedObject(InStream &in);

} // namespace Archive
