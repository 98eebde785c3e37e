/*
 * Shows a LaunchDialog, acts on it as a user would and checks which choices reach its handler.
 * Since run() blocks, a test that runs the dialog first gives a DialogDriver its steps and a
 * ScriptedHandler its answers. A Show event starts the next step, the step ends the dialog, and
 * run() hands the choice to the handler. The answer decides what follows: false brings the dialog
 * back for another step, true ends run(). Steps and answers therefore have to match, as two steps
 * do with false and then true.
 */
#include "talvik_widgets/launch_dialog.h"

#include "talvik_widgets/command_button.h"

#include "application_framework/settings/file_opened_event.h"
#include "application_framework/settings/recent_files.h"

#include "orvello_test/object_timers.h"
#include "orvello_test/temp_dir.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileOpenEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

using Talvik::LaunchDialog;
using Talvik::LaunchDialogHandler;

namespace {

// Answers from a script (false, then true unless told otherwise) and keeps
// the calls, each as its name and, for files, the path.
class ScriptedHandler : public LaunchDialogHandler
{
public:
    explicit ScriptedHandler(std::deque<bool> answers = {false, true}) : m_answers(std::move(answers)) {}

    // The overrides share answer(), so a single list keeps the order across different kinds of
    // choice and a single script serves them in turn.
    bool handleNew() override { return answer("new"); }
    bool handleOpen() override { return answer("open"); }
    bool handleOpenFile(const QString &path) override { return answer("file " + path); }
    bool handleExit() override { return answer("exit"); }
    bool handleResult(int result) override { return answer(QString("result %1").arg(result)); }

    std::vector<QString> calls;

private:
    bool answer(const QString &call)
    {
        calls.push_back(call);
        // A used-up script answers true, so an unplanned extra round ends run() instead of showing
        // the dialog again. The extra call is already recorded by then and makes the comparison in
        // the test fail.
        if (m_answers.empty())
            return true;
        // Copied out first, because pop_front() destroys the element.
        const bool result = m_answers.front();
        m_answers.pop_front();
        return result;
    }

    std::deque<bool> m_answers;
};

// Runs one scripted step each time the dialog is shown, from inside its modal
// loop. A step that finds nothing to do leaves the dialog up; the test then
// fails on its timeout guard rather than hanging.
class DialogDriver : public QObject
{
public:
    using Step = std::function<void(LaunchDialog &)>;

    // Keeps a reference, so the dialog must be declared before the driver and outlive it. A
    // destroyed driver drops out of the dialog's event filters by itself.
    DialogDriver(LaunchDialog &dialog, std::deque<Step> steps) : m_dialog(dialog), m_steps(std::move(steps))
    {
        dialog.installEventFilter(this);
        // Whatever happens, the test ends.
        QTimer::singleShot(15000, &dialog, [&dialog] {
            ADD_FAILURE() << "the dialog was still up after 15 s";
            // A rejected dialog ends run() without a handler call, so the test still reaches its
            // own comparisons and reports those as well.
            dialog.reject();
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // With no steps left a showing passes untouched. If a test gives too few steps, the dialog
        // then stays up until the guard above rejects it.
        if (watched == &m_dialog && event->type() == QEvent::Show && !m_steps.empty()) {
            // Taken off the queue before it runs, so that the next showing finds the following
            // step. The lambda below holds its own copy.
            Step step = std::move(m_steps.front());
            m_steps.pop_front();
            // The Show event arrives while the dialog is still being shown. The zero timer puts
            // the step off until events are processed again, which is when the modal loop runs.
            QTimer::singleShot(0, &m_dialog, [this, step] {
                // Key presses and focus checks need an active window. The wait processes events
                // itself, so the dialog's own timers go on running during it.
                EXPECT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
                step(m_dialog);
            });
        }
        // False passes the event on: the driver only watches, and the dialog must still handle its
        // own Show.
        return false;
    }

    // Anything but 0 after run() means the dialog was shown fewer times than the test planned.
    std::size_t stepsLeft() const { return m_steps.size(); }

private:
    LaunchDialog &m_dialog;
    std::deque<Step> m_steps;
};

// Found by object name, so renaming the list in the dialog gives null here, and the helpers below
// use the result unchecked.
QListView *listOf(LaunchDialog &dialog)
{
    return dialog.findChild<QListView *>("recentFileList");
}

// Looked up afresh on each call, because an index kept from before a row was removed would no
// longer be valid.
QModelIndex rowOf(LaunchDialog &dialog, int row)
{
    return listOf(dialog)->model()->index(row, 0);
}

// visualRect() answers in viewport coordinates, so the point is meant for events sent to the
// list's viewport, not to the list itself.
QPoint centreOf(LaunchDialog &dialog, int row)
{
    return listOf(dialog)->visualRect(rowOf(dialog, row)).center();
}

// QTest's double click alone reaches an item view as a single press.
void doubleClickRow(LaunchDialog &dialog, int row)
{
    QWidget *viewport = listOf(dialog)->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(dialog, row));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, centreOf(dialog, row));
}

// Whether the dialog's countdown ticks: a countdown that must not start (or
// run again) is checked here instead of being waited out.
bool countdownRunning(LaunchDialog &dialog)
{
    return OrvelloTest::hasTimer(dialog, 1000);
}

class LaunchDialogTest : public ::testing::Test
{
protected:
    QString addRecentFile(const QString &name)
    {
        const QString path = dir.writeFile(name, "location");
        recentFiles.add(path);
        // Gives the path as the list holds it, which is the form the handler's calls are compared
        // with. It relies on add() putting the newest file in front.
        return recentFiles.files().front();
    }

    OrvelloTest::TempDir dir;
    // Tests that add no file count on this list starting out empty.
    RecentFiles recentFiles{5};
};

} // namespace

// Runs the dialog once per key and presses the key in two successive rounds, which shows that the
// shortcut still works after a failed choice has brought the dialog back.
TEST_F(LaunchDialogTest, StandardKeysActWhileTheListHasTheFocus)
{
    addRecentFile("opening.ovl");
    struct Case
    {
        QKeySequence::StandardKey key;
        QString call;
    };
    const Case cases[] = {
        {QKeySequence::New, "new"},
        {QKeySequence::Open, "open"},
        {QKeySequence::Quit, "exit"},
    };
    for (const Case &c : cases) {
        const QList<QKeySequence> bindings = QKeySequence::keyBindings(c.key);
        // The offscreen platform follows the Windows key scheme, which has no
        // Quit key; the screenshot program, on X11, presses Ctrl+Q.
        if (bindings.isEmpty() && c.key == QKeySequence::Quit)
            continue;
        ASSERT_FALSE(bindings.isEmpty());
        LaunchDialog dialog(&recentFiles);
        ScriptedHandler handler;
        // Captures by reference are enough, since run() returns within the same pass of the loop
        // and the steps run only inside it.
        const auto press = [&c, &bindings](LaunchDialog &shown) {
            // The key goes to the list on purpose: a shortcut that worked only with the focus on
            // the dialog or a button would fail here.
            EXPECT_TRUE(listOf(shown)->hasFocus()) << c.call.toStdString();
            QTest::keySequence(listOf(shown), bindings.front());
        };
        DialogDriver driver(dialog, {press, press});
        dialog.run(handler);
        EXPECT_EQ(handler.calls, (std::vector<QString>{c.call, c.call}));
        EXPECT_EQ(driver.stepsLeft(), 0u);
    }
}

TEST_F(LaunchDialogTest, EscapeAndClosingMeanExit)
{
    // A plain QDialog turns both Escape and close() into reject(), and a rejected run asks the
    // handler nothing. Here both have to arrive as a choice to exit.
    LaunchDialog dialog(&recentFiles);
    ScriptedHandler handler;
    DialogDriver driver(dialog, {
                                    [](LaunchDialog &shown) { QTest::keyClick(listOf(shown), Qt::Key_Escape); },
                                    [](LaunchDialog &shown) { shown.close(); },
                                });
    dialog.run(handler);
    EXPECT_EQ(handler.calls, (std::vector<QString>{"exit", "exit"}));
}

TEST_F(LaunchDialogTest, ButtonsAndRowsMakeTheirChoices)
{
    const QString first = addRecentFile("first.ovl");
    const QString second = addRecentFile("second.ovl");
    // The newest file comes first, so row 0 is second.ovl and row 1 is first.ovl. The steps below
    // depend on that order.
    ASSERT_EQ(recentFiles.files(), (QStringList{second, first}));

    LaunchDialog dialog(&recentFiles);
    // Four times false keeps the dialog coming back for the five steps, and the last answer ends
    // the run.
    ScriptedHandler handler({false, false, false, false, true});
    DialogDriver driver(
        dialog,
        {
            [](LaunchDialog &shown) { QTest::mouseClick(shown.findChild<QWidget *>("newButton"), Qt::LeftButton); },
            [](LaunchDialog &shown) { QTest::mouseClick(shown.findChild<QWidget *>("openButton"), Qt::LeftButton); },
            [](LaunchDialog &shown) { doubleClickRow(shown, 1); },
            [](LaunchDialog &shown) {
                // Return acts on the current row, so row 0 is made current first. The call
                // expected from this step is therefore the path of second.ovl, after the double
                // click on row 1 has given first.ovl.
                listOf(shown)->setCurrentIndex(rowOf(shown, 0));
                QTest::keyClick(listOf(shown), Qt::Key_Return);
            },
            [](LaunchDialog &shown) { QTest::mouseClick(shown.findChild<QWidget *>("exitButton"), Qt::LeftButton); },
        });
    dialog.run(handler);
    EXPECT_EQ(handler.calls, (std::vector<QString>{"new", "open", "file " + first, "file " + second, "exit"}));
    // The rows stayed as they were between the rounds.
    EXPECT_EQ(listOf(dialog)->model()->rowCount(), 2);
}

TEST_F(LaunchDialogTest, RightClicksNeitherSelectNorOpen)
{
    addRecentFile("opening.ovl");
    LaunchDialog dialog(&recentFiles);
    // A single answer is enough, because the only step ends the dialog itself. Had one of the
    // clicks opened the row, a file call would stand in the list instead of the exit.
    ScriptedHandler handler({true});
    DialogDriver driver(dialog, {[](LaunchDialog &shown) {
                            QWidget *viewport = listOf(shown)->viewport();
                            // Clicks arrive as from the window system, so a right click also
                            // asks for the row's menu: dismiss every menu that comes up.
                            QTimer menuCloser;
                            // Connected and started before the clicks, because a menu may run its
                            // own event loop inside a click, and then only a timer can get at it.
                            // The timer is local and stops with the step.
                            QObject::connect(&menuCloser, &QTimer::timeout, [] {
                                if (QWidget *popup = QApplication::activePopupWidget())
                                    popup->close();
                            });
                            menuCloser.start(20);
                            QTest::mouseClick(viewport, Qt::RightButton, {}, centreOf(shown, 0));
                            QTest::mouseDClick(viewport, Qt::RightButton, {}, centreOf(shown, 0));
                            QTest::mouseClick(viewport, Qt::MiddleButton, {}, centreOf(shown, 0));
                            // Whatever the clicks queued has run.
                            QCoreApplication::processEvents();
                            EXPECT_TRUE(shown.isVisible());
                            EXPECT_FALSE(listOf(shown)->selectionModel()->isSelected(rowOf(shown, 0)));
                            // Ends the dialog with the code for Exit, which the handler receives
                            // as its exit call.
                            shown.done(LaunchDialog::Exit);
                        }});
    dialog.run(handler);
    EXPECT_EQ(handler.calls, (std::vector<QString>{"exit"}));
}

TEST_F(LaunchDialogTest, WithoutRecentFilesOneRowStandsInForOpen)
{
    LaunchDialog dialog(&recentFiles);
    // Short on purpose: a countdown that wrongly started would soon open something and spoil the
    // expected calls.
    dialog.setAutoLoadSeconds(1);
    ScriptedHandler handler;
    DialogDriver driver(dialog,
                        {
                            [](LaunchDialog &shown) {
                                // A failed ASSERT leaves only this lambda. The dialog then stays
                                // up until the driver's guard ends it.
                                ASSERT_EQ(listOf(shown)->model()->rowCount(), 1);
                                const QModelIndex row = rowOf(shown, 0);
                                EXPECT_EQ(row.data().toString(), "Browse for an existing file...");
                                EXPECT_FALSE(row.data(Qt::UserRole + 1).isValid());
                                EXPECT_FALSE(row.data(Qt::DecorationRole).value<QIcon>().isNull());
                                // A countdown without files never starts.
                                EXPECT_FALSE(row.data(Qt::UserRole + 2).isValid());
                                EXPECT_FALSE(countdownRunning(shown));
                                EXPECT_TRUE(shown.isVisible());
                                // Its context menu offers nothing.
                                QContextMenuEvent menu(QContextMenuEvent::Mouse, centreOf(shown, 0),
                                                       listOf(shown)->viewport()->mapToGlobal(centreOf(shown, 0)));
                                // sendEvent() handles the event before it returns, so the event
                                // may live on the stack and its accepted state can be read
                                // straight away.
                                QApplication::sendEvent(listOf(shown)->viewport(), &menu);
                                EXPECT_TRUE(menu.isAccepted());
                                EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
                                doubleClickRow(shown, 0);
                            },
                            [](LaunchDialog &shown) { shown.close(); },
                        });
    dialog.run(handler);
    EXPECT_EQ(handler.calls, (std::vector<QString>{"open", "exit"}));
}

TEST_F(LaunchDialogTest, TheCountdownOpensTheFirstFileOnce)
{
    addRecentFile("older.ovl");
    const QString newest = addRecentFile("newest.ovl");
    LaunchDialog dialog(&recentFiles);
    dialog.setAutoLoadSeconds(2);
    ScriptedHandler handler;
    DialogDriver driver(dialog,
                        {
                            [](LaunchDialog &shown) {
                                // The role Qt::UserRole + 2 carries the seconds left, and only on
                                // the first row, the one that will be opened. It goes from 2 to 1
                                // before the file is opened.
                                EXPECT_EQ(rowOf(shown, 0).data(Qt::UserRole + 2), QVariant(2));
                                EXPECT_FALSE(rowOf(shown, 1).data(Qt::UserRole + 2).isValid());
                                EXPECT_TRUE(countdownRunning(shown));
                                // Waiting here runs the event loop, so the countdown ticks
                                // meanwhile. The step then returns without choosing anything: the
                                // countdown itself has to end this round with the newest file.
                                EXPECT_TRUE(QTest::qWaitFor(
                                    [&] { return rowOf(shown, 0).data(Qt::UserRole + 2) == QVariant(1); }, 5000));
                            },
                            [](LaunchDialog &shown) {
                                // Shown again after the failed open: no second countdown.
                                EXPECT_FALSE(rowOf(shown, 0).data(Qt::UserRole + 2).isValid());
                                // The dialog has set its own number of seconds back to 0, which is
                                // why the second showing starts no countdown.
                                EXPECT_EQ(shown.autoLoadSeconds(), 0);
                                EXPECT_FALSE(countdownRunning(shown));
                                EXPECT_TRUE(shown.isVisible());
                                QTest::keyClick(listOf(shown), Qt::Key_Escape);
                            },
                        });
    dialog.run(handler);
    EXPECT_EQ(handler.calls, (std::vector<QString>{"file " + newest, "exit"}));
}

TEST_F(LaunchDialogTest, TheContextMenuStopsTheCountdownForGoodAndForgetsFiles)
{
    const QString older = addRecentFile("older.ovl");
    const QString newest = addRecentFile("newest.ovl");
    LaunchDialog dialog(&recentFiles);
    dialog.setAutoLoadSeconds(2);
    ScriptedHandler handler({true});
    DialogDriver driver(dialog, {[&](LaunchDialog &shown) {
                            EXPECT_EQ(rowOf(shown, 0).data(Qt::UserRole + 2), QVariant(2));
                            // Choose "Remove from list" on the second row once its menu is up.
                            QTimer::singleShot(50, [] {
                                // Runs inside the menu's own loop, while the sendEvent() below has
                                // not yet returned. Without a popup the cast gives null and the
                                // ASSERT leaves the lambda.
                                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                                ASSERT_NE(menu, nullptr);
                                ASSERT_EQ(menu->actions().size(), 1);
                                EXPECT_EQ(menu->actions().front()->text(), "Remove from list");
                                // Return triggers the active entry, so the entry is made active
                                // first.
                                menu->setActiveAction(menu->actions().front());
                                QTest::keyClick(menu, Qt::Key_Return);
                            });
                            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, centreOf(shown, 1),
                                                        listOf(shown)->viewport()->mapToGlobal(centreOf(shown, 1)));
                            // Returns only after the menu has closed, so the checks below already
                            // see the removal.
                            QApplication::sendEvent(listOf(shown)->viewport(), &menuEvent);
                            EXPECT_TRUE(menuEvent.isAccepted());
                            // The file must be gone from RecentFiles itself and not only from the
                            // rows shown.
                            EXPECT_EQ(recentFiles.files(), QStringList{newest});
                            ASSERT_EQ(listOf(shown)->model()->rowCount(), 1);
                            // Row 0 is still the newest file, which had the countdown at 2 before.
                            // Opening the menu on the other row was enough to stop it.
                            EXPECT_FALSE(rowOf(shown, 0).data(Qt::UserRole + 2).isValid());
                            EXPECT_FALSE(countdownRunning(shown));
                            EXPECT_TRUE(shown.isVisible());
                            QTest::keyClick(listOf(shown), Qt::Key_Escape);
                        }});
    dialog.run(handler);
    EXPECT_EQ(handler.calls, (std::vector<QString>{"exit"}));
    EXPECT_EQ(dialog.autoLoadSeconds(), 0);
}

TEST_F(LaunchDialogTest, ADocumentOpenedFromOutsideEndsTheDialogWithItsPath)
{
    addRecentFile("listed.ovl");
    LaunchDialog dialog(&recentFiles);
    // Longer than the driver's 15 s guard, so the countdown cannot end the dialog before the
    // events do.
    dialog.setAutoLoadSeconds(30);
    ScriptedHandler handler;
    DialogDriver driver(dialog, {
                                    [](LaunchDialog &shown) {
                                        // postEvent() takes ownership and deletes the event after
                                        // delivery, so it has to come from new. The sendEvent() in
                                        // the next step does not, and its event lives on the
                                        // stack.
                                        QApplication::postEvent(&shown, new FileOpenedEvent("/shows/from finder.ovl"));
                                    },
                                    [](LaunchDialog &shown) {
                                        QFileOpenEvent open(QString("/shows/from the system.ovl"));
                                        QApplication::sendEvent(&shown, &open);
                                    },
                                });
    dialog.run(handler);
    EXPECT_EQ(handler.calls, (std::vector<QString>{"file /shows/from finder.ovl", "file /shows/from the system.ovl"}));
}

TEST_F(LaunchDialogTest, ExecAndRejectNeverAskTheHandler)
{
    LaunchDialog dialog(&recentFiles);
    // No driver is installed yet and nothing would close the dialog, so exec() has to return by
    // itself, without showing it.
    EXPECT_EQ(dialog.exec(), 0);
    EXPECT_FALSE(dialog.isVisible());

    ScriptedHandler handler;
    DialogDriver driver(dialog, {[](LaunchDialog &shown) { shown.reject(); }});
    dialog.run(handler);
    EXPECT_TRUE(handler.calls.empty());

    // Result codes past Open file go to the handler as they are.
    DialogDriver other(dialog, {[](LaunchDialog &shown) { shown.done(7); }});
    ScriptedHandler resultHandler({true});
    dialog.run(resultHandler);
    EXPECT_EQ(resultHandler.calls, (std::vector<QString>{"result 7"}));
}

TEST_F(LaunchDialogTest, TheFormIsBuiltAsDescribed)
{
    LaunchDialog dialog(&recentFiles);
    EXPECT_EQ(dialog.objectName(), "LaunchDialog");
    EXPECT_EQ(dialog.size(), QSize(660, 424));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);

    struct Button
    {
        int code;
        const char *name;
        QString text;
        QString description;
    };
    const Button buttons[] = {
        {LaunchDialog::New, "newButton", "New...", "Create a new file"},
        {LaunchDialog::Open, "openButton", "Open...", "Browse for an existing file"},
        {LaunchDialog::Exit, "exitButton", "Exit", "Close the application"},
    };
    // The original texts are checked before they are changed. A code that reached a later button
    // by mistake would show up in that button's turn, when its original text is compared.
    for (const Button &b : buttons) {
        auto *button = dialog.findChild<Talvik::CommandButton *>(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), b.text);
        EXPECT_EQ(button->description(), b.description);
        EXPECT_EQ(button->iconSize(), QSize(32, 32));
        EXPECT_FALSE(button->icon().isNull()) << b.name;
        dialog.setButtonText(b.code, b.text + "!");
        dialog.setButtonDescription(b.code, "Described");
        EXPECT_EQ(button->text(), b.text + "!");
        EXPECT_EQ(button->description(), "Described");
    }
    // No button has the code 5, so the call must do nothing rather than fail.
    dialog.setButtonText(5, "ignored");
    EXPECT_NE(dialog.findChild<QListView *>("recentFileList")->itemDelegate(), nullptr);
}

TEST_F(LaunchDialogTest, ExtraWidgetsSitUnderTheirAnchorsAndReplaceEachOther)
{
    LaunchDialog dialog(&recentFiles);
    auto *layout = qobject_cast<QVBoxLayout *>(dialog.layout());
    ASSERT_NE(layout, nullptr);
    QWidget *list = listOf(dialog);

    auto *underButtons = new QLabel("under the buttons");
    auto *underList = new QLabel("under the list");
    auto *underHeader = new QLabel("under the header");
    // Added from the bottom up, so each insertion moves the ones made before. The three original
    // items become six: header 0, its extra 1, list 2, its extra 3, buttons 4 and their extra 5.
    dialog.setExtraWidget(2, underButtons);
    dialog.setExtraWidget(1, underList);
    dialog.setExtraWidget(0, underHeader);
    EXPECT_EQ(layout->indexOf(underHeader), 1);
    EXPECT_EQ(layout->indexOf(list), 2);
    EXPECT_EQ(layout->indexOf(underList), 3);
    EXPECT_EQ(layout->count(), 6);
    EXPECT_EQ(layout->indexOf(underButtons), 5);

    // A QPointer turns null when its object is deleted. No event loop runs before the check, so
    // the old widget has to be deleted at once, not through deleteLater().
    QPointer<QLabel> replaced = underList;
    auto *replacement = new QLabel("replacement");
    dialog.setExtraWidget(1, replacement);
    EXPECT_TRUE(replaced.isNull());
    EXPECT_EQ(layout->indexOf(replacement), 3);

    QPointer<QLabel> emptied = replacement;
    // Null empties the place: the old widget is deleted and the layout goes from 6 items back to
    // 5.
    dialog.setExtraWidget(1, nullptr);
    EXPECT_TRUE(emptied.isNull());
    EXPECT_EQ(layout->count(), 5);
}
