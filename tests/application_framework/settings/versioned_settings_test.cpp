/*
 * Tests a settings store that keeps its keys in a group named after the running version and falls
 * back to the groups of older versions. Most tests write raw entries for several versions, restart
 * the scope at a chosen version so that the store learns the older groups, and compare what the
 * store returns with the raw entries left behind. The last tests run child programs, defined here
 * as named modes, that end normally, are killed amid their writes or have their system calls
 * traced. Parent and child share a settings folder through XDG_CONFIG_HOME and talk through the
 * child's standard output.
 */
#include "application_framework/settings/versioned_settings.h"

#include "application_framework/settings/preferences.h"

#include "orvello_test/child_process.h"
#include "orvello_test/settings_scope.h"
#include "orvello_test/temp_dir.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSize>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <vector>

#include <unistd.h>

#include <initializer_list>
#include <utility>

namespace {

const SoftwareVersion v2_16_4(2, 16, 4);

using Entries = std::initializer_list<std::pair<const char *, const char *>>;

// Writes entries past the store, under full keys that include the version group. Call it before
// restarting the scope: a store learns its older groups when it starts.
void seed(OrvelloTest::SettingsScope &scope, Entries entries)
{
    const auto settings = scope.raw();
    for (const auto &[key, value] : entries)
        settings->setValue(QString::fromLatin1(key), QString::fromLatin1(value));
}

// Looks at an entry without going through the store, so that the look itself cannot copy an older
// value forward.
QString raw(OrvelloTest::SettingsScope &scope, const char *key)
{
    return scope.raw()->value(QString::fromLatin1(key)).toString();
}

TEST(VersionedSettingsTest, KeysLiveInTheGroupOfTheirVersion)
{
    // The kind and its number are added into one value: Beta + 3 turns into the suffix "BETA3" of
    // the group name.
    OrvelloTest::SettingsScope scope(SoftwareVersion(2, 17, 0, SoftwareVersion::Beta + 3));
    scope.store().setValue("Preference/Network/WebServerPort", 20080);

    EXPECT_EQ(scope.store().versionGroup(), "2.17.0.BETA3");
    EXPECT_EQ(scope.rawEntries(), QStringList{"2.17.0.BETA3/Preference/Network/WebServerPort=20080"});
    EXPECT_EQ(scope.store().value("Preference/Network/WebServerPort").toInt(), 20080);
}

TEST(VersionedSettingsTest, AFirstReadCopiesTheNewestOlderValueForward)
{
    OrvelloTest::SettingsScope scope;
    seed(scope, {{"2.16.3/A", "from 2.16.3"},
                 {"2.16.1/A", "from 2.16.1"},
                 {"2.16.1/B", "from 2.16.1"},
                 {"2.17.0/A", "from a newer version"},
                 {"2.16.4/C", "own"}});
    VersionedSettings &store = scope.restart(v2_16_4);

    // Two older groups hold A; the nearest one below 2.16.4 wins, and 2.17.0 is ignored because it
    // is newer.
    EXPECT_EQ(store.value("A").toString(), "from 2.16.3");
    EXPECT_EQ(store.value("B").toString(), "from 2.16.1");
    EXPECT_EQ(store.value("C").toString(), "own");
    // A default is handed back but not stored, so no D appears in the current group below.
    EXPECT_EQ(store.value("D", "default").toString(), "default");
    // With inheritance off only the current group is searched, so finding the value proves that
    // the earlier read stored it there.
    EXPECT_EQ(store.value("A", "default", false).toString(), "from 2.16.3") << "copied by the first read";

    EXPECT_EQ(raw(scope, "2.16.4/A"), "from 2.16.3");
    EXPECT_EQ(raw(scope, "2.16.4/B"), "from 2.16.1");
    EXPECT_EQ(raw(scope, "2.16.3/A"), "from 2.16.3") << "the older group keeps its copy";
    EXPECT_FALSE(scope.raw()->contains("2.16.4/D"));
}

TEST(VersionedSettingsTest, WithoutInheritanceNothingOlderIsRead)
{
    OrvelloTest::SettingsScope scope;
    seed(scope, {{"2.16.3/A", "older"}});
    VersionedSettings &store = scope.restart(v2_16_4);

    // The last argument keeps the search inside the current group; the older value is neither
    // returned nor copied.
    EXPECT_EQ(store.value("A", "default", false).toString(), "default");
    EXPECT_FALSE(scope.raw()->contains("2.16.4/A"));
}

TEST(VersionedSettingsTest, AGroupThatDoesNotInheritIsReadButNothingBelowIt)
{
    OrvelloTest::SettingsScope scope;
    // The mark stops the search after its own group, not before it: Own is still taken from
    // 2.16.3, while Below, which exists only in 2.16.1, is not found and comes back as an invalid
    // value.
    seed(scope, {{"2.16.3/InheritsOlderVersions", "false"},
                 {"2.16.3/Own", "2.16.3"},
                 {"2.16.1/Own", "2.16.1"},
                 {"2.16.1/Below", "2.16.1"}});
    VersionedSettings &store = scope.restart(v2_16_4);

    EXPECT_EQ(store.value("Own").toString(), "2.16.3");
    EXPECT_FALSE(store.value("Below").isValid());
}

TEST(VersionedSettingsTest, AfterADowngradeTheSameAndNewerGroupsAreNeverRead)
{
    OrvelloTest::SettingsScope scope;
    seed(scope, {{"2.16.4/A", "newer"}, {"2.16.3.RC2/A", "candidate"}, {"2.16.3/B", "same"}});
    // Running 2.16.3, the store skips 2.16.4 as newer but takes the release candidate, which ranks
    // below the release of the same numbers. B is found because 2.16.3 is the current group, which
    // is not listed among the older ones.
    VersionedSettings &store = scope.restart(SoftwareVersion(2, 16, 3));

    EXPECT_EQ(store.olderVersionGroups(), QStringList{"2.16.3.RC2"});
    EXPECT_EQ(store.value("A").toString(), "candidate");
    EXPECT_EQ(store.value("B").toString(), "same");
}

TEST(VersionedSettingsTest, OlderGroupsAreOrderedByNumbersThenReleaseRcBetaDebug)
{
    OrvelloTest::SettingsScope scope;
    // Numbers compare as numbers, not as text: BETA12 ranks above BETA3, and 2.16.3 above 2.9.0.
    // The kind decides before its number does, so DEBUG40 comes after BETA3. The current group
    // 2.16.4 and the newer 2.16.5 must not be listed.
    seed(scope, {{"2.16.4.BETA3/x", "1"},
                 {"2.16.4.BETA12/x", "1"},
                 {"2.16.4.RC1/x", "1"},
                 {"2.16.4.DEBUG40/x", "1"},
                 {"2.16.3/x", "1"},
                 {"2.9.0/x", "1"},
                 {"2.16.5/x", "1"},
                 {"2.16.4/x", "1"}});
    VersionedSettings &store = scope.restart(v2_16_4);

    EXPECT_EQ(store.olderVersionGroups(),
              (QStringList{"2.16.4.RC1", "2.16.4.BETA12", "2.16.4.BETA3", "2.16.4.DEBUG40", "2.16.3", "2.9.0"}));
}

TEST(VersionedSettingsTest, OddlyNamedGroupsCountAsOlderButAreReadUnderTheirCanonicalName)
{
    OrvelloTest::SettingsScope scope;
    seed(scope, {{"2.16/A", "short name"},
                 {"2.15.1 RC2/A", "blank before the kind"},
                 {"File/RecentFile1", "an unversioned key"},
                 {"2.14.0/A", "canonical"}});
    VersionedSettings &store = scope.restart(v2_16_4);

    // The first two names parse as versions and are listed in canonical form, but no entries exist
    // under "2.16.0" or "2.15.1.RC2". The search for A therefore passes both and ends at 2.14.0.
    // "File" is no version and is not listed at all.
    EXPECT_EQ(store.olderVersionGroups(), (QStringList{"2.16.0", "2.15.1.RC2", "2.14.0"}));
    EXPECT_EQ(store.value("A").toString(), "canonical");
    EXPECT_EQ(store.unversionedChildKeys("File"), QStringList{"File/RecentFile1"});
}

TEST(VersionedSettingsTest, AZeroVersionIsUnversioned)
{
    OrvelloTest::SettingsScope scope;
    seed(scope, {{"2.16.3/A", "versioned"}});
    // A scope made without a version has the zero version: its keys sit at the top level, it has
    // no older groups, and the entry of 2.16.3 stays unread.
    VersionedSettings &store = scope.store();
    store.setValue("A", "top");

    EXPECT_TRUE(store.versionGroup().isEmpty());
    EXPECT_TRUE(store.olderVersionGroups().isEmpty());
    EXPECT_EQ(store.value("A").toString(), "top");
    EXPECT_EQ(scope.rawEntries(), (QStringList{"2.16.3/A=versioned", "A=top"}));
}

TEST(VersionedSettingsTest, AskingForAClearStartEmptiesTheWholeStoreOnce)
{
    struct Case
    {
        const char *name;
        SoftwareVersion version;
        const char *flagKey;
        QStringList after;
    };
    // After clearing, just two entries remain. The flag is turned off so that the next start keeps
    // its settings, and inheritance is turned off for the group. An unversioned store keeps both
    // at the top level.
    const Case cases[] = {
        {"versioned",
         v2_16_4,
         "2.16.4/ClearSettingsOnStartup",
         {"2.16.4/ClearSettingsOnStartup=false", "2.16.4/InheritsOlderVersions=false"}},
        {"unversioned",
         SoftwareVersion(),
         "ClearSettingsOnStartup",
         {"ClearSettingsOnStartup=false", "InheritsOlderVersions=false"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrvelloTest::SettingsScope scope;
        seed(scope, {{"2.16.4/A", "mine"}, {"2.16.3/A", "older"}, {"Top", "level"}});
        // The flag must be stored before the restart, because a store looks at it only when it
        // starts.
        scope.raw()->setValue(QString::fromLatin1(c.flagKey), true);

        VersionedSettings &store = scope.restart(c.version);
        EXPECT_EQ(scope.rawEntries(), c.after);
        EXPECT_FALSE(store.value("A").isValid()) << "the older groups are gone too";

        // Stored after the clearing, this value would vanish at the second restart if the flag
        // were still on.
        store.setValue("Kept", "yes");
        scope.restart(c.version);
        EXPECT_EQ(scope.store().value("Kept").toString(), "yes") << "a second start does not clear again";
    }
}

TEST(VersionedSettingsTest, ClearOnNextStartupTakesEffectAtTheNextStore)
{
    OrvelloTest::SettingsScope scope(v2_16_4);
    scope.store().setValue("A", "1");
    // Only leaves a request for the next start; the running store keeps its values, as the read
    // below shows.
    scope.store().clearOnNextStartup();
    EXPECT_EQ(scope.store().value("A").toString(), "1");

    scope.restart(v2_16_4);
    EXPECT_EQ(scope.rawEntries(),
              (QStringList{"2.16.4/ClearSettingsOnStartup=false", "2.16.4/InheritsOlderVersions=false"}));
}

TEST(VersionedSettingsTest, RemoveTakesTheKeyFromOneOrEveryVersionGroup)
{
    for (bool allVersions : {false, true}) {
        SCOPED_TRACE(allVersions);
        OrvelloTest::SettingsScope scope;
        // Each removal is tried on the current group, on two older ones and beside a newer one. Gx
        // begins with the same letter as the group G but is not inside it, so removing G must
        // leave it.
        seed(scope, {{"2.16.4/K", "4"},
                     {"2.16.3/K", "3"},
                     {"2.16.1/K", "1"},
                     {"2.16.5/K", "newer"},
                     {"2.16.4/G/a", "4"},
                     {"2.16.4/G/b", "4"},
                     {"2.16.3/G/a", "3"},
                     {"2.16.4/Gx", "not in the group"}});
        VersionedSettings &store = scope.restart(v2_16_4);
        store.remove("K", allVersions);
        store.removeGroup("G", allVersions);

        QStringList expected{"2.16.4/Gx=not in the group", "2.16.5/K=newer"};
        // When only the current version is meant, the older copies survive. The entry of 2.16.5
        // survives in both runs, since removing from all versions reaches the current and older
        // groups, not newer ones.
        if (!allVersions)
            expected << "2.16.1/K=1"
                     << "2.16.3/G/a=3"
                     << "2.16.3/K=3";
        expected.sort();
        EXPECT_EQ(scope.rawEntries(), expected);
    }
}

TEST(VersionedSettingsTest, ListsAreCompletedFromOlderGroupsUpToTheMaximum)
{
    struct Case
    {
        const char *name;
        int maximum;
        bool inherit;
        QStringList expected;
    };
    // In the second case the current a and b are followed by c and d from 2.16.3, whose b is a
    // repeat, and by e from 2.16.2. That group does not inherit, so f of 2.16.1 is never reached.
    // The maximum limits only what is added: with 1, the current list still returns both of its
    // items.
    const Case cases[] = {
        {"no inheritance", 5, false, {"a", "b"}},
        {"completed without repeats, stopping at the group that does not inherit", 10, true, {"a", "b", "c", "d", "e"}},
        {"stops at the maximum", 3, true, {"a", "b", "c"}},
        {"a current list longer than the maximum stays whole", 1, true, {"a", "b"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrvelloTest::SettingsScope scope;
        {
            const auto settings = scope.raw();
            settings->setValue("2.16.4/L", QStringList{"a", "b"});
            settings->setValue("2.16.3/L", QStringList{"b", "c", "d"});
            settings->setValue("2.16.2/L", QStringList{"e"});
            settings->setValue("2.16.2/InheritsOlderVersions", false);
            settings->setValue("2.16.1/L", QStringList{"f"});
        }
        VersionedSettings &store = scope.restart(v2_16_4);
        QStringList got;
        for (const QVariant &item : store.listValue("L", c.maximum, c.inherit))
            got.append(item.toString());
        EXPECT_EQ(got, c.expected);
        // Unlike a read of a single value, completing a list does not copy the older items into
        // the current group.
        EXPECT_EQ(scope.raw()->value("2.16.4/L").toStringList(), (QStringList{"a", "b"})) << "nothing written back";
    }
}

TEST(VersionedSettingsTest, PrependToListMovesKnownItemsAndDropsTheLastOfAFullList)
{
    struct Case
    {
        const char *name;
        QStringList before;
        const char *item;
        QStringList after;
    };
    // The maximum is 4 in each case. Moving a known item keeps the length, so b in a full list
    // costs nothing; the new x would make five items, so d falls off the end.
    const Case cases[] = {
        {"new item into an empty list", {}, "x", {"x"}},
        {"known item moves to the front", {"a", "b", "c"}, "c", {"c", "a", "b"}},
        {"known item in a full list drops nothing", {"a", "b", "c", "d"}, "b", {"b", "a", "c", "d"}},
        {"new item into a full list drops the last", {"a", "b", "c", "d"}, "x", {"x", "a", "b", "c"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrvelloTest::SettingsScope scope(v2_16_4);
        // An older list is present in every case, yet prepending to an empty list gives just x:
        // its items are not drawn in.
        scope.raw()->setValue("2.16.3/L", QStringList{"older"});
        // The first case leaves the key absent, so prepending also has to cope with a list that
        // was never stored.
        if (!c.before.isEmpty())
            scope.store().setValue("L", c.before);
        scope.store().prependToList("L", QString::fromLatin1(c.item), 4);
        EXPECT_EQ(scope.raw()->value("2.16.4/L").toStringList(), c.after);
    }
}

TEST(VersionedSettingsTest, ChildKeysTakeOlderGroupsByMode)
{
    struct Case
    {
        const char *name;
        bool currentEmpty;
        VersionedSettings::ChildKeysMode mode;
        QStringList keys;
    };
    using Mode = VersionedSettings::ChildKeysMode;
    // OlderWhileEmpty looks further only if the current group has no keys, and stops at the first
    // older group that has some: 2.16.3 gives b and c, and d of 2.16.2 is left out. MergeOlder
    // goes on and adds d, then stops at 2.16.2 because it does not inherit, so e never appears.
    // With an empty current group, its a comes from 2.16.2.
    const Case cases[] = {
        {"current only", false, Mode::CurrentOnly, {"G/a"}},
        {"older while empty: current has some", false, Mode::OlderWhileEmpty, {"G/a"}},
        {"older while empty: the first older group with some", true, Mode::OlderWhileEmpty, {"G/b", "G/c"}},
        {"merge down to the group that does not inherit", false, Mode::MergeOlder, {"G/a", "G/b", "G/c", "G/d"}},
        {"merge into an empty group", true, Mode::MergeOlder, {"G/a", "G/b", "G/c", "G/d"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrvelloTest::SettingsScope scope;
        if (!c.currentEmpty)
            seed(scope, {{"2.16.4/G/a", "current"}});
        seed(scope, {{"2.16.3/G/b", "3"},
                     {"2.16.3/G/c", "3"},
                     {"2.16.2/G/a", "2"},
                     {"2.16.2/G/d", "2"},
                     {"2.16.2/InheritsOlderVersions", "false"},
                     {"2.16.1/G/e", "1"}});
        VersionedSettings &store = scope.restart(v2_16_4);
        QStringList keys = store.childKeys("G", c.mode);
        // The cases state which keys are found, not their order.
        keys.sort();
        EXPECT_EQ(keys, c.keys);
        // Listing keys also copies their values forward, so each key returned must now exist in
        // the current group.
        for (const QString &key : keys) {
            EXPECT_TRUE(scope.raw()->contains("2.16.4/" + key)) << key.toStdString() << " copied forward";
        }
        // 2.16.2 holds its own G/a with the value "2", so the merge meets a rival value here and
        // must leave the current one alone.
        if (!c.currentEmpty && c.mode == Mode::MergeOlder) {
            EXPECT_EQ(raw(scope, "2.16.4/G/a"), "current") << "an own key is not replaced";
        }
    }
}

TEST(VersionedSettingsTest, ChildKeysWithABoolMergeOrStay)
{
    OrvelloTest::SettingsScope scope;
    seed(scope, {{"2.16.4/G/a", "current"}, {"2.16.3/G/b", "older"}});
    VersionedSettings &store = scope.restart(v2_16_4);

    // Asked first, because the merging call copies G/b forward and this one would then return it
    // too.
    EXPECT_EQ(store.childKeys("G", false), QStringList{"G/a"});
    EXPECT_EQ(store.childKeys("G", true), (QStringList{"G/a", "G/b"}));
}

TEST(VersionedSettingsTest, ReplacementsOfTheProcessWideStoreNest)
{
    OrvelloTest::SettingsScope outer(v2_16_4);
    {
        // The newest scope supplies the process-wide store until it ends, and then the one before
        // it takes over again. Scopes must therefore end in the reverse order of their making, as
        // nested blocks guarantee.
        OrvelloTest::SettingsScope inner(SoftwareVersion(3, 0, 0));
        EXPECT_EQ(&VersionedSettings::instance(), &inner.store());
    }
    EXPECT_EQ(&VersionedSettings::instance(), &outer.store());
}

} // namespace

namespace {

// A program that stores things while it ends, as the windows do when they
// close after the event loop has stopped: the process-wide store takes a
// window's place, a preference table a value, and the program ends without
// anyone writing the stores out by hand.
const OrvelloTest::ChildMode writesWhileEnding("settings-written-while-ending", [](const QStringList &) {
    // These names decide which file the settings go to, so they are set before anything asks for
    // the process-wide store.
    QCoreApplication::setOrganizationName(QStringLiteral("OrvelloTest"));
    QCoreApplication::setApplicationName(QStringLiteral("EndingProgram"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.16.4"));
    auto *preferences = new Preferences(v2_16_4);
    preferences->addPreference(1, QStringLiteral("Preference/Network/WebServerPort"), 20080);
    // The timer fires once the event loop runs, so the preference changes inside the loop and the
    // exit follows at once.
    QTimer::singleShot(0, [preferences] {
        preferences->setValue(1, 20090);
        QCoreApplication::exit(0);
    });
    const int code = QCoreApplication::exec();
    // The event loop has already ended, so no later turn of it can bring this value to disk; that
    // is left to the end of the program.
    VersionedSettings::instance().setValue(QStringLiteral("Geometry/Main/Size"), QSize(1100, 700));
    std::printf("%s\n", qPrintable(VersionedSettings::instance().fileName()));
    std::fflush(stdout);
    return code;
});

} // namespace

TEST(VersionedSettingsTest, WhatIsStoredWhileTheProgramEndsReachesTheFile)
{
    OrvelloTest::TempDir config;
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    // A child inherits the environment as it is when started, so the variable is set just before.
    // It is put back before the first assertion, because a failing one leaves the test early and
    // would pass the changed folder on to later tests.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    std::unique_ptr<QProcess> child = OrvelloTest::startChild(QStringLiteral("settings-written-while-ending"));
    if (wasSet)
        qputenv("XDG_CONFIG_HOME", previous);
    else
        qunsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(child->waitForFinished(30000));
    ASSERT_EQ(child->exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(child->exitCode(), 0);
    const QString file = QString::fromLocal8Bit(child->readAllStandardOutput()).trimmed();
    // Makes sure the child really used the temporary folder before its file is read.
    ASSERT_TRUE(file.startsWith(config.path())) << file.toStdString();

    QSettings written(file, QSettings::NativeFormat);
    EXPECT_EQ(written.value(QStringLiteral("2.16.4/Geometry/Main/Size")).toSize(), QSize(1100, 700));
    // 20080 is only the default of this preference, so 20090 shows that the value set during the
    // run was written.
    EXPECT_EQ(written.value(QStringLiteral("2.16.4/Preference/Network/WebServerPort")).toInt(), 20090);
}

namespace {

constexpr int kBurstControllers = 200;

// The settings folder of a child: its XDG_CONFIG_HOME.
QStringList configEnvironment(const QString &folder)
{
    return {QStringLiteral("XDG_CONFIG_HOME=") + folder};
}

QString burstGroup(int controller)
{
    // The number is padded to four digits, so controller 7 gives "SN0007".
    return QStringLiteral("Locations/0123456789abcdef/Controllers/SN%1").arg(controller, 4, 10, QLatin1Char('0'));
}

QString provedAt(int round, int controller)
{
    return QStringLiteral("10.%1.%2.%3").arg(round % 250).arg(controller / 250).arg(controller % 250);
}

// What a program learns when many controllers answer: each controller's
// login facts, one controller an event-loop turn, as the logins' answers
// come in. Round after round with new addresses, until it is killed or has
// done the rounds asked (0: for ever). Before the first round the store
// holds other settings of a program that has run a while; after the first
// round has reached the file it says "first round written", and after each
// controller "stored <round> <controller>". Its process id, its main
// thread's, goes into the file named second, when one is; then it renames
// "OrvelloTest/end" beside that file (which is not there) before it ends.
const OrvelloTest::ChildMode learnedSettingsBurst("learned-settings-burst", [](const QStringList &arguments) {
    QCoreApplication::setOrganizationName(QStringLiteral("OrvelloTest"));
    QCoreApplication::setApplicationName(QStringLiteral("LearningProgram"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.16.4"));
    // A missing argument converts to 0, which means running without end.
    const int rounds = arguments.value(0).toInt();
    // On Linux the process id is also the thread id of the main thread, which is how the trace
    // test tells that thread from others. The file closes at the end of this block, before any
    // setting is stored.
    if (arguments.size() > 1) {
        QFile pidFile(arguments.at(1));
        if (!pidFile.open(QIODevice::WriteOnly) || pidFile.write(QByteArray::number(qint64(::getpid()))) <= 0)
            return 1;
    }
    VersionedSettings &store = VersionedSettings::instance();
    for (int i = 0; i < 300; ++i)
        store.setValue(QStringLiteral("Recent/Folders/%1").arg(i), QStringLiteral("/home/show/locations/%1").arg(i));
    std::printf("file %s\n", qPrintable(store.fileName()));
    std::fflush(stdout);
    for (int round = 1; rounds == 0 || round <= rounds; ++round) {
        for (int controller = 0; controller < kBurstControllers; ++controller) {
            store.setValue(burstGroup(controller) + QStringLiteral("/AsksLogin"), true);
            store.setValue(burstGroup(controller) + QStringLiteral("/LoginProvedAt"), provedAt(round, controller));
            // The child never enters an event loop of its own, so this call is what lets pending
            // events run between two controllers.
            QCoreApplication::processEvents();
            std::printf("stored %d %d\n", round, controller);
            // Output to a pipe is held back in a buffer. Without the flush the parent would not
            // see how far the burst has come and could not choose its moment to kill.
            std::fflush(stdout);
        }
        if (round == 1) {
            // Blocks until the first round is on disk. From here on the file has to hold all
            // controllers, which the kill test relies on.
            VersionedSettings::waitForWriter();
            std::printf("first round written\n");
            std::fflush(stdout);
        }
    }
    // Lets the last write of the burst finish before the marker; otherwise it could land behind
    // the marker, where the trace test no longer counts.
    VersionedSettings::waitForWriter();
    if (arguments.size() > 1) {
        // Marks the end of the run in a trace of its calls: what follows is
        // the program's end, where the stores write once more themselves.
        const QByteArray marker = QFile::encodeName(QFileInfo(arguments.at(1)).absolutePath() + "/OrvelloTest/end");
        ::rename(marker.constData(), marker.constData());
    }
    return 0;
});

} // namespace

// The child's output from the start, read on until it holds the text.
bool waitForOutput(QProcess &child, QByteArray &seen, const QByteArray &text)
{
    // Output arrives in pieces that may cut a line in two, so the pieces are gathered and searched
    // as a whole. The caller keeps the buffer between calls, so a text that came along with an
    // earlier one is found without waiting. False means that no more output came within a minute
    // or that the child has ended.
    while (!seen.contains(text)) {
        if (!child.waitForReadyRead(60000))
            return false;
        seen += child.readAllStandardOutput();
    }
    return true;
}

// A crash during a burst of learned settings loses at most what had not
// been written yet, never the file: killed at points spread over the burst,
// the program leaves a file that reads whole, holding every controller, each
// at the round of one moment (the controllers before some point at one
// round, the rest at the round before).
TEST(VersionedSettingsTest, AKillDuringABurstOfLearnedSettingsLeavesTheFileWhole)
{
    struct KillPoint
    {
        int round;
        int controller;
    };
    // The first point is already in the output when "first round written" is seen, so the kill
    // follows that write at once. The others reach into later rounds, at the start, in the middle
    // and at the end of a round.
    const KillPoint points[] = {{1, 199}, {2, 0}, {2, 57}, {2, 133}, {3, 10}, {4, 199}, {6, 77}, {9, 150}};
    for (const KillPoint &point : points) {
        SCOPED_TRACE(QStringLiteral("killed after round %1, controller %2")
                         .arg(point.round)
                         .arg(point.controller)
                         .toStdString());
        // A new folder for each point, so that a file left by the previous child cannot satisfy
        // the checks.
        OrvelloTest::TempDir config;
        std::unique_ptr<QProcess> child = OrvelloTest::startChild(
            QStringLiteral("learned-settings-burst"), {QStringLiteral("0")}, configEnvironment(config.path()));
        QByteArray seen;
        ASSERT_TRUE(waitForOutput(*child, seen, "first round written"));
        // The line break belongs to the search: without it, waiting for controller 0 or 10 of a
        // round could match the start of a longer number, as "stored 3 10" does in "stored 3 100".
        ASSERT_TRUE(waitForOutput(*child, seen,
                                  QStringLiteral("stored %1 %2\n").arg(point.round).arg(point.controller).toUtf8()));
        ::kill(pid_t(child->processId()), SIGKILL);
        ASSERT_TRUE(child->waitForFinished(30000));
        // Death by a signal counts as a crash exit. A normal exit would mean that the child had
        // reached its end, where the stores write once more, and the test would prove nothing.
        ASSERT_EQ(child->exitStatus(), QProcess::CrashExit);

        const QString file = config.filePath("OrvelloTest/LearningProgram.conf");
        // Checked first, because QSettings opens a missing file as an empty one without an error.
        ASSERT_TRUE(QFileInfo(file).isFile());
        QSettings written(file, QSettings::IniFormat);
        ASSERT_EQ(written.status(), QSettings::NoError);
        // The last of the 300 entries stored before the burst, so older settings must survive the
        // rewriting too.
        EXPECT_EQ(written.value(QStringLiteral("2.16.4/Recent/Folders/299")).toString(), "/home/show/locations/299");
        std::vector<int> rounds;
        for (int controller = 0; controller < kBurstControllers; ++controller) {
            const QString group = QStringLiteral("2.16.4/") + burstGroup(controller);
            ASSERT_TRUE(written.value(group + QStringLiteral("/AsksLogin")).toBool()) << controller;
            const QString address = written.value(group + QStringLiteral("/LoginProvedAt")).toString();
            const int round = address.section(QLatin1Char('.'), 1, 1).toInt();
            ASSERT_EQ(address, provedAt(round, controller)) << controller;
            rounds.push_back(round);
        }
        // One moment's state: the rounds fall by at most one, once.
        const auto step = std::adjacent_find(rounds.begin(), rounds.end(), std::not_equal_to<>());
        // Without a step all controllers are at the same round, which is what a write between two
        // rounds leaves. With rounds 3, 3, 2, 2 the step stands on the second 3: the next must be
        // exactly one lower, and all after it must be 2 as well. A sequence such as 3, 2, 3 fails.
        if (step != rounds.end()) {
            EXPECT_EQ(*step, *(step + 1) + 1);
            EXPECT_TRUE(std::all_of(step + 1, rounds.end(), [&](int round) { return round == *(step + 1); }));
        }
        EXPECT_GE(rounds.back(), 1);
    }
}

// The window's thread never waits for the disk for a setting: while the
// program runs, the bursts are written, synced and renamed into place by
// another thread. (As the program ends, the stores write once more on the
// thread that ends it.)
TEST(VersionedSettingsTest, LearnedSettingsAreWrittenBesideTheThreadThatStoresThem)
{
    OrvelloTest::TempDir config;
    // The child looks for its end marker beside this file, so it must lie directly in the settings
    // folder for the marker's path to match the one searched for below.
    const QString pidPath = config.filePath("pid");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QString why;
    // Three rounds, then a normal end. Only calls that sync or rename files are asked for, as
    // these are the steps that wait for the disk or put a new file in place.
    const std::optional<QStringList> trace =
        OrvelloTest::traceChild(QStringLiteral("learned-settings-burst"), {QStringLiteral("3"), pidPath},
                                QStringLiteral("fsync,fdatasync,rename,renameat,renameat2"), &why);
    if (wasSet)
        qputenv("XDG_CONFIG_HOME", previous);
    else
        qunsetenv("XDG_CONFIG_HOME");
    // Where no trace can be made the test is skipped with the reason. The environment has been put
    // back by then.
    if (!trace)
        GTEST_SKIP() << why.toStdString();
    QFile pidFile(pidPath);
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const QString mainThread = QString::fromLatin1(pidFile.readAll());
    ASSERT_FALSE(mainThread.isEmpty());
    const QString folder = QFileInfo(config.path()).canonicalFilePath() + "/OrvelloTest/";
    // Takes the thread id and the name of the call from the start of a line: "4321 rename(" gives
    // "4321" and "rename". Lines of another shape are passed over.
    const QRegularExpression call(R"(^(\d+)\s+(\w+)\()");
    QStringList onMain;
    int beside = 0;
    for (const QString &line : *trace) {
        const QRegularExpressionMatch match = call.match(line);
        if (!match.hasMatch() || !line.contains(folder))
            continue;
        // This check must come before the counting: the marker is itself a rename made by the main
        // thread and would otherwise be reported as a write on it. The writes that follow it
        // belong to the end of the program, where that thread may write.
        if (line.contains(folder + "end"))
            break;
        if (match.captured(1) == mainThread)
            onMain.append(line);
        else
            ++beside;
    }
    EXPECT_TRUE(onMain.isEmpty()) << onMain.join('\n').toStdString();
    // A data sync and a rename for each write.
    EXPECT_GE(beside, 2) << trace->join('\n').toStdString();
    QSettings written(config.filePath("OrvelloTest/LearningProgram.conf"), QSettings::IniFormat);
    EXPECT_EQ(written.value(QStringLiteral("2.16.4/") + burstGroup(199) + QStringLiteral("/LoginProvedAt")).toString(),
              provedAt(3, 199));
}
