/*
 * Drives the preferences dialog in both directions: stored values must appear in its fields, and
 * finished edits must reach the preferences. Each test builds its own KivPreferences, hands it to
 * the dialog through preferenceTableOf(), then works the fields as a user would and reads the
 * preferences back. Behaviour that depends on the access level runs once per row of kLevels, and
 * restoring defaults once per row of kRestores. Most fields write only when an edit is finished,
 * which is why the input helpers end with Return.
 */
#include "shell_dialogs/preferences_dialog.h"

#include "shell/kiv_preferences.h"
#include "talvik_widgets/action_check_box.h"
#include "talvik_widgets/input/segmented_control.h"

#include "orvello_test/scripted_prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using Talvik::PromptButton;

namespace {

class PreferencesDialogTest : public ::testing::Test
{
protected:
    // QSettings outlasts a single test, so it is emptied on both sides: before, because tests
    // count on defaults such as port 20080, and after, so that nothing is left for whatever runs
    // next.
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }
};

// Types a new value into a field and leaves it, as a user does.
void typeAndFinish(QWidget *field, const QString &text)
{
    field->setFocus();
    // Selects the old content so that the typed text replaces it; otherwise the new characters
    // would be added to the old value.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Sets a time edit's value and leaves it with Return. (Typing over the
// sections of a time edit depends on the locale's format.)
void finishTime(QTimeEdit *field, QTime time)
{
    field->setFocus();
    // Setting the time alone does not store it, as the test of the pending edit shows. The Return
    // that follows finishes the edit.
    field->setTime(time);
    QTest::keyClick(field, Qt::Key_Return);
}

// One access level and what it opens: general covers the language, backup, web server and sync
// fields, schedule covers the two week view settings and their label.
struct LevelCase
{
    const char *name;
    int accessLevel;
    bool general;
    bool schedule;
};

// Only level 1 closes the general fields. Level 255 opens as much as level 0.
constexpr LevelCase kLevels[] = {
    {"Admin", 0, true, true},
    {"Schedule", 1, false, true},
    {"Nobody", 255, true, true},
};

class PreferencesByLevelTest : public PreferencesDialogTest, public ::testing::WithParamInterface<LevelCase>
{};

TEST_P(PreferencesByLevelTest, OpensTheFieldsOfTheLevel)
{
    const LevelCase level = GetParam();
    // Declared before the dialog and so destroyed after it. The order matters, because the dialog
    // still writes a pending edit and puts the shared action back while it is being destroyed.
    KivPreferences preferences;
    KivPreferencesWidget dialog(level.accessLevel, preferenceTableOf(preferences));
    Ui::KivPreferencesWidget &ui = dialog.form();
    for (QWidget *field : std::initializer_list<QWidget *>{ui.languageEdit, ui.backupEdit, ui.addressEdit, ui.portEdit,
                                                           ui.simultaneousSyncEdit, ui.syncAtTimeEdit, ui.syncTimeEdit,
                                                           ui.syncAtSendEdit})
        EXPECT_EQ(field->isEnabled(), level.general) << level.name << " " << field->objectName().toStdString();
    // This action belongs to the preferences and not to the dialog, yet it follows the level for
    // as long as the dialog exists.
    EXPECT_EQ(preferences.action(KivPreferences::SyncAtSend)->isEnabled(), level.general) << level.name;
    for (QWidget *field :
         std::initializer_list<QWidget *>{ui.scheduleStartTimeEdit, ui.scheduleCreationEdit, ui.scheduleCreationLabel})
        EXPECT_EQ(field->isEnabled(), level.schedule) << level.name << " " << field->objectName().toStdString();
}

// The action is shared with the sync dialog: closing it for a Schedule user
// lasts only while the dialog is open.
TEST_P(PreferencesByLevelTest, LeavesTheSharedActionAsItFoundIt)
{
    KivPreferences preferences;
    {
        // The inner scope destroys the dialog without showing it, so the action must be put back
        // on destruction and not only when a visible dialog closes.
        KivPreferencesWidget dialog(GetParam().accessLevel, preferenceTableOf(preferences));
    }
    EXPECT_TRUE(preferences.action(KivPreferences::SyncAtSend)->isEnabled()) << GetParam().name;
}

// Each open field writes its preference when the user finishes with it, and
// the week view start keeps whole hours: 7:30 stores 7.
TEST_P(PreferencesByLevelTest, WritesFinishedEdits)
{
    const LevelCase level = GetParam();
    KivPreferences preferences;
    KivPreferencesWidget dialog(level.accessLevel, preferenceTableOf(preferences));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Ui::KivPreferencesWidget &ui = dialog.form();

    // With hours and minutes in the format, the field shows 7:30 in full, and the half hour is
    // dropped only on storing.
    ui.scheduleStartTimeEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    finishTime(ui.scheduleStartTimeEdit, QTime(7, 30));
    EXPECT_EQ(preferences.value(KivPreferences::ScheduleColumnStart), QVariant(7u)) << level.name;
    // Three quarters of the width at half the height falls on the segment with index 1, and that
    // index is the value stored.
    QTest::mouseClick(ui.scheduleCreationEdit, Qt::LeftButton, {},
                      QPoint(ui.scheduleCreationEdit->width() * 3 / 4, ui.scheduleCreationEdit->height() / 2));
    EXPECT_EQ(preferences.value(KivPreferences::ScheduleCreateOnClick), QVariant(1)) << level.name;

    if (!level.general) {
        // Disabled fields take no input; the values stay the defaults.
        typeAndFinish(ui.portEdit, QStringLiteral("8080"));
        QTest::mouseClick(ui.syncAtTimeEdit, Qt::LeftButton);
        // Both values are the defaults, as the settings were cleared before the test.
        EXPECT_EQ(preferences.value(KivPreferences::WebServerPort), QVariant(20080)) << level.name;
        EXPECT_EQ(preferences.value(KivPreferences::SyncAtTime), QVariant(false)) << level.name;
        return;
    }
    // The spy starts after the schedule edits above, so its count is zero when typing in the port
    // begins.
    QSignalSpy changes(&preferences, &Preferences::valueChanged);
    QTest::keyClicks(ui.portEdit, QStringLiteral("1"));
    EXPECT_EQ(changes.count(), 0) << "a port still being typed is not written";
    // typeAndFinish() selects everything first, so the unfinished "1" from above does not end up
    // in the port.
    typeAndFinish(ui.portEdit, QStringLiteral("8080"));
    EXPECT_EQ(preferences.value(KivPreferences::WebServerPort), QVariant(8080)) << level.name;
    typeAndFinish(ui.backupEdit, QStringLiteral("5"));
    EXPECT_EQ(preferences.value(KivPreferences::NumBackupsToKeep), QVariant(5)) << level.name;
    typeAndFinish(ui.addressEdit, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(preferences.value(KivPreferences::WebServerAddress), QVariant(QStringLiteral("192.168.1.20")));
    typeAndFinish(ui.simultaneousSyncEdit, QStringLiteral("12"));
    EXPECT_EQ(preferences.value(KivPreferences::SimultaneousSyncNum), QVariant(12)) << level.name;
    QTest::mouseClick(ui.syncAtTimeEdit, Qt::LeftButton);
    EXPECT_EQ(preferences.value(KivPreferences::SyncAtTime), QVariant(true)) << level.name;
    QTest::mouseClick(ui.syncAtSendEdit, Qt::LeftButton);
    EXPECT_EQ(preferences.value(KivPreferences::SyncAtSend), QVariant(true)) << level.name;
    finishTime(ui.syncTimeEdit, QTime(23, 15));
    EXPECT_EQ(preferences.value(KivPreferences::SyncScheduleTime), QVariant(QTime(23, 15))) << level.name;
    // Looks the item up by the language code in its data, not by its name. The change of item is
    // written at once, without a Return.
    ui.languageEdit->setCurrentIndex(ui.languageEdit->findData(QStringLiteral("ja-JP")));
    EXPECT_EQ(preferences.value(KivPreferences::Language), QVariant(QStringLiteral("ja-JP"))) << level.name;
}

// A stored language that matches no item shows English and is left as it is.
TEST_P(PreferencesByLevelTest, UnknownStoredLanguageShowsEnglish)
{
    const LevelCase level = GetParam();
    KivPreferences preferences;
    preferences.setValue(KivPreferences::Language, QStringLiteral("fr-fr"));
    KivPreferencesWidget dialog(level.accessLevel, preferenceTableOf(preferences));
    dialog.show();
    EXPECT_EQ(dialog.form().languageEdit->currentText(), QStringLiteral("English")) << level.name;
    // English is only what the list falls back on for display. If showing it counted as a choice,
    // opening the dialog would overwrite the stored code.
    EXPECT_EQ(preferences.value(KivPreferences::Language), QVariant(QStringLiteral("fr-fr"))) << level.name;
}

// The dialog opens on the first field the user may edit. The language list
// answers the wheel and the arrow keys only once the user went to it: a wheel
// turned over the dialog, or an arrow key pressed on opening, never switches
// the whole interface.
TEST_P(PreferencesByLevelTest, OpensOnTheFirstFieldAndTheLanguageWaitsForTheFocus)
{
    const LevelCase level = GetParam();
    KivPreferences preferences;
    KivPreferencesWidget dialog(level.accessLevel, preferenceTableOf(preferences));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    Ui::KivPreferencesWidget &ui = dialog.form();
    // The language list is enabled for the general levels too, but the focus goes past it to the
    // backup count. A Schedule user starts at the first field left open, the week view start.
    QWidget *first = level.general ? static_cast<QWidget *>(ui.backupEdit) : ui.scheduleStartTimeEdit;
    // Stops the test on null, because the message of the next check reads the widget's name.
    ASSERT_NE(dialog.focusWidget(), nullptr) << level.name;
    EXPECT_EQ(dialog.focusWidget(), first) << level.name << " " << dialog.focusWidget()->objectName().toStdString();

    QSignalSpy changes(&preferences, &Preferences::valueChanged);
    // Down and Up could cancel each other out in the shown text, so the recorded changes are
    // searched for the language as well.
    const QString shown = ui.languageEdit->currentText();
    QTest::keyClick(&dialog, Qt::Key_Down);
    QTest::keyClick(&dialog, Qt::Key_Up);
    const QPoint inside = ui.languageEdit->rect().center();
    // A usual wheel notch is 120 units. Two notches down and one up end a step away from the
    // start, so a list that answered the wheel would show another name.
    for (const int delta : {-120, -120, 120}) {
        QWheelEvent wheel(inside, ui.languageEdit->mapToGlobal(inside), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(ui.languageEdit, &wheel);
    }
    EXPECT_EQ(ui.languageEdit->currentText(), shown) << level.name;
    EXPECT_EQ(ui.languageEdit->hasFocus(), false) << level.name;
    // The keys may have changed other preferences, which is allowed. The signal's first argument
    // is the key of the preference, and only the language must be absent.
    for (const QList<QVariant> &change : changes)
        EXPECT_NE(change.at(0).toUInt(), unsigned(KivPreferences::Language)) << level.name;
    if (!level.general)
        return;

    // Gone to by the user, the list takes the keys and the wheel.
    ui.languageEdit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ui.languageEdit, Qt::Key_Down);
    EXPECT_NE(ui.languageEdit->currentText(), shown);
    // The language list writes on each change of item, so the preference already equals the
    // current item's data.
    EXPECT_EQ(preferences.value(KivPreferences::Language), ui.languageEdit->currentData()) << level.name;
}

// The row's name becomes part of the test's name, so it may hold only letters, digits and
// underscores, and no two rows may share one.
INSTANTIATE_TEST_SUITE_P(Levels, PreferencesByLevelTest, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<LevelCase> &info) { return std::string(info.param.name); });

TEST_F(PreferencesDialogTest, ShowsTheStoredValues)
{
    KivPreferences preferences;
    preferences.setValue(KivPreferences::NumBackupsToKeep, 3);
    preferences.setValue(KivPreferences::WebServerAddress, QStringLiteral("10.0.0.2"));
    preferences.setValue(KivPreferences::WebServerPort, 8081);
    preferences.setValue(KivPreferences::ScheduleColumnStart, 6u);
    preferences.setValue(KivPreferences::ScheduleCreateOnClick, 1);
    preferences.setValue(KivPreferences::SyncAtTime, true);
    preferences.setValue(KivPreferences::SyncScheduleTime, QTime(2, 30));
    preferences.setValue(KivPreferences::Language, QStringLiteral("zh-CN"));
    KivPreferencesWidget dialog(0, preferenceTableOf(preferences));
    // Created after the values above are stored, since those calls would be counted too.
    QSignalSpy changes(&preferences, &Preferences::valueChanged);
    dialog.show();
    const Ui::KivPreferencesWidget &ui = dialog.form();
    EXPECT_EQ(ui.backupEdit->value(), 3);
    EXPECT_EQ(ui.addressEdit->text(), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(ui.portEdit->value(), 8081);
    // Not set above, so the field shows the default of 4. The box for syncing at send is likewise
    // at its default, off.
    EXPECT_EQ(ui.simultaneousSyncEdit->value(), 4);
    // The preference holds a whole hour: 6 appears as 6:00.
    EXPECT_EQ(ui.scheduleStartTimeEdit->time(), QTime(6, 0));
    EXPECT_EQ(ui.scheduleCreationEdit->currentIndex(), 1);
    EXPECT_TRUE(ui.syncAtTimeEdit->isChecked());
    EXPECT_EQ(ui.syncTimeEdit->time(), QTime(2, 30));
    EXPECT_FALSE(ui.syncAtSendEdit->isChecked());
    EXPECT_EQ(ui.languageEdit->currentText(), QString::fromUtf8("\u4e2d\u6587"));
    EXPECT_EQ(ui.syncAtSendEdit->text(),
              QStringLiteral("Start new programming when all data has been sent to the controllers"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Preferences"));
    EXPECT_EQ(changes.count(), 0) << "loading the values writes nothing back";
}

// A port or a worker count of 0 leaves the sync server unreachable or idle.
TEST_F(PreferencesDialogTest, PortAndParallelSyncsStartAtOne)
{
    KivPreferences preferences;
    KivPreferencesWidget dialog(0, preferenceTableOf(preferences));
    EXPECT_EQ(dialog.form().portEdit->minimum(), 1);
    EXPECT_EQ(dialog.form().portEdit->maximum(), 65535);
    EXPECT_EQ(dialog.form().simultaneousSyncEdit->minimum(), 1);
    // A backup count of 0 is a valid choice, unlike a port or a number of parallel syncs of 0.
    EXPECT_EQ(dialog.form().backupEdit->minimum(), 0);
    dialog.show();
    typeAndFinish(dialog.form().portEdit, QStringLiteral("0"));
    typeAndFinish(dialog.form().simultaneousSyncEdit, QStringLiteral("0"));
    // Only the lower bound is checked: whether the field goes back to its old value or moves to
    // the minimum is left open.
    EXPECT_GE(preferences.value(KivPreferences::WebServerPort).toInt(), 1);
    EXPECT_GE(preferences.value(KivPreferences::SimultaneousSyncNum).toInt(), 1);
}

TEST_F(PreferencesDialogTest, ShowingCentresOverTheParent)
{
    QWidget parent;
    // Placed away from the screen's corner, with its centre near (550, 450), so that a dialog
    // opened at the corner would fail the check.
    parent.setGeometry(100, 100, 900, 700);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    KivPreferences preferences;
    KivPreferencesWidget dialog(0, preferenceTableOf(preferences), &parent);
    dialog.show();
    const QPoint offset = dialog.frameGeometry().center() - parent.frameGeometry().center();
    // The length is the horizontal plus the vertical distance between the two centres. The 40
    // pixels leave room for rounding and window frames.
    EXPECT_LE(offset.manhattanLength(), 40) << "the dialog opened away from its parent";
}

// One answer to the confirmation at one level. The port stands for the general preferences and the
// week view start for the schedule ones.
struct RestoreCase
{
    const char *name;
    int accessLevel;
    PromptButton answer;
    bool portRestored;
    bool scheduleRestored;
};

// With level 1 and Ok, the port stays 8081 while the start hour goes from 9 back to 4. Cancel
// keeps both, even at level 0.
constexpr RestoreCase kRestores[] = {
    {"AdminOk", 0, PromptButton::Ok, true, true},
    {"ScheduleOk", 1, PromptButton::Ok, false, true},
    {"AdminCancel", 0, PromptButton::Cancel, false, false},
};

class RestoreDefaultsTest : public PreferencesDialogTest, public ::testing::WithParamInterface<RestoreCase>
{};

TEST_P(RestoreDefaultsTest, RestoresWhatTheLevelMayChange)
{
    const RestoreCase restore = GetParam();
    OrvelloTest::ScriptedPrompter prompter;
    // The answer must be in place before the click below, because the question comes up while the
    // click is handled.
    prompter.answer(restore.answer);
    KivPreferences preferences;
    // Neither value is a default (20080 and 4), so a restored preference can be told from one that
    // was kept.
    preferences.setValue(KivPreferences::WebServerPort, 8081);
    preferences.setValue(KivPreferences::ScheduleColumnStart, 9u);
    KivPreferencesWidget dialog(restore.accessLevel, preferenceTableOf(preferences));
    dialog.show();
    QTest::mouseClick(dialog.form().restoreDefaultsButton, Qt::LeftButton);

    // Ends the test when no prompt came up, as front() on an empty list would be undefined.
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.summaries().front(),
              QStringLiteral("Restore defaults: Restore accessible preferences to default settings?"));
    EXPECT_EQ(preferences.value(KivPreferences::WebServerPort), QVariant(restore.portRestored ? 20080 : 8081));
    EXPECT_EQ(preferences.value(KivPreferences::ScheduleColumnStart), QVariant(restore.scheduleRestored ? 4u : 9u));
    // The dialog stays open after restoring, so its fields must follow the preferences and not
    // keep the old numbers.
    EXPECT_EQ(dialog.form().portEdit->value(), restore.portRestored ? 20080 : 8081) << "the fields show the result";
    EXPECT_EQ(dialog.form().scheduleStartTimeEdit->time().hour(), restore.scheduleRestored ? 4 : 9);
}

INSTANTIATE_TEST_SUITE_P(Answers, RestoreDefaultsTest, ::testing::ValuesIn(kRestores),
                         [](const ::testing::TestParamInfo<RestoreCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace

// An address the web server cannot listen on is refused with a message, and
// the field shows the kept address again; good ones are kept trimmed.
TEST_F(PreferencesDialogTest, AnInvalidWebServerAddressIsRefusedWithAMessage)
{
    KivPreferences preferences;
    preferences.setValue(KivPreferences::WebServerAddress, QStringLiteral("10.0.0.2"));
    KivPreferencesWidget dialog(0, preferenceTableOf(preferences));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit *address = dialog.form().addressEdit;
    struct Case
    {
        const char *typed;
        const char *kept;
        bool refused;
    };
    const Case cases[] = {
        {"not an address", "10.0.0.2", true},
        {"300.1.2.3", "10.0.0.2", true},
        {"show-pc.local", "show-pc.local", false},
        {"-bad-.example", "show-pc.local", true},
        {"fe80::1", "fe80::1", false},
        {"192.168.1.20", "192.168.1.20", false},
        {"", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // A new prompter for each row, so that its count covers this row alone.
        OrvelloTest::ScriptedPrompter prompter;
        // Typing an empty text would leave the selected address where it is, so clearing the field
        // takes a Delete.
        if (*c.typed == '\0') {
            address->setFocus();
            QTest::keyClick(address, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(address, Qt::Key_Delete);
            QTest::keyClick(address, Qt::Key_Return);
        } else {
            typeAndFinish(address, QString::fromLatin1(c.typed));
        }
        EXPECT_EQ(preferences.value(KivPreferences::WebServerAddress).toString(), QString::fromLatin1(c.kept));
        EXPECT_EQ(address->text(), QString::fromLatin1(c.kept));
        EXPECT_EQ(prompter.count(), c.refused ? 1u : 0u);
        // The count is tested again because a failed EXPECT does not stop the test, and front()
        // needs an entry. The message must quote what the user typed.
        if (c.refused && prompter.count() == 1) {
            EXPECT_TRUE(prompter.prompts().front().message.text.contains(QString::fromLatin1(c.typed)));
        }
    }
}

// Changes apply at once; Close ends the dialog and keeps them.
TEST_F(PreferencesDialogTest, CloseEndsTheDialogWithTheChangesKept)
{
    KivPreferences preferences;
    KivPreferencesWidget dialog(0, preferenceTableOf(preferences));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // typeAndFinish() ends with Return, a key that can press a dialog's default button; here it
    // may only finish the field.
    typeAndFinish(dialog.form().backupEdit, QStringLiteral("7"));
    EXPECT_TRUE(dialog.isVisible()) << "Return in a field does not close the dialog";
    QPushButton *close = dialog.form().closeButton;
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("Close"));
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(preferences.value(KivPreferences::NumBackupsToKeep), QVariant(7));
}

// A dialog destroyed while open (its window closing with it) keeps the edit
// still pending in the focused field, as Close does.
TEST_F(PreferencesDialogTest, AnEditPendingWhenTheDialogGoesIsKept)
{
    KivPreferences preferences;
    // Held by pointer so that the test can destroy the dialog at a chosen moment and still read
    // the preferences afterwards.
    auto dialog = std::make_unique<KivPreferencesWidget>(0, preferenceTableOf(preferences));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QTimeEdit *field = dialog->form().syncTimeEdit;
    // The field can hold the focus only in the active window, and the pending edit is tied to the
    // focused field.
    QApplication::setActiveWindow(dialog.get());
    field->setFocus();
    field->setTime(QTime(4, 45));
    ASSERT_TRUE(field->hasFocus());
    // Shows that nothing has been written yet, so the value found after reset() can only come from
    // the destruction.
    EXPECT_NE(preferences.value(KivPreferences::SyncScheduleTime), QVariant(QTime(4, 45)));
    dialog.reset();
    EXPECT_EQ(preferences.value(KivPreferences::SyncScheduleTime), QVariant(QTime(4, 45)));
}

// Every language's name shows whole in the closed list.
TEST_F(PreferencesDialogTest, TheLanguageListShowsEveryNameWhole)
{
    KivPreferences preferences;
    KivPreferencesWidget dialog(0, preferenceTableOf(preferences));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QComboBox *languages = dialog.form().languageEdit;
    const QFontMetrics metrics(languages->font());
    for (int i = 0; i < languages->count(); ++i) {
        SCOPED_TRACE(languages->itemText(i).toStdString());
        // The name's width in the list's own font plus the icon's width is the least the closed
        // list needs; its frame and arrow are not counted.
        EXPECT_GE(languages->width(),
                  metrics.horizontalAdvance(languages->itemText(i)) + languages->iconSize().width());
    }
    // findText() returns -1 when no item matches, so this makes sure a name with an accented
    // letter is among those measured.
    EXPECT_NE(languages->findText(QString::fromUtf8("Fran\u00e7ais")), -1);
}
