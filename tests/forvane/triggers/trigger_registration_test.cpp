// The registry makes these types from their codes when an imported project
// is loaded: each must reach it with the defaults of a new one.
#include "forvane/tag_sets.h"
#include "forvane/triggers/date_time_mask.h"
#include "forvane/triggers/io_m_trigger_data.h"
#include "forvane/triggers/midi_message.h"
#include "forvane/triggers/serial_string.h"
#include "forvane/triggers/trigger_script.h"
#include "record_kit/stored_types.h"

#include <gtest/gtest.h>

#include <any>

using namespace Forvane;

namespace {

// An any_cast to a value of the wrong type throws, so the ASSERT on the stored type comes first
// and leaves this helper on a mismatch. That return ends the helper alone; the calling test goes
// on with its next type.
template<class T>
void expectDefaultValue()
{
    SCOPED_TRACE(T::staticTypeCode());
    const std::any value = TypeRegistry::createValue(T::staticTypeCode());
    ASSERT_EQ(value.type(), typeid(T));
    EXPECT_TRUE(std::any_cast<T>(value) == T());
}

TEST(TriggerRegistrationTest, ValuesAreMadeWithTheirDefaults)
{
    // Both tests register the types themselves, so each can run alone under a filter, and a full
    // run makes this call twice.
    registerArchiveTypes();
    expectDefaultValue<DateTimeMask>();
    expectDefaultValue<MidiMessage>();
    expectDefaultValue<SerialString>();
    expectDefaultValue<TriggerWildcard>();
    expectDefaultValue<IoMTypeKey>();
    expectDefaultValue<OpenPeriod>();
    // Comparing with T() still passes when a default changes, as both sides change together; these
    // two checks pin literal values.
    EXPECT_EQ(std::any_cast<MidiMessage>(TypeRegistry::createValue(TypeCode::MidiMessage)).getType(),
              MidiMessage::NoType);
    EXPECT_EQ(std::any_cast<IoMTypeKey>(TypeRegistry::createValue(TypeCode::IoMTypeKey)).category, 0xFFFFFFFFu);
}

TEST(TriggerRegistrationTest, RecordsAreMadeAsTheirKinds)
{
    registerArchiveTypes();
    EXPECT_TRUE(dynamic_cast<TriggerScript *>(TypeRegistry::createObject(TypeCode::TriggerScript).get()));
    // The type numbers are written out, so a changed number fails here. They are not contiguous: 6
    // is followed by 8, and 10 by 254.
    const std::pair<quint32, int> tagSets[] = {
        {TypeCode::TagSet, 255},
        {TypeCode::OccupancyTagSet, 0},
        {TypeCode::DayNightTagSet, 1},
        {TypeCode::TwentyFourHourRhythmTagSet, 2},
        {TypeCode::TypeOfDayTagSet, 3},
        {TypeCode::OpeningTimesTagSet, 4},
        {TypeCode::EmergencyTagSet, 5},
        {TypeCode::SeasonTagSet, 6},
        {TypeCode::RotaryDialTagSet, 8},
        {TypeCode::HardwareInputTagSet, 9},
        {TypeCode::ZephraOutputTagSet, 10},
        {TypeCode::CustomTagSet, 254},
    };
    for (const auto &[code, type] : tagSets) {
        SCOPED_TRACE(code);
        const std::unique_ptr<Archive::ObjectBase> object = TypeRegistry::createObject(code);
        // One cast to the shared base serves the whole table. The pointer refers into object,
        // which must outlive the checks below.
        const auto *set = dynamic_cast<const TagSet *>(object.get());
        ASSERT_TRUE(set);
        EXPECT_EQ(set->typeCode(), code);
        EXPECT_EQ(set->type(), type);
    }
}

} // namespace
