/*
 * Checks what the application shows through the framework: its texts and file settings, the open
 * dialog's filters, the interface language, the Preferences command and the modified mark. The
 * tests share one application and one set of preferences, so a change made there lasts until it is
 * undone. The fixture therefore empties the language and closes the location after each test, and
 * the English texts that tests expect rest on that. The language tests write the preference,
 * directly or through the dialog, and then read back texts, the default locale and Qt's own
 * translations.
 */
#include "shell_application.h"

#include "shell/kiv_preferences.h"
#include "shell_dialogs/preferences_dialog.h"
#include "talvik_widgets/action_check_box.h"
#include "talvik_widgets/input/segmented_control.h"
#include "talvik_core/archive/archive_project.h"

#include "orvello_test/log_capture.h"
#include "orvello_test/modal_driver.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTest>
#include <QLocale>

#include <gtest/gtest.h>

using namespace ShellTest;

namespace {

struct TextRow
{
    unsigned id;
    const char *text;
};

// The ids have gaps at 20, 21 and 27, so a row is matched by its id and not by its position.
// Placeholders belong to the expected text: id 13 has to come back with its %2 unfilled.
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
    // gtest calls this even when an ASSERT has ended the test early, so a test that stops in
    // French does not pass French on to the next one.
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
    // The same words as id 0 above: the command's label and projectText have to agree.
    EXPECT_EQ(app().action(TalvikApp::NewAction)->text(), QStringLiteral("New Location..."));
    EXPECT_EQ(app().projectFileExtension(), QStringLiteral("ovl"));
    EXPECT_EQ(app().formatVersion(), 780);
    EXPECT_EQ(app().backupsToKeep(), 1u);
    EXPECT_TRUE(app().action(TalvikApp::HelpAction)->shortcut().isEmpty());
    EXPECT_EQ(app().syncAction()->text(), QStringLiteral("Sync"));
}

TEST_F(FrameworkHooks, TheOpenDialogOffersThisEditionsLocationsFirst)
{
    // An empty answer stands for a cancelled choice, so openProject returns false, while the
    // prompter still keeps a record of what was offered.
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

// What one language has to show: sync and open are the application's own texts, cancel is Qt's.
// The texts are read with fromUtf8, because fromLatin1 would make a character of every byte: the
// first one of the Japanese sync takes three bytes and would become three characters.
struct LanguageRow
{
    const char *code;
    QLocale::Language language;
    const char *sync;
    const char *open;
    const char *cancel;
};

// Our texts and Qt's own buttons follow the three embedded languages.
constexpr LanguageRow kLanguages[] = {
    {"fr-FR", QLocale::French, "Synchroniser", "Ouvrir un site...", "Annuler"},
    {"ja-JP", QLocale::Japanese, "\u540c\u671f", "\u30ed\u30b1\u30fc\u30b7\u30e7\u30f3\u3092\u958b\u304f...",
     "\u30ad\u30e3\u30f3\u30bb\u30eb"},
    {"zh-CN", QLocale::Chinese, "\u540c\u6b65", "\u6253\u5f00\u573a\u6240...", "\u53d6\u6d88"},
};

TEST_F(FrameworkHooks, TheLanguagePreferenceTranslatesTheInterface)
{
    KivPreferences &preferences = KivPreferences::instance();
    // Each language follows the last with no return to English, so texts of the previous one must
    // not linger. No events are processed here, so the action texts have to be right by the time
    // setValue returns.
    for (const LanguageRow &row : kLanguages) {
        preferences.setValue(KivPreferences::Language, QString::fromLatin1(row.code));
        EXPECT_EQ(QLocale().language(), row.language) << row.code;
        EXPECT_EQ(app().syncAction()->text(), QString::fromUtf8(row.sync)) << row.code;
        EXPECT_EQ(app().action(TalvikApp::OpenAction)->text(), QString::fromUtf8(row.open)) << row.code;
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(row.cancel)) << row.code;
    }
}

// The open Preferences dialog follows the language chosen in it.
TEST_F(FrameworkHooks, ChoosingFrenchRetranslatesTheOpenDialog)
{
    KivPreferences &preferences = KivPreferences::instance();
    KivPreferencesWidget dialog(0, preferenceTableOf(preferences));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Ui::KivPreferencesWidget &ui = dialog.form();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Preferences"));

    // The entry is looked up by its language code, which stays the same whatever language the list
    // is shown in. Choosing it has to reach the preferences at once, without the dialog being
    // accepted.
    ui.languageEdit->setCurrentIndex(ui.languageEdit->findData(QStringLiteral("fr-FR")));
    // The application posts the language change to its windows.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(preferences.value(KivPreferences::Language), QVariant(QStringLiteral("fr-FR")));
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Pr\u00e9f\u00e9rences"));
    EXPECT_EQ(ui.languageLabel->text(), QStringLiteral("Langue"));
    EXPECT_EQ(ui.restoreDefaultsButton->text(), QString::fromUtf8("R\u00e9tablir les valeurs par d\u00e9faut"));
    EXPECT_EQ(ui.scheduleCreationEdit->segments().at(0).text, QStringLiteral("Clic simple"));
    // Only the opening words are compared; the rest of the sentence is free to change.
    EXPECT_TRUE(ui.syncAtSendEdit->text().startsWith(QString::fromUtf8("D\u00e9marrer la nouvelle programmation")))
        << ui.syncAtSendEdit->text().toStdString();
    // Not a translated label but the time itself, which has to take the French format.
    EXPECT_EQ(ui.scheduleStartTimeEdit->text(), QStringLiteral("4 h"));

    // The entry with an empty code means no chosen language; it has to undo the French in the same
    // open dialog.
    ui.languageEdit->setCurrentIndex(ui.languageEdit->findData(QString()));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Preferences"));
    EXPECT_EQ(ui.scheduleCreationEdit->segments().at(0).text, QStringLiteral("Single click"));
}

// The Preferences... command opens the dialog for the current user: in a
// location without users, every setting; with no location, nobody is
// logged in and it opens nothing.
TEST_F(FrameworkHooks, PreferencesCommandOpensTheDialog)
{
    {
        OrvelloTest::ModalDriver none;
        app().action(TalvikApp::PreferencesAction)->trigger();
        EXPECT_TRUE(none.seen().isEmpty()) << "opened with no location";
    }
    ASSERT_TRUE(app().newProject());
    QString title;
    bool portEnabled = false;
    // The steps are queued before the trigger, because the modal dialog runs inside that call: it
    // is inspected while open, then rejected so that the call can return. portEnabled starts false
    // and is set only from a KivPreferencesWidget, so some other modal window cannot satisfy the
    // check.
    OrvelloTest::ModalDriver driver;
    driver.then(OrvelloTest::ModalDriver::inspect(
        [&](QWidget *modal) {
            title = modal->windowTitle();
            if (auto *dialog = qobject_cast<KivPreferencesWidget *>(modal))
                portEnabled = dialog->form().portEdit->isEnabled();
        },
        OrvelloTest::ModalDriver::reject()));
    app().action(TalvikApp::PreferencesAction)->trigger();
    EXPECT_EQ(title, QStringLiteral("Preferences"));
    EXPECT_TRUE(portEnabled) << "in a location without users everyone may change everything";
    EXPECT_TRUE(driver.unexpected().isEmpty());
}

TEST_F(FrameworkHooks, EmptyOrUnknownLanguagesShowEnglish)
{
    OrvelloTest::LogCapture log;
    KivPreferences &preferences = KivPreferences::instance();
    // French comes first so that the empty value has a translation to remove; starting from
    // English, the checks would pass even if it did nothing.
    preferences.setValue(KivPreferences::Language, QStringLiteral("fr-FR"));
    preferences.setValue(KivPreferences::Language, QString());
    EXPECT_EQ(QLocale(), QLocale::system());
    EXPECT_EQ(app().syncAction()->text(), QStringLiteral("Sync"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));

    // Drops what the changes above logged, so the message found below belongs to de-DE.
    log.clear();
    preferences.setValue(KivPreferences::Language, QStringLiteral("de-DE"));
    EXPECT_EQ(QLocale(), QLocale::system());
    EXPECT_TRUE(log.contains("Failed to load translation file."));
    EXPECT_EQ(app().action(TalvikApp::OpenAction)->text(), QStringLiteral("Open Location..."));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST_F(FrameworkHooks, ModifiedHookMarksTheOpenLocation)
{
    // With no location open there is nothing to mark, and Save has to stay disabled.
    OrvelloApp::markLocationModified();
    EXPECT_FALSE(app().action(TalvikApp::SaveAction)->isEnabled());
    ASSERT_TRUE(app().newProject());
    // Clears any mark left by creating the location, so that isModified can turn true only through
    // the hook.
    app().setProjectModified(false);
    OrvelloApp::markLocationModified();
    EXPECT_TRUE(app().project()->isModified());
    EXPECT_TRUE(app().action(TalvikApp::SaveAction)->isEnabled());
}
