// Access keys: every entry of every menu of the main windows and every
// button of the dialogs the menus open can be reached from the keyboard,
// with no two entries of one menu or dialog on the same key, and the
// dialogs fit the smallest screen the application is made for.
#include "shell_application.h"

#include "application_framework/gui/app/talvik_app.h"
#include "shell/application_events.h"
#include "shell/gui/access_keys.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/orvello_gui.h"
#include "shell/kiv_preferences.h"
#include "talvik_widgets/launch_dialog.h"

#include "orvello_test/modal_driver.h"
#include "orvello_test/wait_until.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace ShellTest;

namespace {

OrvelloGui &gui()
{
    return *OrvelloGui::instance();
}

TEST(AccessKeyAssignment, GivesEachTextAFreeKeyPreferringTheStartOfAWord)
{
    const struct
    {
        QStringList texts;
        QStringList keyed;
    } cases[] = {// First letters where they are free.
                 {{"New Location...", "Open Location...", "Exit"}, {"&New Location...", "&Open Location...", "&Exit"}},
                 // A taken first letter moves to the next word, then to any letter.
                 {{"Save Location", "Save Location As New...", "Sync", "Security..."},
                  {"&Save Location", "Save &Location As New...", "S&ync", "S&ecurity..."}},
                 // Keys already given are kept and taken first, wherever they stand.
                 {{"Delete", "&Default"}, {"D&elete", "&Default"}},
                 // A literal ampersand is no key; the shortcut after a tab is not
                 // part of the text.
                 {{"Sound && Light", "Stop\tS"}, {"&Sound && Light", "S&top\tS"}},
                 // Letters a keyboard layout may lack are not chosen.
                 {{"Été", "É"}, {"É&té", "É"}},
                 // Chinese and Japanese texts take a free key in brackets, before
                 // an ellipsis and a shortcut; texts in Latin letters never do.
                 {{"&Aide", "ファイル", "開く...\tCtrl+O", "保存…", "Édition"},
                  {"&Aide", "ファイル(&B)", "開く(&C)...\tCtrl+O", "保存(&D)…", "Éd&ition"}},
                 {{"打开", "N"}, {"打开(&A)", "&N"}},
                 {{"", "Éa"}, {"", "É&a"}},
                 // Upper and lower case are one key.
                 {{"a", "A"}, {"&a", "A"}}};
    for (const auto &c : cases)
        EXPECT_EQ(AccessKeys::assign(c.texts), c.keyed) << c.texts.join(QStringLiteral(" | ")).toStdString();
}

// Menu titles keep their key in every language where they can: in brackets
// only after Chinese and Japanese titles, a letter of their own words in the
// others.
TEST(AccessKeyAssignment, AMenuTitleKeepsItsKeyInItsLanguagesForm)
{
    const struct
    {
        const char *title;
        char key;
        const char *keyed;
    } cases[] = {{"File", 'F', "&File"},       {"Recent Locations", 'R', "&Recent Locations"},
                 {"Fichier", 'F', "&Fichier"}, {"Édition", 'E', "É&dition"},
                 {"Aide", 'H', "&Aide"},       {"Bearbeiten", 'E', "B&earbeiten"},
                 {"編集", 'E', "編集(&E)"},    {"ファイル", 'F', "ファイル(&F)"},
                 {"文件", 'F', "文件(&F)"},    {"&Edit", 'E', "&Edit"}};
    for (const auto &c : cases)
        EXPECT_EQ(AccessKeys::titleWithKey(QString::fromUtf8(c.title), QLatin1Char(c.key)), QString::fromUtf8(c.keyed))
            << c.title;
}

// The keys of the texts, and the texts that have none although they could.
struct KeyReport
{
    std::map<QChar, QStringList> byKey;
    QStringList without;
};

void addText(KeyReport &report, const QString &text)
{
    if (text.isEmpty())
        return;
    const QChar key = AccessKeys::keyOf(text);
    if (!key.isNull())
        report.byKey[key].append(text);
    else if (AccessKeys::assign({text}).constFirst() != text)
        report.without.append(text);
}

std::string clashes(const KeyReport &report)
{
    std::string found;
    for (const auto &[key, texts] : report.byKey)
        if (texts.size() > 1)
            found += QStringLiteral("%1: %2; ").arg(key, texts.join(QStringLiteral(", "))).toStdString();
    return found;
}

// A shown menu's entries.
KeyReport menuKeys(QMenu *menu)
{
    KeyReport report;
    for (QAction *action : menu->actions())
        if (!action->isSeparator() && action->isVisible())
            addText(report, action->text());
    return report;
}

// A shown dialog's buttons and the labels that name a field.
KeyReport dialogKeys(QDialog *dialog)
{
    KeyReport report;
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
        if (!qobject_cast<QToolButton *>(button) && button->isVisible())
            addText(report, button->text());
    for (QLabel *label : dialog->findChildren<QLabel *>())
        if (label->buddy() && label->isVisible())
            addText(report, label->text());
    return report;
}

class AccessKeysInWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureLaunched();
        KivPreferences::instance().setValue(KivPreferences::WebServerPort, 0);
        ASSERT_TRUE(app().newProject());
        ASSERT_NE(gui().primaryWindow(), nullptr);
    }
    void TearDown() override
    {
        closeLocation();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

TEST_F(AccessKeysInWindows, EveryMenuEntryHasItsOwnKeyWhileTheMenuIsOpenAndItsPlainTextAfter)
{
    KivWindow *window = gui().primaryWindow();
    QList<QMenu *> menus;
    for (QAction *title : window->findChild<QMenuBar *>()->actions()) {
        ASSERT_NE(title->menu(), nullptr);
        EXPECT_FALSE(AccessKeys::keyOf(title->text()).isNull()) << title->text().toStdString();
        menus.append(title->menu());
    }
    menus.append(window->findChild<QMenu *>(QStringLiteral("RecentMenu")));
    menus.append(gui().toolbarMenu());
    for (QMenu *menu : menus) {
        ASSERT_NE(menu, nullptr);
        // The recent locations are listed as the menu opens.
        emit menu->aboutToShow();
        QStringList plain;
        for (QAction *action : menu->actions())
            plain.append(action->text());
        menu->popup(window->mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(menu->isVisible()) << menu->objectName().toStdString();
        const KeyReport report = menuKeys(menu);
        EXPECT_EQ(clashes(report), "") << menu->objectName().toStdString();
        EXPECT_TRUE(report.without.isEmpty())
            << menu->objectName().toStdString() << ": " << report.without.join(", ").toStdString();
        menu->hide();
        QStringList after;
        for (QAction *action : menu->actions())
            after.append(action->text());
        EXPECT_EQ(after, plain) << menu->objectName().toStdString();
    }
}

// The letter of an entry, pressed in the open menu, runs the entry.
TEST_F(AccessKeysInWindows, TheUnderlinedLetterRunsTheEntry)
{
    QMenu menu(gui().primaryWindow());
    QAction *copy = menu.addAction(QStringLiteral("Copy"));
    QAction *close = menu.addAction(QStringLiteral("Close"));
    QSignalSpy copied(copy, &QAction::triggered);
    QSignalSpy closed(close, &QAction::triggered);
    menu.popup(gui().primaryWindow()->mapToGlobal(QPoint(10, 10)));
    EXPECT_EQ(close->text(), QStringLiteral("C&lose"));
    QTest::keyClick(&menu, Qt::Key_L);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(copied.count(), 0);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(close->text(), QStringLiteral("Close"));
}

// Opens a dialog and checks it: its buttons and named fields have keys of
// their own, and it fits a 1024 by 768 screen. Then the dialogs behind the
// named buttons, one level deeper each. Each dialog is taken as it appears,
// never one already checked, so that a dialog opened late is still found and
// closed.
void expectKeysAndFit(const QString &name, const std::function<void()> &open, const QStringList &through = {})
{
    OrvelloTest::ModalDriver driver;
    QStringList names{name};
    for (const QString &button : through)
        names.append(names.last() + QLatin1Char('/') + button);
    for (int level = 0; level < names.size(); ++level) {
        driver.then([&names, &through, level](QWidget *modal) {
            const std::string named = names.at(level).toStdString();
            auto *dialog = qobject_cast<QDialog *>(modal);
            if (!dialog) {
                ADD_FAILURE() << named << ": " << modal->metaObject()->className() << " is no dialog";
                modal->close();
                return;
            }
            const KeyReport report = dialogKeys(dialog);
            EXPECT_EQ(clashes(report), "") << named;
            EXPECT_TRUE(report.without.isEmpty()) << named << ": " << report.without.join(", ").toStdString();
            const QSize least = dialog->minimumSizeHint().expandedTo(dialog->minimumSize());
            EXPECT_LE(least.width(), 1024) << named;
            EXPECT_LE(least.height(), 768) << named;
            if (level < through.size()) {
                // The next dialog waits inside the click.
                if (auto *button = dialog->findChild<QAbstractButton *>(through.at(level)))
                    button->click();
                else
                    ADD_FAILURE() << named << ": no " << through.at(level).toStdString();
            }
            dialog->reject();
        });
    }
    open();
    EXPECT_EQ(driver.pending(), 0u) << name.toStdString() << ": not every dialog came";
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
}

// The launch dialog shows before the main windows exist (in a process of
// its own, as CTest runs this test, the views are not built yet when it
// shows): its buttons have keys all the same, and Alt with a button's key
// runs the button.
TEST(AccessKeysAtLaunch, TheLaunchDialogsButtonsHaveKeysAndAltWithTheKeyRunsTheButton)
{
    bool seen = false;
    OrvelloTest::ModalDriver driver;
    driver.then([&seen](QWidget *modal) {
        auto *dialog = qobject_cast<Talvik::LaunchDialog *>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        seen = true;
        const KeyReport report = dialogKeys(dialog);
        EXPECT_EQ(clashes(report), "");
        EXPECT_TRUE(report.without.isEmpty()) << report.without.join(", ").toStdString();
        auto *newButton = dialog->findChild<QAbstractButton *>(QStringLiteral("newButton"));
        ASSERT_NE(newButton, nullptr);
        const QChar key = AccessKeys::keyOf(newButton->text());
        ASSERT_FALSE(key.isNull()) << newButton->text().toStdString();
        QApplication::setActiveWindow(dialog);
        QTest::keyClick(dialog, Qt::Key(key.toUpper().unicode()), Qt::AltModifier);
    });
    // What the constructor posted: the launch work, then the dialog (when an
    // earlier test of this process did the launch work, the dialog alone).
    if (app().isLaunched())
        QCoreApplication::postEvent(&app(), new ShowLaunchDialogEvent);
    EXPECT_TRUE(OrvelloTest::waitUntil([] { return app().hasOpenProject(); }, 10000));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
    closeLocation();
}

// Every dialog the menus open, and the user's dialog behind Security's New.
TEST_F(AccessKeysInWindows, EveryDialogTheMenusOpenHasKeysWithoutClashesAndFitsTheSmallestScreen)
{
    expectKeysAndFit(QStringLiteral("Security"), [] { gui().securityAction()->trigger(); }, {"newButton"});
    expectKeysAndFit(QStringLiteral("Feedback"), [] { gui().feedbackAction()->trigger(); });
    expectKeysAndFit(QStringLiteral("About"), [] { app().action(TalvikApp::AboutAction)->trigger(); });
    expectKeysAndFit(QStringLiteral("Calendar locale"), [] { gui().calendarLocaleAction()->trigger(); });
    expectKeysAndFit(QStringLiteral("Preferences"), [] { app().action(TalvikApp::PreferencesAction)->trigger(); });
}

} // namespace

// A named field's key moves the focus to the field, also after the language
// changed while the dialog was open.
TEST_F(AccessKeysInWindows, ALabelsKeyFocusesItsFieldInEveryLanguage)
{
    bool seen = false;
    OrvelloTest::ModalDriver driver;
    driver.then([&seen](QWidget *widget) {
        auto *modal = qobject_cast<QDialog *>(widget);
        ASSERT_NE(modal, nullptr);
        seen = true;
        const auto closeAtEnd = qScopeGuard([modal] { modal->reject(); });
        QApplication::setActiveWindow(modal);
        auto *label = modal->findChild<QLabel *>(QStringLiteral("portLabel"));
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->buddy(), nullptr);
        const auto pressKeyOf = [modal](QLabel *named) {
            const QChar key = AccessKeys::keyOf(named->text());
            ASSERT_FALSE(key.isNull()) << named->text().toStdString();
            QTest::keyClick(modal, Qt::Key(key.unicode()), Qt::AltModifier);
        };
        pressKeyOf(label);
        EXPECT_EQ(QApplication::focusWidget(), label->buddy());

        QTranslator translator;
        ASSERT_TRUE(translator.load(QStringLiteral(":/languages/orvello_fr-FR.qm")));
        QCoreApplication::installTranslator(&translator);
        const auto restore = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
        auto *language = modal->findChild<QLabel *>(QStringLiteral("languageLabel"));
        EXPECT_TRUE(OrvelloTest::waitUntil([language] {
            return !AccessKeys::keyOf(language->text()).isNull() &&
                   language->text().remove(QLatin1Char('&')) != QStringLiteral("Language");
        })) << language->text().toStdString();
        pressKeyOf(language);
        EXPECT_EQ(QApplication::focusWidget(), language->buddy());
    });
    app().action(TalvikApp::PreferencesAction)->trigger();
    EXPECT_TRUE(seen);
}
