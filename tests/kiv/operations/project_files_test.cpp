/*
 * Checks project file headers, the dialog that picks projects to import, and the search for a
 * project that is no longer where it was. The files are made from header fields, so a test can
 * change the one field it is about. ScriptedPrompter takes its answers before the call, hands them
 * out in that order and records each prompt. The search accepts a file only if its header carries
 * the expected uuid, so a matching name is not enough; when no known place has the project, the
 * user is asked.
 */
#include "kiv/operations/project_files.h"

#include "kiv/product_identity.h"
#include "orvello_test/collected_messages.h"
#include "orvello_test/project_file_header.h"
#include "orvello_test/scripted_prompter.h"
#include "orvello_test/temp_dir.h"
#include "talvik_core/core/log.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using OrvelloTest::CollectedMessages;
using OrvelloTest::ProjectHeaderFields;
using OrvelloTest::ScriptedPrompter;
using OrvelloTest::TempDir;

// The bytes behind the header show whether reading stops in the right place: a check that read on
// would leave the device beyond the header's end. The length of 9 counts the two escaped bytes,
// the space and the word.
QByteArray projectFile(const ProjectHeaderFields &fields)
{
    // The packed project follows the header; its bytes do not matter here.
    return OrvelloTest::projectHeaderBytes(fields) + QByteArray("\x1f\x8b packed", 9);
}

// The uuid the search tests look for. Files meant to be the wrong project get a fresh one from
// createUuid.
const QUuid expected("{11111111-2222-4333-8444-555555555555}");

// A header that is acceptable in all its other fields, so the uuid alone decides whether the file
// matches.
ProjectHeaderFields headerOf(QUuid uuid)
{
    ProjectHeaderFields fields;
    fields.uuid = uuid;
    return fields;
}

// A refused header gives exactly one message and a null uuid, and an accepted one gives no message
// and its own uuid.
TEST(CheckProjectFile, HeaderCases)
{
    // The default fields describe a valid version 4 header. Each of these variants departs from it
    // only in the fields its case is about.
    ProjectHeaderFields revisionZero;
    revisionZero.revision = 0;
    ProjectHeaderFields versionOne;
    versionOne.version = 1;
    ProjectHeaderFields partner;
    partner.creatorKind = 2;
    ProjectHeaderFields versionThree;
    versionThree.version = 3;
    versionThree.revision = 12;

    // Put together from the identity functions, so the expected text follows the product names.
    const QString tooOld = QString("The project is too old to be used with %1, it must be saved in %2 2.5 or later")
                               .arg(ProductIdentity::productName(), ProductIdentity::siblingProductName());
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QString message; // empty: the header is taken
        // Where the device must stand after an accepted header: 28 for version 3, and one byte
        // further for version 4. Refused headers carry -1, which is not compared.
        qint64 position;
    } cases[] = {
        {"another format", QByteArray("PK\x03\x04 not a project at all here", 30),
         "The project header is not valid: Unrecognised file format", -1},
        {"ends inside the header", OrvelloTest::projectHeaderBytes().left(20), "The project header is not valid: ", -1},
        {"revision 0", projectFile(revisionZero), tooOld, -1},
        {"a version without revisions", projectFile(versionOne), tooOld, -1},
        {"another creator", projectFile(partner),
         QString("The project was not created by %1").arg(ProductIdentity::siblingProductName()), -1},
        {"version 3", projectFile(versionThree), QString(), 28},
        {"version 4", projectFile({}), QString(), 29},
    };
    for (const Case &c : cases) {
        // QBuffer needs an array it may write to, and the cases are const, so each run works on a
        // copy. The buffer is passed unopened, since opening it is left to checkProjectFile.
        QByteArray bytes = c.bytes;
        QBuffer buffer(&bytes);
        CollectedMessages messages;
        const ProjectHeader header = KivOperations::checkProjectFile(buffer, messages);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.texts.isEmpty()) << c.what;
            EXPECT_EQ(header.uuid, ProjectHeaderFields().uuid) << c.what;
            EXPECT_EQ(buffer.pos(), c.position) << c.what << ": left right behind the header";
        } else {
            EXPECT_EQ(messages.texts, QStringList{c.message}) << c.what;
            EXPECT_TRUE(header.uuid.isNull()) << c.what;
        }
    }
}

TEST(CheckProjectFile, AFileThatCannotBeOpenedNamesTheReason)
{
    TempDir dir;
    QFile missing(dir.filePath("missing.fv2"));
    CollectedMessages messages;
    EXPECT_TRUE(KivOperations::checkProjectFile(missing, messages).uuid.isNull());
    ASSERT_EQ(messages.texts.size(), 1);
    // QFile sets its error string when opening fails, so the expected text can only be built after
    // the call.
    EXPECT_EQ(messages.texts[0], "Failed to open the project file: " + missing.errorString());
    EXPECT_FALSE(missing.errorString().isEmpty());
}

TEST(SelectProjectFiles, OffersBothEditionsAndRemembersTheFolder)
{
    ScriptedPrompter prompter;
    // The answer has to be in place before the call, because the dialog takes it while the
    // function is running.
    prompter.answerFiles({"/a/one.fv2", "/a/two.kf2"});
    EXPECT_EQ(KivOperations::selectProjectFiles("/start"), (QStringList{"/a/one.fv2", "/a/two.kf2"}));
    ASSERT_EQ(prompter.count(), 1u);
    const Talvik::FileChoice choice = prompter.prompts()[0].fileChoice;
    EXPECT_EQ(choice.caption, "Select a project to import");
    // Each filter lists its ending in lower and upper case, for file systems that tell them apart.
    // The first filter is the one selected at the start.
    EXPECT_EQ(choice.filters, (QStringList{"Forvane project (*.fv2 *.FV2)", "Other project (*.kf2 *.KF2)"}));
    EXPECT_EQ(choice.selectedFilter, choice.filters[0]);
    EXPECT_EQ(choice.settingsKey, "File/LastForvanePoject");
    EXPECT_EQ(choice.startPath, "/start");
    EXPECT_TRUE(choice.multipleFiles);
}

// Gives each test an empty folder, a prompter and a header. The header is an output of
// locateProject, filled from the file it settles on.
class LocateProject : public ::testing::Test
{
protected:
    QString write(const QString &relative, const QByteArray &bytes) { return dir.writeFile(relative, bytes); }

    TempDir dir;
    ScriptedPrompter prompter;
    ProjectHeader header;
};

TEST_F(LocateProject, FindsTheFileBesideTheLocationWithoutAsking)
{
    // The stored path leads nowhere, so only its file name is of use: show.fv2 is looked for in
    // the folder that holds site.kiv.
    const QString found = write("location/show.fv2", projectFile(headerOf(expected)));
    const QString path = KivOperations::locateProject(dir.filePath("location/site.kiv"), "/gone/away/show.fv2",
                                                      expected, QString(), header);
    EXPECT_EQ(path, found);
    EXPECT_EQ(prompter.count(), 0u);
}

TEST_F(LocateProject, LooksInTheHintAndTheStoredFolderFirst)
{
    // Without a location path there is no folder beside it to search. The first call can succeed
    // only through the hint, the second only through the stored path itself.
    const QString inHint = write("hint/show.fv2", projectFile(headerOf(expected)));
    EXPECT_EQ(KivOperations::locateProject(QString(), "/gone/show.fv2", expected, dir.filePath("hint"), header),
              inHint);
    const QString stored = write("stored/show.fv2", projectFile(headerOf(expected)));
    EXPECT_EQ(KivOperations::locateProject(QString(), stored, expected, QString(), header), stored);
    EXPECT_EQ(prompter.count(), 0u);
}

TEST_F(LocateProject, ASameNamedFileOfAnotherProjectIsNotTaken)
{
    // The name fits but the uuid does not, so the file is passed over and the user is asked.
    // Cancel ends the search with an empty path after that one question.
    write("location/show.fv2", projectFile(headerOf(QUuid::createUuid())));
    prompter.answer(Talvik::PromptButton::Cancel);
    EXPECT_TRUE(
        KivOperations::locateProject(dir.filePath("location/site.kiv"), "/gone/show.fv2", expected, QString(), header)
            .isEmpty());
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.summaries()[0],
              "Locate Project: The project, show.fv2, cannot be found. Do you want to locate it?");
}

TEST_F(LocateProject, KeepsAskingUntilTheExpectedProjectIsChosen)
{
    const QString broken = write("elsewhere/broken.fv2", "not a project");
    const QString other = write("elsewhere/other.fv2", projectFile(headerOf(QUuid::createUuid())));
    const QString right = write("elsewhere/right.fv2", projectFile(headerOf(expected)));
    // Ok answers the question whether to locate the file. The three file answers then go to one
    // dialog each: an unreadable file, another project and the right one.
    prompter.answer(Talvik::PromptButton::Ok);
    prompter.answerFiles({broken});
    prompter.answerFiles({other});
    prompter.answerFiles({right});

    EXPECT_EQ(
        KivOperations::locateProject(dir.filePath("location/site.kiv"), "/gone/show.fv2", expected, QString(), header),
        right);
    EXPECT_EQ(header.uuid, expected);
    // Six prompts in order: the question, then a dialog for each choice, with a message after each
    // of the two wrong files. The right file ends the loop without a message.
    EXPECT_EQ(
        prompter.summaries(),
        (QStringList{"Locate Project: The project, show.fv2, cannot be found. Do you want to locate it?",
                     "Locate show.fv2", "Locate Project: The project header is not valid: Unrecognised file format",
                     "Locate show.fv2", "Locate Project: The selected project doesn't match the expected project",
                     "Locate show.fv2"}));
    const auto choices = prompter.prompts();
    int dialogs = 0;
    for (const auto &prompt : choices) {
        // The questions and messages carry no file choice, so only the dialogs are looked at and
        // counted.
        if (prompt.kind != ScriptedPrompter::Kind::FileChoice)
            continue;
        ++dialogs;
        EXPECT_EQ(prompt.fileChoice.caption, "Locate show.fv2");
        // Each dialog starts in the folder of the location with the missing name filled in, and a
        // wrong choice made elsewhere does not move it.
        EXPECT_EQ(prompt.fileChoice.startPath, dir.filePath("location") + "/show.fv2");
        EXPECT_FALSE(prompt.fileChoice.multipleFiles);
    }
    EXPECT_EQ(dialogs, 3);
}

TEST_F(LocateProject, CancellingTheDialogGivesNothing)
{
    // Ok opens the dialog, and the empty list then stands for closing it without a choice. That
    // must end the search: another question would be a prompt without a scripted answer, which the
    // last line rules out.
    prompter.answer(Talvik::PromptButton::Ok);
    prompter.answerFiles({});
    EXPECT_TRUE(KivOperations::locateProject(QString(), "/gone/show.fv2", expected, QString(), header).isEmpty());
    EXPECT_FALSE(prompter.hasUnscriptedPrompts());
}

} // namespace
