/*
 * Drives the properties panel with real key presses and mouse clicks and checks both what it shows
 * and what ends up in the archive. An edit goes from a widget to the model, which pushes an undo
 * command; the commit comes back through the content transponder to the model, and the model
 * updates the panel. The tests depend on that full circle: without the transponder the boxes would
 * keep showing old values. Each test adds instances, selects them and then edits, and the count on
 * the undo stack shows how many commands the edit made.
 */
#include "panorama_views/panorama_item_properties_widget.h"
#include "panorama_views/panorama_item_property_model.h"

#include "talvik_widgets/delta_spin_box.h"

#include "panorama_location.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest/QTest>

#include <memory>

namespace {

using namespace PanoramaViewsTest;
using Kiv::PanoramaContentInstance;
using Model = PanoramaItemPropertyModel;

// The panel over a real model over an open location, as the panorama view
// shows it.
class PanoramaItemPropertiesWidgetTest : public PanoramaLocation
{
protected:
    PanoramaItemPropertiesWidgetTest() : model(&metaData)
    {
        // Connected before any instance exists, so the model hears of every content change a test
        // makes.
        contents = std::make_unique<Archive::ArrayTransponder>(PanoramaContentInstance::arrayId);
        QObject::connect(contents.get(), &Archive::ArrayTransponder::arrayChanged, &model,
                         [this](const Archive::ArrayChangeSignal &change) {
                             model.onContentArrayChanged(Archive::ArrayChange<PanoramaContentInstance>(change));
                         });
        panoramaId = addPanorama();
        widget.setModel(&model);
        widget.show();
        // The editors are found by their object names. A renamed editor gives a null pointer here,
        // and the tests that use it then crash instead of failing.
        x = widget.findChild<Talvik::DeltaSpinBox *>("xEditSpinBox");
        width = widget.findChild<Talvik::DeltaSpinBox *>("widthEditSpinBox");
        widthUnits = widget.findChild<QComboBox *>("widthUnitsComboBox");
        heightUnits = widget.findChild<QComboBox *>("heightUnitsComboBox");
        locked = widget.findChild<QCheckBox *>("lockedCheckBox");
        reset = widget.findChild<QPushButton *>("resetToDefaultButton");
        defaultWidth = widget.findChild<QLabel *>("defaultWidthLabel");
    }

    void select(std::initializer_list<quint32> ids) { model.setSelection(qint32(panoramaId), idSet(ids)); }

    static void type(QSpinBox *box, const QString &text)
    {
        box->setFocus();
        // Selecting the old text first makes the keys replace it instead of adding to it. Return
        // then finishes the entry.
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Declared before the widget, which is therefore destroyed first, while the model it was given
    // is still alive.
    Model model;
    std::unique_ptr<Archive::ArrayTransponder> contents;
    quint32 panoramaId = 0;
    PanoramaItemPropertiesWidget widget;
    Talvik::DeltaSpinBox *x = nullptr;
    Talvik::DeltaSpinBox *width = nullptr;
    QComboBox *widthUnits = nullptr;
    QComboBox *heightUnits = nullptr;
    QCheckBox *locked = nullptr;
    QPushButton *reset = nullptr;
    QLabel *defaultWidth = nullptr;
};

TEST_F(PanoramaItemPropertiesWidgetTest, AnArrowOnAnEmptyBoxStepsEverySelectedInstance)
{
    const quint32 a = addInstance(panoramaId, QPoint(0, 0), QSize(100, 50));
    const quint32 b = addInstance(panoramaId, QPoint(0, 100), QSize(200, 50));
    select({a, b});
    // The widths 100 and 200 have no common value to show, so the box stays empty and edits by
    // difference.
    EXPECT_TRUE(width->isDeltaMode());
    EXPECT_TRUE(width->text().isEmpty());

    width->setFocus();
    QTest::keyClick(width, Qt::Key_Up);
    // One key press adds 1 to each width and keeps their difference, all in one undo command.
    EXPECT_EQ(instance(a)->getWidth(), 101);
    EXPECT_EQ(instance(b)->getWidth(), 201);
    EXPECT_EQ(undoStack().count(), 1);
    EXPECT_TRUE(width->isDeltaMode()) << "the widths still differ";
}

TEST_F(PanoramaItemPropertiesWidgetTest, TypingAValueSetsItOnceAndArrowsSetEachStep)
{
    const quint32 a = addInstance(panoramaId, QPoint(10, 0), QSize(100, 50));
    select({a});
    EXPECT_EQ(x->value(), 10);
    type(x, QStringLiteral("250"));
    EXPECT_EQ(instance(a)->getPosition(), QPoint(250, 0));
    // Three digits are typed but only one command is pushed, so the value isn't sent with each
    // key.
    EXPECT_EQ(undoStack().count(), 1);

    x->setFocus();
    QTest::keyClick(x, Qt::Key_Up);
    QTest::keyClick(x, Qt::Key_Up);
    EXPECT_EQ(instance(a)->getPosition(), QPoint(252, 0));
    // Each arrow press is its own command: one for the typed value and two for the steps from 250
    // to 252.
    EXPECT_EQ(undoStack().count(), 3);

    // At x 1900 the instance, 100 wide, would end at 2000, outside the panorama. Position and box
    // both stay at 252.
    type(x, QStringLiteral("1900"));
    EXPECT_EQ(instance(a)->getPosition(), QPoint(252, 0)) << "past the right edge";
    EXPECT_EQ(x->value(), 252) << "the refused value snaps back";
}

TEST_F(PanoramaItemPropertiesWidgetTest, PercentUnitsShowAndSetTheSizeAgainstTheDefault)
{
    const quint32 a = addInstance(panoramaId, QPoint(0, 0), QSize(960, 540), QSize(1920, 1080));
    select({a});
    EXPECT_EQ(width->value(), 960);
    // The entry is looked up by its data, so the test doesn't depend on the order in the list.
    // Against the default width of 1920, a width of 960 shows as 50.
    widthUnits->setCurrentIndex(widthUnits->findData(uint(Model::Percent)));
    EXPECT_EQ(width->value(), 50);
    EXPECT_EQ(undoStack().count(), 0) << "a change of units is only a display";

    type(width, QStringLiteral("100"));
    EXPECT_EQ(instance(a)->getWidth(), 1920);
    EXPECT_EQ(width->value(), 100);

    widthUnits->setCurrentIndex(widthUnits->findData(uint(Model::Pixels)));
    EXPECT_EQ(width->value(), 1920);
}

TEST_F(PanoramaItemPropertiesWidgetTest, PercentOfAZeroDefaultSizeShowsPixels)
{
    const quint32 a = addInstance(panoramaId, QPoint(0, 0), QSize(300, 200), QSize(0, 0));
    select({a});
    // A default of 0 leaves nothing to take a percentage of. The box goes on showing the 300
    // pixels and doesn't turn to an empty delta box.
    widthUnits->setCurrentIndex(widthUnits->findData(uint(Model::Percent)));
    EXPECT_EQ(width->value(), 300);
    EXPECT_FALSE(width->isDeltaMode());
}

TEST_F(PanoramaItemPropertiesWidgetTest, ASelectionOfSeveralDisablesUnitsAndTheDefaults)
{
    // The two defaults agree in width and differ in height, so one label below keeps its number
    // and the other shows dashes.
    const quint32 a = addInstance(panoramaId, QPoint(0, 0), QSize(100, 50), QSize(640, 480));
    const quint32 b = addInstance(panoramaId, QPoint(0, 100), QSize(200, 50), QSize(640, 360));
    select({a});
    EXPECT_TRUE(widthUnits->isEnabled());
    EXPECT_TRUE(reset->isEnabled());
    EXPECT_EQ(defaultWidth->text(), QStringLiteral("640"));
    select({a, b});
    EXPECT_FALSE(widthUnits->isEnabled());
    EXPECT_FALSE(heightUnits->isEnabled());
    EXPECT_FALSE(reset->isEnabled());
    // Index -1 leaves the box without a current entry, because units have no meaning for several
    // instances.
    EXPECT_EQ(widthUnits->currentIndex(), -1);
    EXPECT_EQ(defaultWidth->text(), QStringLiteral("640")) << "shared by both";
    EXPECT_EQ(widget.findChild<QLabel *>("defaultHeightLabel")->text(), QStringLiteral("--"));
    select({});
    EXPECT_FALSE(x->isEnabled());
    EXPECT_FALSE(locked->isEnabled());
}

TEST_F(PanoramaItemPropertiesWidgetTest, AMixedLockShowsPartiallyCheckedAndAClickLocksAll)
{
    const quint32 a = addInstance(panoramaId, QPoint(0, 0), QSize(100, 50), QSize(), true);
    const quint32 b = addInstance(panoramaId, QPoint(0, 100), QSize(100, 50));
    select({a, b});
    EXPECT_EQ(locked->checkState(), Qt::PartiallyChecked);
    QStyleOptionButton option;
    option.initFrom(locked);
    // The style decides where the indicator sits. The click is aimed at its centre, since the
    // middle of a wide check box may miss the part that reacts.
    const QRect indicator = locked->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, locked);
    QTest::mouseClick(locked, Qt::LeftButton, {}, indicator.center());
    EXPECT_TRUE(instance(b)->getLocked());
    EXPECT_EQ(locked->checkState(), Qt::Checked);
    // The third state only displays a mixed selection. Once all agree it is switched off, so that
    // further clicks go between checked and unchecked.
    EXPECT_FALSE(locked->isTristate());
}

TEST_F(PanoramaItemPropertiesWidgetTest, ResetRestoresTheDefaultSizeEvenPastTheAreaLimitOrder)
{
    // Widening first would pass the area limit with the current height; the
    // width is tried again once the height is down.
    const quint32 a = addInstance(panoramaId, QPoint(0, 0), QSize(1000, 2000), QSize(1920, 1080));
    // The panorama is made large enough that its edges don't limit the reset. Only the area is
    // then in the way: 1920 x 2000 is 3,840,000 pixels, while the target of 1920 x 1080 is
    // 2,073,600.
    commitEdit([&] {
        Archive::editObject(Kiv::Panorama::arrayId, panoramaId).as<Kiv::Panorama>()->setSize({4000, 4000});
    });
    select({a});
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(geometryOf(a), QRect(0, 0, 1920, 1080));
}

} // namespace
