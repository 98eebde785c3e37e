/*
 * Keeps one slot per table row for each sort of factory and puts forwarding functions, not the
 * factories themselves, into the registry. Attaching checks the code and kind, then fills the
 * row's slot; registration walks the table once and hands out the forwarders. Making an object
 * runs from the registry to the forwarder, which reads the slot at that moment and calls what it
 * finds. The slots, forwarder arrays and table all share the same row index, so they must stay the
 * same length and order.
 */
#include "record_kit/stored_types.h"

#include "record_kit/base_types.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/shared_object_factory.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace {

constexpr std::size_t rowCount = StoredTypes::table.size();

// Constant-initialised, so attachments made by static initialisers of other
// libraries find them ready whatever the order of initialisation.
constinit std::array<std::atomic<TypeRegistration::ObjectFactory>, rowCount> objectFactories{};
constinit std::array<std::atomic<Archive::SharedObjectFactory>, rowCount> sharedObjectFactories{};
constinit std::array<std::atomic<TypeRegistration::ValueFactory>, rowCount> valueFactories{};
constinit std::atomic<bool> registered{false};

[[noreturn]] void failAttach(const QString &text)
{
    throw std::logic_error(text.toStdString());
}

[[noreturn]] void failUnattached(std::size_t index)
{
    throw std::runtime_error(
        QStringLiteral("No class is attached to type code %1").arg(StoredTypes::table[index].code).toStdString());
}

// Checks come before any slot is touched, so a code outside the table or a kind mismatch throws
// and leaves the slots as they were.
std::size_t attachIndex(quint32 code, StoredTypes::Kind kind)
{
    const std::optional<std::size_t> index = StoredTypes::indexOf(code);
    if (!index)
        failAttach(QStringLiteral("Type code %1 is not in the registration table").arg(code));
    if (StoredTypes::table[*index].kind != kind)
        failAttach(QStringLiteral("Wrong kind of factory attached to type code %1").arg(code));
    return *index;
}

template<class Factory>
void attach(std::atomic<Factory> &slot, quint32 code, Factory factory)
{
    if (!factory)
        failAttach(QStringLiteral("Null factory attached to type code %1").arg(code));
    Factory expected = nullptr;
    // The exchange succeeds only on an empty slot; otherwise it writes the held pointer into
    // expected. Attaching F to an empty row stores it, attaching F again finds expected == F and
    // returns, and attaching G then finds F and throws.
    if (slot.compare_exchange_strong(expected, factory) || expected == factory)
        return;
    failAttach(QStringLiteral("Two classes attached to type code %1").arg(code));
}

// What the registry holds for row I: looks the attachment up when called.
template<std::size_t I>
Archive::ObjectBase *makeObject()
{
    // Acquire pairs with the exchange in attach, so whatever the attaching thread wrote beforehand
    // is visible to the factory called here.
    const TypeRegistration::ObjectFactory factory = objectFactories[I].load(std::memory_order_acquire);
    if (!factory)
        failUnattached(I);
    return factory();
}

// A row attached without a shared factory wraps the plain one.
template<std::size_t I>
std::shared_ptr<Archive::ObjectBase> makeSharedObject()
{
    const Archive::SharedObjectFactory factory = sharedObjectFactories[I].load(std::memory_order_acquire);
    if (factory)
        return factory();
    // The shared pointer takes ownership of the raw object. With no plain factory either,
    // makeObject throws before there is anything to own.
    return std::shared_ptr<Archive::ObjectBase>(makeObject<I>());
}

template<std::size_t I>
std::any makeValue()
{
    const TypeRegistration::ValueFactory factory = valueFactories[I].load(std::memory_order_acquire);
    if (!factory)
        failUnattached(I);
    return factory();
}

// Factories take no arguments, so the row number has to be part of the function's type arguments.
// For three rows this expands to makeObject<0>, makeObject<1>, makeObject<2>, which puts each
// forwarder at its own row's index.
template<std::size_t... I>
constexpr std::array<TypeRegistration::ObjectFactory, rowCount> objectForwarders(std::index_sequence<I...>)
{
    return {&makeObject<I>...};
}

template<std::size_t... I>
constexpr std::array<Archive::SharedObjectFactory, rowCount> sharedObjectForwarders(std::index_sequence<I...>)
{
    return {&makeSharedObject<I>...};
}

template<std::size_t... I>
constexpr std::array<TypeRegistration::ValueFactory, rowCount> valueForwarders(std::index_sequence<I...>)
{
    return {&makeValue<I>...};
}

constexpr auto objectForwarder = objectForwarders(std::make_index_sequence<rowCount>());
constexpr auto sharedObjectForwarder = sharedObjectForwarders(std::make_index_sequence<rowCount>());
constexpr auto valueForwarder = valueForwarders(std::make_index_sequence<rowCount>());

TypeRegistration registrationOf(std::size_t index)
{
    const StoredTypes::Row &row = StoredTypes::table[index];
    TypeRegistration registration;
    registration.code = row.code;
    // The length is passed explicitly because a string_view need not end in a null character.
    registration.name = QString::fromLatin1(row.elementName.data(), qsizetype(row.elementName.size()));
    // Only the member that matches the kind is set; a row of neither kind is registered with its
    // code and name alone.
    if (row.kind == StoredTypes::Kind::Record)
        registration.factory = objectForwarder[index];
    else if (row.kind == StoredTypes::Kind::Value)
        registration.valueFactory = valueForwarder[index];
    return registration;
}

} // namespace

void StoredTypes::attachObjectFactory(quint32 code, TypeRegistration::ObjectFactory factory)
{
    attach(objectFactories[attachIndex(code, Kind::Record)], code, factory);
}

void StoredTypes::attachObjectFactory(quint32 code, TypeRegistration::ObjectFactory factory,
                                      Archive::SharedObjectFactory sharedFactory)
{
    const std::size_t index = attachIndex(code, Kind::Record);
    // Plain factory first: a shared request that arrives between the two steps still works by
    // wrapping it.
    attach(objectFactories[index], code, factory);
    attach(sharedObjectFactories[index], code, sharedFactory);
}

void StoredTypes::attachValueFactory(quint32 code, TypeRegistration::ValueFactory factory)
{
    attach(valueFactories[attachIndex(code, Kind::Value)], code, factory);
}

std::vector<quint32> StoredTypes::codesWithoutFactory()
{
    std::vector<quint32> codes;
    for (std::size_t i = 0; i < rowCount; ++i) {
        const Row &row = table[i];
        // A missing shared factory does not count, since makeSharedObject falls back to the plain
        // one.
        const bool missing = (row.kind == Kind::Record && !objectFactories[i].load()) ||
                             (row.kind == Kind::Value && !valueFactories[i].load());
        if (missing)
            codes.push_back(row.code);
    }
    return codes;
}

bool StoredTypes::isRegistered()
{
    return registered.load();
}

namespace {
// Before main whenever a program links any stored type, so no stream can be
// opened before the table is in; the application's explicit call is then a
// no-op.
[[maybe_unused]] const bool registeredBeforeMain = (registerArchiveTypes(), true);
} // namespace

void registerArchiveTypes()
{
    static std::once_flag once;
    // Concurrent callers wait here until the table is in. If the body throws, the flag stays unset
    // and the next call starts again from the first row.
    std::call_once(once, [] {
        attachBaseTypes();
        for (std::size_t i = 0; i < rowCount; ++i) {
            TypeRegistry::registerType(registrationOf(i));
            if (StoredTypes::table[i].kind == StoredTypes::Kind::Record)
                Archive::setSharedObjectFactory(StoredTypes::table[i].code, sharedObjectForwarder[i]);
        }
        // Set last, so isRegistered() never reports true for a half-entered table.
        registered.store(true);
    });
}
