/*
 * Exercises the panorama properties panel on its own and inside the tool bar pop-up of the
 * panorama view. The fixtures connect archive transponders to the widget under test, which closes
 * a loop: a test selects panoramas, types or clicks in a child widget, the edit lands in the
 * archive, and the change signal brings the panel up to date. Tests then compare three things, the
 * stored record, what the child widgets show and the length of the undo stack. Records prepared
 * with addPanorama or commitEdit leave the undo stack empty, so its count measures the panel's own
 * edits. Child widgets are looked up by object name and type, so renaming one in the panel means
 * changing it here.
 */
#include "panorama_views/panorama_properties_widget.h"
#include "panorama_views/panorama_management_widget.h"
#include "panorama_views/panorama_view_widget.h"

#include "application_framework/gui/colour_popover/colour_picker_widget.h"
#include "application_framework/gui/widgets/stepped_spin_box.h"
#include "talvik_widgets/action_check_box.h"
#include "talvik_widgets/colour/colour_button.h"
#include "talvik_widgets/popover/popover.h"

#include "orvello_test/media_clips.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"

#include "panorama_location.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

#include <memory>

namespace {

using namespace PanoramaViewsTest;
using Kiv::Panorama;

// Types over the whole text of a line or spin box and confirms.
void type(QWidget *edit, const QString &text)
{
    edit->setFocus();
    // QAbstractSpinBox does not derive from QLineEdit, so the two need separate casts to reach
    // selectAll. With everything selected, the first key replaces the old text instead of adding
    // to it.
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(edit))
        spin->selectAll();
    else if (auto *line = qobject_cast<QLineEdit *>(edit))
        line->selectAll();
    // keyClicks sends nothing for an empty string, so the selected text has to be removed by a key
    // of its own.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    // Return makes the edit report that editing is finished without moving the focus, so a test
    // can go on checking the same box.
    QTest::keyClick(edit, Qt::Key_Return);
}

// The panel over an open location, fed the panorama array's changes as the
// panorama view passes them on.
class PanoramaPropertiesWidgetTest : public PanoramaLocation
{
protected:
    // The widget is the context object of the connection, so the connection ends with it. The
    // panel is shown at once because a hidden panel puts off refreshing its values, and the tests
    // read them straight after a change.
    PanoramaPropertiesWidgetTest()
    {
        panoramas = std::make_unique<Archive::ArrayTransponder>(Panorama::arrayId);
        QObject::connect(panoramas.get(), &Archive::ArrayTransponder::arrayChanged, &widget,
                         [this](const Archive::ArrayChangeSignal &change) {
                             widget.onPanoramaArrayChanged(Archive::ArrayChange<Panorama>(change));
                         });
        widget.show();
    }
    // Runs before the members are destroyed, so pop-ups close and their deferred deletions are
    // carried out while the panel that opened them still exists. Without the explicit send, those
    // deletions would wait for an event loop that may not run again in this test.
    ~PanoramaPropertiesWidgetTest() override
    {
        Talvik::Popover::closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A wrong name or type is reported with the name that was asked for, and null is returned.
    // EXPECT rather than ASSERT is needed here, as ASSERT cannot be used in a function that
    // returns a value.
    template<class T>
    T *child(const char *name) const
    {
        T *found = widget.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QSpinBox *box(const char *name) const { return child<QSpinBox>(name); }

    void setImage(quint32 id, const QString &path)
    {
        commitEdit([&] { Archive::editObject(Panorama::arrayId, id).as<Panorama>()->setBackgroundImagePath(path); });
    }

    // Declared before the widget, so it is destroyed after it; by then the widget's end has
    // already cut the connection.
    std::unique_ptr<Archive::ArrayTransponder> panoramas;
    PanoramaPropertiesWidget widget;
};

TEST_F(PanoramaPropertiesWidgetTest, EditingOneValueOfAMixedSelectionIsOneUndoStepOverAllOfIt)
{
    const quint32 a = addPanorama(QSize(1920, 1080));
    const quint32 b = addPanorama(QSize(1280, 1080));
    widget.setPanoramas(idSet({a, b}));
    EXPECT_TRUE(box("widthEdit")->text().isEmpty()) << "the widths differ";
    EXPECT_EQ(box("heightEdit")->value(), 1080);
    // -1 stands for widths that differ, the counterpart of the empty text in the box.
    EXPECT_EQ(widget.commonWidth(), -1);

    type(box("heightEdit"), QStringLiteral("720"));
    // The edit replaces one dimension and keeps the other from each record: 1920 and 1280 stay
    // while both heights become 720.
    EXPECT_EQ(panorama(a)->getSize(), QSize(1920, 720));
    EXPECT_EQ(panorama(b)->getSize(), QSize(1280, 720));
    EXPECT_EQ(undoStack().count(), 1);
    EXPECT_TRUE(box("widthEdit")->text().isEmpty()) << "still mixed";

    // One undo has to restore both panoramas, and the box follows through the change signal, not
    // through a new selection.
    undoStack().undo();
    EXPECT_EQ(panorama(a)->getSize(), QSize(1920, 1080));
    EXPECT_EQ(panorama(b)->getSize(), QSize(1280, 1080));
    EXPECT_EQ(box("heightEdit")->value(), 1080);

    // A cleared box never pushes: leaving it changes nothing.
    box("widthEdit")->setFocus();
    // Moving the focus away is what leaves the empty width box, the moment at which an edit could
    // be pushed by mistake.
    box("heightEdit")->setFocus();
    EXPECT_EQ(undoStack().count(), 1);
    // The count alone would not reveal a push: a new command drops the undone one and the count
    // stays 1. The index would move from 0 to 1, so it is the check that matters.
    EXPECT_EQ(undoStack().index(), 0);
}

TEST_F(PanoramaPropertiesWidgetTest, EachSettingIsOneCommandOverTheSelectionAndOneUndoStep)
{
    const quint32 a = addPanorama();
    const quint32 b = addPanorama();
    // Gives b a different spacing, so the box starts out mixed and the first undo target differs
    // between the two panoramas.
    commitEdit([&] { Archive::editObject(Panorama::arrayId, b).as<Panorama>()->setGridSpacing(50); });
    widget.setPanoramas(idSet({a, b}));
    EXPECT_TRUE(box("gridSpacingEdit")->text().isEmpty());

    // Captureless lambdas convert to plain function pointers, which lets a table row name a box
    // together with the getter for the value it edits.
    const struct
    {
        const char *box;
        quint32 (*read)(const Panorama &);
    } cases[] = {
        {"gridSpacingEdit", [](const Panorama &p) { return p.getGridSpacing(); }},
        {"gridSubdivisionsEdit", [](const Panorama &p) { return p.getGridSubdivisions(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        // Taken anew for each row: the second setting must add a step of its own and not merge
        // into the first, although both edits come one after the other.
        const int before = undoStack().count();
        // Typing applies 2 and then 24; the two merge into one step.
        type(box(c.box), QStringLiteral("24"));
        EXPECT_EQ(c.read(*panorama(a)), 24u);
        EXPECT_EQ(c.read(*panorama(b)), 24u);
        EXPECT_EQ(undoStack().count(), before + 1);
        EXPECT_EQ(box(c.box)->value(), 24);
    }
    // The steps come off in reverse order. The first undo takes back the subdivisions and leaves
    // the spacing at 24; the second gives b its 50 again, which makes the spacing mixed once more
    // and empties the box.
    undoStack().undo();
    EXPECT_EQ(panorama(a)->getGridSubdivisions(), 4u) << "back to the value before typing";
    undoStack().undo();
    EXPECT_EQ(panorama(a)->getGridSpacing(), 24u);
    EXPECT_EQ(panorama(b)->getGridSpacing(), 50u);
    EXPECT_TRUE(box("gridSpacingEdit")->text().isEmpty());
}

TEST_F(PanoramaPropertiesWidgetTest, ShowGridIsPartlyTickedForAMixedSelectionAndAClickTicksAll)
{
    const quint32 a = addPanorama();
    const quint32 b = addPanorama();
    commitEdit([&] { Archive::editObject(Panorama::arrayId, b).as<Panorama>()->setGridVisible(false); });
    widget.setPanoramas(idSet({a, b}));
    auto *check = child<QCheckBox>("showGridCheckbox");
    EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);

    // From the partly ticked state the key leads to ticked, not to unticked. Panorama a already
    // shows its grid, so b is the one record with something to change.
    QTest::keyClick(check, Qt::Key_Space);
    EXPECT_TRUE(panorama(a)->getGridVisible());
    EXPECT_TRUE(panorama(b)->getGridVisible());
    EXPECT_EQ(check->checkState(), Qt::Checked);
    EXPECT_EQ(undoStack().count(), 1) << "only b changed, in one command";

    // Now both records change, and the second press gets its own undo step even though it follows
    // the first at once.
    QTest::keyClick(check, Qt::Key_Space);
    EXPECT_FALSE(panorama(a)->getGridVisible());
    EXPECT_FALSE(panorama(b)->getGridVisible());
    EXPECT_EQ(undoStack().count(), 2) << "check boxes do not merge";
}

TEST_F(PanoramaPropertiesWidgetTest, AGeneratedNameIsAPlaceholderAndAnEmptyNameOnlyClearsASinglePanorama)
{
    // The user name is empty and the last argument is 3, from which the placeholder "Panorama 3"
    // is made. The generated name never appears as text, so it cannot be stored as a user name by
    // confirming the box.
    const quint32 a = addPanorama(QSize(1920, 1080), QString(), 3);
    const quint32 b = addPanorama(QSize(1920, 1080), QStringLiteral("Wall"));
    auto *name = child<QLineEdit>("nameEdit");
    widget.setPanorama(int(a));
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_EQ(name->placeholderText(), QStringLiteral("Panorama 3"));

    type(name, QStringLiteral("Stage"));
    EXPECT_EQ(panorama(a)->getUserName(), QStringLiteral("Stage"));
    EXPECT_EQ(name->text(), QStringLiteral("Stage"));
    // With a single panorama selected, confirming an empty box is a real edit: it removes "Stage"
    // and the generated name returns as the placeholder.
    type(name, QString());
    EXPECT_TRUE(panorama(a)->getUserName().isEmpty());
    EXPECT_EQ(name->placeholderText(), QStringLiteral("Panorama 3"));

    // At this point a has no user name and b is "Wall". Names that differ show neither text nor
    // placeholder, since no generated name would fit both.
    widget.setPanoramas(idSet({a, b}));
    EXPECT_TRUE(name->text().isEmpty()) << "the names differ";
    EXPECT_TRUE(name->placeholderText().isEmpty());
    const int steps = undoStack().count();
    // An empty box is how differing names look, so confirming it must not be taken as a wish to
    // clear them all.
    type(name, QString());
    EXPECT_EQ(panorama(b)->getUserName(), QStringLiteral("Wall"));
    EXPECT_EQ(undoStack().count(), steps);
    // Text that is not empty is written to the whole selection, and the two renames together count
    // as one step.
    type(name, QStringLiteral("Both"));
    EXPECT_EQ(panorama(a)->getUserName(), QStringLiteral("Both"));
    EXPECT_EQ(panorama(b)->getUserName(), QStringLiteral("Both"));
    EXPECT_EQ(undoStack().count(), steps + 1);
}

TEST_F(PanoramaPropertiesWidgetTest, ASizeSmallerThanTheContentsGrowsToTheirFarEdge)
{
    const quint32 id = addPanorama(QSize(1000, 1000));
    // The instance reaches from 100 to 100 + 200 = 300 across and from 50 to 50 + 100 = 150 down,
    // so 300 x 150 is the smallest size that still holds it.
    addInstance(id, QPoint(100, 50), QSize(200, 100));
    widget.setPanorama(int(id));
    // The rows run in order on the same panorama, so each expected size builds on the row before.
    // Entering width 150 gives 300; that 300 is still there when height 60 is entered and becomes
    // 150.
    const struct
    {
        const char *box;
        const char *entered;
        QSize expected;
    } cases[] = {
        {"widthEdit", "150", QSize(300, 1000)},
        {"widthEdit", "250", QSize(300, 1000)}, // kept inside by the command itself
        {"heightEdit", "60", QSize(300, 150)},
        {"heightEdit", "120", QSize(300, 150)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.entered);
        type(box(c.box), QString::fromLatin1(c.entered));
        EXPECT_EQ(panorama(id)->getSize(), c.expected);
        // The entered number must not linger in the box: after typing 150 it has to read 300, the
        // width that was stored.
        EXPECT_EQ(box("widthEdit")->value(), c.expected.width()) << "the boxes show the stored size";
        EXPECT_EQ(box("heightEdit")->value(), c.expected.height());
    }
}

TEST_F(PanoramaPropertiesWidgetTest, ArrowsStepTheSizeAndMergeIntoOneStep)
{
    const quint32 id = addPanorama(QSize(640, 480));
    widget.setPanorama(int(id));
    auto *width = child<SteppedSpinBox>("widthEdit");
    width->setFocus();
    // Each press adds 1, so 640 becomes 641 and then 642, and the two size changes merge into one
    // undo step.
    QTest::keyClick(width, Qt::Key_Up);
    QTest::keyClick(width, Qt::Key_Up);
    EXPECT_EQ(panorama(id)->getSize(), QSize(642, 480));
    EXPECT_EQ(undoStack().count(), 1);
}

TEST_F(PanoramaPropertiesWidgetTest, TheBackgroundImageIsChosenShownCroppedToAndCleared)
{
    OrvelloTest::TempDir dir;
    // The size is given here because cropping is later checked against exactly these 160 x 120
    // pixels.
    const QString image = OrvelloTest::makeStillImage(dir.path(), QStringLiteral("backdrop.png"), 160, 120);
    ASSERT_FALSE(image.isEmpty());
    const quint32 id = addPanorama(QSize(1920, 1080));
    widget.setPanorama(int(id));
    auto *label = child<QLabel>("backgroundImageLabel");
    auto *clear = child<QToolButton>("backgroundImageClearButton");
    auto *show = child<QToolButton>("backgroundImageShowButton");
    auto *issues = child<QToolButton>("backgroundImageIssuesButton");
    auto *mode = child<QComboBox>("backgroundModeComboBox");
    EXPECT_EQ(label->text(), QStringLiteral("No background set"));
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_FALSE(mode->isEnabled());
    EXPECT_FALSE(PanoramaPropertiesWidget::cropToImageAction()->isEnabled());
    // isHidden reports the button's own hidden state, whereas isVisible would also depend on the
    // windows around it.
    EXPECT_TRUE(show->isHidden());

    // The chooser stands in for the file dialog. Its first answer is an empty string, as from a
    // cancelled dialog, and later answers are the image, so the two clicks below cover both
    // outcomes.
    int asked = 0;
    widget.setImageChooser([&](QWidget *) {
        ++asked;
        return asked == 1 ? QString() : image;
    });
    QTest::mouseClick(child<QToolButton>("backgroundImageBrowseButton"), Qt::LeftButton);
    EXPECT_EQ(undoStack().count(), 0) << "a cancelled browse does nothing";
    QTest::mouseClick(child<QToolButton>("backgroundImageBrowseButton"), Qt::LeftButton);
    ASSERT_EQ(undoStack().count(), 1);
    ASSERT_FALSE(panorama(id)->getBackgroundImagePath().isEmpty());
    // Compared with the path held in the record and not with the chosen one, so the test does not
    // depend on how the path is stored.
    EXPECT_EQ(label->text(), QFileInfo(panorama(id)->getBackgroundImagePath()).fileName());
    EXPECT_EQ(label->toolTip(), panorama(id)->getBackgroundImagePath());
    EXPECT_TRUE(clear->isEnabled());
    EXPECT_TRUE(mode->isEnabled());
    EXPECT_FALSE(show->isHidden()) << "the file exists, so it can be revealed";
    EXPECT_TRUE(issues->isHidden());

    mode->setFocus();
    // One step down in the list must reach Fit and be applied right away, without a confirming
    // key.
    QTest::keyClick(mode, Qt::Key_Down);
    EXPECT_EQ(panorama(id)->getScaleMode(), Panorama::Fit);

    // The crop action is reached through the class and not through this panel, so its enabled
    // state follows whatever the panel last set.
    ASSERT_TRUE(PanoramaPropertiesWidget::cropToImageAction()->isEnabled());
    QTest::mouseClick(child<QToolButton>("cropToImageButton"), Qt::LeftButton);
    EXPECT_EQ(panorama(id)->getSize(), QSize(160, 120));

    // Cropping changed the size and kept the image, so there is still something to clear.
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(panorama(id)->getBackgroundImagePath().isEmpty());
    EXPECT_EQ(label->text(), QStringLiteral("No background set"));
    EXPECT_TRUE(show->isHidden());
}

TEST_F(PanoramaPropertiesWidgetTest, ShowAndIssuesFollowWhetherTheCommonImageFileExists)
{
    OrvelloTest::TempDir dir;
    const QString present = OrvelloTest::makeStillImage(dir.path(), QStringLiteral("present.png"));
    const QString missing = dir.filePath(QStringLiteral("missing.png"));
    const quint32 a = addPanorama();
    const quint32 b = addPanorama();
    auto *label = child<QLabel>("backgroundImageLabel");
    auto *show = child<QToolButton>("backgroundImageShowButton");
    auto *issues = child<QToolButton>("backgroundImageIssuesButton");
    // The last two columns separate three situations: a common file that exists can be revealed, a
    // common file that does not exist raises an issue, and differing paths show "-" with neither
    // button. One image next to none counts as differing, while two empty paths count as a common
    // "no background".
    const struct
    {
        QString a;
        QString b;
        QString label;
        bool show;
        bool issues;
    } cases[] = {
        {present, present, QStringLiteral("present.png"), true, false},
        {missing, missing, QStringLiteral("missing.png"), false, true},
        {present, missing, QStringLiteral("-"), false, false},
        {present, QString(), QStringLiteral("-"), false, false},
        {QString(), QString(), QStringLiteral("No background set"), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        // Both records are written before the selection is set again, so the checks see the
        // finished pair and not the state in between.
        setImage(a, c.a);
        setImage(b, c.b);
        widget.setPanoramas(idSet({a, b}));
        EXPECT_EQ(label->text(), c.label);
        EXPECT_EQ(!show->isHidden(), c.show);
        EXPECT_EQ(!issues->isHidden(), c.issues);
        // Clearing and cropping depend on a common path that is not empty, whether or not the file
        // exists; show or issues is true in just those cases.
        EXPECT_EQ(child<QToolButton>("backgroundImageClearButton")->isEnabled(), c.show || c.issues);
        EXPECT_EQ(PanoramaPropertiesWidget::cropToImageAction()->isEnabled(), c.show || c.issues);
    }
}

TEST_F(PanoramaPropertiesWidgetTest, ColoursFromThePickerMergeAndAnOpenPickerFollowsTheRecord)
{
    const quint32 a = addPanorama();
    const quint32 b = addPanorama();
    widget.setPanoramas(idSet({a, b}));
    QTest::mouseClick(child<Talvik::ColourButton>("backgroundColourButton"), Qt::LeftButton);
    ASSERT_TRUE(widget.backgroundPicker().isOpen());

    // Two calls in a row imitate the values a drag in the open picker delivers. The second merges
    // into the first, so both records end at the last colour with one step on the stack.
    widget.setBackgroundColour(RGBData::fromArgb(0xFF102030u));
    widget.setBackgroundColour(RGBData::fromArgb(0xFF405060u));
    EXPECT_EQ(panorama(a)->getBackgroundColour(), 0xFF405060u);
    EXPECT_EQ(panorama(b)->getBackgroundColour(), 0xFF405060u);
    EXPECT_EQ(undoStack().count(), 1) << "a drag in the picker is one step";
    auto *picker = qobject_cast<ColourPickerWidget *>(widget.backgroundPicker().contentWidget());
    ASSERT_NE(picker, nullptr);
    // The open picker and the button must both end up showing the stored colour, since the calls
    // above went to the panel and not through the picker itself.
    EXPECT_EQ(picker->colour().toArgb(), 0xFF405060u);
    EXPECT_EQ(child<Talvik::ColourButton>("backgroundColourButton")->colour().toArgb(), 0xFF405060u);

    widget.setBackgroundColour(RGBData::fromArgb(0xFF405060u));
    EXPECT_EQ(undoStack().count(), 1) << "the same colour does nothing";

    RGBData partial = RGBData::fromArgb(0xFF00FF00u);
    // Narrowing the mask marks the colour as incomplete although its value is a full one. The
    // panel has to look at the mask, and the same value with its full mask is accepted just below.
    partial.mask = RGBData::ColourSet;
    widget.setGridColour(partial);
    EXPECT_EQ(undoStack().count(), 1) << "a grid colour needs every component";
    widget.setGridColour(RGBData::fromArgb(0xFF00FF00u));
    EXPECT_EQ(panorama(a)->getGridColour(), 0xFF00FF00u);
    EXPECT_EQ(panorama(b)->getGridColour(), 0xFF00FF00u);
    // The grid colour makes a second step; it does not merge with the background colour set before
    // it.
    EXPECT_EQ(undoStack().count(), 2);
}

TEST_F(PanoramaPropertiesWidgetTest, ReadOnlyShowsEveryValueAndEditsNothing)
{
    OrvelloTest::TempDir dir;
    const QString image = OrvelloTest::makeStillImage(dir.path(), QStringLiteral("backdrop.png"));
    const quint32 id = addPanorama(QSize(800, 600), QStringLiteral("Stage"));
    setImage(id, image);
    widget.setPanorama(int(id));
    // Set after the selection, so the panel already shows its values and has to keep showing them.
    widget.setReadOnly(true);
    EXPECT_TRUE(widget.isEnabled()) << "the values stay readable";
    EXPECT_EQ(child<QLineEdit>("nameEdit")->text(), QStringLiteral("Stage"));
    EXPECT_EQ(box("widthEdit")->value(), 800);

    // The same ways of editing that work elsewhere in these tests are tried one after another,
    // with typing, an arrow key, the space bar and mouse clicks, and a single check of the undo
    // stack covers them all.
    type(child<QLineEdit>("nameEdit"), QStringLiteral("Other"));
    type(box("widthEdit"), QStringLiteral("100"));
    type(box("gridSpacingEdit"), QStringLiteral("7"));
    box("heightEdit")->setFocus();
    QTest::keyClick(box("heightEdit"), Qt::Key_Up);
    QTest::keyClick(child<QCheckBox>("showGridCheckbox"), Qt::Key_Space);
    QTest::mouseClick(child<QToolButton>("backgroundImageClearButton"), Qt::LeftButton);
    QTest::mouseClick(child<Talvik::ColourButton>("gridColourButton"), Qt::LeftButton);
    // Calls the setter directly, past any disabled child widget, so the panel itself has to refuse
    // the edit as well.
    widget.setBackgroundColour(RGBData::fromArgb(0xFFFF0000u));
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_FALSE(widget.gridPicker().isOpen());
    EXPECT_EQ(panorama(id)->getUserName(), QStringLiteral("Stage"));
    EXPECT_EQ(panorama(id)->getSize(), QSize(800, 600));
    EXPECT_FALSE(child<QToolButton>("backgroundImageBrowseButton")->isEnabled());
    EXPECT_FALSE(child<QComboBox>("backgroundModeComboBox")->isEnabled());
    EXPECT_FALSE(child<Talvik::ActionCheckBox>("snapToGridEdit")->isEnabled());
    EXPECT_FALSE(PanoramaPropertiesWidget::cropToImageAction()->isEnabled());
    EXPECT_FALSE(child<QToolButton>("backgroundImageShowButton")->isHidden()) << "revealing is not an edit";

    // Editing works again on the same selection, without choosing the panorama a second time.
    widget.setReadOnly(false);
    type(box("widthEdit"), QStringLiteral("640"));
    EXPECT_EQ(panorama(id)->getSize(), QSize(640, 600));
}

TEST_F(PanoramaPropertiesWidgetTest, NoSelectionDisablesAndAHiddenPanelRefreshesWhenShown)
{
    const quint32 a = addPanorama(QSize(1920, 1080));
    const quint32 b = addPanorama(QSize(1024, 768));
    // -1 means no panorama, which is why setPanorama takes an int while record ids are quint32.
    widget.setPanorama(-1);
    EXPECT_FALSE(widget.isEnabled());
    widget.setPanorama(int(a));
    EXPECT_TRUE(widget.isEnabled());

    widget.hide();
    // The new selection is taken while the panel is hidden, but the boxes keep a's 1920 until
    // showing the panel brings in b's 1024.
    widget.setPanorama(int(b));
    EXPECT_EQ(box("widthEdit")->value(), 1920) << "not refreshed while hidden";
    widget.show();
    EXPECT_EQ(box("widthEdit")->value(), 1024);

    // The removal does not go through the panel. It arrives as an array change, on which the panel
    // drops the id from its selection and, with nothing left, disables itself.
    commitEdit([&] { Archive::removeObject(Panorama::arrayId, Archive::getObject(Panorama::arrayId, b)); });
    EXPECT_TRUE(widget.panoramas().none()) << "a removed panorama leaves the selection";
    EXPECT_FALSE(widget.isEnabled());
}

TEST_F(PanoramaPropertiesWidgetTest, TheActivatedLocationShowsTheCurrentPanorama)
{
    const quint32 a = addPanorama(QSize(1920, 1080));
    const quint32 b = addPanorama(QSize(1024, 768));
    openTabs({qint32(a), qint32(b)}, qint32(b));
    // This fixture passes on changes of the panorama array but not of the view state, so the panel
    // has to read the current tab from the archive during this call.
    widget.activateProject();
    EXPECT_EQ(widget.panoramas().count(), 1u);
    // b is the current tab but not the first one, so taking the first open tab would fail here.
    EXPECT_TRUE(BitVector::test(widget.panoramas(), b));
    EXPECT_EQ(box("widthEdit")->value(), 1024);
}

// The panel as the panorama page holds it: in a pop-up from the page's tool
// bar, following the current panorama of the view state.
class PanoramaPagePropertiesTest : public PanoramaLocation
{
protected:
    // Two feeds are needed: the array transponder reports changed panorama records, and the object
    // transponder reports changes of the view state, such as another current tab. The view is the
    // context object of both connections.
    PanoramaPagePropertiesTest()
    {
        view = std::make_unique<PanoramaViewWidget>(nullptr);
        panoramas = std::make_unique<Archive::ArrayTransponder>(Panorama::arrayId);
        QObject::connect(panoramas.get(), &Archive::ArrayTransponder::arrayChanged, view.get(),
                         [this](const Archive::ArrayChangeSignal &change) {
                             view->onPanoramaArrayChanged(Archive::ArrayChange<Panorama>(change));
                         });
        state = std::make_unique<Archive::ObjectTransponder>(Kiv::PanoramaViewState::arrayId,
                                                             Kiv::PanoramaViewState::objectId);
        QObject::connect(state.get(), &Archive::ObjectTransponder::objectChanged, view.get(),
                         [this](const Archive::ObjectChangeSignal &change) { view->onUiStateChanged(change); });
    }
    // Pop-ups and their deferred deletions go first, while the view and the button they opened
    // from still exist. The tool bar is then taken out of the window, because deleting a window
    // deletes its children and the tool bar would be gone while the view is still alive.
    ~PanoramaPagePropertiesTest() override
    {
        Talvik::Popover::closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        view->toolbarWidget()->setParent(nullptr);
        window.reset();
    }

    // The tool bar is placed in a window of its own, so its buttons are on screen and can be
    // clicked. The view state should be set up with openTabs before this call. A failed ASSERT
    // here leaves this helper but not the test that called it.
    void activate()
    {
        ProgressHandler progress;
        view->activate(progress);
        view->resize(800, 600);
        view->show();
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        view->toolbarWidget()->setParent(window.get());
        view->toolbarWidget()->show();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QToolButton *propertiesButton() const
    {
        // toolbarWidget hands out a plain widget, and the cast is needed to ask the tool bar which
        // button it made for the action. The result is null if that action has no tool button,
        // which openPopover checks before clicking.
        auto *toolBar = static_cast<QToolBar *>(view->toolbarWidget());
        return qobject_cast<QToolButton *>(toolBar->widgetForAction(view->panoramaPropertiesAction()));
    }
    void openPopover()
    {
        ASSERT_NE(propertiesButton(), nullptr);
        QTest::mouseClick(propertiesButton(), Qt::LeftButton);
        // Opening may take a few turns of the event loop, so the panel's visibility is awaited
        // instead of being read right after the click.
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return view->panoramaProperties()->isVisible(); }));
    }
    QSpinBox *width() const { return view->panoramaProperties()->findChild<QSpinBox *>("widthEdit"); }

    std::unique_ptr<PanoramaViewWidget> view;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<Archive::ArrayTransponder> panoramas;
    std::unique_ptr<Archive::ObjectTransponder> state;
};

TEST_F(PanoramaPagePropertiesTest, TheToolBarPopoverEditsTheCurrentPanorama)
{
    const quint32 a = addPanorama(QSize(1920, 1080));
    const quint32 b = addPanorama(QSize(1024, 768));
    openTabs({qint32(a), qint32(b)}, qint32(b));
    activate();
    ASSERT_TRUE(view->panoramaPropertiesAction()->isEnabled());
    openPopover();
    EXPECT_EQ(width()->value(), 1024);

    // The edit goes to the current panorama b alone: 1024 becomes 800 and a keeps its size,
    // although its tab is open too.
    type(width(), QStringLiteral("800"));
    EXPECT_EQ(panorama(b)->getSize(), QSize(800, 768));
    EXPECT_EQ(panorama(a)->getSize(), QSize(1920, 1080));

    // The tabs change while the pop-up is in use. The new state comes in through the object
    // transponder, and the panel must move from b to a without being opened again.
    openTabs({qint32(a), qint32(b)}, qint32(a));
    EXPECT_TRUE(BitVector::test(view->panoramaProperties()->panoramas(), a));
    EXPECT_EQ(width()->value(), 1920) << "the current tab's panorama";

    // No tabs and a current id of -1 empty the panel's selection and disable the action that would
    // open it.
    openTabs({}, -1);
    EXPECT_FALSE(view->panoramaPropertiesAction()->isEnabled()) << "no panorama open";
    EXPECT_TRUE(view->panoramaProperties()->panoramas().none());
}

TEST_F(PanoramaPagePropertiesTest, CtrlIAndCtrlGOpenThePopoversAtTheirButtons)
{
    const quint32 a = addPanorama(QSize(1920, 1080));
    openTabs({qint32(a)}, qint32(a));
    activate();
    // The key press is meant to trigger a shortcut of the view, which needs an active window and a
    // focused widget. The same steps are repeated before Ctrl+G, as the pop-up may have taken the
    // activation.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    view->setFocus();
    QTest::keyClick(view.get(), Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return view->panoramaProperties()->isVisible(); }));
    EXPECT_EQ(width()->value(), 1920);
    Talvik::Popover::closeAll();
    // Waits for the first pop-up to be gone, so that it cannot interfere with the second shortcut.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return !view->panoramaProperties()->isVisible(); }));
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    view->setFocus();
    QTest::keyClick(view.get(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return view->managementWidget()->isVisible(); }));
    Talvik::Popover::closeAll();
}

TEST_F(PanoramaPagePropertiesTest, ScheduleAndOverrideUsersCannotOpenThePropertiesToEdit)
{
    const quint32 a = addPanorama(QSize(1920, 1080), QStringLiteral("Stage"));
    openTabs({qint32(a)}, qint32(a));
    activate();
    // Both levels have to give the same result: the action is disabled and the panel is read-only,
    // so an edit is blocked at the panel even apart from the way it is opened.
    for (const int level : {1, 2}) {
        SCOPED_TRACE(level);
        view->setAccessLevel(level);
        EXPECT_FALSE(view->panoramaPropertiesAction()->isEnabled());
        EXPECT_TRUE(view->panoramaProperties()->isReadOnly());
        // Makes sure the view could receive the shortcut, so a pop-up that stays closed is due to
        // the access level and not to a key press that went nowhere.
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        view->setFocus();
        QTest::keyClick(view.get(), Qt::Key_I, Qt::ControlModifier);
        EXPECT_FALSE(view->panoramaProperties()->isVisible()) << "Ctrl+I opens nothing";
        EXPECT_EQ(panorama(a)->getSize(), QSize(1920, 1080));
        EXPECT_EQ(undoStack().count(), 0);
    }
    // Going back to level 0 must lift both restrictions, and opening the pop-up shows that the
    // panel still holds the same panorama.
    view->setAccessLevel(0);
    EXPECT_FALSE(view->panoramaProperties()->isReadOnly());
    EXPECT_TRUE(view->panoramaPropertiesAction()->isEnabled());
    openPopover();
    EXPECT_EQ(width()->value(), 1920);
    Talvik::Popover::closeAll();
    // Deactivating the view disables the action even though a tab is still open and the access
    // level allows editing.
    view->deactivate();
    EXPECT_FALSE(view->panoramaPropertiesAction()->isEnabled());
}

} // namespace
