/*
 * Exercises a location in the shell application from end to end: creating, saving and reopening
 * it, removing bad panorama contents and repairing data of old formats. The tests act through
 * app() and read the outcome back from the archive by array id and object id. Direct changes to
 * the archive are made inside an edit transaction and committed before a later step relies on
 * them. File dialogs and questions are answered by a scripted prompter, so an answer has to be
 * queued before the call that asks. The location is closed after each test, so the next one starts
 * without it.
 */
#include "shell_application.h"

#include "forvane/object_folder.h"
#include "kiv/content_instance.h"
#include "kiv/media_clip_use_counts.h"
#include "kiv/media_resource.h"
#include "kiv/override_properties.h"
#include "kiv/panorama.h"
#include "kiv/password_store.h"
#include "kiv/playlist.h"
#include "kiv/playlist_directory.h"
#include "kiv/resource_manager.h"
#include "kiv/usage_records.h"
#include "kiv/view_states.h"
#include "scheduling/event/location_data.h"
#include "scheduling/event/scheduled_event.h"
#include "shell/location_setup.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_iterator.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/core/log.h"

#include "orvello_test/descriptors_used_up.h"

#include <QFile>

#include <gtest/gtest.h>

#include <typeinfo>

using namespace ShellTest;
using Talvik::PromptButton;

namespace {

// gtest runs TearDown even when a fatal assertion ends the test early, so a test that stops
// halfway still gives up its location.
class Location : public ::testing::Test
{
protected:
    void SetUp() override { ensureLaunched(); }
    void TearDown() override { closeLocation(); }

    // A new fixture object is built for each test, so saved files and queued answers never carry
    // over to the next.
    OrvelloTest::TempDir m_temp;
    OrvelloTest::ScriptedPrompter m_prompter;
};

// The type is held by reference because std::type_info cannot be copied; what typeid returns lives
// until the program ends, so the reference stays valid.
struct RootObject
{
    quint32 arrayId;
    quint32 objectId;
    const std::type_info &type;
};

// An object id is unique only within its array: 0 occurs in arrays 10, 7 and 4, so both numbers
// are needed to find a row's object.
const RootObject kRootObjects[] = {
    {0, 1, typeid(Kiv::PasswordStore)},     {0, 2, typeid(Kiv::OverrideProperties)},
    {0, 3, typeid(Kiv::PlaylistDirectory)}, {10, 0, typeid(Kiv::ResourceManager)},
    {10, 1, typeid(Kiv::MediaClipUsage)},   {10, 2, typeid(Kiv::ObjectFolderUsage)},
    {10, 3, typeid(Kiv::PanoramaUsage)},    {10, 4, typeid(Kiv::PlaylistUsage)},
    {10, 5, typeid(Kiv::ProjectUsage)},     {10, 6, typeid(Kiv::MediaResourceUsage)},
    {10, 7, typeid(Kiv::UserUsage)},        {7, 0, typeid(Kiv::PanoramaViewState)},
    {7, 1, typeid(Kiv::ProjectViewState)},  {7, 2, typeid(Kiv::ScheduleViewState)},
    {4, 0, typeid(Forvane::ObjectFolder)},
};

// The fatal assertion needs a void function and leaves only this helper. After a missing object
// the remaining rows are not checked, but the calling test goes on.
void expectRootObjects()
{
    for (const RootObject &row : kRootObjects) {
        const Archive::ObjectPtr object = Archive::getObject(row.arrayId, row.objectId);
        ASSERT_TRUE(object.isObject()) << row.arrayId << "/" << row.objectId;
        // typeid on the dereferenced object compares the exact dynamic type, so a subclass of the
        // listed type would fail too.
        EXPECT_TRUE(typeid(*object.object()) == row.type) << row.arrayId << "/" << row.objectId;
    }
}

// The caller owns keep, which holds the archive's pointers while the raw pointers in the result
// are used. It must therefore live at least as long as the result.
std::vector<const Kiv::Panorama *> panoramas(std::vector<Archive::ConstObjectPtr<Kiv::Panorama>> &keep)
{
    std::vector<const Kiv::Panorama *> result;
    for (Archive::ArrayIterator<Kiv::Panorama> it(Archive::getArray(Kiv::Panorama::arrayId)); it.advance();) {
        keep.push_back(it.get());
        result.push_back(&*it);
    }
    return result;
}

} // namespace

TEST_F(Location, ANewLocationHasEveryRootObjectAndOneFullHdPanoramaAsCurrentTab)
{
    ASSERT_TRUE(app().newProject());
    expectRootObjects();
    std::vector<Archive::ConstObjectPtr<Kiv::Panorama>> keep;
    const std::vector<const Kiv::Panorama *> all = panoramas(keep);
    // Also guards front() below, which is undefined on an empty vector.
    ASSERT_EQ(all.size(), 1u);
    const Kiv::Panorama &panorama = *all.front();
    EXPECT_EQ(panorama.getSize(), QSize(1920, 1080));
    EXPECT_TRUE(panorama.getGridVisible());
    EXPECT_EQ(panorama.getGridColour(), 0xFFA0A0A4u);
    EXPECT_EQ(panorama.getGridSpacing(), 10u);
    EXPECT_EQ(panorama.getGridSubdivisions(), 10u);
    EXPECT_EQ(panorama.getNumber(), 1u);

    const auto *state = Archive::getObject(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId)
                            .as<Kiv::PanoramaViewState>();
    ASSERT_NE(state, nullptr);
    // Tabs are stored as signed ids while object ids are unsigned, hence the casts. The new
    // panorama must be the only tab as well as the current one.
    EXPECT_EQ(state->getTabIds(), std::vector<qint32>{qint32(panorama.getObjectId())});
    EXPECT_EQ(state->getCurrentTabId(), qint32(panorama.getObjectId()));
    const auto *usage =
        Archive::getObject(Kiv::PanoramaUsage::arrayId, Kiv::PanoramaUsage::objectId).as<Kiv::PanoramaUsage>();
    ASSERT_NE(usage, nullptr);
    // The counter holds the number for the next panorama: the first one took 1, so it must now
    // stand at 2.
    EXPECT_EQ(usage->getNextPanoramaNumber(), 2u);
}

// A save that fails because the process has run out of descriptors (a
// flood of connections can do that) says so in words; the archive's codes
// and ids stay in the log, and the file keeps the previous save.
TEST_F(Location, ASaveWithoutDescriptorsLeftSaysTooManyOpenFiles)
{
    // An empty reason means descriptors can be used up here; otherwise the test is skipped with
    // the reason as its message.
    if (const char *reason = OrvelloTest::DescriptorsUsedUp::unusableReason(); *reason)
        GTEST_SKIP() << reason;
    const QString path = m_temp.filePath(QStringLiteral("show.ovl"));
    ASSERT_TRUE(app().newProject());
    m_prompter.answerSaveFile(path);
    ASSERT_TRUE(app().saveProject());
    // The bytes of the good save, compared after the failed one to show that the file was not
    // touched.
    const QByteArray before = OrvelloTest::TempDir::readFile(path);
    {
        // No property is given a new value: the object is only fetched for editing and committed,
        // and the modified flag is set by hand afterwards.
        Archive::EditTransaction transaction(0);
        auto *properties = Archive::editObject(0, 2).as<Kiv::OverrideProperties>();
        ASSERT_NE(properties, nullptr);
        transaction.commit();
    }
    app().setProjectModified(true);
    m_prompter.clear();
    // Declared outside the block so that the result outlives the shortage. The checks below read
    // the file and save again, which needs descriptors to be available once more.
    Talvik::Result<> saved = Talvik::success();
    {
        OrvelloTest::DescriptorsUsedUp usedUp;
        ASSERT_TRUE(usedUp.lowered());
        saved = app().saveProject();
    }
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().startsWith(QStringLiteral("Failed to save location \u201C%1\u201D").arg(path)))
        << qPrintable(saved.error());
    EXPECT_TRUE(saved.error().contains(QStringLiteral("Too many open files"))) << qPrintable(saved.error());
    // A prompt is not required, since the error comes back in the result; but no text of one that
    // was shown may carry the archive's wording.
    for (const auto &prompt : m_prompter.prompts())
        for (const QString &text : {prompt.message.text, prompt.message.informativeText, prompt.message.detailedText})
            EXPECT_FALSE(text.contains(QStringLiteral("Archive error"))) << qPrintable(text);
    EXPECT_EQ(OrvelloTest::TempDir::readFile(path), before);
    // The failed save must leave the project fit to be saved again. No file name is queued, as the
    // path is known from the first save.
    EXPECT_TRUE(app().saveProject());
}

TEST_F(Location, OpeningAddsMissingRootObjectsAndLeavesTheOthersAlone)
{
    const QString path = m_temp.filePath(QStringLiteral("older.ovl"));
    ASSERT_TRUE(app().newProject());
    {
        // Makes the location look like an older one by taking out two root objects, one from array
        // 0 and one from array 10, before it is saved.
        Archive::EditTransaction transaction(0);
        Archive::removeObject(0, Archive::getObject(0, 2), 0);
        Archive::removeObject(10, Archive::getObject(10, 3), 0);
        auto *properties = Archive::editObject(0, 1).as<Kiv::PasswordStore>();
        ASSERT_NE(properties, nullptr);
        transaction.commit();
    }
    // Read after the commit because the edit may change it. Finding the same number after
    // reopening is the sign that the password store was loaded and left alone.
    const quint32 passwordStoreSequence = Archive::getObject(0, 1).getSequence();
    m_prompter.answerSaveFile(path);
    ASSERT_TRUE(app().saveProject());
    // Without closing, the checks below could be met by objects still in memory instead of those
    // read from the file.
    closeLocation();

    ASSERT_TRUE(app().openProjectFile(path));
    expectRootObjects();
    EXPECT_EQ(Archive::getObject(0, 1).getSequence(), passwordStoreSequence);
    const auto *properties = Archive::getObject(0, 2).as<Kiv::OverrideProperties>();
    ASSERT_NE(properties, nullptr);
    // The file holds no such object, so the one added on opening must equal a default-constructed
    // one.
    EXPECT_TRUE(*properties == Kiv::OverrideProperties());
    // An opened location gets no second panorama.
    std::vector<Archive::ConstObjectPtr<Kiv::Panorama>> keep;
    EXPECT_EQ(panoramas(keep).size(), 1u);
}

namespace {

constexpr quint32 none = Archive::noObjectId;

// The values of one content instance. A row names a composition or a pixel matrix and sets the
// other to none; with both none it is mapped to nothing.
struct Instance
{
    qint32 panorama;
    qint32 project;
    quint32 composition;
    quint32 pixelMatrix;
    // The rows below use 0 to 2 with a composition, 252 with a pixel matrix and 254 with neither.
    quint8 target;
};

struct ContentsCase
{
    // Becomes part of the gtest name, so it must be unique within the suite and free of spaces and
    // punctuation.
    const char *name;
    std::vector<Instance> instances;
    // Positions in the list of the instances reported.
    std::vector<std::size_t> invalid;
};

class PanoramaContents : public Location, public ::testing::WithParamInterface<ContentsCase>
{
protected:
    // Returns the new ids in the order of the rows, so that a position in the list can be turned
    // into an id. The panoramas, projects and compositions that the rows name are not created
    // here.
    std::vector<quint32> addInstances(const std::vector<Instance> &instances)
    {
        std::vector<quint32> ids;
        Archive::EditTransaction transaction(0);
        for (const Instance &values : instances) {
            auto instance = std::make_shared<Kiv::PanoramaContentInstance>();
            instance->setPanoramaId(values.panorama);
            instance->setProjectId(values.project);
            instance->setCompositionId(values.composition);
            instance->setPixelMatrixId(values.pixelMatrix);
            instance->setContentTarget(values.target);
            // Passed in as none and filled by addObject with the id it assigned. It is declared
            // inside the loop so that each instance starts without one.
            quint32 id = none;
            Archive::addObject(Kiv::PanoramaContentInstance::arrayId, id, Archive::ObjectPtr(instance), 0);
            ids.push_back(id);
        }
        transaction.commit();
        return ids;
    }
};

} // namespace

TEST_P(PanoramaContents, OnlyUnmappedInstancesAndTrueDuplicatesAreReported)
{
    const ContentsCase &c = GetParam();
    ASSERT_TRUE(app().newProject());
    const std::vector<quint32> ids = addInstances(c.instances);
    std::vector<quint32> expected;
    for (std::size_t position : c.invalid)
        expected.push_back(ids[position]);
    // Comparing vectors checks the order as well; an empty expectation means that nothing may be
    // reported.
    EXPECT_EQ(LocationSetup::findInvalidPanoramaContents(0), expected);
}

// Only the later copy of a duplicate is reported. In TrueDuplicate, rows 0 and 2 agree in all five
// values while row 1 differs in its panorama, so the answer is position 2. In Distinct, the first
// two rows differ in the target alone, which is enough to keep both. The pairs of 1 and 257 share
// the low byte 1, so a comparison of ids cut to eight bits would wrongly match them.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanoramaContents,
    ::testing::Values(ContentsCase{"Distinct", {{1, 1, 5, none, 0}, {1, 1, 5, none, 1}, {1, 1, none, 5, 252}}, {}},
                      // Ids 256 apart are different objects, whatever their low byte.
                      ContentsCase{"CompositionsOneAnd257", {{1, 1, 1, none, 0}, {1, 1, 257, none, 0}}, {}},
                      ContentsCase{"PanoramasOneAnd257", {{1, 1, 3, none, 0}, {257, 1, 3, none, 0}}, {}},
                      ContentsCase{"ProjectsOneAnd257", {{1, 1, none, 4, 252}, {1, 257, none, 4, 252}}, {}},
                      ContentsCase{"PixelMatricesOneAnd257", {{1, 1, none, 1, 252}, {1, 1, none, 257, 252}}, {}},
                      ContentsCase{"TrueDuplicate", {{1, 1, 5, none, 2}, {2, 1, 5, none, 2}, {1, 1, 5, none, 2}}, {2}},
                      ContentsCase{"PixelMatrixDuplicate", {{1, 1, none, 9, 252}, {1, 1, none, 9, 252}}, {1}},
                      ContentsCase{"MappedToNothing", {{1, 1, none, none, 254}, {1, 1, 5, none, 0}}, {0}}),
    [](const auto &info) { return std::string(info.param.name); });

// Uses the parameterised fixture for addInstances only. A TEST_F has no parameter, so GetParam()
// must not be called here.
TEST_F(PanoramaContents, TheRemovalIsAskedCancelRefusesTheLocationOkRemoves)
{
    const QString path = m_temp.filePath(QStringLiteral("duplicates.ovl"));
    ASSERT_TRUE(app().newProject());
    // Row 1 repeats row 0 and row 2 is mapped to nothing, while row 3 has another composition.
    // That makes the two contents to remove which the question must announce.
    const std::vector<quint32> ids =
        addInstances({{1, 1, 5, none, 0}, {1, 1, 5, none, 0}, {1, 1, none, none, 254}, {1, 1, 257, none, 0}});
    m_prompter.answerSaveFile(path);
    ASSERT_TRUE(app().saveProject());
    closeLocation();

    // Drops the prompts recorded so far, so that the save dialog is not counted with the question
    // asked on opening.
    m_prompter.clear();
    m_prompter.answer(PromptButton::Cancel);
    EXPECT_FALSE(app().openProjectFile(path));
    EXPECT_FALSE(app().hasOpenProject());
    const auto questions = m_prompter.prompts(Talvik::PromptSeverity::Question);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions.front().message.title, QStringLiteral("Clean Panorama"));
    EXPECT_EQ(questions.front().message.text, QStringLiteral("Remove invalid Panorama Contents"));
    EXPECT_TRUE(questions.front().message.informativeText.startsWith(
        QStringLiteral("Invalid Panorama content detected. Remove invalid content and open file?")));
    EXPECT_TRUE(questions.front().message.informativeText.contains(QStringLiteral("Contents to remove: 2")))
        << questions.front().message.informativeText.toStdString();
    EXPECT_EQ(questions.front().buttons, PromptButton::Ok | PromptButton::Cancel);

    m_prompter.clear();
    m_prompter.answer(PromptButton::Ok);
    // Opens the same file again: after the refusal it must still hold all four instances, or there
    // would be nothing to remove.
    ASSERT_TRUE(app().openProjectFile(path));
    // Object ids survive saving and loading, so those noted before the location was closed still
    // name the same instances. The first of the two equal rows stays.
    EXPECT_TRUE(Archive::getObject(8, ids[0]).isObject());
    EXPECT_FALSE(Archive::getObject(8, ids[1]).isObject());
    EXPECT_FALSE(Archive::getObject(8, ids[2]).isObject());
    EXPECT_TRUE(Archive::getObject(8, ids[3]).isObject());
}

namespace {

// The field ordered says whether a location of this format should have its playlists entered in
// the directory.
struct RepairCase
{
    const char *name;
    uint16_t formatVersion;
    bool ordered;
};

class FormatRepairs : public Location, public ::testing::WithParamInterface<RepairCase>
{};

} // namespace

TEST_P(FormatRepairs, PlaylistsOfOldLocationsJoinTheOverridePageInIdOrder)
{
    const RepairCase &c = GetParam();
    ASSERT_TRUE(app().newProject());
    std::vector<quint32> ids;
    {
        Archive::EditTransaction transaction(0);
        // Adding the playlists straight to the archive does not enter them in the playlist
        // directory, so whatever the directory holds later comes from the repair.
        for (quint32 number : {1u, 2u, 3u}) {
            quint32 id = none;
            Archive::addObject(Kiv::Playlist::arrayId, id,
                               Archive::ObjectPtr::make<Kiv::Playlist>(number, QStringLiteral("P%1").arg(number)), 0);
            ids.push_back(id);
        }
        transaction.commit();
    }
    {
        LoggingMessageHandler messages(LogLevel::Error);
        ProgressHandler progress;
        // As the framework runs them: the check of the imported projects
        // first, then the hook inside the transaction.
        ASSERT_EQ(app().beforeProjectInitialised(*app().project(), c.formatVersion, progress, messages), 0);
        Archive::EditTransaction transaction(0);
        ASSERT_EQ(app().afterProjectLoaded(*app().project(), c.formatVersion, progress, messages), 0);
        transaction.commit();
    }
    const auto *order =
        Archive::getObject(Kiv::playlistDirectoryArrayId, Kiv::playlistDirectoryObjectId).as<Kiv::PlaylistDirectory>();
    ASSERT_NE(order, nullptr);
    // For formats that need no repair the directory must stay empty, and there are no positions to
    // compare.
    if (!c.ordered) {
        EXPECT_TRUE(order->isEmpty());
        return;
    }
    ASSERT_EQ(order->size(), 3u);
    // Positions count from 1 in the order of the ids: the three playlists must stand at 1.0, 2.0
    // and 3.0.
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(order->positionOf(ids[i]), std::optional<double>(double(i + 1)));
}

// 180 and 181 lie on either side of the limit: 180 is the last format to be repaired, 181 the
// first to be left as it is.
INSTANTIATE_TEST_SUITE_P(Versions, FormatRepairs,
                         ::testing::Values(RepairCase{"Format180", 180, true}, RepairCase{"Format179", 179, true},
                                           RepairCase{"Format181", 181, false}, RepairCase{"Current", 780, false}),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

// An invalid QDate stands for no date: as the stored end the event is left undated, and as the
// expected end it must remain so.
struct AstroEndCase
{
    const char *name;
    uint16_t formatVersion;
    QTime start;
    QDate storedEndDate;
    QDate expectedEndDate;
};

class AstronomicalEnds : public Location, public ::testing::WithParamInterface<AstroEndCase>
{};

// A fixed day, so the time of sunset does not depend on when the test is run.
const QDate kDay(2024, 6, 1);

} // namespace

TEST_P(AstronomicalEnds, AnUndatedSunEventEndGetsTheDateOfItsFirstOccurrenceAfterTheStart)
{
    const AstroEndCase &c = GetParam();
    ASSERT_TRUE(app().newProject());
    quint32 eventId = none;
    {
        Archive::EditTransaction transaction(0);
        auto *state = Archive::editObject(Kiv::ScheduleViewState::arrayId, Kiv::ScheduleViewState::objectId)
                          .as<Kiv::ScheduleViewState>();
        ASSERT_NE(state, nullptr);
        // The time of sunset depends on the place, so the preview location is set before the hooks
        // run. The coordinates are 51 degrees 30 minutes and 0 degrees 7 minutes.
        LocationData london;
        london.latitude = GeoCoord{0, 51, 30, 0};
        london.longitude = GeoCoord{1, 0, 7, 0};
        state->setPreviewLocation(london);
        Scheduling::Extent extent;
        extent.setStartDate(kDay);
        extent.setStartTime(c.start);
        extent.setEndAstro(Scheduling::AstroTime{Scheduling::AstroEventKind::Sunset, 0});
        // Only a case with a stored date sets one; otherwise the event ends at a sunset without
        // saying on which day.
        if (c.storedEndDate.isValid())
            extent.setEndDate(c.storedEndDate);
        auto event = std::make_shared<Scheduling::Event>();
        event->setExtent(extent);
        Archive::addObject(Scheduling::Event::arrayId, eventId, Archive::ObjectPtr(event), 0);
        transaction.commit();
    }
    {
        LoggingMessageHandler messages(LogLevel::Error);
        ProgressHandler progress;
        // As the framework runs them: the check of the imported projects
        // first, then the hook inside the transaction.
        ASSERT_EQ(app().beforeProjectInitialised(*app().project(), c.formatVersion, progress, messages), 0);
        Archive::EditTransaction transaction(0);
        ASSERT_EQ(app().afterProjectLoaded(*app().project(), c.formatVersion, progress, messages), 0);
        transaction.commit();
    }
    const auto *event = Archive::getObject(Scheduling::Event::arrayId, eventId).as<Scheduling::Event>();
    ASSERT_NE(event, nullptr);
    // The repair may add a date, but the end must still be tied to the sun and not turned into a
    // clock time.
    EXPECT_EQ(event->getExtent().getEndType(), Scheduling::EventEndType::Astro);
    EXPECT_EQ(event->getExtent().getEndDate(), c.expectedEndDate);
}

// On 1 June a start at 12:00 precedes the London sunset, so the end falls on the same day; at
// 22:30 the sun has set, and the next sunset is on 2 June. A date already stored, here 6 June, is
// kept. 483 is the last format to be repaired, so with 484 the end stays undated.
INSTANTIATE_TEST_SUITE_P(Versions, AstronomicalEnds,
                         ::testing::Values(AstroEndCase{"BeforeSunset", 483, QTime(12, 0), QDate(), kDay},
                                           AstroEndCase{"AfterSunset", 483, QTime(22, 30), QDate(), kDay.addDays(1)},
                                           AstroEndCase{"OlderFormat", 300, QTime(8, 0), QDate(), kDay},
                                           AstroEndCase{"DatedAlready", 483, QTime(12, 0), kDay.addDays(5),
                                                        kDay.addDays(5)},
                                           AstroEndCase{"NewerFormat", 484, QTime(12, 0), QDate(), QDate()}),
                         [](const auto &info) { return std::string(info.param.name); });
