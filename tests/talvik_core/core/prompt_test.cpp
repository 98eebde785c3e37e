/*
 * Checks how prompts reach whichever prompter is current, and what comes back from it. With none
 * installed they go to the log and questions return their default button. A ScriptedPrompter makes
 * itself current for its lifetime, replays queued answers and records what was shown. Button, file
 * and save answers are queued before the prompts that use them, and prompters must end in reverse
 * order so that the previous one returns.
 */
#include "talvik_core/core/prompt.h"

#include "talvik_core/core/log.h"

#include "orvello_test/log_capture.h"
#include "orvello_test/scripted_prompter.h"

#include <gtest/gtest.h>

using Talvik::PromptButton;
using Talvik::PromptSeverity;

namespace {

TEST(PromptTest, WithoutAPrompterEveryPromptIsLoggedAndQuestionsTakeTheirDefault)
{
    OrvelloTest::LogCapture log;
    Talvik::showError("Edit error", "It broke", "Details");
    Talvik::showWarning("Careful", "Almost full");
    Talvik::showInformation("Done", "All saved");
    // The fourth argument is the default button, which comes back when nobody can answer.
    const PromptButton answer =
        Talvik::ask("Save", "Save changes?", PromptButton::Save | PromptButton::Discard, PromptButton::Discard);
    Talvik::FileChoice choice;
    choice.caption = "Open Project";

    EXPECT_EQ(answer, PromptButton::Discard);
    EXPECT_TRUE(Talvik::prompter().chooseFiles(choice).isEmpty());
    // The whole vector is compared, so exactly one error line may exist. The third text appears in
    // parentheses; the warning below has none and gets no parentheses.
    EXPECT_EQ(log.textsAtLevel(LogLevel::Error), std::vector<std::string>{"Edit error: It broke (Details)\n"});
    EXPECT_EQ(log.textsAtLevel(LogLevel::Warning), std::vector<std::string>{"Careful: Almost full\n"});
    EXPECT_TRUE(log.contains("Done: All saved"));
    EXPECT_TRUE(log.contains("Save: Save changes? [Save|Discard] answered Discard"));
    EXPECT_TRUE(log.contains("Open Project: no file chosen"));
}

TEST(PromptTest, ScopedPromptersNestAndPutBackTheOneBefore)
{
    // Only the address is kept, to see later that this same object is current again.
    Talvik::Prompter *const logPrompter = &Talvik::prompter();
    {
        // Construction alone installs it; no ScopedPrompter is needed.
        OrvelloTest::ScriptedPrompter outer;
        EXPECT_EQ(&Talvik::prompter(), &outer);
        {
            // Declared before the scope, so it is destroyed after it and the current prompter does
            // not dangle while outer is being put back.
            Talvik::LogPrompter quiet;
            Talvik::ScopedPrompter scope(&quiet);
            EXPECT_EQ(&Talvik::prompter(), &quiet);
            Talvik::showError("t", "inner");
        }
        EXPECT_EQ(&Talvik::prompter(), &outer);
        // The inner error went to quiet, so outer recorded nothing.
        EXPECT_EQ(outer.count(), 0u);
    }
    EXPECT_EQ(&Talvik::prompter(), logPrompter);
}

TEST(PromptTest, TheScriptedPrompterRecordsAndAnswersInOrder)
{
    OrvelloTest::ScriptedPrompter prompter;
    prompter.answer(PromptButton::Yes);
    prompter.answer(PromptButton::Cancel);
    prompter.answerFiles({"/tmp/a.fv2", "/tmp/b.fv2"});

    EXPECT_EQ(Talvik::ask("Q", "first?", PromptButton::Yes | PromptButton::No, PromptButton::No), PromptButton::Yes);
    // One button answer and the file answer remain: the count spans the queues.
    EXPECT_EQ(prompter.pendingAnswers(), 2u);
    EXPECT_EQ(Talvik::ask("Q", "second?", PromptButton::Ok | PromptButton::Cancel, PromptButton::Ok),
              PromptButton::Cancel);
    Talvik::FileChoice choice;
    choice.caption = "Import";
    choice.multipleFiles = true;
    EXPECT_EQ(Talvik::prompter().chooseFiles(choice), (QStringList{"/tmp/a.fv2", "/tmp/b.fv2"}));
    EXPECT_FALSE(prompter.hasUnscriptedPrompts());

    // Nothing queued: the default button, and the prompt is marked.
    EXPECT_EQ(Talvik::ask("Q", "third?", PromptButton::Yes | PromptButton::No, PromptButton::No), PromptButton::No);
    Talvik::showError("Error", "bad", "worse");
    EXPECT_TRUE(prompter.hasUnscriptedPrompts());

    // A message is summed up as title and text, without the informative text; a file choice gives
    // its caption alone.
    EXPECT_EQ(prompter.summaries(), (QStringList{"Q: first?", "Q: second?", "Import", "Q: third?", "Error: bad"}));
    const auto errors = prompter.prompts(PromptSeverity::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message.informativeText, "worse");
    // Prompts are kept in the order shown, so index 1 is the second question.
    EXPECT_EQ(prompter.prompts()[1].buttons, PromptButton::Ok | PromptButton::Cancel);
}

TEST(PromptTest, ButtonNames)
{
    EXPECT_EQ(Talvik::promptButtonName(PromptButton::RestoreDefaults), "RestoreDefaults");
    EXPECT_EQ(Talvik::promptButtonNames(PromptButton::Yes | PromptButton::No | PromptButton::Cancel), "Yes|No|Cancel");
    // An empty set of buttons still gets a name.
    EXPECT_EQ(Talvik::promptButtonNames({}), "NoButton");
    // The value 3 matches no single button and is written as eight hexadecimal digits.
    EXPECT_EQ(Talvik::promptButtonName(static_cast<PromptButton>(3)), "0x00000003");
}

} // namespace

namespace {

TEST(PromptTest, SaveChoicesAreLoggedOrAnsweredFromTheirOwnQueue)
{
    Talvik::SaveFileChoice choice;
    choice.caption = "Save Location As";
    choice.settingsKey = "File/LastProject";
    choice.suggestedName = "Main";
    choice.suffix = "ovl";
    {
        OrvelloTest::LogCapture log;
        EXPECT_TRUE(Talvik::prompter().chooseSaveFile(choice).isEmpty());
        EXPECT_TRUE(log.contains("Save Location As: no file to save to chosen without a user"));
    }

    OrvelloTest::ScriptedPrompter prompter;
    // This answer is for opening files. It must stay untouched by the save prompts, which is why
    // one answer is still pending further down.
    prompter.answerFiles({"/tmp/open.ovl"});
    prompter.answerSaveFile("/tmp/first.ovl");
    // An empty path is a scripted answer too: it acts as a cancel and does not mark the prompt as
    // unscripted.
    prompter.answerSaveFile(QString());
    EXPECT_EQ(Talvik::prompter().chooseSaveFile(choice), "/tmp/first.ovl") << "not the open answer";
    EXPECT_TRUE(Talvik::prompter().chooseSaveFile(choice).isEmpty()) << "a scripted cancel";
    EXPECT_FALSE(prompter.hasUnscriptedPrompts());
    EXPECT_EQ(prompter.pendingAnswers(), 1u);
    // The save queue is now empty. The result looks like the scripted cancel, and only
    // hasUnscriptedPrompts tells them apart.
    EXPECT_TRUE(Talvik::prompter().chooseSaveFile(choice).isEmpty());
    EXPECT_TRUE(prompter.hasUnscriptedPrompts());

    const auto prompts = prompter.prompts();
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(prompts[0].kind, OrvelloTest::ScriptedPrompter::Kind::SaveFileChoice);
    EXPECT_EQ(prompts[0].saveFileChoice.settingsKey, "File/LastProject");
    EXPECT_EQ(prompts[0].files, QStringList{"/tmp/first.ovl"});
    EXPECT_TRUE(prompts[1].files.isEmpty());
    EXPECT_EQ(prompter.summaries(), (QStringList{"Save Location As", "Save Location As", "Save Location As"}));
    // Save choices are not found under a severity, not even Information.
    EXPECT_TRUE(prompter.prompts(PromptSeverity::Information).empty());
}

} // namespace
