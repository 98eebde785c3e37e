/*
 * Checks the property model without a panel: values and flags are read from it, edits go in
 * through setValue() and offsetValue(), and the archive, the undo stack and the signals show the
 * result. A table covers position and size edits, including those that are refused or adjusted;
 * the tests after it cover merged values, flags, locking and the current panorama. The model
 * learns of its own edits only through the transponder, so the fixture connects that before any
 * content is made. The selection has to be set before a value is read or edited, as nothing is
 * valid without one.
 */
#include "panorama_views/panorama_item_property_model.h"

#include "panorama_location.h"

#include <QSignalSpy>

#include <memory>
#include <vector>

namespace {

using namespace PanoramaViewsTest;
using Kiv::PanoramaContentInstance;
using Model = PanoramaItemPropertyModel;

// One instance to lay out. The constructor isn't explicit, so the tables can write an instance as
// a braced rectangle with an optional default size and lock.
struct Content
{
    Content(QRect geometry, QSize defaultSize = QSize(), bool locked = false)
        : geometry(geometry), defaultSize(defaultSize), locked(locked)
    {
    }

    QRect geometry;
    QSize defaultSize; // invalid: the geometry's size
    bool locked;
};

// The model as the panorama view runs it: it sees the content array's
// change sets, so its own commands come back to it once they commit.
class PanoramaItemPropertyModelTest : public PanoramaLocation
{
protected:
    PanoramaItemPropertyModelTest() : model(&metaData)
    {
        contents = std::make_unique<Archive::ArrayTransponder>(PanoramaContentInstance::arrayId);
        QObject::connect(contents.get(), &Archive::ArrayTransponder::arrayChanged, &model,
                         [this](const Archive::ArrayChangeSignal &change) {
                             model.onContentArrayChanged(Archive::ArrayChange<PanoramaContentInstance>(change));
                         });
    }

    // The ids come back in the order of the content, so index i means the same instance in the
    // ids, the content and the expected results.
    std::vector<quint32> lay(quint32 panoramaId, const std::vector<Content> &content)
    {
        std::vector<quint32> ids;
        for (const Content &c : content)
            ids.push_back(addInstance(panoramaId, c.geometry.topLeft(), c.geometry.size(), c.defaultSize, c.locked));
        return ids;
    }

    static BitSet selectionOf(const std::vector<quint32> &ids)
    {
        // The set has room for ids 0 to 4999, the same size as the empty set used further down.
        BitSet set(5000);
        for (const quint32 id : ids)
            set.set(id);
        return set;
    }

    Model model;
    std::unique_ptr<Archive::ArrayTransponder> contents;
};

TEST_F(PanoramaItemPropertyModelTest, EditsBecomeOneCommandOrAreRefusedWhole)
{
    // Set passes an absolute value to setValue(), Step a difference to offsetValue(). They differ
    // in more than that: a refused Set announces the old value again, a refused Step stays silent.
    enum Edit { Set, Step };
    struct Case
    {
        const char *name;
        // The instance has to stay inside this size. In 1920 x 1080 a 200 wide instance set to x
        // 1800 would end at 2000 and is refused, while a 50 high one at y 1030 ends exactly at
        // 1080 and is accepted.
        QSize panorama;
        // An edit holds for all the instances or none. Stepping x by -11 would put the instance at
        // 20 on 9, but the one at 10 on -1, so neither moves.
        std::vector<Content> content;
        // In percent the value is taken against the default size: 100 of a default width of 1920
        // gives 1920, and 50 of a default height of 1080 gives 540.
        uint units; // of both dimensions, for a single instance
        Edit edit;
        // Only position and size are edited in this table. A default size or an id the model
        // doesn't know changes nothing, yet setValue() still returns true.
        uint property;
        // A width of 0 becomes 1 and one of 20000 becomes 16384, but -5 is refused. Adjusted
        // values count as accepted, so the old value isn't announced for them.
        QVariant value;
        // Large sizes are held to the area of 1920 x 1080, which is 2,073,600 pixels, by lowering
        // the other side. Width 3840 gives height 540. Height 1081 gives 1918.2, rounded down to
        // 1918, and width 3000 gives 691.2, rounded down to 691. The new side itself must fit the
        // panorama: 3840 in a panorama 3000 wide is refused, not trimmed.
        std::vector<QRect> after; // empty: unchanged
        const char *undoText; // null: nothing pushed
        bool announcedAgain; // the editor is told the old value again
    };
    const QSize hd(1920, 1080);
    // The percent steps cover two limits. With a default width of 50 one percent is half a pixel,
    // yet the step still goes from 50 to 51. With a default of 1000 a width of 20 is two percent,
    // so a step of -2 would reach zero and is refused.
    const std::vector<Case> cases = {
        {"step X over a mixed selection",
         hd,
         {{{10, 0, 100, 50}}, {{20, 60, 100, 50}}},
         Model::Pixels,
         Step,
         Model::X,
         5,
         {{15, 0, 100, 50}, {25, 60, 100, 50}},
         "Move Panorama Content Instance",
         false},
        {"set X aligns every instance",
         hd,
         {{{10, 0, 100, 50}}, {{20, 60, 100, 50}}},
         Model::Pixels,
         Set,
         Model::X,
         40,
         {{40, 0, 100, 50}, {40, 60, 100, 50}},
         "Move Content Targets",
         false},
        {"set Y",
         hd,
         {{{10, 0, 100, 50}}},
         Model::Pixels,
         Set,
         Model::Y,
         1030,
         {{10, 1030, 100, 50}},
         "Move Content Targets",
         false},
        {"set X past the right edge", hd, {{{0, 0, 200, 50}}}, Model::Pixels, Set, Model::X, 1800, {}, nullptr, true},
        {"set X left of the panorama", hd, {{{0, 0, 200, 50}}}, Model::Pixels, Set, Model::X, -1, {}, nullptr, true},
        {"set X to where it is", hd, {{{30, 0, 200, 50}}}, Model::Pixels, Set, Model::X, 30, {}, nullptr, false},
        {"step X past the left edge",
         hd,
         {{{10, 0, 100, 50}}, {{20, 0, 100, 50}}},
         Model::Pixels,
         Step,
         Model::X,
         -11,
         {},
         nullptr,
         false},
        {"step Y past the bottom", hd, {{{0, 1000, 100, 50}}}, Model::Pixels, Step, Model::Y, 31, {}, nullptr, false},
        {"step Y to the bottom",
         hd,
         {{{0, 1000, 100, 50}}},
         Model::Pixels,
         Step,
         Model::Y,
         30,
         {{0, 1030, 100, 50}},
         "Move Panorama Content Instance",
         false},
        {"step by nothing", hd, {{{0, 0, 100, 50}}}, Model::Pixels, Step, Model::X, 0, {}, nullptr, false},
        {"step width over a mixed selection",
         hd,
         {{{0, 0, 100, 50}}, {{0, 100, 200, 50}}},
         Model::Pixels,
         Step,
         Model::Width,
         1,
         {{0, 0, 101, 50}, {0, 100, 201, 50}},
         "Resize Panorama Content Instance",
         false},
        {"set width 0 gives 1",
         hd,
         {{{0, 0, 100, 50}}},
         Model::Pixels,
         Set,
         Model::Width,
         0,
         {{0, 0, 1, 50}},
         "Resize Panorama Content Instance",
         false},
        {"a negative width is refused",
         hd,
         {{{0, 0, 100, 50}}},
         Model::Pixels,
         Set,
         Model::Width,
         -5,
         {},
         nullptr,
         true},
        {"a width past the panorama is refused",
         hd,
         {{{1800, 0, 100, 50}}},
         Model::Pixels,
         Set,
         Model::Width,
         200,
         {},
         nullptr,
         true},
        {"a width over 16384 is clamped",
         QSize(20000, 100),
         {{{0, 0, 100, 10}}},
         Model::Pixels,
         Set,
         Model::Width,
         20000,
         {{0, 0, 16384, 10}},
         "Resize Panorama Content Instance",
         false},
        {"a wider full-HD instance gets a lower height",
         QSize(3840, 1080),
         {{{0, 0, 1920, 1080}}},
         Model::Pixels,
         Set,
         Model::Width,
         3840,
         {{0, 0, 3840, 540}},
         "Resize Panorama Content Instance",
         false},
        {"a taller full-HD instance gets a narrower width",
         QSize(1920, 4000),
         {{{0, 0, 1920, 1080}}},
         Model::Pixels,
         Set,
         Model::Height,
         1081,
         {{0, 0, 1918, 1081}},
         "Resize Panorama Content Instance",
         false},
        {"the area limit holds only where the panorama takes the new side",
         QSize(3000, 1080),
         {{{0, 0, 1920, 1080}}},
         Model::Pixels,
         Set,
         Model::Width,
         3840,
         {},
         nullptr,
         true},
        {"an instance beyond the area limit comes back within it",
         QSize(3840, 2160),
         {{{0, 0, 3840, 2160}}},
         Model::Pixels,
         Set,
         Model::Width,
         3000,
         {{0, 0, 3000, 691}},
         "Resize Panorama Content Instance",
         false},
        {"percent of the default width",
         hd,
         {{{0, 0, 960, 540}, {1920, 1080}}},
         Model::Percent,
         Set,
         Model::Width,
         100,
         {{0, 0, 1920, 540}},
         "Resize Panorama Content Instance",
         false},
        {"half the default height",
         hd,
         {{{0, 0, 960, 1080}, {1920, 1080}}},
         Model::Percent,
         Set,
         Model::Height,
         50,
         {{0, 0, 960, 540}},
         "Resize Panorama Content Instance",
         false},
        {"a percent step on a small default still moves a pixel",
         hd,
         {{{0, 0, 50, 50}}},
         Model::Percent,
         Step,
         Model::Width,
         1,
         {{0, 0, 51, 50}},
         "Resize Panorama Content Instance",
         false},
        {"a percent step keeps about one percent",
         hd,
         {{{0, 0, 20, 50}, {1000, 50}}},
         Model::Percent,
         Step,
         Model::Width,
         -2,
         {},
         nullptr,
         false},
        {"units and defaults are not set through the model",
         hd,
         {{{0, 0, 100, 50}}},
         Model::Pixels,
         Set,
         Model::DefaultWidth,
         500,
         {},
         nullptr,
         false},
        {"an unknown property", hd, {{{0, 0, 100, 50}}}, Model::Pixels, Set, 9, 500, {}, nullptr, false},
    };
    // One model serves all the cases. Each starts with an empty undo stack and its own panorama,
    // so the counts and the geometry belong to that case alone.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        undoStack().clear();
        const quint32 panoramaId = addPanorama(c.panorama);
        const std::vector<quint32> ids = lay(panoramaId, c.content);
        model.setSelection(qint32(panoramaId), selectionOf(ids));
        // Units exist only for a single instance. They are set after the selection because a new
        // single selection starts in pixels.
        if (ids.size() == 1) {
            model.setValue(Model::WidthUnits, c.units);
            model.setValue(Model::HeightUnits, c.units);
        }
        // The spy starts after the selection and the units are set, as those may announce values
        // too. The old value is read before the edit, for the comparison at the end.
        QSignalSpy announced(&model, &Model::valueChanged);
        const QVariant before = model.value(c.property);

        if (c.edit == Set) {
            EXPECT_TRUE(model.setValue(c.property, c.value));
        } else {
            // Unlike setValue(), offsetValue() reports whether a command was pushed, so its result
            // has to match the expected undo text.
            EXPECT_EQ(model.offsetValue(c.property, c.value), c.undoText != nullptr);
        }

        const std::size_t changed = c.after.empty() ? 0 : 1;
        // Stops here on a mismatch, because the text and the undo below need exactly one command
        // on the stack.
        ASSERT_EQ(std::size_t(undoStack().count()), changed);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(geometryOf(ids[i]), c.after.empty() ? c.content[i].geometry : c.after[i]) << i;
        }
        if (c.undoText) {
            EXPECT_EQ(undoStack().text(0), QString::fromLatin1(c.undoText));
            undoStack().undo();
            for (std::size_t i = 0; i < ids.size(); ++i)
                EXPECT_EQ(geometryOf(ids[i]), c.content[i].geometry) << "undone " << i;
        }
        // True only for a single signal that carries the edited property and its old value. An
        // editor needs this after a refusal, since it still shows the rejected input. The spy also
        // records what the undo above announces.
        const bool reannounced =
            announced.count() == 1 && announced.at(0).at(0).toUInt() == c.property && announced.at(0).at(1) == before;
        EXPECT_EQ(reannounced, c.announcedAgain);
    }
}

TEST_F(PanoramaItemPropertyModelTest, ValuesMergeOverTheSelectionAndFollowTheCommits)
{
    const quint32 panoramaId = addPanorama();
    const std::vector<quint32> ids =
        lay(panoramaId, {{{10, 20, 100, 50}, {200, 100}}, {{10, 30, 300, 50}, {200, 100}, true}});
    // Instances exist but none is selected yet, so there is no value.
    EXPECT_FALSE(model.value(Model::X).isValid());

    model.setSelection(qint32(panoramaId), selectionOf({ids[0]}));
    EXPECT_EQ(model.value(Model::X), QVariant(10));
    EXPECT_EQ(model.value(Model::Width), QVariant(100u));
    EXPECT_EQ(model.value(Model::WidthUnits), QVariant(uint(Model::Pixels)));
    EXPECT_EQ(model.value(Model::DefaultWidth), QVariant(200u));
    EXPECT_EQ(model.value(Model::Locked), QVariant(false));
    EXPECT_EQ(model.boundingRect(), QRect(10, 20, 100, 50));
    // The property ids run from 0 to 8; 9 is used elsewhere as an unknown one.
    for (uint id = 0; id < 9; ++id)
        EXPECT_EQ(model.flags(id), Model::Enabled) << id;

    QSignalSpy flags(&model, &Model::flagsChanged);
    model.setSelection(qint32(panoramaId), selectionOf(ids));
    // The two instances share x, height and default width. They differ in y, width and lock, and a
    // property without a common value is reported as invalid.
    EXPECT_EQ(model.value(Model::X), QVariant(10));
    EXPECT_FALSE(model.value(Model::Y).isValid());
    EXPECT_FALSE(model.value(Model::Width).isValid());
    EXPECT_EQ(model.value(Model::Height), QVariant(50u));
    EXPECT_FALSE(model.value(Model::WidthUnits).isValid()) << "units belong to a single instance";
    EXPECT_FALSE(model.value(Model::HeightUnits).isValid());
    EXPECT_EQ(model.value(Model::DefaultWidth), QVariant(200u));
    EXPECT_FALSE(model.value(Model::Locked).isValid());
    // The corner is inclusive: the right edge is 10 + 300 - 1 = 309 and the bottom edge 30 + 50 -
    // 1 = 79.
    EXPECT_EQ(model.boundingRect(), QRect(QPoint(10, 20), QPoint(309, 79)));
    for (const uint id : {Model::WidthUnits, Model::HeightUnits, Model::DefaultWidth, Model::DefaultHeight})
        EXPECT_EQ(model.flags(id), Model::NoFlags) << id;
    // Only the four properties tied to a single instance lose their flag; the other five stay
    // enabled and aren't announced.
    EXPECT_EQ(flags.count(), 4);

    // A commit of another instance announces nothing; one of a selected
    // instance is taken in.
    QSignalSpy values(&model, &Model::valueChanged);
    const quint32 other = addInstance(panoramaId, QPoint(0, 0), QSize(10, 10));
    EXPECT_EQ(values.count(), 0);
    // The second width goes from 300 to 100 and now equals the first, so the merged width turns
    // from invalid to 100. No other property changes, hence the single signal.
    commitEdit([&] {
        Archive::editObject(PanoramaContentInstance::arrayId, ids[1]).as<PanoramaContentInstance>()->setWidth(100);
    });
    EXPECT_EQ(model.value(Model::Width), QVariant(100u));
    ASSERT_EQ(values.count(), 1);
    EXPECT_EQ(values.at(0).at(0).toUInt(), uint(Model::Width));

    model.setSelection(qint32(panoramaId), selectionOf({other}));
    EXPECT_EQ(model.value(Model::WidthUnits), QVariant(uint(Model::Pixels))) << "a new single selection is in pixels";

    // The panorama stays current here; the empty selection alone takes away all values and flags.
    model.setSelection(qint32(panoramaId), BitSet(5000));
    for (uint id = 0; id < 9; ++id) {
        EXPECT_FALSE(model.value(id).isValid()) << id;
        EXPECT_EQ(model.flags(id), Model::NoFlags) << id;
    }
    EXPECT_TRUE(model.boundingRect().isNull());
}

TEST_F(PanoramaItemPropertyModelTest, WithoutAPanoramaNothingIsEditableAndComingBackEnablesAgain)
{
    const quint32 panoramaId = addPanorama();
    const std::vector<quint32> ids = lay(panoramaId, {{{0, 0, 10, 10}}});
    model.setSelection(qint32(panoramaId), selectionOf(ids));
    QSignalSpy flags(&model, &Model::flagsChanged);
    // The selection is the same as before and only the panorama is gone. That is enough to disable
    // all nine properties, each with its own signal.
    model.setSelection(-1, selectionOf(ids));
    EXPECT_EQ(flags.count(), 9);
    for (uint id = 0; id < 10; ++id)
        EXPECT_EQ(model.flags(id), Model::NoFlags) << id;

    // The same ids come back with a valid panorama. The model must not treat the unchanged
    // selection as nothing to do, or the flags would stay off.
    model.setSelection(qint32(panoramaId), selectionOf(ids));
    for (uint id = 0; id < 9; ++id)
        EXPECT_EQ(model.flags(id), Model::Enabled) << id;

    // Clears both halves of the model's state, the panorama and the selection.
    model.reset();
    EXPECT_EQ(model.panoramaId(), -1);
    EXPECT_TRUE(model.selection().none());
}

TEST_F(PanoramaItemPropertyModelTest, LockingRecordsOnlyTheInstancesThatChange)
{
    const quint32 panoramaId = addPanorama();
    // The first and third instances are already locked, so locking all three changes only the
    // second.
    const std::vector<quint32> ids =
        lay(panoramaId, {{{0, 0, 10, 10}, {}, true}, {{20, 0, 10, 10}}, {{40, 0, 10, 10}, {}, true}});
    model.setSelection(qint32(panoramaId), selectionOf(ids));
    EXPECT_FALSE(model.value(Model::Locked).isValid());

    model.setValue(Model::Locked, true);
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), QStringLiteral("Set Panorama Content Instance Locked"));
    EXPECT_EQ(model.value(Model::Locked), QVariant(true));

    QSignalSpy announced(&model, &Model::valueChanged);
    // No instance changes, but the value is still announced once, so that an editor which has
    // already changed its display can return to the model's state.
    model.setValue(Model::Locked, true);
    EXPECT_EQ(undoStack().count(), 1) << "nothing to change, nothing pushed";
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.at(0).at(1), QVariant(true));

    // A command that had recorded the whole selection would unlock the first and third instances
    // here as well.
    undoStack().undo();
    EXPECT_TRUE(instance(ids[0])->getLocked());
    EXPECT_FALSE(instance(ids[1])->getLocked()) << "undo unlocks exactly the ones it locked";
    EXPECT_TRUE(instance(ids[2])->getLocked());
}

TEST_F(PanoramaItemPropertyModelTest, TheCurrentPanoramaFollowsTheViewStatesCurrentTab)
{
    const quint32 first = addPanorama();
    const quint32 second = addPanorama();
    Archive::ObjectTransponder state(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId);
    // Connected before the tabs are opened, since the model learns of the current tab only from
    // this signal.
    QObject::connect(&state, &Archive::ObjectTransponder::objectChanged, &model, &Model::onViewStateChanged);
    openTabs({qint32(first), qint32(second)}, qint32(second));
    EXPECT_EQ(model.panoramaId(), qint32(second));
    // The list of tabs is unchanged and only the current one differs, which must be enough for the
    // model to switch panorama.
    openTabs({qint32(first), qint32(second)}, qint32(first));
    EXPECT_EQ(model.panoramaId(), qint32(first));
}

} // namespace
