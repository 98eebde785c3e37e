/*
 * Tests preferences kept on top of versioned settings: an id is registered with a key and a
 * default, its value is loaded at that moment, and later changes are stored and signalled. Tests
 * therefore put their entries into the settings before calling addPreference. The fixture's open()
 * creates the Preferences object and records its signals. Reading through raw() shows the full
 * keys with their version prefix, which is how the tests tell stored values from those held in
 * memory.
 */
#include "application_framework/settings/preferences.h"

#include "orvello_test/log_capture.h"
#include "orvello_test/settings_scope.h"

#include <QTime>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

const SoftwareVersion v2_16_4(2, 16, 4);

// The preferences on the scope's settings, with every signal recorded.
class PreferencesTest : public ::testing::Test
{
protected:
    // Stored as text, so a test that expects the number 8080 also proves the conversion.
    PreferencesTest() { scope.store().setValue("Preference/Port", "8080"); }

    // Called by each test after its own setup. The signals are connected before anything is
    // registered, so a signal sent during registration would be recorded as well.
    Preferences &open()
    {
        preferences =
            std::make_unique<Preferences>(OrvelloTest::SettingsScope::organisation(), scope.application(), v2_16_4);
        QObject::connect(preferences.get(), &Preferences::valueChanged,
                         [this](unsigned int id, const QVariant &value) { changes.emplace_back(id, value); });
        QObject::connect(preferences.get(), &Preferences::enabledChanged,
                         [this](unsigned int id, bool enabled) { enabledChanges.emplace_back(id, enabled); });
        return *preferences;
    }
    QVariant stored(const QString &key) { return scope.raw()->value("2.16.4/" + key); }

    // Declared before preferences, so it is destroyed after the object that uses its settings.
    OrvelloTest::SettingsScope scope{v2_16_4};
    std::unique_ptr<Preferences> preferences;
    std::vector<std::pair<unsigned int, QVariant>> changes;
    std::vector<std::pair<unsigned int, bool>> enabledChanges;
};

// The default decides the type: "8080" with an int default loads as the number 8080. A key missing
// from 2.16.4 is taken from an older version, and otherwise the default is used. Loading sends no
// signal.
TEST_F(PreferencesTest, RegisteredValuesAreLoadedInTheDefaultsType)
{
    scope.raw()->setValue("2.16.3/Preference/Older", "true");
    scope.raw()->setValue("2.16.4/Preference/Broken", "not a number");
    scope.raw()->setValue("2.16.4/Preference/At", QTime(7, 30));
    Preferences &prefs = open();
    prefs.addPreference(2, "Preference/Port", 20080);
    prefs.addPreference(3, "Preference/Older", false);
    prefs.addPreference(4, "Preference/Missing", QString("fallback"));
    prefs.addPreference(5, "Preference/Broken", 7);
    prefs.addPreference(6, "Preference/At", QTime(0, 0));

    EXPECT_EQ(prefs.value(2), QVariant(8080));
    EXPECT_EQ(prefs.value(3), QVariant(true)) << "read from an older version";
    EXPECT_EQ(prefs.value(4), QVariant(QString("fallback")));
    EXPECT_EQ(prefs.value(5).metaType(), QMetaType::fromType<int>()) << "a failed conversion keeps the type";
    EXPECT_EQ(prefs.value(6), QVariant(QTime(7, 30)));
    EXPECT_FALSE(prefs.value(99).isValid());
    EXPECT_TRUE(changes.empty());
}

TEST_F(PreferencesTest, SetValueStoresInTheDeclaredTypeAndSignalsTheGivenValue)
{
    Preferences &prefs = open();
    prefs.addPreference(6, "Preference/Sync/AtTime", false);

    // An int given to a preference whose default is a bool: the store gets "true", while memory
    // and the signal keep the 1.
    prefs.setValue(6, 1);

    EXPECT_EQ(stored("Preference/Sync/AtTime").toString(), "true") << "converted to the declared bool";
    EXPECT_EQ(prefs.value(6), QVariant(1)) << "memory keeps the value given";
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, 6u);
    EXPECT_EQ(changes[0].second, QVariant(1));
}

TEST_F(PreferencesTest, AnUnchangedValueIsNeitherWrittenNorSignalled)
{
    Preferences &prefs = open();
    prefs.addPreference(2, "Preference/Port", 20080);
    // Removed behind the object's back, so any write by setValue would make the key reappear.
    scope.raw()->remove("2.16.4/Preference/Port");

    prefs.setValue(2, 8080);

    EXPECT_FALSE(scope.raw()->contains("2.16.4/Preference/Port"));
    EXPECT_TRUE(changes.empty());
}

// The first reset changes 8080 to 20080 and signals. The second finds the value unchanged, and id
// 42 is not registered, so one signal remains in all.
TEST_F(PreferencesTest, ResetToDefaultGoesThroughSetValue)
{
    Preferences &prefs = open();
    prefs.addPreference(2, "Preference/Port", 20080);
    prefs.resetToDefault(2);
    prefs.resetToDefault(2);
    prefs.resetToDefault(42);

    EXPECT_EQ(prefs.value(2), QVariant(20080));
    EXPECT_EQ(stored("Preference/Port").toInt(), 20080);
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(PreferencesTest, RegisteringAgainReplacesKeyDefaultAndTypesWithoutASignal)
{
    scope.store().setValue("Preference/Other", "2.5");
    Preferences &prefs = open();
    prefs.addPreference(1, "Preference/Port", 20080);
    // The default's type, double, governs the value in memory, and the extra argument governs the
    // stored one; 3.5 is thus written as text.
    prefs.addPreference(1, "Preference/Other", 1.0, QMetaType::QString);

    EXPECT_EQ(prefs.value(1), QVariant(2.5));
    prefs.setValue(1, 3.5);
    EXPECT_EQ(stored("Preference/Other").toString(), "3.5");
    EXPECT_EQ(stored("Preference/Port").toString(), "8080") << "the old key is left alone";
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(PreferencesTest, UnregisteredIdsAreRefusedWithALogLine)
{
    OrvelloTest::LogCapture log;
    Preferences &prefs = open();
    prefs.setValue(12, 5);

    EXPECT_FALSE(prefs.value(12).isValid());
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(log.contains("Preference 12 is not registered"));
}

TEST_F(PreferencesTest, EnabledStatesGrowOnDemandAndAlwaysSignal)
{
    Preferences &prefs = open();
    prefs.setEnabled(7, true);
    EXPECT_TRUE(enabledChanges.empty()) << "enabling outside the set does nothing";

    // Disabling an id extends the kept states up to it; those in between, such as 6, start
    // enabled, as do ids beyond.
    prefs.setEnabled(7, false);
    EXPECT_FALSE(prefs.isEnabled(7));
    EXPECT_TRUE(prefs.isEnabled(6));
    EXPECT_TRUE(prefs.isEnabled(100));

    prefs.setEnabled(7, true);
    prefs.setEnabled(7, true);
    prefs.setEnabled(3, false);
    prefs.setEnabled(3, false);
    EXPECT_TRUE(prefs.isEnabled(7));
    EXPECT_FALSE(prefs.isEnabled(3));
    // Five effective calls give five signals, even where the state did not change.
    const std::vector<std::pair<unsigned int, bool>> expected{{7, false}, {7, true}, {7, true}, {3, false}, {3, false}};
    EXPECT_EQ(enabledChanges, expected);
}

// A key that belongs to a preference can be neither read nor removed this way. For other keys the
// newest older version wins, so 2.16.3 comes before 2.16.1.
TEST_F(PreferencesTest, OtherSettingsAreReadAndRemovedButPreferenceKeysAreNot)
{
    scope.raw()->setValue("2.16.3/Window/Size", "old");
    scope.raw()->setValue("2.16.1/Window/Size", "older");
    Preferences &prefs = open();
    prefs.addPreference(2, "Preference/Port", 20080);

    EXPECT_FALSE(prefs.settingValue("Preference/Port").has_value());
    EXPECT_EQ(prefs.settingValue("Window/Size"), QVariant(QString("old")));
    EXPECT_EQ(prefs.settingValue("Window/Missing", 3), QVariant(3));

    EXPECT_FALSE(prefs.removeSetting("Preference/Port"));
    EXPECT_TRUE(prefs.removeSetting("Window/Size"));
    // Removal has cleared Window/Size from both older versions, and the refused preference key is
    // still there.
    EXPECT_EQ(scope.rawEntries(), QStringList{"2.16.4/Preference/Port=8080"});
}

} // namespace
