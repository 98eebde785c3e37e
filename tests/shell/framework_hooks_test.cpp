#include "shell_application.h"

#include "shell/kiv_preferences.h"
#include "talvik_core/archive/archive_project.h"

#include "orvello_test/log_capture.h"

#include <QAction>
#include <QLocale>

#include <gtest/gtest.h>

using namespace ShellTest;

namespace {

struct TextRow
{
    unsigned id;
    const char *text;
};

const TextRow kTexts[] = {
    {0, "New Location..."},
    {1, "Open Location..."},
    {2, "Save Location"},
    {3, "Save Location As New..."},
    {4, "Archive Project"},
    {5, "Close Location"},
    {6, "Choose a location to open"},
    {7, "Orvello locations"},
    {8, "New location"},
    {9, "Open location"},
    {10, "Failed to create the location"},
    {11, "Failed to open the location"},
    {12, "Cannot open the location"},
    {13, "The location %2 was saved in a newer version of Orvello."},
    {14, "There was an error detected while validating the location."},
    {15, "An error occurred while opening the location."},
    {16, "Closing previous location..."},
    {17, "Choose a disk location for this file"},
    {18, "Failed to save location"},
    {19, "There was an error when saving the location."},
    {22, "Location is modified"},
    {23, "The location is modified. Do you want to save changes?"},
    {24, "Revert location"},
    {25, "The location, %1, is already open. Do you want to lose any changes and revert to the saved version?"},
    {26, "The location %1 was last saved in an old software version (%2)."},
    {28, "About Orvello"},
};

class FrameworkHooks : public ::testing::Test
{
protected:
    void SetUp() override { ensureLaunched(); }
    void TearDown() override
    {
        KivPreferences::instance().setValue(KivPreferences::Language, QString());
        closeLocation();
    }
    OrvelloTest::ScriptedPrompter m_prompter;
};

} // namespace

TEST_F(FrameworkHooks, LocationTexts)
{
    for (const TextRow &row : kTexts)
        EXPECT_EQ(app().projectText(row.id), QString::fromLatin1(row.text)) << row.id;
    EXPECT_EQ(app().action(TalvikApp::NewAction)->text(), QStringLiteral("New Location..."));
    EXPECT_EQ(app().projectFileExtension(), QStringLiteral("ovl"));
    EXPECT_EQ(app().formatVersion(), 780);
    EXPECT_EQ(app().backupsToKeep(), 1u);
    EXPECT_TRUE(app().action(TalvikApp::HelpAction)->shortcut().isEmpty());
    EXPECT_EQ(app().syncAction()->text(), QStringLiteral("Sync"));
}

TEST_F(FrameworkHooks, TheOpenDialogOffersThisEditionsLocationsFirst)
{
    m_prompter.answerFiles({});
    EXPECT_FALSE(app().openProject());
    const auto prompts = m_prompter.prompts();
    ASSERT_EQ(prompts.size(), 1u);
    const Talvik::FileChoice &choice = prompts.front().fileChoice;
    EXPECT_EQ(choice.caption, QStringLiteral("Choose a location to open"));
    EXPECT_EQ(choice.settingsKey, QStringLiteral("File/LastProject"));
    EXPECT_EQ(choice.filters, (QStringList{"Orvello location (*.ovl)", "Other locations (*.kvl)"}));
    EXPECT_EQ(choice.selectedFilter, choice.filters.first());
}

TEST_F(FrameworkHooks, TheLanguagePreferenceSetsTheLocale)
{
    OrvelloTest::LogCapture log;
    KivPreferences &preferences = KivPreferences::instance();
    preferences.setValue(KivPreferences::Language, QStringLiteral("fr-FR"));
    EXPECT_EQ(QLocale().language(), QLocale::French);
    // No translation is embedded yet: the texts stay English.
    EXPECT_EQ(app().syncAction()->text(), QStringLiteral("Sync"));

    preferences.setValue(KivPreferences::Language, QString());
    EXPECT_EQ(QLocale(), QLocale::system());

    log.clear();
    preferences.setValue(KivPreferences::Language, QStringLiteral("de-DE"));
    EXPECT_EQ(QLocale(), QLocale::system());
    EXPECT_TRUE(log.contains("Failed to load translation file."));
    EXPECT_EQ(app().action(TalvikApp::OpenAction)->text(), QStringLiteral("Open Location..."));
}

TEST_F(FrameworkHooks, ModifiedHookMarksTheOpenLocation)
{
    OrvelloApp::markLocationModified();
    EXPECT_FALSE(app().action(TalvikApp::SaveAction)->isEnabled());
    ASSERT_TRUE(app().newProject());
    app().setProjectModified(false);
    OrvelloApp::markLocationModified();
    EXPECT_TRUE(app().project()->isModified());
    EXPECT_TRUE(app().action(TalvikApp::SaveAction)->isEnabled());
}
