#include "talvik_core/archive/shared_object_factory.h"

#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/stream.h"
#include "talvik_core/archive/type_registry.h"

#include <stdexcept>
#include <unordered_map>

namespace Archive {

namespace {

std::unordered_map<quint32, SharedObjectFactory> &sharedFactories()
{
    static std::unordered_map<quint32, SharedObjectFactory> factories;
    return factories;
}

} // namespace

void setSharedObjectFactory(quint32 code, SharedObjectFactory factory)
{
    if (!factory)
        throw std::logic_error(QStringLiteral("Null factory attached to type code %1").arg(code).toStdString());
    sharedFactories().insert_or_assign(code, factory);
}

std::shared_ptr<ObjectBase> createSharedObject(quint32 code)
{
    const auto &factories = sharedFactories();
    const auto found = factories.find(code);
    if (found == factories.end())
        return std::shared_ptr<ObjectBase>(TypeRegistry::createObject(code));
    return found->second();
}

std::shared_ptr<ObjectBase> readSharedObject(InStream &in)
{
    const quint32 code = in.peekTag();
    if (code == TypeCode::Null) {
        in.beginTag(TypeCode::Null);
        in.endTag(TypeCode::Null);
        return nullptr;
    }
    std::shared_ptr<ObjectBase> object = createSharedObject(code);
    in.readFramed(code, [&] { object->read(in); });
    return object;
}

} // namespace Archive
