/*
 * Asks a question through a message box prompter and checks the dialog while it is open. The call
 * to question() returns only once the dialog is closed, so the steps that look at it and click a
 * button are queued on the driver first and run from within that call. What the first step reads
 * is kept in a local list and checked afterwards.
 */
#include "talvik_widgets/dialogs/message_box_prompter.h"

#include "orvello_test/modal_driver.h"
#include "orvello_test/screenshot.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

using Talvik::PromptButton;
using Talvik::PromptSeverity;

// The question about an older working copy: Remove, Open as Copy... and
// Cancel side by side, the relabelled Open button among them.
TEST(MessageBoxScreenshot, AQuestionWithThreeChoices)
{
    Talvik::MessageBoxPrompter prompter;
    QStringList labels;
    OrvelloTest::ModalDriver driver;
    driver.then(OrvelloTest::ModalDriver::inspect(
        [&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            // ASSERT_TRUE leaves only the lambda, not the test; the label count checked at the end
            // then fails as well.
            ASSERT_TRUE(box);
            for (QAbstractButton *button : box->buttons())
                labels.append(button->text());
            OrvelloTest::expectScreenshot(*box, QStringLiteral("message_box_older_copy"), box->size());
        },
        OrvelloTest::ModalDriver::click("Open as Copy...")));
    Talvik::PromptMessage message{PromptSeverity::Question,
                                  "Older Working Copy",
                                  "A working copy of the location \"show.ovl\" that was set aside when it could not "
                                  "be read holds changes saved automatically at 24/12/2026 18:02:11, before the "
                                  "location was saved again. The location opens as it was last saved.",
                                  "Remove deletes that copy. Cancel keeps it in /home/user/.cache/locations/x. Open "
                                  "as Copy saves it as a new location file and opens that; the location itself "
                                  "stays as it is.",
                                  {},
                                  {},
                                  {},
                                  {}};
    // Set by name, since the braces above fill the members by position.
    message.yesButtonText = "Remove";
    message.openButtonText = "Open as Copy...";
    EXPECT_EQ(
        prompter.question(message, PromptButton::Yes | PromptButton::Open | PromptButton::Cancel, PromptButton::Cancel),
        PromptButton::Open);
    EXPECT_EQ(labels.size(), 3);
    EXPECT_TRUE(labels.contains("Open as Copy..."));
    // Zero shows that both queued steps, the inspection and the click, had their turn.
    EXPECT_EQ(driver.pending(), 0u);
}
