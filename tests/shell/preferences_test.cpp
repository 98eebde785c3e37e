/*
 * Holds the preferences to a table of ids, keys and defaults: what a first start reads, where each
 * value is stored, and which ids a restore resets at each access level. The tests share two
 * arrays, the defaults and a changed value per id, so a new preference needs an entry in both. The
 * parameterised tests write every changed value first, then compare values and signal counts after
 * the restore.
 */
#include "shell_application.h"

#include "application_framework/settings/versioned_settings.h"
#include "shell/kiv_preferences.h"
#include "talvik_core/archive/version_stamp.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTime>

#include <gtest/gtest.h>

namespace {

struct PreferenceRow
{
    quint32 id;
    const char *key;
    QVariant defaultValue;
};

// The type of a default counts as well as its value: 4u is unsigned, 4 would not match. The key is
// compared as it is spelled here.
const PreferenceRow kTable[] = {
    {0, "Preference/System/NumBackupsToKeep", 1},   {1, "Preference/Network/WebServerAddress", QString()},
    {2, "Preference/Network/WebServerPort", 20080}, {3, "Preference/Network/SimultaneousSyncNum", 4},
    {4, "Preference/Schedule/ColumnStart", 4u},     {5, "Preference/Schedule/CreateOnClick", 0},
    {6, "Preference/Sync/AtTime", false},           {7, "Preference/Sync/ScheduleTime", QTime(0, 0)},
    {8, "Preferences/Sync/AtSend", false},          {9, "Preference/Language", QString()},
};

// Values other than the defaults, one per id.
const QVariant kChanged[] = {3,    QStringLiteral("10.0.0.2"), 20090, 6, 7u, 1, true, QTime(3, 30),
                             true, QStringLiteral("fr-FR")};

class KivPreferencesTest : public ::testing::Test
{
protected:
    // Cleared before as well as after, so values left in the store by an earlier run cannot pass
    // for defaults.
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }
};

} // namespace

TEST_F(KivPreferencesTest, AFirstStartHasTheDefaultsOfTheTable)
{
    KivPreferences preferences;
    for (const PreferenceRow &row : kTable) {
        EXPECT_EQ(preferences.value(row.id), row.defaultValue) << row.key;
        // QVariant compares numbers across types, so 4 equals 4u above; only this line catches a
        // changed type.
        EXPECT_EQ(preferences.value(row.id).metaType(), row.defaultValue.metaType()) << row.key;
    }
    // One past the last id of the table gives an invalid variant.
    EXPECT_FALSE(preferences.value(10).isValid());
    EXPECT_EQ(preferences.action(8)->data().toUInt(), 8u);
    EXPECT_EQ(preferences.action(0), nullptr);
}

TEST_F(KivPreferencesTest, EachValueIsStoredUnderItsKey)
{
    {
        // This object is gone before the next one reads, so the values must come from the store
        // and not from its memory.
        KivPreferences preferences;
        for (const PreferenceRow &row : kTable)
            preferences.setValue(row.id, kChanged[row.id]);
    }
    KivPreferences reread;
    for (const PreferenceRow &row : kTable)
        EXPECT_EQ(reread.value(row.id), kChanged[row.id]) << row.key;
    QStringList keys = QSettings().allKeys();
    for (const PreferenceRow &row : kTable)
        EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [&row](const QString &key) {
            // Stored keys have the version group in front, so only the end can match the table's
            // key.
            return key.endsWith(QLatin1String(row.key));
        })) << row.key;
}

TEST_F(KivPreferencesTest, TheActionWritesStartAtSend)
{
    KivPreferences preferences;
    QSignalSpy changes(&preferences, &Preferences::valueChanged);
    // Id 8 defaults to false, so one toggle makes it true.
    preferences.action(8)->toggle();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.front().at(0).toUInt(), 8u);
    EXPECT_EQ(changes.front().at(1), QVariant(true));
    EXPECT_EQ(preferences.value(8), QVariant(true));
}

namespace {

struct RestoreCase
{
    const char *name;
    int accessLevel;
    bool schedule;
    bool others;
};

class RestoreDefaults : public KivPreferencesTest, public ::testing::WithParamInterface<RestoreCase>
{};

} // namespace

TEST_P(RestoreDefaults, ResetsWhatTheAccessLevelMay)
{
    const RestoreCase &c = GetParam();
    KivPreferences preferences;
    for (const PreferenceRow &row : kTable)
        preferences.setValue(row.id, kChanged[row.id]);
    // Made after the changed values are written, so that their signals are not counted.
    QSignalSpy changes(&preferences, &Preferences::valueChanged);
    preferences.restoreDefaults(c.accessLevel);
    int expectedSignals = 0;
    for (const PreferenceRow &row : kTable) {
        const bool isSchedule = row.id == 4 || row.id == 5;
        const bool restored = isSchedule ? c.schedule : c.others;
        // One signal per restored id, which holds because each changed value differs from its
        // default.
        expectedSignals += restored ? 1 : 0;
        EXPECT_EQ(preferences.value(row.id), restored ? row.defaultValue : kChanged[row.id]) << row.key;
    }
    EXPECT_EQ(changes.size(), expectedSignals);
    // Values at their defaults already: nothing more is signalled.
    changes.clear();
    preferences.restoreDefaults(c.accessLevel);
    EXPECT_EQ(changes.size(), 0);
}

// Levels 0 and 255 restore all ten ids (ten signals), level 1 only ids 4 and 5 (two), level 2
// none. The names become parts of test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Levels, RestoreDefaults,
                         ::testing::Values(RestoreCase{"Admin", 0, true, true}, RestoreCase{"Schedule", 1, true, false},
                                           RestoreCase{"Override", 2, false, false},
                                           RestoreCase{"Nobody", 255, true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Each software version keeps its own settings, under its version's group.
TEST_F(KivPreferencesTest, ValuesAreKeptUnderThisVersionsGroup)
{
    const QString group = VersionedSettings::instance().versionGroup();
    EXPECT_FALSE(group.isEmpty());
    EXPECT_EQ(group, SoftwareVersion::toString(VersionStamp::current().softwareVersion, true));
    KivPreferences preferences;
    preferences.setValue(KivPreferences::Language, QStringLiteral("ja-JP"));
    EXPECT_TRUE(QSettings().allKeys().contains(group + QStringLiteral("/Preference/Language")))
        << QSettings().allKeys().join(QLatin1Char(' ')).toStdString();
}
