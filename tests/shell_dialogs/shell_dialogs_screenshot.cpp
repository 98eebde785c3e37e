/*
 * Builds the about box, the feedback form and the preferences dialog with fixed contents and hands
 * each to expectScreenshot with a picture name and a size. The preferences dialog is taken once
 * per level and again once per language, through parameterized tests whose parameters also supply
 * the picture names. Those tests work on process-wide state: the default QSettings store, and for
 * languages also the default locale and the installed translators. Each sets that state up before
 * building the dialog and puts it back afterwards.
 */
#include "shell_dialogs/about_widget.h"
#include "shell_dialogs/feedback_widget.h"
#include "shell_dialogs/preferences_dialog.h"
#include "shell/kiv_preferences.h"

#include "orvello_test/screenshot.h"
#include "orvello_test/temp_dir.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QCoreApplication>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ShellDialogsScreenshot, AboutBox)
{
    std::unique_ptr<QWidget> box(makeAboutBox(nullptr, QStringLiteral("Orvello"), QStringLiteral("Quenta Orvello")));
    OrvelloTest::expectScreenshot(*box, QStringLiteral("about_box"), QSize(700, 800));
}

TEST(ShellDialogsScreenshot, FeedbackForm)
{
    OrvelloTest::TempDir dir;
    const QString log = dir.writeFile(QStringLiteral("Orvello log 2024-03-07.txt"), "log");
    const FeedbackDelivery delivery{QStringLiteral("feedback@orvello.example"),
                                    Net::MailgunSettings{QStringLiteral("mg.orvello.example"), QStringLiteral("key"),
                                                         QStringLiteral("api.mailgun.net"), QStringLiteral("https")}};
    FeedbackWidget form(QStringLiteral("Quenta Orvello"), delivery, QStringLiteral("Feedback on Orvello"), log);
    form.form().emailAddressEdit->setText(QStringLiteral("ada+shows@example.com"));
    form.form().messageEdit->setPlainText(QStringLiteral("The schedule view could show the sunset times."));
    OrvelloTest::expectScreenshot(form, QStringLiteral("feedback_form"), QSize(572, 464));
}

} // namespace

namespace {

class PreferencesScreenshot : public ::testing::TestWithParam<std::pair<const char *, int>>
{};

TEST_P(PreferencesScreenshot, ShowsTheFieldsOfTheLevel)
{
    // Preferences left by an earlier test could otherwise show up in the picture; the second clear
    // keeps this test's from the next one.
    QSettings().clear();
    KivPreferences preferences;
    KivPreferencesWidget dialog(GetParam().second, preferenceTableOf(preferences));
    // expandedTo takes the larger value per dimension: a hint of 300x600 would give 420x600.
    OrvelloTest::expectScreenshot(dialog, QStringLiteral("preferences_%1").arg(QLatin1String(GetParam().first)),
                                  dialog.sizeHint().expandedTo(QSize(420, 480)));
    QSettings().clear();
}

INSTANTIATE_TEST_SUITE_P(Levels, PreferencesScreenshot,
                         ::testing::Values(std::make_pair("admin", 0), std::make_pair("schedule", 1)),
                         [](const auto &info) { return std::string(info.param.first); });

} // namespace

namespace {

struct LanguageShot
{
    const char *code;
    QLocale::Language language;
    const char *title;
};

// The code picks both the .qm resource and the Language preference, and names the picture.
constexpr LanguageShot kLanguageShots[] = {
    {"fr-FR", QLocale::French, "Pr\u00e9f\u00e9rences"},
    {"ja-JP", QLocale::Japanese, "\u74b0\u5883\u8a2d\u5b9a"},
    {"zh-CN", QLocale::Chinese, "\u9996\u9009\u9879"},
};

class PreferencesLanguageScreenshot : public ::testing::TestWithParam<LanguageShot>
{};

// The dialog as a user of each embedded language sees it (the CJK texts need
// the Noto CJK fonts).
TEST_P(PreferencesLanguageScreenshot, ShowsTheTranslatedDialog)
{
    const LanguageShot shot = GetParam();
    QSettings().clear();
    // A default-constructed QLocale copies the current default, so it has to be taken before
    // setDefault.
    const QLocale previous;
    QLocale::setDefault(QLocale(shot.language));
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/languages/orvello_%1.qm").arg(QLatin1String(shot.code))));
    // Installed before the dialog exists, so that texts looked up during construction are already
    // translated.
    QCoreApplication::installTranslator(&translator);
    {
        // The scope destroys the dialog before the translator is removed, so the resulting
        // language change does not reach it.
        KivPreferences preferences;
        preferences.setValue(KivPreferences::Language, QString::fromLatin1(shot.code));
        KivPreferencesWidget dialog(0, preferenceTableOf(preferences));
        OrvelloTest::expectScreenshot(dialog, QStringLiteral("preferences_%1").arg(QLatin1String(shot.code)),
                                      dialog.sizeHint().expandedTo(QSize(420, 480)));
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(shot.title));
    }
    QCoreApplication::removeTranslator(&translator);
    QLocale::setDefault(previous);
    QSettings().clear();
}

// Test names may not contain a hyphen, so "ja-JP" becomes "ja"; two entries sharing their first
// two letters would clash.
INSTANTIATE_TEST_SUITE_P(Languages, PreferencesLanguageScreenshot, ::testing::ValuesIn(kLanguageShots),
                         [](const auto &info) { return std::string(info.param.code).substr(0, 2); });

} // namespace
