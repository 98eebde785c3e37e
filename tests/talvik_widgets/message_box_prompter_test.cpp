/*
 * Brings up real message boxes and file dialogs and checks both what they show and what the caller
 * gets back. A prompt blocks until it is answered, so a test queues its steps on a ModalDriver
 * first and asks afterwards; the driver hands the modal widget to the step, which reads it and
 * then clicks or types. Some tests call their MessageBoxPrompter directly, others install it with
 * ScopedPrompter and go through Talvik::prompter() or Talvik::ask(). The last test does the same
 * for the message handler.
 */
#include "talvik_widgets/dialogs/message_box_prompter.h"

#include "talvik_widgets/dialogs/message_box_message_handler.h"

#include "orvello_test/modal_driver.h"
#include "orvello_test/settings_scope.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <thread>

namespace {

using OrvelloTest::ModalDriver;
using Talvik::PromptButton;
using Talvik::PromptSeverity;

// Holds copies taken while the box is up, since the box cannot be relied on once the prompt has
// returned. The parent is kept only to compare its address.
struct BoxSeen
{
    QString title;
    QString text;
    QString informativeText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QWidget *parent = nullptr;
};

// Reads the box before the given step runs, because that step usually closes it. The BoxSeen is
// written through the pointer during the prompt, so it must outlive the call.
ModalDriver::Step record(BoxSeen *seen, ModalDriver::Step step)
{
    return ModalDriver::inspect(
        [seen](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_TRUE(box);
            seen->title = box->windowTitle();
            seen->text = box->text();
            seen->informativeText = box->informativeText();
            seen->icon = box->icon();
            seen->buttons = box->standardButtons();
            // defaultButton() gives the button widget, and standardButton() turns it back into its
            // enum value, or NoButton when there is none.
            seen->defaultButton = box->standardButton(box->defaultButton());
            seen->parent = box->parentWidget();
        },
        std::move(step));
}

TEST(MessageBoxPrompterTest, MessagesShowTheirTextsWithTheIconOfTheirSeverity)
{
    struct Case
    {
        PromptSeverity severity;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {PromptSeverity::Information, QMessageBox::Information},
        {PromptSeverity::Warning, QMessageBox::Warning},
        {PromptSeverity::Error, QMessageBox::Critical},
    };
    QWidget window;
    window.show();
    Talvik::MessageBoxPrompter prompter;
    Talvik::ScopedPrompter installed(&prompter);
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.severity));
        // Set again on each pass, because the box of the pass before took over the activation and
        // the parent check needs this window to be the active one.
        QApplication::setActiveWindow(&window);
        BoxSeen seen;
        ModalDriver driver;
        driver.then(record(&seen, ModalDriver::click("OK")));
        // The values go in by position: severity, title, text and informative text. The four left
        // empty are the optional ones that other tests set by name.
        Talvik::prompter().message({c.severity, "Edit error", "It broke", "Details", {}, {}, {}, {}});

        EXPECT_EQ(seen.title, "Edit error");
        EXPECT_EQ(seen.text, "It broke");
        EXPECT_EQ(seen.informativeText, "Details");
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.buttons, QMessageBox::Ok);
        EXPECT_EQ(seen.parent, &window) << "over the active window";
        EXPECT_EQ(driver.pending(), 0u);
    }
}

// Asked while the application is not in front (another start handed it a
// file), a question stands over the application's window rather than on its
// own, where it could be placed behind it; asked over a modal dialog, over
// that dialog.
TEST(MessageBoxPrompterTest, AQuestionStandsOverTheApplicationsWindowWhenNoneIsActive)
{
    QWidget window;
    window.show();
    Talvik::MessageBoxPrompter prompter;
    Talvik::ScopedPrompter installed(&prompter);
    // Leaves the window visible but not active, so the prompter cannot simply take
    // QApplication::activeWindow() as the parent.
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    BoxSeen seen;
    {
        // The block ends this driver before another one is made for the second prompt.
        ModalDriver driver;
        driver.then(record(&seen, ModalDriver::click("Cancel")));
        Talvik::prompter().question({PromptSeverity::Question, "Location is modified", "Save it?", {}, {}, {}, {}, {}},
                                    PromptButton::Save | PromptButton::Cancel, PromptButton::Save);
        EXPECT_EQ(driver.pending(), 0u);
    }
    EXPECT_EQ(seen.parent, &window);

    // Now the window and a modal dialog are both visible and neither is active. The box has to
    // choose the dialog, as a box over the window would stand beside a dialog that blocks it.
    QDialog dialog(&window);
    dialog.setModal(true);
    dialog.show();
    QApplication::setActiveWindow(nullptr);
    {
        ModalDriver driver;
        driver.then(record(&seen, ModalDriver::click("OK")));
        Talvik::prompter().message({PromptSeverity::Error, "Open location", "It failed", {}, {}, {}, {}, {}});
        EXPECT_EQ(driver.pending(), 0u);
    }
    EXPECT_EQ(seen.parent, &dialog);
}

TEST(MessageBoxPrompterTest, QuestionsAnswerWithTheButtonClicked)
{
    using Talvik::PromptButtons;
    struct Case
    {
        const char *name;
        ModalDriver::Step step;
        PromptButtons buttons;
        PromptButton answer;
    };
    const PromptButtons saveDiscardCancel = PromptButton::Save | PromptButton::Discard | PromptButton::Cancel;
    // The last case offers Yes and Retry, neither of which QMessageBox takes as an escape button,
    // so the step calls reject() instead of pressing Escape. No button was clicked then, and the
    // default, Retry, is the answer.
    const Case cases[] = {
        {"clicked", ModalDriver::click("Discard"), saveDiscardCancel, PromptButton::Discard},
        {"Return takes the default", [](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); }, saveDiscardCancel,
         PromptButton::Save},
        {"Escape cancels", [](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); }, saveDiscardCancel,
         PromptButton::Cancel},
        {"closed without an escape button", [](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); },
         PromptButton::Yes | PromptButton::Retry, PromptButton::Retry},
    };
    Talvik::MessageBoxPrompter prompter;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BoxSeen seen;
        ModalDriver driver;
        driver.then(record(&seen, c.step));
        // The default is Save where Save is offered and Retry otherwise, so it is always one of
        // the buttons shown.
        const PromptButton answer =
            prompter.question({PromptSeverity::Question, "Save", "Save changes?", QString(), {}, {}, {}, {}}, c.buttons,
                              c.buttons.testFlag(PromptButton::Save) ? PromptButton::Save : PromptButton::Retry);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        // Compared as numbers, so the PromptButton flags used here must have the same values as
        // their QMessageBox counterparts.
        EXPECT_EQ(int(seen.buttons.toInt()), int(c.buttons.toInt()));
    }
}

TEST(MessageBoxPrompterTest, ARelabelledYesButtonAnswersYesAndTheDetailsAreShownOnRequest)
{
    Talvik::MessageBoxPrompter prompter;
    QString detailedText;
    QStringList labels;
    ModalDriver driver;
    // The lambda fills the locals above while the box is open. Clicking by the new label also
    // proves that the button really carries it.
    driver.then(ModalDriver::inspect(
        [&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_TRUE(box);
            detailedText = box->detailedText();
            for (QAbstractButton *button : box->buttons())
                labels.append(button->text());
        },
        ModalDriver::click("Continue")));
    Talvik::PromptMessage message{PromptSeverity::Question, "Import", "Some files failed.", "Go on?", {}, {}, {}, {}};
    message.detailedText = "/a.fv2:\nbroken\n\n";
    message.yesButtonText = "Continue";
    const PromptButton answer =
        prompter.question(message, PromptButton::Yes | PromptButton::Cancel, PromptButton::Cancel);

    EXPECT_EQ(answer, PromptButton::Yes);
    EXPECT_EQ(detailedText, "/a.fv2:\nbroken\n\n");
    // The labels are not counted here: with a detailed text QMessageBox adds a button of its own
    // for showing the details.
    EXPECT_TRUE(labels.contains("Continue"));
    EXPECT_FALSE(labels.contains("&Yes"));
    EXPECT_EQ(driver.pending(), 0u);
}

// Some desktops word the standard Discard button for closing a document; a
// question about something else names it itself, and the answer is still
// Discard.
TEST(MessageBoxPrompterTest, ARelabelledDiscardButtonAnswersDiscard)
{
    Talvik::MessageBoxPrompter prompter;
    QStringList labels;
    ModalDriver driver;
    driver.then(ModalDriver::inspect(
        [&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_TRUE(box);
            for (QAbstractButton *button : box->buttons())
                labels.append(button->text());
        },
        ModalDriver::click("Throw Away")));
    Talvik::PromptMessage message{PromptSeverity::Question, "Recover", "Keep the changes?", QString(), {}, {}, {}, {}};
    message.yesButtonText = "Keep";
    message.discardButtonText = "Throw Away";
    // Yes is the default, so the Discard expected below can only come from the click.
    const PromptButton answer =
        prompter.question(message, PromptButton::Yes | PromptButton::Discard, PromptButton::Yes);

    EXPECT_EQ(answer, PromptButton::Discard);
    // Exactly two, so the new texts replace the standard ones and no button is added beside them.
    EXPECT_EQ(labels.size(), 2);
    EXPECT_TRUE(labels.contains("Keep"));
    EXPECT_TRUE(labels.contains("Throw Away"));
    EXPECT_EQ(driver.pending(), 0u);
}

// A third choice beside Yes and Cancel names the Open button itself, and the
// answer is still Open.
TEST(MessageBoxPrompterTest, ARelabelledOpenButtonAnswersOpen)
{
    Talvik::MessageBoxPrompter prompter;
    QStringList labels;
    ModalDriver driver;
    driver.then(ModalDriver::inspect(
        [&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_TRUE(box);
            for (QAbstractButton *button : box->buttons())
                labels.append(button->text());
        },
        ModalDriver::click("Open as Copy...")));
    Talvik::PromptMessage message{PromptSeverity::Question, "Older Copy", "Remove it?", QString(), {}, {}, {}, {}};
    message.yesButtonText = "Remove";
    message.openButtonText = "Open as Copy...";
    // Cancel is the default here, so neither the default nor the renamed Yes can pass for the Open
    // answer.
    const PromptButton answer =
        prompter.question(message, PromptButton::Yes | PromptButton::Open | PromptButton::Cancel, PromptButton::Cancel);

    EXPECT_EQ(answer, PromptButton::Open);
    EXPECT_EQ(labels.size(), 3);
    EXPECT_TRUE(labels.contains("Remove"));
    EXPECT_TRUE(labels.contains("Open as Copy..."));
    EXPECT_EQ(driver.pending(), 0u);
}

TEST(MessageBoxPrompterTest, PromptsFromAWorkerThreadAreShownOnTheGuiThread)
{
    Talvik::MessageBoxPrompter prompter;
    Talvik::ScopedPrompter installed(&prompter);
    bool onGuiThread = false;
    ModalDriver driver;
    // Runs while the box is up and checks two things: that the box belongs to the thread running
    // this step, and that this is the application's thread.
    driver.then([&](QWidget *modal) {
        onGuiThread = modal->thread() == QThread::currentThread() && QThread::currentThread() == qApp->thread();
        ModalDriver::click("Retry")(modal);
    });

    PromptButton answer = PromptButton::NoButton;
    QEventLoop loop;
    // The worker blocks in ask() while this thread serves the box from the loop below. Joining at
    // once instead would leave nobody to show the box, and both threads would wait forever.
    std::thread worker([&] {
        answer = Talvik::ask("Sync", "The controller did not answer.", PromptButton::Retry | PromptButton::Abort,
                             PromptButton::Abort);
        // Queued, so the quit runs on the loop's thread. It also stays in the queue if it comes
        // before exec() has started, where a direct quit() would have no effect.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The join comes before answer is read, so the worker's write to it is complete and visible
    // here.
    worker.join();

    EXPECT_TRUE(onGuiThread);
    EXPECT_EQ(answer, PromptButton::Retry);
}

class PrompterFileChoiceTest : public ::testing::Test
{
protected:
    // The tests read back from this scope's store what the prompter remembered, and their files
    // lie in its folder. Declared first, it is destroyed after the prompter.
    OrvelloTest::SettingsScope scope{SoftwareVersion(1, 0, 0)};
    Talvik::MessageBoxPrompter prompter;
    QString file(const QString &name, const QByteArray &contents = "x")
    {
        return scope.folder().writeFile(name, contents);
    }
};

TEST_F(PrompterFileChoiceTest, FileChoicesBecomeOpenDialogsThatRemember)
{
    const QString a = file("imports/a.fv2");
    const QString b = file("imports/b.fv2");
    QStringList filters;
    QString directory;
    ModalDriver driver;
    driver
        .then([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_TRUE(dialog);
            filters = dialog->nameFilters();
            // Read before the step sets a directory itself, so it shows where the prompter opened
            // the dialog.
            directory = dialog->directory().absolutePath();
            dialog->setDirectory(QFileInfo(a).absolutePath());
            // Several names go in quotes, separated by a space, which is how QFileDialog reads
            // more than one file. They are relative to the directory set just before.
            ModalDriver::type(dialog, QStringLiteral("\"a.fv2\" \"b.fv2\""));
            ModalDriver::accept(dialog);
        })
        .then(ModalDriver::reject());

    Talvik::FileChoice choice;
    choice.caption = "Import Project";
    choice.settingsKey = "File/LastForvanePoject";
    choice.startPath = QFileInfo(a).absolutePath();
    choice.filters = QStringList{"Projects (*.fv2)", "All files (*)"};
    choice.multipleFiles = true;
    EXPECT_EQ(prompter.chooseFiles(choice), (QStringList{a, b}));
    EXPECT_EQ(filters, choice.filters);
    EXPECT_EQ(directory, choice.startPath);
    // Of the two files chosen, the first is the one remembered under the key.
    EXPECT_EQ(scope.store().value("File/LastForvanePoject").toString(), a);

    // The second queued step rejects this dialog, and a cancelled choice comes back as an empty
    // list.
    choice.multipleFiles = false;
    EXPECT_TRUE(prompter.chooseFiles(choice).isEmpty()) << "cancelled";
    EXPECT_EQ(driver.pending(), 0u);
}

TEST_F(PrompterFileChoiceTest, SaveChoicesAskBeforeReplacingAndRemoveNothing)
{
    const QString target = file("shows/main.ovl", "old");
    const QString shows = QFileInfo(target).absolutePath();
    QStringList filters;
    ModalDriver driver;
    driver
        .then([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_TRUE(dialog);
            filters = dialog->nameFilters();
            // Typed without a suffix. The choice's suffix makes it main.ovl, which exists, so the
            // question about replacing comes up and takes the second step, the click on Cancel.
            ModalDriver::type(dialog, shows + "/main");
            ModalDriver::accept(dialog);
        })
        .then(ModalDriver::click("Cancel"))
        .then(ModalDriver::choose(shows + "/new show"));

    Talvik::SaveFileChoice choice;
    choice.caption = "Save Location As";
    choice.settingsKey = "File/LastProject";
    choice.suggestedName = "main";
    choice.filters = QStringList{"Orvello Location (*.ovl)"};
    choice.suffix = "ovl";
    EXPECT_TRUE(prompter.chooseSaveFile(choice).isEmpty()) << "declined";
    EXPECT_EQ(filters, choice.filters);
    // The path is remembered even though replacing it was declined, while the file itself keeps
    // its old contents.
    EXPECT_EQ(scope.store().value("File/LastProject").toString(), target);
    EXPECT_EQ(OrvelloTest::TempDir::readFile(target), "old");

    // Nothing named new show.ovl exists, so no question comes up this time, and the returned path
    // has the suffix added.
    EXPECT_EQ(prompter.chooseSaveFile(choice), shows + "/new show.ovl");
    EXPECT_TRUE(driver.unexpected().isEmpty());
}

TEST(MessageBoxMessageHandlerTest, EachReportWaitsInABoxOverTheActiveWindow)
{
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    MessageBoxMessageHandler handler("Open Location", "The location was opened with problems.");
    // Sized up front, because the steps keep pointers to the elements and a vector that grew would
    // move them.
    std::vector<BoxSeen> seen(2);
    ModalDriver driver;
    driver.then(record(&seen[0], ModalDriver::click("OK"))).then(record(&seen[1], ModalDriver::click("OK")));

    // Returns only once its box is closed, so the two reports take the two steps in order.
    handler.message("A panorama lost its background.");
    handler.message("[Repair]", "Two playlists were renamed.");

    EXPECT_EQ(seen[0].title, "Open Location");
    // Title and text come from the constructor and introduce the report, which itself goes into
    // the informative text.
    EXPECT_EQ(seen[0].text, "The location was opened with problems.");
    EXPECT_EQ(seen[0].informativeText, "A panorama lost its background.");
    EXPECT_EQ(seen[0].parent, &window);
    EXPECT_EQ(seen[1].informativeText, "Two playlists were renamed.") << "the context is dropped";
    EXPECT_EQ(driver.pending(), 0u);
}

} // namespace
