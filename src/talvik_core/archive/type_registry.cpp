/*
 * Keeps the process-wide table of type codes and names, and makes empty instances from it. The
 * table is filled with the built-in types when tables() is first called, and registerType() adds
 * further rows. Lookups go through find() and findByName(), which return null for a miss; the
 * throwing functions turn that null into an error naming the code or name asked for.
 */
#include "talvik_core/archive/type_registry.h"

#include "talvik_core/archive/directory.h"
#include "talvik_core/archive/object_base.h"

#include <map>
#include <stdexcept>

namespace {

// Two indexes over one set of rows: byCode owns them and byName points into it. Map nodes stay put
// when others are inserted or the map is moved, so the pointers hold; a copy of this struct would
// still point into the original.
struct Tables
{
    std::map<quint32, TypeRegistration> byCode;
    std::map<QString, const TypeRegistration *> byName;

    void add(const TypeRegistration &registration)
    {
        // Checked before either map is touched, so a throw leaves both as they were.
        if (byCode.count(registration.code) != 0) {
            throw std::logic_error(
                QStringLiteral("Duplicate registration for code %1").arg(registration.code).toStdString());
        }
        const auto inserted = byCode.emplace(registration.code, registration).first;
        // Points at the stored row, not at the argument, which may be a temporary. If the name is
        // taken, emplace does nothing and the new row can be found by its code only.
        byName.emplace(registration.name, &inserted->second);
    }
};

// The primitive stream types, in registration order. They have no factory.
constexpr struct
{
    // Written out because position and code drift apart: "pair" is at index 15 but has code 16.
    quint32 code;
    const char *name;
} primitiveTypes[] = {
    {0, "int32"},     {1, "int16"},        {2, "int8"},       {3, "uint32"},    {4, "uint16"},     {5, "uint8"},
    {6, "vector"},    {7, "list"},         {8, "map"},        {9, "set"},       {10, "float"},     {11, "double"},
    {12, "bool"},     {13, "string"},      {14, "QUuid"},     {16, "pair"},     {18, "NULL"},      {19, "bitset"},
    {20, "QHash"},    {21, "QByteArray"},  {22, "QDateTime"}, {23, "QDate"},    {24, "bitvector"}, {25, "QTime"},
    {26, "QRect"},    {27, "QSize"},       {28, "uint64"},    {29, "QPointF"},  {30, "QSizeF"},    {31, "QList"},
    {32, "QVariant"}, {33, "QStringList"}, {34, "array"},     {35, "DateTime"}, {36, "int64"},     {37, "optional"},
    {38, "QRectF"},   {39, "variant"},
};

// Adds to the local object directly. Going through registerType() would enter tables() again while
// its static is still being initialised.
Tables makeTables()
{
    Tables tables;
    for (const auto &type : primitiveTypes)
        tables.add(TypeRegistration::abstract(type.code, type.name));
    // The archive's own types, in their registration order.
    tables.add(TypeRegistration::abstract(TypeCode::OldFormatArchiveDatabase, "OldFormatArchiveDatabase"));
    tables.add(TypeRegistration::abstract(TypeCode::ArchiveArray, "ArchiveArray"));
    tables.add(TypeRegistration::abstract(TypeCode::ArchiveFileObjectPtr, "ArchiveFileObjectPtr"));
    tables.add(TypeRegistration::abstract(TypeCode::ArchiveDatabase, "ArchiveDatabase"));
    tables.add(TypeRegistration::record<Archive::ObjectBase>(TypeCode::ObjectBase, "ObjectBase"));
    // Value types have no object factory: createValue() makes them, while createObject() refuses
    // their codes.
    tables.add(TypeRegistration::value<DirectoryBase>(TypeCode::DirectoryBase, "DirectoryBase"));
    tables.add(TypeRegistration::value<Archive::ObjectTag>(TypeCode::ObjectTag, "ObjectTag"));
    return tables;
}

// Made on first use, so registrations from other units' static initialisers
// find it ready whatever the order of initialisation.
Tables &tables()
{
    static Tables instance = makeTables();
    return instance;
}

// Being noreturn, it lets callers use the pointer they tested without an else branch.
[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toLatin1().toStdString());
}

const TypeRegistration &factoryRegistration(quint32 code)
{
    const TypeRegistration *registration = TypeRegistry::find(code);
    if (!registration)
        fail(QStringLiteral("Bad registry lookup, id %1").arg(code));
    return *registration;
}

} // namespace

void TypeRegistry::registerType(const TypeRegistration &registration)
{
    tables().add(registration);
}

const TypeRegistration *TypeRegistry::find(quint32 code)
{
    const auto &byCode = tables().byCode;
    const auto it = byCode.find(code);
    // find() rather than operator[], which would insert an empty row for an unknown code.
    return it == byCode.end() ? nullptr : &it->second;
}

const TypeRegistration *TypeRegistry::findByName(const QString &name)
{
    const auto &byName = tables().byName;
    const auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

QString TypeRegistry::lookupByNumber(quint32 code)
{
    const TypeRegistration *registration = find(code);
    if (!registration)
        fail(QStringLiteral("Bad registry lookup, number %1").arg(code));
    return registration->name;
}

quint32 TypeRegistry::lookupByName(const QString &name)
{
    const TypeRegistration *registration = findByName(name);
    if (!registration)
        fail(QStringLiteral("Bad registry lookup, string %1").arg(name));
    return registration->code;
}

std::unique_ptr<Archive::ObjectBase> TypeRegistry::createObjectByTag(const QString &name)
{
    const TypeRegistration *registration = findByName(name);
    if (!registration)
        fail(QStringLiteral("Bad registry lookup, tag %1").arg(name));
    // Only an unknown name gives the "tag" error. A known name without an object factory fails one
    // step later: "int32" resolves to code 0 and ends in "Trying to make an abstract object, id
    // 0".
    return createObject(registration->code);
}

std::unique_ptr<Archive::ObjectBase> TypeRegistry::createObject(quint32 code)
{
    const TypeRegistration &registration = factoryRegistration(code);
    if (!registration.factory)
        fail(QStringLiteral("Trying to make an abstract object, id %1").arg(code));
    // The factory returns a bare pointer from new; wrapping it at once hands ownership to the
    // caller.
    return std::unique_ptr<Archive::ObjectBase>(registration.factory());
}

std::any TypeRegistry::createValue(quint32 code)
{
    const TypeRegistration &registration = factoryRegistration(code);
    // Tests the other factory than createObject() does, so a record class such as ObjectBase is
    // refused here although its code is known.
    if (!registration.valueFactory)
        fail(QStringLiteral("Trying to make an abstract object, id %1").arg(code));
    return registration.valueFactory();
}
