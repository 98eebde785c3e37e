/*
 * Runs the program's entry with factories that give no application, and checks the exit code and
 * the error prompts, which a scripted prompter collects in place of message boxes.
 */
#include "shell_application.h"

#include "shell/program_entry.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct EntryCase
{
    const char *name;
    std::function<OrvelloApp *(int &, char **)> make;
    int exitCode;
    std::size_t errors;
};

class ProgramEntry : public ::testing::TestWithParam<EntryCase>
{};

} // namespace

TEST_P(ProgramEntry, AFailedStartIsShownAndEndsWithOne)
{
    const EntryCase &c = GetParam();
    OrvelloTest::ScriptedPrompter prompter;
    int argc = 1;
    // A writable array, since argv takes char * and not a string literal.
    char name[] = "orvello";
    char *argv[] = {name, nullptr};
    EXPECT_EQ(runOrvello(argc, argv, c.make), c.exitCode);
    const auto errors = prompter.prompts(Talvik::PromptSeverity::Error);
    // Stops here on a wrong count, as front() below needs an entry.
    ASSERT_EQ(errors.size(), c.errors);
    if (c.errors != 0) {
        EXPECT_TRUE(errors.front().message.text.contains(QStringLiteral("Orvello could not start")));
    }
}

// A null application is a quiet end with code 0; the thrown int shows that exceptions outside
// std::exception are caught too.
INSTANTIATE_TEST_SUITE_P(
    Starts, ProgramEntry,
    ::testing::Values(EntryCase{"Refused", [](int &, char **) -> OrvelloApp * { return nullptr; }, 0, 0},
                      EntryCase{"Throws",
                                [](int &, char **) -> OrvelloApp * { throw std::runtime_error("no display"); }, 1, 1},
                      EntryCase{"ThrowsSomethingElse", [](int &, char **) -> OrvelloApp * { throw 7; }, 1, 1}),
    [](const auto &info) { return std::string(info.param.name); });
