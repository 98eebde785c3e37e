#pragma once

#include "record_kit/stored_type_table.h"
#include "talvik_core/archive/shared_object_factory.h"
#include "talvik_core/archive/type_registry.h"

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

// The registration of every stored type of codes 100 and above.
//
// The table (stored_type_table.h) is data: codes, element names and kinds.
// The classes that make the objects live in several libraries, above this
// one, and attach their factories to the rows from their own .cpp files:
//
//     // media_clip.cpp
//     ORVELLO_ATTACH_RECORD(MediaClip)
//
// (see record_base.h). registerArchiveTypes() enters the whole table into
// TypeRegistry, in its order, whatever has been attached so far; a factory
// attached later still takes effect, because the registry holds a small
// forwarding function per row that looks the attachment up when an object is
// made. So the order of static initialisation between libraries never
// matters.
//
// The linker only takes an object file out of a static library when
// something refers to it. A record .cpp that nothing refers to by name (a
// class only ever made from a file) would lose its attachment with it: a
// library of record classes must be linked whole (CMake:
// "$<LINK_LIBRARY:WHOLE_ARCHIVE,lib>"), or the program must refer to each
// class. codesWithoutFactory() tells at start-up which rows still lack one.
namespace StoredTypes {

// The position of a code in the table; none for codes outside it.
//
// The look-ups that static assertions use go by index, never through a
// pointer to a row: GCC's null sanitizer (-fsanitize=null, part of
// "undefined") adds a null check to every pointer it dereferences, and such a
// check is not a constant expression, so the assertions would stop compiling
// in sanitizer builds.
constexpr std::optional<std::size_t> indexOf(quint32 code)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].code == code)
            return i;
    }
    return std::nullopt;
}

// The row of a code; null for codes outside the table.
constexpr const Row *find(quint32 code)
{
    const std::optional<std::size_t> index = indexOf(code);
    return index ? &table[*index] : nullptr;
}

constexpr bool contains(quint32 code)
{
    return indexOf(code).has_value();
}

constexpr bool hasKind(quint32 code, Kind kind)
{
    const std::optional<std::size_t> index = indexOf(code);
    return index && table[*index].kind == kind;
}

// The element name under which the text stream writes the code; empty for
// codes outside the table.
constexpr std::string_view elementName(quint32 code)
{
    const std::optional<std::size_t> index = indexOf(code);
    return index ? table[*index].elementName : std::string_view();
}

// The first code registered under an element name (the code a reader that
// peeks an element by name gets); none for names outside the table.
constexpr std::optional<quint32> firstCodeOfName(std::string_view name)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].elementName == name)
            return table[i].code;
    }
    return std::nullopt;
}

// Attach the factory of a record row or of a value row. Attaching a second,
// different factory to a row, a factory of the wrong kind, or one to a code
// outside the table is a program fault: std::logic_error. Safe during static
// initialisation, in any order with registerArchiveTypes().
void attachObjectFactory(quint32 code, TypeRegistration::ObjectFactory factory);
// The same with the factory that makes the object shared in one allocation;
// attachRecord attaches both.
void attachObjectFactory(quint32 code, TypeRegistration::ObjectFactory factory,
                         Archive::SharedObjectFactory sharedFactory);
void attachValueFactory(quint32 code, TypeRegistration::ValueFactory factory);

// The record and value rows that have no factory attached, in table order.
std::vector<quint32> codesWithoutFactory();

// Whether registerArchiveTypes() has entered the table.
bool isRegistered();

} // namespace StoredTypes

// Enters every row of the table into TypeRegistry, in table order, once; later
// calls do nothing. It runs during static initialisation of any program that
// links a stored type (every attachment refers to this unit); the
// application still calls it first thing in main, so that the table is in
// even when nothing else of this unit was linked. A row whose class is not
// attached fails only when an object of it is made: std::runtime_error "No
// class is attached to type code %1".
void registerArchiveTypes();

// The sub-folders of an imported project's content, each named for the kind
// of files it holds.
namespace ResourceFolders {
inline constexpr std::string_view resources = "resources";
inline constexpr std::string_view mediaImages = "media_images";
inline constexpr std::string_view webInterface = "web_interface";
inline constexpr std::string_view customTheme = "custom_theme";
inline constexpr std::string_view ioModules = "io_modules";
inline constexpr std::string_view customCertificate = "custom_certificate";
inline constexpr std::string_view frameArrays = "framearrays";
inline constexpr std::string_view interfaceFonts = "interfacefonts";
inline constexpr std::string_view gobos = "gobos";
inline constexpr std::string_view dmxRecordings = "dmx_recordings";

inline constexpr std::array<std::string_view, 10> all = {
    resources,         mediaImages, webInterface,   customTheme, ioModules,
    customCertificate, frameArrays, interfaceFonts, gobos,       dmxRecordings,
};

inline QString name(std::string_view folder)
{
    return QString::fromLatin1(folder.data(), qsizetype(folder.size()));
}
} // namespace ResourceFolders
