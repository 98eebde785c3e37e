/*
 * Drives the running application through its window to check that a panorama's zoom is kept in the
 * archive without making the project modified. The fixture opens a location on view 1, triggers
 * tool bar actions by their text and reads the zoom back from the archive rather than from the
 * widget. The test then works on one file in two sessions: the first zooms and closes without
 * saving, the second zooms, pushes a command, saves and reopens.
 */
#include "shell_application.h"

#include "edit_commands/object_folder_commands.h"
#include "talvik_core/archive/archive_project.h"
#include "kiv/panorama.h"
#include "kiv/view_states.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/orvello_gui.h"
#include "shell/kiv_preferences.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_iterator.h"
#include "talvik_core/archive/undo_controller.h"

#include "orvello_test/wait_until.h"

#include <QAction>
#include <QTest>

#include <optional>

#include <gtest/gtest.h>

using namespace ShellTest;

namespace {

OrvelloGui &gui()
{
    return *OrvelloGui::instance();
}

class RememberedViewState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureLaunched();
        KivPreferences::instance().setValue(KivPreferences::WebServerPort, 0);
    }
    void TearDown() override { closeLocation(); }

    static void settle()
    {
        // Qt's processEvents() does not deliver deferred deletions by itself, so they are sent
        // explicitly first; the null receiver covers the objects of this thread.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Opens the location as a user does and shows its panorama page.
    static void openOnThePanoramaPage(const QString &path)
    {
        ASSERT_TRUE(app().openProjectFile(path));
        KivWindow *window = gui().primaryWindow();
        ASSERT_NE(window, nullptr);
        // The fixed width matters to the fit check in the test, which expects a zoom other than
        // 100 at 1200 pixels.
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        settle();
        EXPECT_FALSE(app().project()->isModified()) << "just opened";
        gui().selectView(1, window);
        settle();
        ASSERT_EQ(gui().windowViewKind(window), 1);
    }

    // Clicks the panorama page's tool bar action of that text.
    static void zoom(const QString &text)
    {
        QAction *found = nullptr;
        for (QAction *action : gui().viewToolbar(1)->actions())
            if (action->text() == text)
                found = action;
        ASSERT_NE(found, nullptr) << text.toStdString();
        // Triggering a disabled action does nothing, so without this check the failure would only
        // surface later as a missing or unchanged zoom.
        ASSERT_TRUE(found->isEnabled()) << text.toStdString();
        found->trigger();
        settle();
    }

    // Returns the id of the first panorama the iterator yields, or noObjectId when the array is
    // empty.
    static quint32 onlyPanorama()
    {
        for (Archive::ArrayIterator<Kiv::Panorama> it(Archive::getArray(Kiv::Panorama::arrayId)); it.advance();)
            return it->getObjectId();
        return Archive::noObjectId;
    }

    // Empty in two cases: the archive holds no view state object, or that object has no entry for
    // this panorama.
    static std::optional<quint32> storedZoom(quint32 panoramaId)
    {
        const auto state = Archive::getConstObject<Kiv::PanoramaViewState>(Kiv::PanoramaViewState::objectId);
        if (!state)
            return std::nullopt;
        const auto item = state->itemState(panoramaId);
        return item ? std::optional<quint32>(item->zoomLevel) : std::nullopt;
    }

    OrvelloTest::TempDir m_temp;
    OrvelloTest::ScriptedPrompter m_prompter;
};

} // namespace

// Opening a location and zooming its panorama to fit change nothing the user
// must save: the location stays unmodified and closing asks nothing. The zoom
// is still remembered, and saved with the next real change.
TEST_F(RememberedViewState, ZoomingToFitIsRememberedWithoutMarkingTheLocationModified)
{
    const QString path = m_temp.filePath(QStringLiteral("views.ovl"));
    ASSERT_TRUE(saveNewLocation(m_prompter, path));
    closeLocation();

    openOnThePanoramaPage(path);
    const quint32 panorama = onlyPanorama();
    ASSERT_NE(panorama, Archive::noObjectId);
    zoom(QStringLiteral("Zoom To Fit"));
    const std::optional<quint32> fitted = storedZoom(panorama);
    ASSERT_TRUE(fitted.has_value()) << "the zoom is remembered";
    EXPECT_NE(*fitted, 100u) << "a full HD panorama does not fit a 1200 pixel window at 100%";
    EXPECT_FALSE(app().project()->isModified());
    EXPECT_FALSE(gui().primaryWindow()->isWindowModified());
    // Drops earlier prompts so that the count below covers just this close.
    m_prompter.clear();
    ASSERT_TRUE(app().closeProject());
    EXPECT_EQ(m_prompter.count(), 0u) << m_prompter.summaries().join(QStringLiteral("; ")).toStdString();

    // Zoomed once more, then a real change is saved: the zoom goes with it.
    openOnThePanoramaPage(path);
    zoom(QStringLiteral("Zoom In"));
    const std::optional<quint32> zoomed = storedZoom(panorama);
    ASSERT_TRUE(zoomed.has_value());
    // The two zooms must differ, or the comparison after reopening could not tell this session's
    // value from the first one's.
    ASSERT_NE(zoomed, fitted);
    EXPECT_FALSE(app().project()->isModified());
    auto *edit = new CreateObjectFolderCommand(0);
    ASSERT_TRUE(edit->precheck());
    UndoController::instance()->push(edit);
    EXPECT_TRUE(app().project()->isModified()) << "a real change";
    ASSERT_TRUE(app().saveProject().ok());
    closeLocation();

    // Reopening after the close makes the zoom come from the saved file; an empty result would
    // fail too, since zoomed holds a value.
    ASSERT_TRUE(app().openProjectFile(path));
    EXPECT_EQ(storedZoom(panorama), zoomed) << "saved with the change";
    EXPECT_FALSE(app().project()->isModified());
}
