#pragma once

#include <QString>
#include <QtGlobal>

#include <any>
#include <memory>

namespace Archive {
class ObjectBase;
}

// Type codes that the archive itself owns. Stored record classes use 100 and
// above; their codes live with the registration table of the record classes.
namespace TypeCode {
// Primitive stream types. 15 and 17 are not registered (17 is the tag of a
// point with integer coordinates); 40 to 49 are free.
inline constexpr quint32 Int32 = 0;
inline constexpr quint32 Int16 = 1;
inline constexpr quint32 Int8 = 2;
inline constexpr quint32 UInt32 = 3;
inline constexpr quint32 UInt16 = 4;
inline constexpr quint32 UInt8 = 5;
inline constexpr quint32 Vector = 6;
inline constexpr quint32 List = 7;
inline constexpr quint32 Map = 8;
inline constexpr quint32 Set = 9;
inline constexpr quint32 Float = 10;
inline constexpr quint32 Double = 11;
inline constexpr quint32 Bool = 12;
inline constexpr quint32 String = 13;
inline constexpr quint32 Uuid = 14;
inline constexpr quint32 Pair = 16;
inline constexpr quint32 Point = 17;
inline constexpr quint32 Null = 18;
inline constexpr quint32 BitSet = 19;
inline constexpr quint32 Hash = 20;
inline constexpr quint32 ByteArray = 21;
inline constexpr quint32 QtDateTime = 22;
inline constexpr quint32 QtDate = 23;
inline constexpr quint32 BitVector = 24;
inline constexpr quint32 QtTime = 25;
inline constexpr quint32 Rect = 26;
inline constexpr quint32 Size = 27;
inline constexpr quint32 UInt64 = 28;
inline constexpr quint32 PointF = 29;
inline constexpr quint32 SizeF = 30;
inline constexpr quint32 QtList = 31;
inline constexpr quint32 Variant = 32;
inline constexpr quint32 StringList = 33;
inline constexpr quint32 Array = 34;
inline constexpr quint32 PackedDateTime = 35;
inline constexpr quint32 Int64 = 36;
inline constexpr quint32 Optional = 37;
inline constexpr quint32 RectF = 38;
inline constexpr quint32 StdVariant = 39;

// The archive's own types.
inline constexpr quint32 OldFormatArchiveDatabase = 50;
inline constexpr quint32 ArchiveArray = 51;
inline constexpr quint32 ObjectBase = 52;
inline constexpr quint32 DirectoryBase = 53;
inline constexpr quint32 ArchiveFileObjectPtr = 54;
inline constexpr quint32 ObjectTag = 55;
inline constexpr quint32 ArchiveDatabase = 56;

// Stored record classes start here.
inline constexpr quint32 FirstRecord = 100;
} // namespace TypeCode

// One row of the registry: a code, the element name under which the text
// stream writes it, and how to make an empty instance. Records (classes on
// Archive::ObjectBase) have an object factory; value types that are only ever
// stored inside another record have a value factory; abstract and primitive
// types have neither.
struct TypeRegistration
{
    using ObjectFactory = Archive::ObjectBase *(*)();
    using ValueFactory = std::any (*)();

    quint32 code = 0;
    QString name;
    ObjectFactory factory = nullptr;
    ValueFactory valueFactory = nullptr;

    template<class T>
    static TypeRegistration record(quint32 code, const char *utf8Name)
    {
        return {code, QString::fromUtf8(utf8Name), []() -> Archive::ObjectBase * { return new T(); }, nullptr};
    }

    template<class T>
    static TypeRegistration value(quint32 code, const char *utf8Name)
    {
        return {code, QString::fromUtf8(utf8Name), nullptr, []() -> std::any { return T(); }};
    }

    static TypeRegistration abstract(quint32 code, const char *utf8Name)
    {
        return {code, QString::fromUtf8(utf8Name), nullptr, nullptr};
    }
};

// The process-wide table of type codes. The primitive types and the archive's
// own types are present from the first use; the record classes register
// during static initialisation. After main starts the table is only read, so
// it takes no lock.
class TypeRegistry
{
public:
    TypeRegistry() = delete;

    // std::logic_error "Duplicate registration for code %1" when the code is
    // taken. A name already registered keeps its first registration.
    static void registerType(const TypeRegistration &registration);

    // std::runtime_error "Bad registry lookup, number %1".
    static QString lookupByNumber(quint32 code);
    // std::runtime_error "Bad registry lookup, string %1".
    static quint32 lookupByName(const QString &name);
    // std::runtime_error "Bad registry lookup, tag %1", then as createObject.
    static std::unique_ptr<Archive::ObjectBase> createObjectByTag(const QString &name);
    // std::runtime_error "Bad registry lookup, id %1", or "Trying to make an
    // abstract object, id %1" when the code has no object factory.
    static std::unique_ptr<Archive::ObjectBase> createObject(quint32 code);
    // The default of a value type; the same errors as createObject.
    static std::any createValue(quint32 code);

    // Non-throwing look-ups; null when absent. The registrations live until
    // the process ends.
    static const TypeRegistration *find(quint32 code);
    static const TypeRegistration *findByName(const QString &name);
};
