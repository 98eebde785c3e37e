/*
 * Tests the two property panels of the override page, one for the page's own record and one for
 * the selected playlists, by driving their controls and reading back the stored record, the undo
 * stack and what the panel shows. Both fixtures build on Location, which sets up a scratch
 * database and empties the undo stack before and after a test. An edit goes from control to record
 * as an undo command, and the stack's indexChanged signal then tells the panel to read the record
 * again. Controls are found by object name, so renaming one in a panel breaks its tests here.
 */
#include "playlist_views/override_button_properties_widget.h"
#include "playlist_views/override_image_chooser.h"
#include "playlist_views/override_properties_widget.h"

#include "talvik_widgets/colour/colour_button.h"
#include "talvik_widgets/input/segmented_control.h"

#include "orvello_test/temp_dir.h"
#include "override_test_support.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QScopeGuard>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace OverrideTest;

namespace {

// Initialised at namespace scope so that the environment variable is set during start-up, before a
// test can create a Qt Quick window.
const bool softwareRenderer = useSoftwareRenderer();

// The view forwards every change of the record back to the panel.
class OverrideProperties : public Location
{
protected:
    OverrideProperties()
    {
        // This stands in for the view: without it an undo would change the record but leave the
        // old value in the controls.
        connection = QObject::connect(&undoStack(), &QUndoStack::indexChanged, [this] { panel.onObjectChanged(); });
        panel.activateProject();
        panel.show();
    }
    // Must happen here: the base destructor clears the undo stack after panel is already
    // destroyed, and a non-empty stack then emits indexChanged into the lambda, which would use
    // the dead panel.
    ~OverrideProperties() override { QObject::disconnect(connection); }

    template<class W>
    W *control(const char *name)
    {
        W *found = panel.findChild<W *>(QString::fromLatin1(name));
        // A missing control fails the test without ending it, and null is returned, so a caller
        // that dereferences the result at once will crash after the message naming the control.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Built after the Location base, so the database and root objects exist by the time
    // activateProject runs.
    OverridePropertiesWidget panel;
    QMetaObject::Connection connection;
};

// Each spin box: a run of steps is one undo step, undone at once.
struct SpinCase
{
    // Object name of the spin box, used for the test's name as well, so it must be unique among
    // the cases and hold only characters GoogleTest accepts there.
    const char *name;
    // Value a fresh record holds; four steps above it must still lie within the spin box's range.
    int start;
    std::function<int(const Kiv::OverrideProperties &)> stored;
    const char *text;
};

class OverrideSpins : public OverrideProperties, public ::testing::WithParamInterface<SpinCase>
{};

TEST_P(OverrideSpins, ARunOfStepsIsOneUndoStep)
{
    const SpinCase &c = GetParam();
    auto *spin = control<QSpinBox>(c.name);
    EXPECT_EQ(spin->value(), c.start);
    // For rowEdit the value goes 3, 4, 5, 6, 7, and the four changes must merge into one command,
    // whose undo goes straight back to 3 and not to 6.
    for (int step = 0; step < 4; ++step)
        spin->stepUp();
    EXPECT_EQ(c.stored(*overrideProperties()), c.start + 4);
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), QString::fromLatin1(c.text));
    // The value the record has pushes nothing.
    emit spin->editingFinished();
    EXPECT_EQ(undoStack().count(), 1);
    undoStack().undo();
    EXPECT_EQ(c.stored(*overrideProperties()), c.start);
    EXPECT_EQ(spin->value(), c.start);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, OverrideSpins,
    ::testing::Values(
        SpinCase{"rowEdit", 3, [](const auto &p) { return int(p.getRowCount()); }, "Set Override View Row Count"},
        SpinCase{"columnEdit", 4, [](const auto &p) { return int(p.getColumnCount()); },
                 "Set Override View Column Count"},
        SpinCase{"gridSpacingEdit", 10, [](const auto &p) { return int(p.getGridSpacing()); },
                 "Set Override View Grid Spacing"},
        SpinCase{"fontSizeEdit", 15, [](const auto &p) { return int(p.getFontSize()); }, "Set Override View Font Size"},
        SpinCase{"footerFontSizeEdit", 18, [](const auto &p) { return int(p.getFooterFontSize()); },
                 "Set Override View Footer Font Size"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(OverrideProperties, DifferentPropertiesAndTogglesAreStepsOfTheirOwn)
{
    // Steps on different fields do not merge, even one right after the other.
    control<QSpinBox>("rowEdit")->stepUp();
    control<QSpinBox>("columnEdit")->stepUp();
    EXPECT_EQ(undoStack().count(), 2);

    auto *status = control<QCheckBox>("showMasterStatusCheckBox");
    EXPECT_TRUE(status->isChecked());
    // Two clicks bring the box back to checked, yet count as two steps, taking the stack from 2 to
    // 4: toggles of one property are not merged as spin steps are.
    status->click();
    status->click();
    EXPECT_EQ(undoStack().count(), 4);
    EXPECT_EQ(undoStack().text(3), QStringLiteral("Set Override View Master Status Visibility"));

    auto *sort = control<Talvik::SegmentedControl>("playlistSortEdit");
    sort->clickSegment(1);
    EXPECT_EQ(overrideProperties()->getPlaylistSort(), Kiv::OverrideProperties::User);
    sort->clickSegment(0);
    EXPECT_EQ(undoStack().count(), 6);
    EXPECT_EQ(undoStack().text(5), QStringLiteral("Set Playlist Sort"));
    // Takes back only the second choice, so the control returns to segment 1, not to the segment
    // it started with.
    undoStack().undo();
    EXPECT_EQ(sort->currentIndex(), 1);
}

TEST_F(OverrideProperties, APickerDragIsOneUndoStep)
{
    for (quint32 argb : {0xFF102030u, 0xFF203040u, 0xFF304050u})
        panel.setBackgroundColour(RGBData::fromArgb(argb));
    // Accepting the last colour adds nothing.
    panel.setBackgroundColour(RGBData::fromArgb(0xFF304050u));
    // An incomplete colour is no colour.
    RGBData partial = RGBData::fromArgb(0xFF000000u);
    // Only the red component is marked as set, so the panel must ignore the colour; were it pushed
    // or merged, the count, or the stored 0xFF304050 checked below, would differ.
    partial.mask = RGBData::RedSet;
    panel.setBackgroundColour(partial);
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), QStringLiteral("Set Override View Background Colour"));
    EXPECT_EQ(overrideProperties()->getBackgroundColour(), 0xFF304050u);
    EXPECT_EQ(control<Talvik::ColourButton>("backgroundColourButton")->colour().toArgb(), 0xFF304050u);
    undoStack().undo();
    EXPECT_EQ(overrideProperties()->getBackgroundColour(), 0xFFFFFFFFu);

    panel.setBackgroundTextColour(RGBData::fromArgb(0xFF00FF00u));
    // Index 0 again: the undo above left the background command undone, and pushing a new command
    // discards it.
    EXPECT_EQ(undoStack().text(0), QStringLiteral("Set Override View Background Text Colour"));
    EXPECT_EQ(overrideProperties()->getBackgroundTextColour(), 0xFF00FF00u);
}

TEST_F(OverrideProperties, TheBackgroundImageIsChosenShownAndCleared)
{
    auto *name = control<QLabel>("backgroundImageNameDisplay");
    auto *clear = control<QToolButton>("backgroundImageClearButton");
    EXPECT_EQ(name->text(), QStringLiteral("No background set"));
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_TRUE(control<QToolButton>("backgroundImageShowButton")->isHidden());
    EXPECT_TRUE(control<QToolButton>("backgroundImageIssuesButton")->isHidden());
    // A disabled button ignores click(), so it is enabled by force to reach the handler and show
    // that clearing an empty path pushes nothing.
    clear->setEnabled(true);
    clear->click();
    EXPECT_EQ(undoStack().count(), 0);

    OrvelloTest::TempDir folder;
    const QString image = folder.path() + QStringLiteral("/bg.png");
    QImage(8, 8, QImage::Format_ARGB32).save(image);
    QString chosen;
    // The chooser holds chosen by reference: empty it acts as a cancelled dialog, and assigning it
    // later changes the answer without setting a new chooser.
    OverrideImageChooser::setChooser([&chosen](QWidget *) { return chosen; });
    // Declared after chosen, so it runs first on leaving the test and no chooser is left holding a
    // dangling reference, even when an ASSERT returns early.
    const auto restore = qScopeGuard([] { OverrideImageChooser::setChooser({}); });
    // Cancelled: nothing.
    control<QToolButton>("backgroundImageBrowseButton")->click();
    EXPECT_EQ(undoStack().count(), 0);
    chosen = image;
    control<QToolButton>("backgroundImageBrowseButton")->click();
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(overrideProperties()->getBackgroundImagePath(), image);
    EXPECT_EQ(name->text(), QStringLiteral("bg.png"));
    EXPECT_EQ(name->toolTip(), image);
    EXPECT_TRUE(clear->isEnabled());
    clear->click();
    EXPECT_EQ(undoStack().count(), 2);
    EXPECT_TRUE(overrideProperties()->getBackgroundImagePath().isEmpty());
    undoStack().undo();
    EXPECT_EQ(name->text(), QStringLiteral("bg.png"));
}

TEST_F(OverrideProperties, UnboundNothingIsPushed)
{
    // The controls can still be operated after this, but neither they nor a direct setter call may
    // reach the undo stack.
    panel.deactivateProject();
    control<QSpinBox>("rowEdit")->stepUp();
    control<QCheckBox>("showMasterStatusCheckBox")->click();
    control<Talvik::SegmentedControl>("playlistSortEdit")->clickSegment(1);
    panel.setBackgroundColour(RGBData::fromArgb(0xFF123456u));
    EXPECT_EQ(undoStack().count(), 0);
}

class ButtonProperties : public Location
{
protected:
    ButtonProperties()
    {
        connection =
            QObject::connect(&undoStack(), &QUndoStack::indexChanged, [this] { panel.onPlaylistArrayChanged(); });
    }
    ~ButtonProperties() override { QObject::disconnect(connection); }

    void setColours(quint32 id, quint32 background, quint32 text)
    {
        // Written in a plain transaction, not through an undo command, so the tests' counts start
        // from zero after it.
        commitEdit([&] {
            auto *playlist = Archive::editObject(Kiv::Playlist::arrayId, id).as<Kiv::Playlist>();
            playlist->setBackgroundColour(background);
            playlist->setTextColour(text);
        });
    }

    // The index of a set bit is the playlist's id, not its position in the page order.
    BitSet selectionOf(std::initializer_list<quint32> ids)
    {
        BitSet bits = BitVector::make(200);
        for (quint32 id : ids)
            BitVector::set(bits, id, false);
        return bits;
    }

    // Gives 0 when there is no common colour to show; the colours used in these tests are opaque,
    // so none of them can be mistaken for it.
    quint32 shownBackground()
    {
        return panel.findChild<Talvik::ColourButton *>(QStringLiteral("backgroundColourButton"))->colour().toArgb();
    }

    OverrideButtonPropertiesWidget panel;
    QMetaObject::Connection connection;
};

TEST_F(ButtonProperties, OnePlaylistShowsItsDefaults)
{
    const auto ids = addPlaylists(1);
    panel.setPlaylist(ids[0]);
    EXPECT_EQ(shownBackground(), 0xFFFFFFFFu);
    EXPECT_EQ(panel.findChild<Talvik::ColourButton *>(QStringLiteral("textColourButton"))->colour().toArgb(),
              0xFF000000u);
    EXPECT_EQ(panel.findChild<QLabel *>(QStringLiteral("backgroundImageNameDisplay"))->text(),
              QStringLiteral("No background set"));
    // Selecting no object must empty the selection and blank the colour, not leave the last
    // playlist's white showing.
    panel.setPlaylist(Archive::noObjectId);
    EXPECT_FALSE(panel.selection().any());
    EXPECT_EQ(shownBackground(), 0u);
}

// Red and blue buttons: the picker's moves over both are one step, undone to
// red and blue.
TEST_F(ButtonProperties, AColourForSeveralPlaylistsIsOneUndoStep)
{
    const auto ids = addPlaylists(2);
    setColours(ids[0], 0xFFFF0000u, 0xFF000000u);
    setColours(ids[1], 0xFF0000FFu, 0xFF000000u);
    panel.setPlaylists(selectionOf({ids[0], ids[1]}));
    EXPECT_EQ(shownBackground(), 0u);
    for (quint32 argb : {0xFF101010u, 0xFF202020u, 0xFF303030u})
        panel.setBackgroundColour(RGBData::fromArgb(argb));
    // Picking the colour shown pushes nothing.
    panel.setBackgroundColour(RGBData::fromArgb(0xFF303030u));
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), QStringLiteral("Set Playlist Background Colour"));
    EXPECT_EQ(playlist(ids[0])->getBackgroundColour(), 0xFF303030u);
    EXPECT_EQ(playlist(ids[1])->getBackgroundColour(), 0xFF303030u);
    EXPECT_EQ(shownBackground(), 0xFF303030u);
    // One undo must give each playlist its own former colour, so the command has to remember them
    // separately although it set a single one.
    undoStack().undo();
    EXPECT_EQ(playlist(ids[0])->getBackgroundColour(), 0xFFFF0000u);
    EXPECT_EQ(playlist(ids[1])->getBackgroundColour(), 0xFF0000FFu);

    panel.setTextColour(RGBData::fromArgb(0xFFFFFF00u));
    EXPECT_EQ(undoStack().text(0), QStringLiteral("Set Playlist Text Colour"));
    EXPECT_EQ(playlist(ids[1])->getTextColour(), 0xFFFFFF00u);
}

TEST_F(ButtonProperties, OneImageForSeveralPlaylistsIsOneUndoStep)
{
    const auto ids = addPlaylists(3);
    OrvelloTest::TempDir folder;
    const QString image = folder.path() + QStringLiteral("/button.png");
    QImage(8, 8, QImage::Format_ARGB32).save(image);
    OverrideImageChooser::setChooser([&image](QWidget *) { return image; });
    const auto restore = qScopeGuard([] { OverrideImageChooser::setChooser({}); });
    // The middle playlist is left out, to show that the image reaches the selected ones only and
    // not the range between them.
    panel.setPlaylists(selectionOf({ids[0], ids[2]}));
    auto *clear = panel.findChild<QToolButton *>(QStringLiteral("backgroundImageClearButton"));
    EXPECT_FALSE(clear->isEnabled());
    clear->setEnabled(true);
    clear->click();
    EXPECT_EQ(undoStack().count(), 0);

    panel.findChild<QToolButton *>(QStringLiteral("backgroundImageBrowseButton"))->click();
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(playlist(ids[0])->getBackgroundImagePath(), image);
    EXPECT_EQ(playlist(ids[2])->getBackgroundImagePath(), image);
    EXPECT_TRUE(playlist(ids[1])->getBackgroundImagePath().isEmpty());
    EXPECT_EQ(panel.findChild<QLabel *>(QStringLiteral("backgroundImageNameDisplay"))->text(),
              QStringLiteral("button.png"));
    EXPECT_TRUE(clear->isEnabled());

    // With one of them unlike the other, nothing common is shown.
    panel.setPlaylists(selectionOf({ids[0], ids[1]}));
    EXPECT_EQ(panel.findChild<QLabel *>(QStringLiteral("backgroundImageNameDisplay"))->text(),
              QStringLiteral("No background set"));
    EXPECT_FALSE(clear->isEnabled());
    // The selection has changed since the image was set, yet the undo still reverts the first
    // playlist: it follows the command, not what is selected now.
    undoStack().undo();
    EXPECT_TRUE(playlist(ids[0])->getBackgroundImagePath().isEmpty());
}

TEST_F(ButtonProperties, AGoneSelectedPlaylistIsSkipped)
{
    const auto ids = addPlaylists(2);
    setColours(ids[1], 0xFF00FF00u, 0xFF000000u);
    panel.setPlaylists(selectionOf({ids[0], ids[1]}));
    // The first playlist has the default white and the second is green, so nothing common is shown
    // yet.
    EXPECT_EQ(shownBackground(), 0u);
    commitEdit([&] {
        Archive::removeObject(Kiv::Playlist::arrayId, Archive::getCurrentObject(Kiv::Playlist::arrayId, ids[0]));
    });
    // Called by hand because the removal went past the undo stack, so no indexChanged reaches the
    // panel. The removed id was never taken out of the selection; skipping it leaves green as the
    // one colour.
    panel.onPlaylistArrayChanged();
    EXPECT_EQ(shownBackground(), 0xFF00FF00u);
}

} // namespace
