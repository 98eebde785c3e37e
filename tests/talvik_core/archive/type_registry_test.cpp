/*
 * Pins the table of type codes, names and factories that the registry holds, and the errors it
 * gives for keys it cannot serve. Registrations are made by code and then looked up by number,
 * name or tag, or used to create a record or a value. find answers an unknown code with null,
 * while the lookup and create calls throw, and errorOf turns that into text to compare. The
 * registry is shared by the whole process, so what one test registers is still there for the next.
 */
#include "stream_test_support.h"

#include "talvik_core/archive/directory.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/type_registry.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using StreamTest::errorOf;

// The codes below 100 are part of every stored file: the whole table.
TEST(TypeRegistryTest, PrimitiveAndArchiveTypesAreRegistered)
{
    // The index is the type code, from 0 for int32 to 56 for ArchiveDatabase. A nullptr marks a
    // code that must stay unregistered, such as 15, 17 and 40 to 49. "NULL" at 18 is a real name
    // and not a gap.
    const char *const expected[57] = {
        "int32",
        "int16",
        "int8",
        "uint32",
        "uint16",
        "uint8",
        "vector",
        "list",
        "map",
        "set",
        "float",
        "double",
        "bool",
        "string",
        "QUuid",
        nullptr,
        "pair",
        nullptr,
        "NULL",
        "bitset",
        "QHash",
        "QByteArray",
        "QDateTime",
        "QDate",
        "bitvector",
        "QTime",
        "QRect",
        "QSize",
        "uint64",
        "QPointF",
        "QSizeF",
        "QList",
        "QVariant",
        "QStringList",
        "array",
        "DateTime",
        "int64",
        "optional",
        "QRectF",
        "variant",
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        "OldFormatArchiveDatabase",
        "ArchiveArray",
        "ObjectBase",
        "DirectoryBase",
        "ArchiveFileObjectPtr",
        "ObjectTag",
        "ArchiveDatabase",
    };
    // The loop runs past the table to 99, so a type registered by mistake in 57 to 99 fails here
    // too.
    for (quint32 code = 0; code < 100; ++code) {
        const TypeRegistration *registration = TypeRegistry::find(code);
        if (code >= 57 || !expected[code]) {
            EXPECT_EQ(registration, nullptr) << code;
            continue;
        }
        // An assertion rather than an expectation, because the next lines dereference the pointer.
        ASSERT_NE(registration, nullptr) << code;
        EXPECT_EQ(registration->name, QString::fromLatin1(expected[code])) << code;
        EXPECT_EQ(TypeRegistry::lookupByName(registration->name), code);
        // Code 52 makes a record through factory; 53 and 55 make values through valueFactory. The
        // other codes have a name but can create nothing.
        const bool hasFactory = code == 52;
        EXPECT_EQ(registration->factory != nullptr, hasFactory) << code;
        const bool hasValueFactory = code == 53 || code == 55;
        EXPECT_EQ(registration->valueFactory != nullptr, hasValueFactory) << code;
    }
}

TEST(TypeRegistryTest, LookupFailuresNameTheMissingKey)
{
    // 17 is one of the gaps in the table. The word before the key in each message tells which kind
    // of lookup failed.
    EXPECT_EQ(errorOf([] { TypeRegistry::lookupByNumber(17); }), "Bad registry lookup, number 17");
    EXPECT_EQ(TypeRegistry::lookupByName("QDate"), 23u);
    // Names are matched with case, so qdate does not find QDate.
    EXPECT_EQ(errorOf([] { TypeRegistry::lookupByName("qdate"); }), "Bad registry lookup, string qdate");
    EXPECT_EQ(errorOf([] { TypeRegistry::createObjectByTag("nothing"); }), "Bad registry lookup, tag nothing");
}

TEST(TypeRegistryTest, DuplicateCodeIsRefusedAndTheFirstStays)
{
    const std::string error = errorOf([] { TypeRegistry::registerType(TypeRegistration::abstract(13, "other")); });
    EXPECT_EQ(error, "Duplicate registration for code 13");
    EXPECT_EQ(TypeRegistry::lookupByNumber(13), "string");
    // errorOf gives the text alone, so a second attempt checks the exception type. It also shows
    // that the first refusal changed nothing.
    EXPECT_THROW(TypeRegistry::registerType(TypeRegistration::abstract(13, "other")), std::logic_error);
}

TEST(TypeRegistryTest, ASharedNameFindsItsFirstRegistration)
{
    // Registering 64100 twice would throw, so the guard lets the test run again in the same
    // process.
    if (!TypeRegistry::find(64100)) {
        TypeRegistry::registerType(TypeRegistration::abstract(64100, "SharedTestName"));
        TypeRegistry::registerType(TypeRegistration::record<Archive::ObjectBase>(64101, "SharedTestName"));
    }
    // The name leads to the first registration, but the second is still reachable by its number.
    // Creating 64101 works because it was registered as a record, unlike 64100.
    EXPECT_EQ(TypeRegistry::lookupByName("SharedTestName"), 64100u);
    EXPECT_EQ(TypeRegistry::lookupByNumber(64101), "SharedTestName");
    EXPECT_NE(TypeRegistry::createObject(64101), nullptr);
}

TEST(TypeRegistryTest, FactoriesMakeRecordsAndValues)
{
    // Two different failures: 13 and 50 are registered without a factory, while 15 is not
    // registered at all.
    EXPECT_EQ(errorOf([] { TypeRegistry::createObject(13); }), "Trying to make an abstract object, id 13");
    EXPECT_EQ(errorOf([] { TypeRegistry::createObject(15); }), "Bad registry lookup, id 15");
    EXPECT_EQ(errorOf([] { TypeRegistry::createObject(50); }), "Trying to make an abstract object, id 50");

    const std::unique_ptr<Archive::ObjectBase> base = TypeRegistry::createObject(52);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->typeCode(), 52u);
    EXPECT_EQ(base->getObjectId(), Archive::noObjectId);
    // A plain ObjectBase gives no copy, so code that clones records must be ready for null.
    EXPECT_EQ(base->clone(), nullptr);

    const std::any tag = TypeRegistry::createValue(55);
    ASSERT_EQ(tag.type(), typeid(Archive::ObjectTag));
    // A freshly created tag has all bits set in its three fields, not zeros.
    EXPECT_EQ(std::any_cast<Archive::ObjectTag>(tag), Archive::ObjectTag(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF));
    EXPECT_EQ(TypeRegistry::createValue(53).type(), typeid(DirectoryBase));
    EXPECT_EQ(TypeRegistry::createObjectByTag("ObjectBase")->typeCode(), 52u);
}

} // namespace
