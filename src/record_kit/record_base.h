#pragma once

#include "record_kit/stored_types.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/stream.h"

#include <any>
#include <compare>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

// The bases of the stored types of the registration table. A record class is
// its fields and its version gates:
//
//     // media_clip.h
//     class MediaClip : public StoredRecord<MediaClip, TypeCode::MediaClip>
//     {
//     public:
//         void read(InStream &in) override;
//         void write(OutStream &out) const override;
//     private:
//         QString m_name;
//     };
//
//     // media_clip.cpp
//     ORVELLO_ATTACH_RECORD(MediaClip)
//
//     void MediaClip::read(InStream &in)
//     {
//         in.read(m_name);
//         if (in.since(62))
//             in.read(m_sourceKey);
//         ...
//     }
//
// read and write handle the fields only: whoever holds the record frames it
// by its code (the array reader, InStream::readObject for a polymorphic
// member, InStream::readRecord / in.read(member) for a nested one).
// StoredRecord gives staticTypeCode, typeCode and clone (a deep copy with
// object id -1) and checks at compile time that the code is a record row of
// the table. The attach line makes the registry's factory for the row; see
// stored_types.h for why it is one line per .cpp and what a static library
// asks of the program that links it.

template<class Derived, quint32 Code, class Base = Archive::ObjectBase>
class StoredRecord : public Archive::Record<Derived, Code, Base>
{
    static_assert(StoredTypes::hasKind(Code, StoredTypes::Kind::Record),
                  "the code is not a record row of the registration table");

public:
    using Archive::Record<Derived, Code, Base>::Record;

    static constexpr std::string_view elementName() { return StoredTypes::elementName(Code); }
};

// The base of a family of records that is registered without a factory
// (interface controls, skin properties, ballast data, play actions). The
// concrete classes derive through StoredRecord<Concrete, code, Family>.
template<quint32 Code, class Base = Archive::ObjectBase>
class AbstractStoredRecord : public Base
{
    static_assert(StoredTypes::hasKind(Code, StoredTypes::Kind::Abstract),
                  "the code is not an abstract row of the registration table");
    static_assert(std::is_base_of_v<Archive::ObjectBase, Base>);

public:
    using Base::Base;

    static constexpr quint32 staticTypeCode() { return Code; }
    static constexpr std::string_view elementName() { return StoredTypes::elementName(Code); }
    quint32 typeCode() const override = 0;
    std::unique_ptr<Archive::ObjectBase> clone() const override = 0;
};

// A value type of the table: stored only inside another record, framed by
// its code. Derive from it (it adds no size) and give the type read(InStream &)
// and write(OutStream &) const; the streams then frame it by the code:
//
//     struct ProvenanceRecord : StoredValue<TypeCode::ProvenanceRecord> { ... };
//     ORVELLO_ATTACH_VALUE(ProvenanceRecord)
template<quint32 Code>
struct StoredValue
{
    static_assert(StoredTypes::hasKind(Code, StoredTypes::Kind::Value),
                  "the code is not a value row of the registration table");

    static constexpr quint32 staticTypeCode() { return Code; }
    static constexpr std::string_view elementName() { return StoredTypes::elementName(Code); }

    // So that a value can default its own comparisons.
    friend constexpr bool operator==(const StoredValue &, const StoredValue &) = default;
    friend constexpr std::strong_ordering operator<=>(const StoredValue &, const StoredValue &) = default;
};

namespace StoredTypes {

template<class T, quint32 Code>
bool attachRecord()
{
    static_assert(hasKind(Code, Kind::Record), "the code is not a record row of the registration table");
    static_assert(std::is_base_of_v<Archive::ObjectBase, T>);
    static_assert(T::staticTypeCode() == Code, "a record class is attached under its own code");
    static_assert(std::is_same_v<decltype(std::declval<const T &>() == std::declval<const T &>()), bool>,
                  "a record class compares its own fields: declare operator== (= default where it fits)");
    attachObjectFactory(
        Code, []() -> Archive::ObjectBase * { return new T(); },
        []() -> std::shared_ptr<Archive::ObjectBase> { return std::make_shared<T>(); });
    return true;
}

// A value class may serve more than one row (one class, two stored forms).
template<class T, quint32 Code>
bool attachValue()
{
    static_assert(hasKind(Code, Kind::Value), "the code is not a value row of the registration table");
    // That T can be made empty shows in the factory below; the trait cannot
    // tell it for every nested class with member initialisers (clang).
    static_assert(std::is_copy_constructible_v<T>);
    attachValueFactory(Code, []() -> std::any { return T(); });
    return true;
}

} // namespace StoredTypes

#define ORVELLO_STORED_CONCAT_INNER(a, b) a##b
#define ORVELLO_STORED_CONCAT(a, b) ORVELLO_STORED_CONCAT_INNER(a, b)

// One line in the class's .cpp, at namespace scope. The counter keeps the
// names apart when a unity build joins several record files.
#define ORVELLO_ATTACH_RECORD(Class)                                                                                   \
    namespace {                                                                                                        \
    [[maybe_unused]] const bool ORVELLO_STORED_CONCAT(storedTypeAttached_, __COUNTER__) =                              \
        StoredTypes::attachRecord<Class, Class::staticTypeCode()>();                                                   \
    }

#define ORVELLO_ATTACH_VALUE_AS(Class, code)                                                                           \
    namespace {                                                                                                        \
    [[maybe_unused]] const bool ORVELLO_STORED_CONCAT(storedTypeAttached_,                                             \
                                                      __COUNTER__) = StoredTypes::attachValue<Class, (code)>();        \
    }

#define ORVELLO_ATTACH_VALUE(Class) ORVELLO_ATTACH_VALUE_AS(Class, Class::staticTypeCode())
