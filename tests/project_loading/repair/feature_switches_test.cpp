/*
 * Checks the feature switches that a load settles for older projects. The earlier steps look
 * through timelines, compositions, triggers and trigger actions and leave what they find as facts
 * in the repair context; setFeatureSwitches then turns these facts and the file's version into
 * states in the stored GuiFeatures record. Each test commits that record or leaves it out, runs
 * the five steps through runFeatureSteps and looks at the states.
 */
#include "repair_test_support.h"

#include "forvane/output/composition.h"
#include "forvane/project/gui_features.h"
#include "forvane/timeline/timeline.h"
#include "forvane/triggers/trigger.h"
#include "forvane/triggers/trigger_action.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

using namespace ProjectRepair;
using Forvane::FixOrGroupKey;
using Forvane::TriggerKinds::V;
using RepairTest::RepairDatabase;

namespace {

// The switch settings and the scans that feed them, in the sequence's order.
void runFeatureSteps(RepairDatabase &database, uint16_t version)
{
    // setFeatureSwitches has to stay last: it relies on facts that the steps before it put in the
    // context of the same run, and placed earlier it would miss them.
    database.runGuarded(version, {&scanTimelinesForContentTargets, &scanCompositionsForContentTargets, &repairTriggers,
                                  &repairTriggerActions, &setFeatureSwitches});
}

// Also builds the expected map in the version test, so whatever states a new record starts with
// are the same on both sides of the comparison.
Forvane::GuiFeatures storedFeatures(std::initializer_list<std::pair<qint32, qint32>> states = {})
{
    Forvane::GuiFeatures features;
    for (const auto &[feature, state] : states)
        features.setState(feature, state);
    return features;
}

std::map<qint32, qint32> featuresOf(const RepairDatabase &database)
{
    const auto features = database.get<Forvane::GuiFeatures>(Forvane::GuiFeatures::objectId);
    // EXPECT instead of ASSERT, since ASSERT cannot be used in a function that returns a value; a
    // missing record gives a failure and an empty map.
    EXPECT_TRUE(features);
    return features ? features->features() : std::map<qint32, qint32>{};
}

// The composition goes in as the key's number and the target's index in byte 3, the byte that the
// timeline cases vary.
FixOrGroupKey contentTargetKey(quint16 composition, quint8 index)
{
    FixOrGroupKey key = FixOrGroupKey::make(FixOrGroupKey::ContentTarget, composition);
    key.setByte(3, index);
    return key;
}

Forvane::Timeline timelineOn(std::initializer_list<FixOrGroupKey> rows)
{
    Forvane::Timeline timeline;
    auto fragment = std::make_unique<Forvane::TimelineFragment>();
    for (const FixOrGroupKey &key : rows)
        fragment->getTimelineEl().linkedRows.insert(key);
    EXPECT_TRUE(timeline.addElement(fragment).has_value());
    return timeline;
}

// Switch 32 goes from 0 to 1 up to version 189, 37 from 0 to 1 up to 258, and 49 from 0 to 2 up to
// 604; above its limit each keeps the stored 0.
TEST(FeatureSwitchesTest, SwitchesByVersionBand)
{
    // The states the switches 32, 34, 35, 37 and 49 end with; the file keeps
    // 32 at 0, 37 at 0 and 49 at 0.
    struct Case
    {
        uint16_t version;
        qint32 f32, f37, f49;
    } cases[] = {
        {0, 1, 1, 2},   {189, 1, 1, 2}, {190, 0, 1, 2}, {258, 0, 1, 2}, {259, 0, 0, 2},
        {300, 0, 0, 2}, {604, 0, 0, 2}, {605, 0, 0, 0}, {780, 0, 0, 0},
    };
    for (const Case &c : cases) {
        RepairDatabase database;
        database.commit(storedFeatures({{32, 0}, {37, 0}, {49, 0}}), Forvane::GuiFeatures::objectId);
        const quint32 before = database.get<Forvane::GuiFeatures>(Forvane::GuiFeatures::objectId).getSequence();
        runFeatureSteps(database, c.version);
        std::map<qint32, qint32> expected = storedFeatures({{32, c.f32}, {37, c.f37}, {49, c.f49}}).features();
        EXPECT_EQ(featuresOf(database), expected) << c.version;
        // Without a change the record is not copied for writing.
        if (c.version >= 605) {
            EXPECT_EQ(database.get<Forvane::GuiFeatures>(Forvane::GuiFeatures::objectId).getSequence(), before);
        }
    }
}

// At version 189 a stored 0 would become 1, as the cases above show; a stored 2 stays, while 37
// still changes in the same run.
TEST(FeatureSwitchesTest, Feature32KeepsAStateItHas)
{
    RepairDatabase database;
    database.commit(storedFeatures({{32, 2}, {37, 0}}), Forvane::GuiFeatures::objectId);
    runFeatureSteps(database, 189);
    const auto features = featuresOf(database);
    EXPECT_EQ(features.at(32), 2);
    EXPECT_EQ(features.at(37), 1);
}

// The content-target fact comes from timelines, compositions or actions of
// files up to 199, the trigger-event fact from triggers up to 155.
TEST(FeatureSwitchesTest, FactsSetFeatures34And35)
{
    enum Source { Nothing, TimelineRow, CompositionOutput, Action, TriggerEvent };
    struct Case
    {
        uint16_t version;
        Source source;
        // Index of the content target, or the value put in the action or event. Within the version
        // limit 2, 4, 5 and 7 bring switch 35 to 2, while 1 and 8 do not; the trigger's value 3
        // brings 34 to 2 instead.
        quint8 index;
        qint32 f34, f35;
    } cases[] = {
        {199, TimelineRow, 2, 0, 2},
        {200, TimelineRow, 2, 0, 0},
        {199, TimelineRow, 1, 0, 0},
        {199, TimelineRow, 8, 0, 0},
        {150, CompositionOutput, 4, 0, 2},
        {199, CompositionOutput, 7, 0, 2},
        {200, CompositionOutput, 4, 0, 0},
        {150, CompositionOutput, 1, 0, 0},
        {199, Action, 5, 0, 2},
        {200, Action, 5, 0, 0},
        {155, TriggerEvent, 3, 2, 0},
        {156, TriggerEvent, 3, 0, 0},
        {150, Nothing, 0, 0, 0},
    };
    for (const Case &c : cases) {
        RepairDatabase database;
        database.commit(storedFeatures(), Forvane::GuiFeatures::objectId);
        switch (c.source) {
        case Nothing: break;
        case TimelineRow:
            database.commit(timelineOn({FixOrGroupKey::make(FixOrGroupKey::Fixture, 1), contentTargetKey(1, c.index)}),
                            0);
            break;
        case CompositionOutput: {
            Forvane::Composition composition;
            Forvane::ContentTarget output;
            output.setSize(QSize(64, 32));
            // Target 0 is present in each composition case, so the case with index 1 shows that
            // neither 0 nor 1 sets the fact.
            composition.addContentTarget(0, output);
            composition.addContentTarget(c.index, output);
            database.commit(composition, 1);
            break;
        }
        case Action: {
            Forvane::TriggerAction action;
            action.setActionKind(44);
            action.data().payload().values[std::size_t(V(3))] = c.index;
            database.commit(action, 0);
            break;
        }
        case TriggerEvent: {
            Forvane::Trigger trigger;
            trigger.setEventKind(16);
            trigger.event().payload().values[std::size_t(V(2))] = c.index;
            database.commit(trigger, 0);
            break;
        }
        }
        runFeatureSteps(database, c.version);
        const auto features = featuresOf(database);
        EXPECT_EQ(features.at(34), c.f34) << c.version << " source " << c.source;
        EXPECT_EQ(features.at(35), c.f35) << c.version << " source " << c.source;
    }
}

// A file without the features record loads; nothing is made for it.
TEST(FeatureSwitchesTest, MissingFeaturesRecordIsPassedOver)
{
    RepairDatabase database;
    database.commit(timelineOn({contentTargetKey(1, 3)}), 0);
    // The fact is still found, which shows that the scans ran and that the missing record matters
    // to the last step alone.
    EXPECT_NO_THROW(runFeatureSteps(database, 100));
    EXPECT_TRUE(database.lastContext().contentTargetFact);
    EXPECT_FALSE(database.get<Forvane::GuiFeatures>(Forvane::GuiFeatures::objectId));
}

} // namespace
