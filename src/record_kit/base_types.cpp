/*
 * Ties the value types of this library to their type codes and makes two of them known to Qt's
 * meta-type system.
 */
#include "record_kit/base_types.h"

#include "record_kit/layout_properties.h"
#include "record_kit/legacy_streamed_data.h"
#include "record_kit/rgb_data.h"
#include "record_kit/user_object_id.h"

void attachBaseTypes()
{
    StoredTypes::attachValue<RGBData, TypeCode::RGBData>();
    StoredTypes::attachValue<LayoutProperties, TypeCode::LayoutProperties>();
    StoredTypes::attachValue<UserObjectId, TypeCode::UserObjectId>();
    StoredTypes::attachValue<LegacyStreamedData::Value129, TypeCode::LegacyStreamedDataValue129>();
    StoredTypes::attachValue<LegacyStreamedData::Value258, TypeCode::LegacyStreamedDataValue258>();
    StoredTypes::attachValue<LegacyStreamedData::Value400, TypeCode::LegacyStreamedDataValue400>();
    StoredTypes::attachValue<LegacyStreamedData::Value456, TypeCode::LegacyStreamedDataValue456>();
    StoredTypes::attachValue<LegacyStreamedData::Value504, TypeCode::LegacyStreamedDataValue504>();

    // Qt can look these types up by the names given here, as queued connections do for their
    // arguments. The pointer is therefore registered under its spelled-out type and not its alias.
    qRegisterMetaType<RGBData>("RGBData");
    qRegisterMetaType<LegacyStreamedDataPtr>("std::shared_ptr<LegacyStreamedData>");
}
