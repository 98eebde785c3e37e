#include "panorama_views/new_panorama_widget.h"
#include "panorama_views/panorama_item_properties_widget.h"
#include "panorama_views/panorama_item_property_model.h"
#include "panorama_views/panorama_list_model.h"
#include "panorama_views/panorama_management_widget.h"
#include "panorama_views/panorama_tab_bar_model.h"
#include "panorama_views/panorama_view_widget.h"

#include "talvik_widgets/delta_spin_box.h"
#include "talvik_widgets/lists/shrink_wrapped_list_view.h"
#include "talvik_widgets/popover/popover.h"

#include "orvello_test/wait_until.h"

#include "panorama_location.h"

#include <QAction>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

#include <memory>

namespace {

using namespace PanoramaViewsTest;
using Kiv::Panorama;
using Kiv::PanoramaContentInstance;
using Kiv::PanoramaViewState;

// The panorama view over an open location, fed the archive's changes as the
// shell routes them.
class PanoramaViewPanelsTest : public PanoramaLocation
{
protected:
    PanoramaViewPanelsTest()
    {
        commitEdit([] {
            for (const quint32 id : panoramaIds())
                Archive::removeObject(Panorama::arrayId, Archive::getObject(Panorama::arrayId, id));
        });
        undoStack().clear();
        view = std::make_unique<PanoramaViewWidget>(nullptr);
        panoramas = std::make_unique<Archive::ArrayTransponder>(Panorama::arrayId);
        QObject::connect(panoramas.get(), &Archive::ArrayTransponder::arrayChanged, view.get(),
                         [this](const Archive::ArrayChangeSignal &change) {
                             view->onPanoramaArrayChanged(Archive::ArrayChange<Panorama>(change));
                         });
        contents = std::make_unique<Archive::ArrayTransponder>(PanoramaContentInstance::arrayId);
        QObject::connect(contents.get(), &Archive::ArrayTransponder::arrayChanged, view.get(),
                         [this](const Archive::ArrayChangeSignal &change) {
                             view->onPanoramaContentsArrayChanged(
                                 Archive::ArrayChange<PanoramaContentInstance>(change));
                         });
        state = std::make_unique<Archive::ObjectTransponder>(PanoramaViewState::arrayId, PanoramaViewState::objectId);
        QObject::connect(state.get(), &Archive::ObjectTransponder::objectChanged, view.get(),
                         [this](const Archive::ObjectChangeSignal &change) { view->onUiStateChanged(change); });
    }
    ~PanoramaViewPanelsTest() override
    {
        Talvik::Popover::closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The view owns its tool bar; the window only shows it.
        view->toolbarWidget()->setParent(nullptr);
        window.reset();
    }

    void activate()
    {
        ProgressHandler progress;
        view->activate(progress);
        view->resize(800, 600);
        view->show();
        // The tool bar sits in the top row of a window, as the shell places
        // it, so that its popovers have room.
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        view->toolbarWidget()->setParent(window.get());
        view->toolbarWidget()->move(0, 0);
        view->toolbarWidget()->show();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    QToolButton *toolButton(const char *actionName) const
    {
        auto *toolBar = static_cast<QToolBar *>(view->toolbarWidget());
        QAction *action = toolBar->findChild<QAction *>(QString::fromLatin1(actionName));
        return action ? qobject_cast<QToolButton *>(toolBar->widgetForAction(action)) : nullptr;
    }

    std::unique_ptr<PanoramaViewWidget> view;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<Archive::ArrayTransponder> panoramas;
    std::unique_ptr<Archive::ArrayTransponder> contents;
    std::unique_ptr<Archive::ObjectTransponder> state;
};

TEST_F(PanoramaViewPanelsTest, TheTabsShowTheStoredOpenPanoramasAndFollowTheirNames)
{
    const quint32 stage = addPanorama(QSize(1920, 1080), QStringLiteral("Stage"));
    const quint32 foyer = addPanorama(QSize(800, 600), QStringLiteral("Foyer"));
    openTabs({qint32(foyer), qint32(stage)}, qint32(stage));
    activate();
    PanoramaTabBarModel *tabs = view->tabBarModel();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Foyer"));
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(view->panoramaModel()->rowCount(), 2);

    tabs->renameTab(1, QStringLiteral("Main stage"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Main stage"));
    tabs->closeTab(0);
    EXPECT_EQ(tabs->count(), 1);

    view->deactivate();
    EXPECT_EQ(tabs->count(), 0);
    EXPECT_EQ(view->panoramaModel()->rowCount(), 0);
    EXPECT_EQ(PanoramaLocation::tabs().size(), 1u) << "closing the location leaves the stored tabs";
}

TEST_F(PanoramaViewPanelsTest, ThePopoversCreateDuplicateAndDeletePanoramasThatOpenAsTabs)
{
    activate();
    QToolButton *newButton = toolButton("newPanoramaAction");
    ASSERT_NE(newButton, nullptr);
    QTest::mouseClick(newButton, Qt::LeftButton);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return view->newPanoramaWidget()->isVisible(); }));
    QTest::mouseClick(view->newPanoramaWidget()->findChild<QPushButton *>("addPanoramaButton"), Qt::LeftButton);
    ASSERT_EQ(panoramaIds().size(), 1u);
    const quint32 created = panoramaIds().front();
    EXPECT_EQ(view->tabBarModel()->count(), 1) << "a new panorama opens as a tab";
    EXPECT_EQ(view->panoramaModel()->rowCount(), 1);

    QToolButton *manageButton = toolButton("managePanoramasAction");
    ASSERT_NE(manageButton, nullptr);
    QTest::mouseClick(manageButton, Qt::LeftButton);
    PanoramaManagementWidget *management = view->managementWidget();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return management->isVisible(); }));
    QAbstractItemView *list = management->listView();
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return management->duplicateAction()->isEnabled(); }));
    management->duplicateAction()->trigger();
    ASSERT_EQ(panoramaIds().size(), 2u);
    EXPECT_EQ(view->panoramaModel()->rowCount(), 2);
    EXPECT_EQ(view->tabBarModel()->count(), 2);

    QTest::mouseClick(manageButton, Qt::LeftButton);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return management->isVisible(); }));
    const QModelIndex first = ArchiveObjectModel::indexForObjectId(list->model(), created);
    ASSERT_TRUE(first.isValid());
    list->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return management->selectedIds().count() == 1; }));
    management->deleteAction()->trigger();
    EXPECT_EQ(panoramaIds().size(), 1u);
    EXPECT_EQ(view->tabBarModel()->count(), 1);
    EXPECT_EQ(view->tabBarModel()->findTab(QVariant(uint(created))), -1);

    undoStack().undo();
    EXPECT_EQ(view->tabBarModel()->count(), 2) << "undo brings the panorama and its tab back";
    EXPECT_EQ(view->panoramaModel()->rowCount(), 2);
}

TEST_F(PanoramaViewPanelsTest, APanoramaPickedInTheListBecomesTheCurrentTab)
{
    const quint32 stage = addPanorama(QSize(1920, 1080), QStringLiteral("Stage"));
    const quint32 foyer = addPanorama(QSize(800, 600), QStringLiteral("Foyer"));
    openTabs({qint32(stage)}, qint32(stage));
    activate();
    emit view->managementWidget()->panoramaSelected(foyer);
    EXPECT_EQ(currentTab(), qint32(foyer));
    EXPECT_EQ(view->tabBarModel()->count(), 2);
    EXPECT_EQ(view->propertyModel()->panoramaId(), qint32(foyer));
}

TEST_F(PanoramaViewPanelsTest, TheSelectedContentShowsInThePropertyPanelAndIsEditedThere)
{
    const quint32 stage = addPanorama(QSize(1920, 1080), QStringLiteral("Stage"));
    const quint32 id = addInstance(stage, QPoint(10, 10), QSize(100, 100));
    openTabs({qint32(stage)}, qint32(stage));
    activate();
    auto *stack = view->findChild<QStackedWidget *>("panoramaPropertiesStack");
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->currentIndex(), 0) << "\"No item selected\"";

    view->onContentSelectionChanged(qint32(stage), idSet({id}));
    EXPECT_EQ(stack->currentWidget(), view->propertiesWidget());
    auto *x = view->propertiesWidget()->findChild<Talvik::DeltaSpinBox *>("xEditSpinBox");
    EXPECT_EQ(x->value(), 10);
    x->setFocus();
    QTest::keyClick(x, Qt::Key_Up);
    EXPECT_EQ(geometryOf(id).topLeft(), QPoint(11, 10));
    EXPECT_EQ(x->value(), 11);

    view->setAccessLevel(1);
    EXPECT_FALSE(view->propertiesWidget()->isEnabled()) << "read-only for the Schedule level";
    EXPECT_FALSE(toolButton("newPanoramaAction")->isEnabled());
    EXPECT_FALSE(toolButton("managePanoramasAction")->isEnabled());
    EXPECT_FALSE(view->tabBarModel()->editable);
    view->setAccessLevel(0);
    EXPECT_TRUE(toolButton("newPanoramaAction")->isEnabled());
    EXPECT_TRUE(view->tabBarModel()->editable);

    view->onContentSelectionChanged(qint32(stage), BitSet(5000));
    EXPECT_EQ(stack->currentIndex(), 0);
}

} // namespace
