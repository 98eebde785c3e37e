/*
 * Tests how objects are made as shared pointers by type code. SharedMade has a factory of its own
 * that counts its calls, PlainMade is registered without one, and a third code is abstract; a
 * static initializer registers them before any test runs. The tests then compare the counter
 * before and after a creation, check the error texts, and load files in both stream forms.
 */
#include "stream_test_support.h"

#include "talvik_core/archive/database_file.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/shared_object_factory.h"
#include "talvik_core/archive/stream.h"
#include "talvik_core/archive/type_registry.h"

#include "orvello_test/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using StreamTest::errorOf;

class SharedMade : public Archive::Record<SharedMade, 64961>
{
public:
    // Raised by the factory lambda and not by a constructor, so objects the tests make directly
    // leave it alone.
    static inline int made = 0;
    qint32 value = 0;
    void read(InStream &in) override { in.read(value); }
    void write(OutStream &out) const override { out.write(value); }
};

// Registered the plain way only, as test and tool classes are.
class PlainMade : public Archive::Record<PlainMade, 64962>
{
public:
    qint32 value = 0;
    void read(InStream &in) override { in.read(value); }
    void write(OutStream &out) const override { out.write(value); }
};

// Registration happens once, as a side effect of initializing this constant, because the type
// registry is shared by all tests in the program.
const bool registered = [] {
    TypeRegistry::registerType(SharedMade::registration("SharedFactoryTestMade"));
    Archive::setSharedObjectFactory(SharedMade::staticTypeCode(), []() -> std::shared_ptr<Archive::ObjectBase> {
        ++SharedMade::made;
        return std::make_shared<SharedMade>();
    });
    TypeRegistry::registerType(PlainMade::registration("SharedFactoryTestPlain"));
    TypeRegistry::registerType(TypeRegistration::abstract(64963, "SharedFactoryTestAbstract"));
    return true;
}();

TEST(SharedObjectFactoryTest, MakesThroughTheSharedFactoryOrWrapsThePlainOne)
{
    ASSERT_TRUE(registered);
    // Tests share the counter and may run in any order, so they compare with a value taken
    // beforehand instead of an absolute number.
    const int before = SharedMade::made;
    const std::shared_ptr<Archive::ObjectBase> shared = Archive::createSharedObject(SharedMade::staticTypeCode());
    EXPECT_NE(dynamic_cast<SharedMade *>(shared.get()), nullptr);
    EXPECT_EQ(SharedMade::made, before + 1);

    const std::shared_ptr<Archive::ObjectBase> plain = Archive::createSharedObject(PlainMade::staticTypeCode());
    EXPECT_NE(dynamic_cast<PlainMade *>(plain.get()), nullptr);
    // The wrapped object has a single owner: no hidden reference is kept that would prolong its
    // life.
    EXPECT_EQ(plain.use_count(), 1);
}

TEST(SharedObjectFactoryTest, RefusesWhatTheRegistryRefuses)
{
    EXPECT_EQ(errorOf([] { Archive::createSharedObject(64963); }), "Trying to make an abstract object, id 64963");
    // Code 64964 is not registered above, unlike 64963, which is known but abstract; the two give
    // different errors.
    EXPECT_EQ(errorOf([] { Archive::createSharedObject(64964); }), "Bad registry lookup, id 64964");
    // A null factory is rejected when it is set, not later when an object is first requested.
    EXPECT_EQ(errorOf([] { Archive::setSharedObjectFactory(64964, nullptr); }),
              "Null factory attached to type code 64964");
}

// A loaded object file is made by the shared factory and read in full; both
// stream forms.
TEST(SharedObjectFactoryTest, LoadingAnObjectFileUsesTheSharedFactory)
{
    OrvelloTest::TempDir dir;
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary);
        const QString path = dir.filePath(binary ? "object.vesk" : "object.veskt");
        auto record = std::make_shared<SharedMade>();
        record->value = 4711;
        ASSERT_TRUE(Archive::saveObjectFile(Archive::ObjectPtr(std::shared_ptr<Archive::ObjectBase>(record)), path,
                                            binary, 780));
        // Taken after saving, so the difference of one belongs to the load alone.
        const int before = SharedMade::made;
        const Archive::ObjectPtr loaded = Archive::loadObjectFile(path, binary, 780);
        ASSERT_NE(loaded.as<SharedMade>(), nullptr);
        EXPECT_EQ(loaded.as<SharedMade>()->value, 4711);
        EXPECT_EQ(SharedMade::made, before + 1);

        const QString empty = dir.filePath(binary ? "null.vesk" : "null.veskt");
        // A null pointer is valid content: saving it succeeds, and loading gives a null pointer
        // back rather than an error.
        ASSERT_TRUE(Archive::saveObjectFile(Archive::ObjectPtr(), empty, binary, 780));
        EXPECT_TRUE(Archive::loadObjectFile(empty, binary, 780).isNull());
    }
}

} // namespace
