/*
 * Exercises the tab bar model against a real archive and undo stack. A request to the model writes
 * the stored view state, whose change signal runs feedBack, which hands the stored tabs back to
 * the model; the tests then compare both ends. Renames take the other path, through the panorama
 * and an undo step, and reach the tab texts by the panorama array's signal.
 */
#include "panorama_views/panorama_tab_bar_model.h"

#include "panorama_location.h"

#include <QStringList>

#include <memory>

namespace {

using namespace PanoramaViewsTest;
using Kiv::Panorama;
using Kiv::PanoramaViewState;

// The model with the plan view's loop closed: every committed change of the
// view state comes back through setTabs, and renamed panoramas retitle their
// tabs.
class PanoramaTabBarModelTest : public PanoramaLocation
{
protected:
    PanoramaTabBarModelTest()
    {
        // The third name is empty on purpose: the tests use ids[2] wherever they need a panorama
        // that shows its default name.
        for (const char *name : {"Stage", "Foyer", "", "Bar"})
            ids.push_back(addPanorama(QSize(1920, 1080), QString::fromLatin1(name)));
        state = std::make_unique<Archive::ObjectTransponder>(PanoramaViewState::arrayId, PanoramaViewState::objectId);
        QObject::connect(state.get(), &Archive::ObjectTransponder::objectChanged, &model,
                         [this](const Archive::ObjectChangeSignal &) { feedBack(); });
        panoramas = std::make_unique<Archive::ArrayTransponder>(Panorama::arrayId);
        QObject::connect(panoramas.get(), &Archive::ArrayTransponder::arrayChanged, &model,
                         [this](const Archive::ArrayChangeSignal &) { model.refreshTabTexts(); });
        model.closable = model.movable = model.editable = true;
    }

    // Replaces the model's whole tab list with the stored one, so the model can't drift from the
    // state. A stored current id of -1 passes the cast as the largest uint.
    void feedBack()
    {
        QList<uint> open;
        for (const qint32 id : tabs())
            open << uint(id);
        model.setTabs(open, uint(currentTab()));
    }

    QStringList texts() const
    {
        QStringList result;
        for (int i = 0; i < model.count(); ++i)
            result << model.tabText(i);
        return result;
    }

    std::vector<quint32> ids;
    // Declared before the two transponders and so destroyed after them: their slots call into the
    // model.
    PanoramaTabBarModel model;
    std::unique_ptr<Archive::ObjectTransponder> state;
    std::unique_ptr<Archive::ArrayTransponder> panoramas;
};

TEST_F(PanoramaTabBarModelTest, TabRequestsAreWrittenToTheViewStateAndComeBackAsTabs)
{
    const auto id = [this](int i) { return qint32(ids[std::size_t(i)]); };
    struct Case
    {
        const char *name;
        std::function<void(PanoramaTabBarModel &)> request;
        std::vector<int> openAfter; // positions in ids
        int currentAfter;
    };
    // The rows are one session on one model, each starting from the tabs the row before left, so
    // their order matters. Opening more tabs keeps the current one. The drag swaps the two ends,
    // turning 0, 1, 2, 3 into 3, 1, 2, 0, and doesn't shift the tabs between. Closing the others
    // removes the current panorama 2, so 0 takes over.
    const std::vector<Case> cases = {
        {"open", [&](auto &m) { m.openObject(uint(id(0))); }, {0}, 0},
        {"open more",
         [&](auto &m) {
             m.openObject(uint(id(1)));
             m.openObject(uint(id(2)));
             m.openObject(uint(id(3)));
         },
         {0, 1, 2, 3},
         0},
        {"select", [](auto &m) { m.setCurrentIndex(2); }, {0, 1, 2, 3}, 2},
        {"drag from 3 to 0", [](auto &m) { m.moveTab(3, 0); }, {3, 1, 2, 0}, 2},
        {"close by button", [](auto &m) { m.closeTab(1); }, {3, 2, 0}, 2},
        {"close others", [](auto &m) { m.closeOtherTabs(2); }, {0}, 0},
        {"insert", [&](auto &m) { m.insertObject(0, uint(id(1))); }, {1, 0}, 0},
        {"close all", [](auto &m) { m.clear(); }, {}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The checks follow without running an event loop, so the write and its feedback must both
        // finish inside this call.
        c.request(model);
        std::vector<qint32> expected;
        QStringList expectedTexts;
        for (const int position : c.openAfter) {
            expected.push_back(id(position));
            expectedTexts << getPanoramaDisplayName(id(position));
        }
        EXPECT_EQ(tabs(), expected);
        EXPECT_EQ(texts(), expectedTexts);
        // A negative position means that no tab is left, and there is no id to compare with.
        if (c.currentAfter >= 0) {
            EXPECT_EQ(currentTab(), id(c.currentAfter));
        }
        EXPECT_EQ(undoStack().count(), 0) << "tabs are a view state, not an undo step";
    }
}

TEST_F(PanoramaTabBarModelTest, ClosingWithoutStoringEmptiesOnlyTheModel)
{
    openTabs({qint32(ids[0]), qint32(ids[1])}, qint32(ids[0]));
    EXPECT_EQ(model.count(), 2);
    // With false the stored tabs stay as they are and no change signal refills the model. A later
    // change of the view state would bring both tabs back through feedBack.
    model.closeAllObjects(false);
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(tabs().size(), 2u);
}

TEST_F(PanoramaTabBarModelTest, RenamingATabRenamesItsPanoramaAsOneUndoStep)
{
    openTabs({qint32(ids[0]), qint32(ids[2])}, qint32(ids[0]));
    ASSERT_EQ(texts(), (QStringList{"Stage", getPanoramaDisplayName(qint32(ids[2]))}));

    model.renameTab(0, QStringLiteral("Main stage"));
    EXPECT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), QStringLiteral("Set Panorama Name"));
    EXPECT_EQ(panorama(ids[0])->getUserName(), QStringLiteral("Main stage"));
    EXPECT_EQ(model.tabText(0), QStringLiteral("Main stage")) << "the tab follows the committed rename";

    model.renameTab(0, QStringLiteral("Main stage"));
    EXPECT_EQ(undoStack().count(), 1) << "an unchanged name pushes nothing";
    model.renameTab(5, QStringLiteral("Nowhere"));
    model.renameTab(-1, QStringLiteral("Nowhere"));
    EXPECT_EQ(undoStack().count(), 1) << "an index outside the tabs is ignored";

    // Undo leaves the command on the stack, so count() stays 1. The redo below is needed for the
    // later counts: a push after an undo alone would drop the undone rename.
    undoStack().undo();
    EXPECT_EQ(panorama(ids[0])->getUserName(), QStringLiteral("Stage"));
    EXPECT_EQ(model.tabText(0), QStringLiteral("Stage"));
    undoStack().redo();
    EXPECT_EQ(model.tabText(0), QStringLiteral("Main stage"));

    // The line break is stored as a space, so the repeat must be compared in its stored form to be
    // recognised as unchanged.
    model.renameTab(1, QStringLiteral("Two\nlines"));
    EXPECT_EQ(panorama(ids[2])->getUserName(), QStringLiteral("Two lines"));
    model.renameTab(1, QStringLiteral("Two\nlines"));
    EXPECT_EQ(undoStack().count(), 2) << "the same name again, line break and all, pushes nothing";

    model.renameTab(0, QString());
    EXPECT_EQ(model.tabText(0), QStringLiteral("Panorama 1")) << "an empty name shows the default one";
    EXPECT_EQ(undoStack().count(), 3);
}

TEST_F(PanoramaTabBarModelTest, AnUnnamedPanoramasEditorStartsEmptyWithItsDefaultNameAsHint)
{
    openTabs({qint32(ids[0]), qint32(ids[2])}, qint32(ids[0]));
    bool placeholder = false;
    EXPECT_EQ(model.editText(0, &placeholder), QStringLiteral("Stage"));
    EXPECT_FALSE(placeholder);
    // The default name is still returned as text; only the flag tells the editor to show it as a
    // hint.
    EXPECT_EQ(model.editText(1, &placeholder), getPanoramaDisplayName(qint32(ids[2])));
    EXPECT_TRUE(placeholder);
}

} // namespace
