#include "talvik_core/archive/shared_object_factory.h"

#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/stream.h"
#include "talvik_core/archive/type_registry.h"

#include <atomic>
#include <stdexcept>
#include <unordered_map>

namespace Archive {

namespace {

std::unordered_map<quint32, SharedObjectFactory> &sharedFactories()
{
    static std::unordered_map<quint32, SharedObjectFactory> factories;
    return factories;
}

// Bumped by every registration, so that no thread keeps a factory that was
// replaced.
std::atomic<unsigned> g_factoryGeneration{1};

// An array holds records of one or a few classes, so a load asks for the
// same code many times in a row; the table is then looked up once per run.
struct LastFactory
{
    unsigned generation = 0;
    quint32 code = 0;
    SharedObjectFactory factory = nullptr;
};
thread_local LastFactory t_lastFactory;

} // namespace

void setSharedObjectFactory(quint32 code, SharedObjectFactory factory)
{
    if (!factory)
        throw std::logic_error(QStringLiteral("Null factory attached to type code %1").arg(code).toStdString());
    sharedFactories().insert_or_assign(code, factory);
    g_factoryGeneration.fetch_add(1, std::memory_order_relaxed);
}

std::shared_ptr<ObjectBase> createSharedObject(quint32 code)
{
    LastFactory &last = t_lastFactory;
    const unsigned generation = g_factoryGeneration.load(std::memory_order_relaxed);
    if (last.generation == generation && last.code == code)
        return last.factory();
    const auto &factories = sharedFactories();
    const auto found = factories.find(code);
    if (found == factories.end())
        return std::shared_ptr<ObjectBase>(TypeRegistry::createObject(code));
    last = LastFactory{generation, code, found->second};
    return found->second();
}

std::shared_ptr<ObjectBase> readSharedObject(InStream &in)
{
    const quint32 code = in.fastPeekTag();
    if (code == TypeCode::Null) {
        in.fastBeginTag(TypeCode::Null);
        in.fastEndTag(TypeCode::Null);
        return nullptr;
    }
    std::shared_ptr<ObjectBase> object = createSharedObject(code);
    in.readFramed(code, [&] { object->read(in); });
    return object;
}

} // namespace Archive
