/*
 * Tests two kinds of recent-files list: one held in memory, which normalises paths, puts the
 * newest first and signals changes, and one that also keeps its entries under numbered keys of a
 * versioned settings store. Each test works inside a settings scope that supplies the store, raw
 * access to its entries across version groups, and a folder for real files. Tests about older
 * versions write raw entries first, then restart the scope so that the store learns of those
 * groups, and only then load a list.
 */
#include "application_framework/settings/recent_files.h"

#include "application_framework/settings/file_opened_event.h"

#include "orvello_test/settings_scope.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const SoftwareVersion v2_16_4(2, 16, 4);

class RecentFilesTest : public ::testing::Test
{
protected:
    // A location file that exists, by its canonical path.
    QString file(const QString &name)
    {
        // Loading drops files that do not exist, so the file has to be written for real. The path
        // is canonical because that is the form a list keeps for an existing file; otherwise a
        // folder behind a symbolic link would break the comparisons.
        return QFileInfo(scope.folder().writeFile("locations/" + name, "x")).canonicalFilePath();
    }
    void watch(RecentFiles &list)
    {
        // The lambda captures the fixture, which outlives the lists because they are locals of the
        // test bodies.
        QObject::connect(&list, &RecentFiles::changed, [this] { ++changes; });
    }
    QStringList storedKeys()
    {
        QStringList keys;
        // Raw entries read "key=value"; the part before the first "=" is the key with its version
        // group.
        for (const QString &entry : scope.rawEntries())
            keys.append(entry.section('=', 0, 0));
        return keys;
    }

    OrvelloTest::SettingsScope scope{v2_16_4};
    int changes = 0;
};

TEST_F(RecentFilesTest, AddingAKnownFileMovesItToTheFrontAndSignalsEachTime)
{
    RecentFiles list(5);
    watch(list);
    const QString a = file("a.ovl"), b = file("b.ovl");
    list.add(a);
    list.add(b);
    list.add(a);
    // The file is already in front, so the order stays the same, yet this add still signals: four
    // adds, four changes.
    list.add(a);

    EXPECT_EQ(list.files(), (QStringList{a, b}));
    EXPECT_EQ(list.at(0), a);
    EXPECT_EQ(changes, 4);
}

TEST_F(RecentFilesTest, PathsAreNormalised)
{
    RecentFiles list(5);
    const QString a = file("a.ovl");
    const QString link = scope.folder().filePath("link.ovl");
    ASSERT_TRUE(QFile::link(a, link));

    // A missing file has no canonical path, so it is cleaned as text only and a relative path
    // stays relative: this becomes "relative/missing.ovl".
    list.add("relative/./gone/../missing.ovl");
    list.add("/no/such//folder/./x.ovl");
    list.add(link);
    // This path and the link both resolve to the same existing file, so four adds leave three
    // entries, with that file in front.
    list.add(scope.folder().path() + "/locations/../locations/a.ovl");

    EXPECT_EQ(list.files(), (QStringList{a, "/no/such/folder/x.ovl", "relative/missing.ovl"}));
}

TEST_F(RecentFilesTest, ASixthFileDropsTheOldest)
{
    RecentFiles list(5);
    // None of these files exists; add takes them all the same. With room for five, "/gone/1" falls
    // out when "/gone/6" arrives.
    for (const char *name : {"1", "2", "3", "4", "5", "6"})
        list.add(QString("/gone/") + name);
    EXPECT_EQ(list.files(), (QStringList{"/gone/6", "/gone/5", "/gone/4", "/gone/3", "/gone/2"}));
}

TEST_F(RecentFilesTest, CaseInsensitiveListsTakeTheNewSpelling)
{
    for (Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        SCOPED_TRACE(sensitivity);
        RecentFiles list(5);
        list.setCaseSensitivity(sensitivity);
        list.add("/Shows/Main.ovl");
        list.add("/shows/other.ovl");
        // Without regard to case this matches "/Shows/Main.ovl", which moves to the front under
        // the new spelling, leaving two entries. With regard to case it is a third entry.
        list.add("/shows/main.ovl");

        if (sensitivity == Qt::CaseInsensitive) {
            EXPECT_EQ(list.files(), (QStringList{"/shows/main.ovl", "/shows/other.ovl"}));
            EXPECT_TRUE(list.remove("/SHOWS/OTHER.ovl"));
        } else {
            EXPECT_EQ(list.files(), (QStringList{"/shows/main.ovl", "/shows/other.ovl", "/Shows/Main.ovl"}));
            EXPECT_FALSE(list.remove("/SHOWS/OTHER.ovl"));
        }
    }
}

TEST_F(RecentFilesTest, RemoveAndClearSignalOnlyWhenSomethingGoes)
{
    RecentFiles list(5);
    watch(list);
    list.clear();
    EXPECT_FALSE(list.remove("/not/listed"));
    EXPECT_EQ(changes, 0);

    // Stored as "/a/c", which is why the remove below finds it. The four changes are add, remove,
    // add and clear; the calls on the empty list above added none.
    list.add("/a/b/../c");
    EXPECT_TRUE(list.remove("/a/c"));
    list.add("/x");
    list.clear();
    EXPECT_TRUE(list.files().isEmpty());
    EXPECT_EQ(changes, 4);
}

TEST_F(RecentFilesTest, AListOfNoEntriesStaysEmpty)
{
    scope.store().setValue("File/RecentFile1", file("a.ovl"));
    PersistentRecentFiles list("File/RecentFile", 0);
    watch(list);
    list.load();
    EXPECT_TRUE(list.files().isEmpty());

    // Load and add together give one signal, although a list with a maximum of 0 never holds an
    // entry.
    list.add(file("b.ovl"));
    EXPECT_TRUE(list.files().isEmpty());
    EXPECT_EQ(changes, 1);
}

TEST_F(RecentFilesTest, EntriesAreStoredUnderNumberedKeysOfTheCurrentVersion)
{
    PersistentRecentFiles list("File/RecentFile", 5);
    watch(list);
    list.load();
    QStringList files;
    for (const char *name : {"1.ovl", "2.ovl", "3.ovl", "4.ovl", "5.ovl", "6.ovl"}) {
        // Mirrors the expected order, newest first: files[0] ends as 6.ovl under number 1 and
        // files[4] as 2.ovl under number 5, while 1.ovl is dropped.
        files.prepend(file(name));
        list.add(files.first());
    }

    // One signal for each add; loading from an empty store gives none.
    EXPECT_EQ(changes, 6);
    EXPECT_EQ(storedKeys(),
              (QStringList{"2.16.4/File/RecentFile1", "2.16.4/File/RecentFile2", "2.16.4/File/RecentFile3",
                           "2.16.4/File/RecentFile4", "2.16.4/File/RecentFile5"}));
    EXPECT_EQ(scope.store().value("File/RecentFile1").toString(), files[0]);
    EXPECT_EQ(scope.store().value("File/RecentFile5").toString(), files[4]);

    // No save was called, so this second list can only find the entries if add stored them itself.
    PersistentRecentFiles again("File/RecentFile", 5);
    again.load();
    EXPECT_EQ(again.files(), files.mid(0, 5));
}

TEST_F(RecentFilesTest, AFirstStartTakesTheEntriesOfTheNewestOlderVersionThatHoldsThem)
{
    const QString a = file("a.ovl"), b = file("b.ovl"), c = file("c.ovl"), d = file("d.ovl");
    {
        const auto settings = scope.raw();
        settings->setValue("2.16.3/File/RecentFile1", a);
        settings->setValue("2.16.3/File/RecentFile2", "/deleted/since.ovl");
        // Number 4 holds a list of two paths instead of one text, so load skips it even though
        // both files exist.
        settings->setValue("2.16.3/File/RecentFile4", QStringList{b, c});
        settings->setValue("2.16.2/File/RecentFile3", b);
        // 2.16.2 is still read, which supplies number 3, but the search ends there and never
        // reaches number 5 of 2.16.1.
        settings->setValue("2.16.2/InheritsOlderVersions", false);
        settings->setValue("2.16.1/File/RecentFile5", c);
        settings->setValue("2.17.0/File/RecentFile5", d);
    }
    scope.restart(v2_16_4);
    PersistentRecentFiles list("File/RecentFile", 5);
    list.load();

    EXPECT_EQ(list.files(), (QStringList{a, b})) << "gone files, texts only, and nothing below 2.16.2 or above us";
    const auto settings = scope.raw();
    EXPECT_EQ(settings->value("2.16.4/File/RecentFile1").toString(), a);
    // Load copies entries forward under their old numbers, so b still sits at 3 here; saving
    // closes the gap and puts it at 2.
    EXPECT_EQ(settings->value("2.16.4/File/RecentFile3").toString(), b);
    EXPECT_EQ(settings->value("2.16.3/File/RecentFile1").toString(), a) << "the older group keeps its copy";

    list.save();
    EXPECT_EQ(settings->value("2.16.4/File/RecentFile2").toString(), b) << "renumbered on save";
}

TEST_F(RecentFilesTest, SavingAShortListRemovesTheRestFromEveryVersionGroup)
{
    const QStringList stored{file("a.ovl"), file("b.ovl"), file("c.ovl"), "/deleted/d.ovl", "/deleted/e.ovl"};
    {
        const auto settings = scope.raw();
        // "2.15" is not the canonical spelling of its version, which would be "2.15.0", so removal
        // by version group passes it by.
        for (const char *group : {"2.16.3", "2.16.1.RC2", "2.15"}) {
            for (int n = 1; n <= 5; ++n)
                settings->setValue(QString("%1/File/RecentFile%2").arg(group).arg(n), stored[n - 1]);
        }
        settings->setValue("2.16.1.RC2/InheritsOlderVersions", false);
        settings->setValue("2.17.0/File/RecentFile5", stored[0]);
    }
    scope.restart(v2_16_4);
    PersistentRecentFiles list("File/RecentFile", 5);
    list.load();
    // The last two files do not exist, so load keeps three of five entries, and saving those three
    // must remove numbers 4 and 5.
    ASSERT_EQ(list.files(), stored.mid(0, 3));
    list.save();

    QStringList expected{"2.16.1.RC2/InheritsOlderVersions", "2.17.0/File/RecentFile5"};
    for (const char *group : {"2.16.4", "2.16.3", "2.16.1.RC2"}) {
        for (int n = 1; n <= 3; ++n)
            expected.append(QString("%1/File/RecentFile%2").arg(group).arg(n));
    }
    for (int n = 1; n <= 5; ++n)
        expected.append(QString("2.15/File/RecentFile%1").arg(n));
    expected.sort();
    EXPECT_EQ(storedKeys(), expected) << "numbers 4 and 5 gone from every version group, also where load copied "
                                         "them and below a group that does not inherit; only a group under another "
                                         "name and newer versions keep theirs";
}

TEST_F(RecentFilesTest, RemoveSavesOnlyWhenSomethingWentAndClearAlwaysSaves)
{
    const QString a = file("a.ovl"), b = file("b.ovl");
    PersistentRecentFiles list("File/RecentFile", 5);
    list.add(a);
    list.add(b);

    // Written after the scope started, so the running store does not know this group, and the
    // remove below leaves the key in place.
    scope.raw()->setValue("2.16.3/File/RecentFile2", a);
    EXPECT_FALSE(list.remove("/not/listed"));
    EXPECT_TRUE(scope.raw()->contains("2.16.4/File/RecentFile2"));

    // With b gone, a moves from number 2 to number 1 and the current group loses its number 2.
    EXPECT_TRUE(list.remove(b));
    EXPECT_EQ(storedKeys(), (QStringList{"2.16.3/File/RecentFile2", "2.16.4/File/RecentFile1"}))
        << "older groups are only known from start-up";

    scope.restart(v2_16_4);
    PersistentRecentFiles next("File/RecentFile", 5);
    // Nothing was loaded, so the list is empty in memory, yet clear still removes the stored keys,
    // now in both groups because the restart made 2.16.3 known.
    next.clear();
    EXPECT_TRUE(storedKeys().isEmpty());
}

TEST(FileOpenedEventTest, CarriesItsPathUnderOneRegisteredType)
{
    const FileOpenedEvent first("/shows/main.ovl");
    const FileOpenedEvent second("/shows/other.ovl");

    EXPECT_EQ(first.type(), FileOpenedEvent::eventType());
    EXPECT_EQ(second.type(), first.type());
    // Qt reserves the values below QEvent::User for its own events.
    EXPECT_GE(int(first.type()), int(QEvent::User));
    EXPECT_EQ(first.path(), "/shows/main.ovl");
}

} // namespace
