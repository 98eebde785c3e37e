#include "test_application.h"

#include "application_framework/settings/recent_files.h"

#include "talvik_core/archive/edit_transaction.h"

#include "orvello_test/descriptors_used_up.h"
#include "orvello_test/scripted_prompter.h"
#include "orvello_test/settings_scope.h"
#include "orvello_test/small_file_system.h"
#include "orvello_test/temp_dir.h"

#include <QDateTime>
#include <QDir>
#include <QAction>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace AppTest;
using OrvelloTest::ScriptedPrompter;

namespace {

class Saving : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app().reset(m_temp.filePath(QStringLiteral("projects")));
        if (!app().isLaunched()) {
            ProgressHandler progress;
            app().applicationLaunched(progress);
        }
        app().getRecentFiles()->clear();
        QDir().mkpath(m_temp.filePath(QStringLiteral("shows")));
        m_path = m_temp.filePath(QStringLiteral("shows/Show.ovtest"));
        ASSERT_TRUE(app().newProject());
        m_prompter.answerSaveFile(m_path);
        ASSERT_TRUE(app().saveProject());
        m_prompter.clear();
    }
    void TearDown() override { app().reset(m_temp.filePath(QStringLiteral("projects"))); }

    QStringList folderEntries() const
    {
        return QDir(m_temp.filePath(QStringLiteral("shows"))).entryList(QDir::Files, QDir::Name);
    }
    void touch(const QString &name) const { m_temp.writeFile(QStringLiteral("shows/") + name, "x"); }

    OrvelloTest::TempDir m_temp;
    OrvelloTest::SettingsScope m_settings;
    ScriptedPrompter m_prompter;
    QString m_path;
};

} // namespace

TEST_F(Saving, BackupsAreKeptToTheNumberAskedFor)
{
    const QStringList untouchable{
        "Other_bak_2020-01-01_00-00-00.ovtest", // another file's backup
        "Show_bak_note.ovtest", // no date
        "Show_bak_2020-01-01_00-00-00.txt", // another suffix
        "Show.ovtest.keep",
    };
    struct Case
    {
        unsigned keep;
        QStringList existing;
        int backupsAfter;
        QStringList survivors;
    };
    const std::vector<Case> cases{
        {1, {"Show_bak_2021-01-01_10-00-00.ovtest", "Show_bak_2022-01-01_10-00-00.ovtest"}, 1, {}},
        {0, {"Show_bak_2021-01-01_10-00-00.ovtest", "Show_bak_2022-01-01_10-00-00.ovtest"}, 0, {}},
        {3,
         {"Show_bak_2021-01-01_10-00-00.ovtest", "Show_bak_2022-01-01_10-00-00.ovtest"},
         3,
         {"Show_bak_2021-01-01_10-00-00.ovtest", "Show_bak_2022-01-01_10-00-00.ovtest"}},
        // The oldest go first, by the date in the name, whatever order the
        // folder lists them in.
        {2,
         {"Show_bak_2023-06-01_10-00-00.ovtest", "Show_bak_2021-01-01_10-00-00.ovtest",
          "Show_bak_2022-12-31_23-59-59.ovtest"},
         2,
         {"Show_bak_2023-06-01_10-00-00.ovtest"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keep);
        for (const QString &name : folderEntries())
            if (name != QStringLiteral("Show.ovtest"))
                QFile::remove(m_temp.filePath(QStringLiteral("shows/") + name));
        for (const QString &name : untouchable + c.existing)
            touch(name);
        const QByteArray before = OrvelloTest::TempDir::readFile(m_path);
        app().keep = c.keep;
        app().setProjectModified(true);
        ASSERT_TRUE(app().saveProject());

        QStringList backups;
        for (const QString &name : folderEntries())
            if (name.startsWith(QStringLiteral("Show_bak_2")) && name.endsWith(QStringLiteral(".ovtest")))
                backups.append(name);
        EXPECT_EQ(backups.size(), c.backupsAfter);
        for (const QString &name : untouchable)
            EXPECT_TRUE(folderEntries().contains(name)) << name.toStdString();
        for (const QString &name : c.survivors)
            EXPECT_TRUE(backups.contains(name)) << name.toStdString();
        // The new backup holds what the file held before the save.
        if (c.keep != 0) {
            const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
            QString newest;
            for (const QString &name : backups)
                if (name.contains(today))
                    newest = name;
            ASSERT_FALSE(newest.isEmpty());
            EXPECT_EQ(OrvelloTest::TempDir::readFile(m_temp.filePath(QStringLiteral("shows/") + newest)), before);
        }
        EXPECT_TRUE(QFile::exists(m_path));
        EXPECT_FALSE(app().project()->isModified());
    }
}

TEST_F(Saving, AFailedPackLeavesThePreviousFileWhole)
{
    const QByteArray before = OrvelloTest::TempDir::readFile(m_path);
    app().keep = 1;
    app().setProjectModified(true);
    Location::failPacking = true;
    QSignalSpy completed(&app(), &TalvikApp::saveOperationCompleted);
    const Talvik::Result<> result = app().saveProject();
    EXPECT_FALSE(result);
    EXPECT_EQ(OrvelloTest::TempDir::readFile(m_path), before);
    EXPECT_TRUE(app().project()->isModified());
    EXPECT_TRUE(app().action(TalvikApp::SaveAction)->isEnabled());
    EXPECT_EQ(completed.count(), 0);
    ASSERT_EQ(m_prompter.count(), 1u);
    EXPECT_EQ(m_prompter.prompts().front().message.title, QStringLiteral("Save Project"));
    EXPECT_EQ(m_prompter.prompts().front().message.text, result.error());
    EXPECT_TRUE(result.error().startsWith(QStringLiteral("Failed to save project \u201C%1\u201D: ").arg(m_path)))
        << qPrintable(result.error());
}

TEST_F(Saving, SaveAsCarriesOnInTheNewFileAndLeavesTheOldOne)
{
    const QByteArray before = OrvelloTest::TempDir::readFile(m_path);
    {
        Archive::EditTransaction transaction(0);
        uint32_t id = Archive::noObjectId;
        Archive::addObject(kCues, id, Archive::ObjectPtr::make<Cue>(QStringLiteral("added")), 0);
        transaction.commit();
    }
    app().setProjectModified(true);
    const QString other = m_temp.filePath(QStringLiteral("shows/Other.ovtest"));
    QSignalSpy paths(&app(), &TalvikApp::projectPathChanged);
    m_prompter.answerSaveFile(other);
    EXPECT_TRUE(app().saveProjectAs());
    EXPECT_EQ(app().getProjectPath(), other);
    ASSERT_EQ(paths.count(), 1);
    EXPECT_EQ(paths.at(0).at(0).toString(), other);
    EXPECT_EQ(app().getRecentFiles()->at(0), other);
    EXPECT_FALSE(app().project()->isModified());
    EXPECT_EQ(OrvelloTest::TempDir::readFile(m_path), before);
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_EQ(m_prompter.prompts().front().saveFileChoice.suggestedName, m_path);

    // The new file opens with what was added.
    ASSERT_TRUE(app().closeProject());
    ASSERT_TRUE(app().openProjectFile(other));
    EXPECT_EQ(Archive::getArrayObjectCount(kCues, 0), 2u);
}

TEST_F(Saving, ArchiveWithoutACopyHookFailsQuietlyAndLeavesTheLocation)
{
    const QString target = m_temp.filePath(QStringLiteral("shows/Show.archive.ovtest"));
    m_prompter.answerSaveFile(target);
    QSignalSpy paths(&app(), &TalvikApp::projectPathChanged);
    const Talvik::Result<> result = app().archiveProject();
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.error().isEmpty());
    ASSERT_EQ(m_prompter.count(), 1u);
    EXPECT_EQ(m_prompter.prompts().front().saveFileChoice.suggestedName, QStringLiteral("Show.archive.ovtest"));
    EXPECT_EQ(m_prompter.prompts().front().saveFileChoice.suffix, QStringLiteral("archive.ovtest"));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(paths.count(), 0);
    EXPECT_EQ(app().getProjectPath(), m_path);
}

// A save that cannot write its file names the file and the folder to check,
// shows that once, and leaves the location modified. A read-only folder
// stops no process that may write anywhere (root in CI); a folder below a
// plain file stops everyone.
TEST_F(Saving, ASaveIntoAFolderThatCannotBeWrittenSaysWhichAndWhatToDo)
{
    const QString readOnly = m_temp.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(readOnly));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
    const bool readOnlyHolds = !QFile(readOnly + QStringLiteral("/probe")).open(QIODevice::WriteOnly);
    m_temp.writeFile(QStringLiteral("plain"), "x");

    struct Case
    {
        const char *name;
        QString folder;
        bool applies;
    };
    const std::vector<Case> cases{
        {"read-only folder", readOnly, readOnlyHolds},
        {"folder below a file", m_temp.filePath(QStringLiteral("plain/sub")), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.applies)
            continue;
        const QString target = c.folder + QStringLiteral("/Show.ovtest");
        app().setProjectModified(true);
        m_prompter.clear();
        m_prompter.answerSaveFile(target);
        const Talvik::Result<> result = app().saveProjectAs();
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().startsWith(QStringLiteral("Failed to save project \u201C%1\u201D: ").arg(target)))
            << qPrintable(result.error());
        EXPECT_TRUE(result.error().endsWith(
            QStringLiteral("Check that \u201C%1\u201D can be written and that the disk has room, or save to another "
                           "folder with Save As.")
                .arg(c.folder)))
            << qPrintable(result.error());
        ASSERT_EQ(m_prompter.count(), 2u);
        EXPECT_EQ(m_prompter.prompts().back().message.title, QStringLiteral("Save Project As New..."));
        EXPECT_EQ(m_prompter.prompts().back().message.text, result.error());
        EXPECT_EQ(app().getProjectPath(), m_path);
        EXPECT_TRUE(app().project()->isModified());
        EXPECT_FALSE(QFile::exists(target));
    }
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A location file marked read-only is kept as it is, by Save and by Save As
// onto it alike, and the user is told why and what to do; the location stays
// modified. A mode without any write bit holds for root too, who could
// replace the file otherwise (the save renames its new file over it).
TEST_F(Saving, ASaveOverAReadOnlyFileLeavesItAndSaysSo)
{
    const QString other = m_temp.filePath(QStringLiteral("shows/Other.ovtest"));
    ASSERT_TRUE(QFile::copy(m_path, other));
    struct Case
    {
        const char *name;
        QString target;
        bool saveAs;
        const char *title;
    };
    const std::vector<Case> cases{
        {"Save", m_path, false, "Save Project"},
        {"Save As onto another file", other, true, "Save Project As New..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        ASSERT_TRUE(QFile::setPermissions(c.target, readOnly));
        const QByteArray before = OrvelloTest::TempDir::readFile(c.target);
        const QStringList entriesBefore = folderEntries();
        app().setProjectModified(true);
        m_prompter.clear();
        if (c.saveAs)
            m_prompter.answerSaveFile(c.target);
        const Talvik::Result<> result = c.saveAs ? app().saveProjectAs() : app().saveProject();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(),
                  QStringLiteral("Failed to save project \u201C%1\u201D: the file is read-only. It was left as it "
                                 "is. Make it writable and save again, or save under another name with Save As.")
                      .arg(c.target));
        ASSERT_EQ(m_prompter.count(), c.saveAs ? 2u : 1u);
        EXPECT_EQ(m_prompter.prompts().back().message.title, QString::fromUtf8(c.title));
        EXPECT_EQ(m_prompter.prompts().back().message.text, result.error());
        EXPECT_EQ(OrvelloTest::TempDir::readFile(c.target), before);
        // The mode bits alone, without what Qt adds for the current user.
        EXPECT_EQ(QFile::permissions(c.target) & QFile::Permissions(0x7077), readOnly);
        EXPECT_EQ(folderEntries(), entriesBefore);
        EXPECT_EQ(app().getProjectPath(), m_path);
        EXPECT_TRUE(app().project()->isModified());
        ASSERT_TRUE(QFile::setPermissions(c.target, readOnly | QFile::WriteOwner));
    }
    // Writable again, the file takes the save.
    ASSERT_TRUE(app().saveProject());
    EXPECT_FALSE(app().project()->isModified());
}

// A save that fails because the process has no descriptor left says so in
// words, without the archive's internal ids and without blaming the folder
// or the disk; the file keeps the previous save.
TEST_F(Saving, ASaveWithoutDescriptorsLeftSaysTooManyOpenFiles)
{
    if (const char *reason = OrvelloTest::DescriptorsUsedUp::unusableReason(); *reason)
        GTEST_SKIP() << reason;
    const QByteArray before = OrvelloTest::TempDir::readFile(m_path);
    app().setProjectModified(true);
    Talvik::Result<> result = Talvik::success();
    {
        OrvelloTest::DescriptorsUsedUp usedUp;
        ASSERT_TRUE(usedUp.lowered());
        result = app().saveProject();
    }
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().startsWith(QStringLiteral("Failed to save project \u201C%1\u201D: ").arg(m_path)))
        << qPrintable(result.error());
    EXPECT_TRUE(result.error().contains(QStringLiteral("Too many open files"))) << qPrintable(result.error());
    EXPECT_FALSE(result.error().contains(QStringLiteral("can be written"))) << qPrintable(result.error());
    ASSERT_EQ(m_prompter.count(), 1u);
    for (const auto &prompt : m_prompter.prompts())
        for (const QString &text : {prompt.message.text, prompt.message.informativeText, prompt.message.detailedText})
            EXPECT_FALSE(text.contains(QStringLiteral("Archive error"))) << qPrintable(text);
    EXPECT_EQ(OrvelloTest::TempDir::readFile(m_path), before);
    EXPECT_TRUE(app().project()->isModified());

    // With the descriptors back the same save goes through.
    EXPECT_TRUE(app().saveProject());
}

namespace {

// Fills the file system that holds the folder to its last byte; the filler
// stays there until the file system goes.
bool fillDisk(const QString &folder)
{
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray block(64 * 1024, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {}
    // The last bytes that fit, a page at most.
    const QByteArray byte(1, 'x');
    while (filler.write(byte) == 1 && filler.flush()) {}
    return true;
}

} // namespace

// A save onto a full disk names the folder whose disk is full, by Save and by
// Save As alike, whether it is the disk of the location's file or the one of
// its working folder; no message shows an error number.
TEST_F(Saving, ASaveOntoAFullDiskNamesTheFolderWhoseDiskIsFull)
{
    struct Case
    {
        const char *name;
        bool workingFolderOnIt;
        bool saveAs;
    };
    const std::vector<Case> cases{
        {"Save, the location's file on the full disk", false, false},
        {"Save As onto the full disk", false, true},
        {"Save, the working folder on the full disk", true, false},
        {"Save As, the working folder on the full disk", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrvelloTest::SmallFileSystem disk(4 << 20);
        if (!disk.isMounted())
            GTEST_SKIP() << "a full disk needs a file system of its own: " << qPrintable(disk.error());
        const QString shows = disk.filePath(QStringLiteral("shows"));
        const QString projects = disk.filePath(QStringLiteral("projects"));
        ASSERT_TRUE(QDir().mkpath(shows));
        // The location, saved once while there is room.
        app().reset(c.workingFolderOnIt ? projects : m_temp.filePath(QStringLiteral("projects")));
        const QString path = c.workingFolderOnIt ? m_temp.filePath(QStringLiteral("shows/Full.ovtest"))
                                                 : disk.filePath(QStringLiteral("shows/Full.ovtest"));
        ASSERT_TRUE(app().newProject());
        m_prompter.clear();
        m_prompter.answerSaveFile(path);
        ASSERT_TRUE(app().saveProject()) << qPrintable(m_prompter.prompts().back().message.text);
        const QString workingFolder = app().project()->workingFolder();
        {
            Archive::EditTransaction transaction(0);
            uint32_t id = Archive::noObjectId;
            Archive::addObject(kCues, id, Archive::ObjectPtr::make<Cue>(QString(2000, QLatin1Char('c'))), 0);
            transaction.commit();
        }
        app().setProjectModified(true);
        ASSERT_TRUE(fillDisk(disk.path()));

        m_prompter.clear();
        const QString target = c.saveAs ? (c.workingFolderOnIt ? m_temp.filePath(QStringLiteral("shows/Other.ovtest"))
                                                               : disk.filePath(QStringLiteral("shows/Other.ovtest")))
                                        : path;
        if (c.saveAs)
            m_prompter.answerSaveFile(target);
        const Talvik::Result<> result = c.saveAs ? app().saveProjectAs() : app().saveProject();
        ASSERT_FALSE(result);
        // The folder named is the one on the full disk: the working folder
        // (or, for a new one, the folder that holds them), or the file's.
        const QString full = c.workingFolderOnIt ? (c.saveAs ? projects : workingFolder) : shows;
        EXPECT_TRUE(result.error().contains(QStringLiteral("the disk holding \u201C%1\u201D is full").arg(full)))
            << qPrintable(result.error());
        EXPECT_FALSE(result.error().contains(QRegularExpression(QStringLiteral("error [0-9]"))))
            << qPrintable(result.error());
        ASSERT_FALSE(m_prompter.prompts().empty());
        EXPECT_EQ(m_prompter.prompts().back().message.text, result.error());
        EXPECT_TRUE(app().project()->isModified());
        EXPECT_EQ(app().getProjectPath(), path);
        // Left without questions before its disk goes.
        app().reset(m_temp.filePath(QStringLiteral("projects")));
    }
}
