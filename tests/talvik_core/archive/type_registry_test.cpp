#include "talvik_core/archive/directory.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/type_registry.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

template<class F>
std::string errorOf(F &&call)
{
    try {
        call();
    } catch (const std::exception &e) {
        return e.what();
    }
    return "no error";
}

TEST(TypeRegistryTest, PrimitiveAndArchiveTypesAreRegistered)
{
    const struct
    {
        quint32 code;
        const char *name;
    } expected[] = {
        {0, "int32"},     {5, "uint8"},        {13, "string"},          {14, "QUuid"},
        {18, "NULL"},     {23, "QDate"},       {24, "bitvector"},       {33, "QStringList"},
        {35, "DateTime"}, {39, "variant"},     {50, "OldFormatArchiveDatabase"}, {51, "ArchiveArray"},
        {52, "ObjectBase"}, {53, "DirectoryBase"}, {54, "ArchiveFileObjectPtr"}, {55, "ObjectTag"},
        {56, "ArchiveDatabase"},
    };
    for (const auto &row : expected) {
        EXPECT_EQ(TypeRegistry::lookupByNumber(row.code), QString::fromLatin1(row.name)) << row.code;
        EXPECT_EQ(TypeRegistry::lookupByName(QString::fromLatin1(row.name)), row.code) << row.name;
    }
    for (quint32 unregistered : {15u, 17u, 40u, 49u, 57u})
        EXPECT_EQ(TypeRegistry::find(unregistered), nullptr) << unregistered;
}

TEST(TypeRegistryTest, LookupFailuresNameTheMissingKey)
{
    EXPECT_EQ(errorOf([] { TypeRegistry::lookupByNumber(17); }), "Bad registry lookup, number 17");
    EXPECT_EQ(TypeRegistry::lookupByName("QDate"), 23u);
    EXPECT_EQ(errorOf([] { TypeRegistry::lookupByName("qdate"); }), "Bad registry lookup, string qdate");
    EXPECT_EQ(errorOf([] { TypeRegistry::createObjectByTag("nothing"); }), "Bad registry lookup, tag nothing");
}

TEST(TypeRegistryTest, DuplicateCodeIsRefusedAndTheFirstStays)
{
    const std::string error = errorOf([] { TypeRegistry::registerType(TypeRegistration::abstract(13, "other")); });
    EXPECT_EQ(error, "Duplicate registration for code 13");
    EXPECT_EQ(TypeRegistry::lookupByNumber(13), "string");
    EXPECT_THROW(TypeRegistry::registerType(TypeRegistration::abstract(13, "other")), std::logic_error);
}

TEST(TypeRegistryTest, ASharedNameFindsItsFirstRegistration)
{
    TypeRegistry::registerType(TypeRegistration::abstract(64100, "SharedTestName"));
    TypeRegistry::registerType(TypeRegistration::record<Archive::ObjectBase>(64101, "SharedTestName"));
    EXPECT_EQ(TypeRegistry::lookupByName("SharedTestName"), 64100u);
    EXPECT_EQ(TypeRegistry::lookupByNumber(64101), "SharedTestName");
    EXPECT_NE(TypeRegistry::createObject(64101), nullptr);
}

TEST(TypeRegistryTest, FactoriesMakeRecordsAndValues)
{
    EXPECT_EQ(errorOf([] { TypeRegistry::createObject(13); }), "Trying to make an abstract object, id 13");
    EXPECT_EQ(errorOf([] { TypeRegistry::createObject(15); }), "Bad registry lookup, id 15");
    EXPECT_EQ(errorOf([] { TypeRegistry::createObject(50); }), "Trying to make an abstract object, id 50");

    const std::unique_ptr<Archive::ObjectBase> base = TypeRegistry::createObject(52);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->typeCode(), 52u);
    EXPECT_EQ(base->getObjectId(), Archive::noObjectId);
    EXPECT_EQ(base->clone(), nullptr);

    const std::any tag = TypeRegistry::createValue(55);
    ASSERT_EQ(tag.type(), typeid(Archive::ObjectTag));
    EXPECT_EQ(std::any_cast<Archive::ObjectTag>(tag), Archive::ObjectTag(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF));
    EXPECT_EQ(TypeRegistry::createValue(53).type(), typeid(DirectoryBase));
    EXPECT_EQ(TypeRegistry::createObjectByTag("ObjectBase")->typeCode(), 52u);
}

} // namespace
