// The registry makes the I/O-module types from their codes when an imported
// project is loaded: each must reach it with the defaults of a new one.
#include "forvane/io_modules/io_m_instance.h"
#include "forvane/io_modules/io_m_type_tracker.h"
#include "forvane/io_modules/io_module.h"
#include "record_kit/stored_types.h"

#include <gtest/gtest.h>

#include <any>

using namespace Forvane;

namespace {

// std::any_cast by value throws std::bad_any_cast when the held type differs, so the type is
// asserted before the cast. A failing ASSERT leaves only this helper, and the caller goes on to
// its next type.
template<class T>
void expectDefaultValue()
{
    SCOPED_TRACE(T::staticTypeCode());
    const std::any value = TypeRegistry::createValue(T::staticTypeCode());
    ASSERT_EQ(value.type(), typeid(T));
    EXPECT_TRUE(std::any_cast<T>(value) == T());
}

// Objects come back through a base pointer, so dynamic_cast both checks the concrete type and
// reaches its operator==. It yields null for another type and for a null object, and the ASSERT
// stops before the dereference.
template<class T>
void expectDefaultRecord()
{
    SCOPED_TRACE(T::staticTypeCode());
    const auto object = TypeRegistry::createObject(T::staticTypeCode());
    const auto *record = dynamic_cast<const T *>(object.get());
    ASSERT_TRUE(record);
    EXPECT_TRUE(*record == T());
}

TEST(IoMRegistrationTest, TypesAreMadeWithTheirDefaults)
{
    registerArchiveTypes();
    expectDefaultValue<IoMPropertyEditorTemplate>();
    expectDefaultValue<IoMPropertyTemplate>();
    expectDefaultValue<IoMTriggerConditionActionTemplate>();
    expectDefaultValue<IoMConfiguration>();
    expectDefaultValue<IoMContributor>();
    expectDefaultValue<IoMPackage>();
    expectDefaultValue<IoMInstanceStatusVariable>();
    expectDefaultRecord<IoModule>();
    expectDefaultRecord<IoMInstance>();
    expectDefaultRecord<IoMTypeTracker>();

    // Comparing with T() would still pass if a default itself changed, so these checks pin the
    // actual starting values: no editor, code 255, module id -1 and second id -4.
    const auto editor =
        std::any_cast<IoMPropertyEditorTemplate>(TypeRegistry::createValue(TypeCode::IoMPropertyEditorTemplate));
    EXPECT_EQ(editor.kind(), IoMPropertyEditorTemplate::noEditor);
    const auto property = std::any_cast<IoMPropertyTemplate>(TypeRegistry::createValue(TypeCode::IoMPropertyTemplate));
    EXPECT_EQ(property.code, 255);
    const auto instance = TypeRegistry::createObject(TypeCode::IoMInstance);
    EXPECT_EQ(static_cast<const IoMInstance &>(*instance).moduleId(), -1);
    EXPECT_EQ(static_cast<const IoMInstance &>(*instance).secondId(), -4);
}

} // namespace
