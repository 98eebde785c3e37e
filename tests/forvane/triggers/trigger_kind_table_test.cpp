#include "forvane/triggers/trigger_action.h"
#include "forvane/triggers/trigger_condition.h"
#include "forvane/triggers/trigger_event_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <span>

using namespace Forvane;
using namespace Forvane::TriggerKinds;

namespace {

struct Family
{
    const char *name;
    std::function<std::span<const Field>(qint32)> fieldsOf;
    qint32 noKind;
};

const Family families[] = {
    {"event", &TriggerEventData::fieldsOf, TriggerEventData::noKind},
    {"condition", &TriggerConditionData::fieldsOf, TriggerConditionData::noKind},
    {"action", &TriggerActionData::fieldsOf, TriggerActionData::noKind},
};

// Two fields of a kind that a payload can hold at once never share a number:
// only fields of different forms share storage.
TEST(TriggerKindTableTest, FieldsOfOneFormNeverShareASlot)
{
    for (const Family &family : families) {
        for (qint32 kind = 0; kind <= family.noKind; ++kind) {
            SCOPED_TRACE(std::string(family.name) + " " + std::to_string(kind));
            std::map<qint8, int> unconditional;
            for (const Field &field : family.fieldsOf(kind)) {
                if (field.slot < 0 || !field.in.isCurrent())
                    continue;
                if (field.when.slot < 0) {
                    EXPECT_EQ(++unconditional[field.slot], 1) << "slot " << int(field.slot);
                }
            }
        }
    }
}

// A field that a form chooses follows the field that holds the form, so that
// a reader knows the form before it meets the field.
TEST(TriggerKindTableTest, FormsComeBeforeTheFieldsTheyChoose)
{
    for (const Family &family : families) {
        for (qint32 kind = 0; kind <= family.noKind; ++kind) {
            SCOPED_TRACE(std::string(family.name) + " " + std::to_string(kind));
            std::map<qint8, bool> seen;
            for (const Field &field : family.fieldsOf(kind)) {
                if (field.when.slot >= 0) {
                    EXPECT_TRUE(seen[field.when.slot]) << "slot " << int(field.slot);
                }
                if (field.slot >= 0)
                    seen[field.slot] = true;
            }
        }
    }
}

// Fields that older layouts lack and that every current layout holds come
// with the value an old file gives them; fields of old layouts only are read
// and dropped or handed on, never kept in a slot.
TEST(TriggerKindTableTest, OldOnlyFieldsAreDroppedOrHandedOn)
{
    for (const Family &family : families) {
        for (qint32 kind = 0; kind <= family.noKind; ++kind) {
            SCOPED_TRACE(std::string(family.name) + " " + std::to_string(kind));
            for (const Field &field : family.fieldsOf(kind)) {
                const bool oldOnly = field.slot == droppedSlot || field.slot == legacySlot;
                EXPECT_EQ(!field.in.isCurrent(), oldOnly) << "slot " << int(field.slot);
            }
        }
    }
}

TEST(TriggerKindTableTest, VersionRanges)
{
    constexpr Versions kind34Legacy{.since = 5, .until = 63, .exceptFrom = 59, .exceptTo = 61};
    for (quint16 version : {4, 59, 60, 61, 64, 780})
        EXPECT_FALSE(kind34Legacy.contains(version)) << version;
    for (quint16 version : {5, 58, 62, 63})
        EXPECT_TRUE(kind34Legacy.contains(version)) << version;
    EXPECT_FALSE(kind34Legacy.isCurrent());
    EXPECT_TRUE(Versions{.since = 618}.isCurrent());
    EXPECT_TRUE(Versions{}.contains(0));
}

} // namespace
