/*
 * Checks pictures of the item properties panel and the new panorama popover, taken under a name
 * and at a fixed size. The two panel tests place instances on a panorama, hand their ids to a
 * property model as the selection and give that model to the panel. The popover test builds a
 * whole window with a tool bar, since the popover is opened through an action shown there.
 */
#include "panorama_views/new_panorama_widget.h"
#include "panorama_views/panorama_item_properties_widget.h"
#include "panorama_views/panorama_item_property_model.h"

#include "talvik_widgets/popover/popover.h"
#include "talvik_widgets/popover/popover_widget_action.h"

#include "orvello_test/screenshot.h"

#include "panorama_location.h"

#include <QLabel>
#include <QMainWindow>
#include <QToolBar>
#include <QtTest/QTest>

namespace {

using namespace PanoramaViewsTest;

class PanoramaPanelsScreenshot : public PanoramaLocation
{};

TEST_F(PanoramaPanelsScreenshot, TheItemPropertiesOfOneSelectedInstance)
{
    const quint32 panoramaId = addPanorama(QSize(3840, 1080));
    const quint32 id = addInstance(panoramaId, QPoint(120, 40), QSize(960, 540), QSize(1920, 1080), true);
    PanoramaItemPropertyModel model(&metaData);
    model.setSelection(qint32(panoramaId), idSet({id}));
    // Declared after the model, so destroyed before it: the panel is given a plain pointer to the
    // model.
    PanoramaItemPropertiesWidget panel;
    panel.setModel(&model);
    OrvelloTest::expectScreenshot(panel, QStringLiteral("panorama_item_properties"), QSize(260, 340));
}

TEST_F(PanoramaPanelsScreenshot, TheItemPropertiesOfAMixedSelection)
{
    const quint32 panoramaId = addPanorama();
    const quint32 a = addInstance(panoramaId, QPoint(0, 0), QSize(640, 360), QSize(1920, 1080), true);
    // Both instances have x 0 and height 360, but y is 0 against 400 and the width 640 against
    // 800, so the selection has shared and differing values at once.
    const quint32 b = addInstance(panoramaId, QPoint(0, 400), QSize(800, 360), QSize(1920, 1080));
    PanoramaItemPropertyModel model(&metaData);
    model.setSelection(qint32(panoramaId), idSet({a, b}));
    PanoramaItemPropertiesWidget panel;
    panel.setModel(&model);
    OrvelloTest::expectScreenshot(panel, QStringLiteral("panorama_item_properties_mixed"), QSize(260, 340));
}

TEST_F(PanoramaPanelsScreenshot, TheNewPanoramaPopoverUnderItsToolButton)
{
    QMainWindow window;
    window.setFixedSize(480, 300);
    QToolBar *toolBar = window.addToolBar(QStringLiteral("Panorama"));
    toolBar->setMovable(false);
    NewPanoramaWidget form;
    auto *action = new Talvik::PopoverWidgetAction(&form, &window);
    action->setText(QStringLiteral("New Panorama"));
    toolBar->addAction(action);
    auto *plan = new QLabel(QStringLiteral("Plan"));
    plan->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(plan);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    action->showPopoverForWidget(toolBar);
    QCoreApplication::processEvents();
    ASSERT_NE(Talvik::Popover::topPopover(), nullptr);
    EXPECT_TRUE(form.isVisible());
    OrvelloTest::expectScreenshot(window, QStringLiteral("new_panorama_popover"), QSize(480, 300));
    Talvik::Popover::closeAll();
    // No event loop is running here to take the events that deleteLater() posts. Sending them now
    // runs pending deletions while the form and the window still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
