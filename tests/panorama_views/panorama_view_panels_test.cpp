#include "panorama_views/new_panorama_widget.h"
#include "panorama_views/panorama_item_properties_widget.h"
#include "panorama_views/panorama_item_property_model.h"
#include "panorama_views/panorama_list_model.h"
#include "panorama_views/panorama_management_widget.h"
#include "panorama_views/panorama_tab_bar_model.h"
#include "panorama_views/panorama_view_widget.h"
#include "panorama_views/panorama_actions.h"
#include "panorama_views/panorama_canvas.h"
#include "panorama_views/panorama_plan_scene.h"
#include "panorama_views/panorama_plan_view.h"
#include "panorama_views/panorama_properties_widget.h"
#include "panorama_views/panorama_scene_manager.h"
#include "panorama_views/project_contents_widget.h"
#include "application_framework/gui/tabs/tamsel_tab_bar.h"
#include "application_framework/gui/views/splitter_geometry_manager.h"
#include "application_framework/settings/versioned_settings.h"
#include "media_library_views/media_clip_model.h"
#include "media_library_views/media_clip_model_kiv_project_strategy.h"
#include "media_library_views/media_library_widget.h"
#include "media_library_views/preset_list_view.h"
#include "talvik_widgets/action_check_box.h"
#include "talvik_widgets/input/segmented_control.h"
#include "talvik_widgets/plan/plan_transform_controller.h"

#include "talvik_widgets/delta_spin_box.h"
#include "talvik_widgets/lists/shrink_wrapped_list_view.h"
#include "talvik_widgets/popover/popover.h"

#include "orvello_test/screenshot.h"
#include "orvello_test/settings_scope.h"
#include "orvello_test/wait_until.h"

#include "panorama_location.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTranslator>
#include <QScrollArea>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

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

    PanoramaPlanScene &scene(quint32 panoramaId) const { return *view->canvas()->sceneManager()->sceneFor(panoramaId); }

    // The plan's context menu at a scene point, run as the user does: the
    // answer comes from a timer, as the menu runs its own loop. Returns the
    // checked state the menu showed for the action named, which is then
    // chosen.
    std::optional<bool> chooseFromPlanMenu(QPointF scenePoint, const QString &text)
    {
        PanoramaPlanView *plan = view->canvas()->planView();
        const QPoint local = plan->mapFromScene(scenePoint);
        std::optional<bool> shownChecked;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            answer.stop();
            for (QAction *action : menu->actions()) {
                if (action->text() != text)
                    continue;
                shownChecked = action->isChecked();
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
            menu->close();
        });
        answer.start(5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, plan->viewport()->mapToGlobal(local));
        QCoreApplication::sendEvent(plan->viewport(), &event);
        answer.stop();
        return shownChecked;
    }

    // Narrows the tool bar until its last actions go to the overflow, opens
    // the overflow menu with its button as the user does and hands the menu
    // to the given function before it is closed (unless the function chose
    // an entry). False when no menu opened.
    bool withOverflowMenu(const std::function<void(QMenu &)> &use, int width = 260)
    {
        auto *toolBar = static_cast<QToolBar *>(view->toolbarWidget());
        toolBar->resize(width, toolBar->sizeHint().height());
        auto *extension = toolBar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        if (!extension || !OrvelloTest::waitUntil([&] { return extension->isVisible(); }))
            return false;
        bool opened = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            answer.stop();
            opened = true;
            use(*menu);
            if (menu->isVisible())
                menu->close();
        });
        answer.start(5);
        QTest::mouseClick(extension, Qt::LeftButton);
        OrvelloTest::waitUntil([&] { return !answer.isActive(); });
        answer.stop();
        return opened;
    }

    // The overflow's entry of that text: whether it was shown enabled, after
    // choosing it when it was; nothing when the menu has no such entry.
    std::optional<bool> chooseFromOverflow(const QString &text)
    {
        std::optional<bool> shownEnabled;
        withOverflowMenu([&](QMenu &menu) {
            for (QAction *action : menu.actions()) {
                if (action->text() != text)
                    continue;
                shownEnabled = action->isEnabled();
                if (action->isEnabled()) {
                    menu.setActiveAction(action);
                    QTest::keyClick(&menu, Qt::Key_Return);
                }
                return;
            }
        });
        return shownEnabled;
    }

    void openPanoramaProperties()
    {
        QTest::mouseClick(toolButton("panoramaPropertiesAction"), Qt::LeftButton);
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return view->panoramaProperties()->isVisible(); }));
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

// The tabs head the plan's column only: the project contents on the left
// and the right-hand column reach up to the page's top beside them. With no
// tab open they stay there above the new-panorama button.
TEST_F(PanoramaViewPanelsTest, TheTabsHeadThePlansColumnBetweenTheSidePanels)
{
    const quint32 stage = addPanorama(QSize(1920, 1080), QStringLiteral("Stage"));
    const quint32 foyer = addPanorama(QSize(800, 600), QStringLiteral("Foyer"));
    openTabs({qint32(stage), qint32(foyer)}, qint32(stage));
    activate();
    view->resize(1200, 700);
    PanoramaCanvas *canvas = view->canvas();
    Tamsel::TamselTabBar *bar = view->tabBar();
    PanoramaPlanView *plan = canvas->planView();
    QWidget *contents = canvas->splitter()->widget(0);
    QWidget *side = view->splitter()->widget(1);
    const auto inPage = [&](const QWidget *widget) {
        return QRect(widget->mapTo(view.get(), QPoint(0, 0)), widget->size());
    };
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return inPage(side).left() > 800 && plan->isVisible(); }));
    for (const bool withTabs : {true, false}) {
        SCOPED_TRACE(withTabs);
        const QRect tabs = inPage(bar);
        const QRect planArea = inPage(withTabs ? static_cast<QWidget *>(plan) : canvas->placeholder());
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(tabs.left(), planArea.left());
        EXPECT_EQ(tabs.right(), planArea.right());
        EXPECT_LE(tabs.bottom(), planArea.top());
        EXPECT_GT(tabs.left(), inPage(contents).right()) << "the tabs pass over the project contents";
        EXPECT_LT(tabs.right(), inPage(side).left()) << "the tabs pass over the right-hand column";
        EXPECT_EQ(inPage(contents).top(), tabs.top());
        EXPECT_EQ(inPage(side).top(), tabs.top());
        if (withTabs) {
            EXPECT_EQ(bar->tabAt(bar->tabRect(1).center().x()), 1);
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
            EXPECT_EQ(currentTab(), qint32(foyer)) << "a click on a tab shows its panorama";
            while (view->tabBarModel()->count() > 0)
                view->tabBarModel()->closeTab(0);
            ASSERT_TRUE(OrvelloTest::waitUntil([&] { return canvas->placeholder()->isVisible(); }));
        }
    }
}

// A login changes whether the tabs have close buttons: they are measured
// again at once, so that a name never shows cut between its edges and the
// button (as "'anorama :" for "Panorama 1").
TEST_F(PanoramaViewPanelsTest, TheTabsAreMeasuredAgainAfterALogin)
{
    const quint32 stage = addPanorama(QSize(1920, 1080));
    const quint32 foyer = addPanorama(QSize(800, 600), QStringLiteral("Foyer with a longer name"));
    openTabs({qint32(stage), qint32(foyer)}, qint32(stage));
    const struct
    {
        int before;
        int after;
    } logins[] = {{1, 0}, {2, 0}, {0, 1}, {0, 2}, {1, 255}};
    for (const auto &login : logins) {
        SCOPED_TRACE(std::to_string(login.before) + " then " + std::to_string(login.after));
        // The location opens for the user of the last session, then another
        // logs in.
        view->setAccessLevel(login.before);
        activate();
        Tamsel::TamselTabBar *bar = view->tabBar();
        ASSERT_EQ(view->tabBarModel()->count(), 2);
        view->setAccessLevel(login.after);
        Tamsel::TamselTabBar measured;
        measured.setFont(bar->font());
        measured.setModel(view->tabBarModel());
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(bar->tabRect(i).width(), measured.tabRect(i).width())
                << view->tabBarModel()->tabText(i).toStdString();
        measured.setModel(nullptr);
        view->deactivate();
        view->toolbarWidget()->setParent(nullptr);
        window.reset();
    }
    view->setAccessLevel(0);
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

// The New Panorama pop-up takes the keys as soon as it opens: Return at
// once adds the panorama of the size it offers; typed digits go to the
// width, Tab leads to the height, and Return adds that size. Each Return
// closes the pop-up.
TEST_F(PanoramaViewPanelsTest, ReturnInTheNewPanoramaPopUpAddsAtOnce)
{
    activate();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QToolButton *newButton = toolButton("newPanoramaAction");
    ASSERT_NE(newButton, nullptr);
    NewPanoramaWidget *form = view->newPanoramaWidget();
    const auto sizes = [] {
        std::vector<QSize> found;
        for (const quint32 id : panoramaIds())
            found.push_back(Archive::ConstObjectPtr<Panorama>(Archive::getObject(Panorama::arrayId, id))->getSize());
        return found;
    };

    QTest::mouseClick(newButton, Qt::LeftButton);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return form->isVisible(); }));
    OrvelloTest::keepScreenshot(*window, QStringLiteral("new_panorama_popover_opened"), window->size());
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(sizes(), std::vector<QSize>{QSize(1920, 1080)});
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return !form->isVisible(); }));

    QTest::mouseClick(newButton, Qt::LeftButton);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return form->isVisible(); }));
    // Typed into the window, as the keyboard does: the key goes wherever the
    // focus is.
    const auto type = [&](const char *text) {
        for (const char *key = text; *key; ++key)
            QTest::keyClick(window->windowHandle(), *key);
    };
    type("1280");
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    type("720");
    OrvelloTest::keepScreenshot(*window, QStringLiteral("new_panorama_popover_typed"), window->size());
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(sizes(), (std::vector<QSize>{QSize(1920, 1080), QSize(1280, 720)}));
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return !form->isVisible(); }));
}

// "No item selected" stands whole in the properties pane in every language,
// with the page as narrow as a 1024 pixel screen leaves it.
TEST_F(PanoramaViewPanelsTest, NoItemSelectedStandsWholeInEveryLanguage)
{
    activate();
    // The page as a maximised window on a 1024 x 768 screen holds it, the
    // media library below the properties at its least height.
    view->resize(1024, 600);
    auto *label = view->findChild<QLabel *>(QStringLiteral("noItemSelectedLabel"));
    ASSERT_NE(label, nullptr);
    struct Language : QTranslator
    {
        QString text;
        QString translate(const char *context, const char *source, const char *, int) const override
        {
            return QByteArray(context) == "PanoramaViewWidget" && QByteArray(source) == "No item selected" ? text
                                                                                                           : QString();
        }
        bool isEmpty() const override { return false; }
    };
    int shots = 0;
    for (const char *text :
         {"No item selected", "Aucun élément sélectionné", "項目が選択されていません", "未选择项目"}) {
        SCOPED_TRACE(text);
        Language language;
        language.text = QString::fromUtf8(text);
        QCoreApplication::installTranslator(&language);
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(view.get(), &change);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        ASSERT_EQ(label->text(), language.text);
        ASSERT_TRUE(label->isVisible());
        // Whole: as wide as its longest line and as tall as its lines, and
        // inside what its pane shows.
        const QFontMetrics metrics(label->font());
        const QRect needed =
            metrics.boundingRect(label->contentsRect(), Qt::AlignCenter | Qt::TextWordWrap, label->text());
        EXPECT_LE(needed.width(), label->contentsRect().width()) << "the label is " << label->width() << " wide";
        EXPECT_LE(needed.height(), label->contentsRect().height()) << "the label is " << label->height() << " tall";
        auto *pane = view->findChild<QScrollArea *>(QStringLiteral("panoramaPropertiesScroll"));
        ASSERT_NE(pane, nullptr);
        // The lines as the label draws them, centred in it, where the pane
        // shows them.
        const QRect lines = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, needed.size(), label->contentsRect());
        const QRect shown(label->mapTo(pane->viewport(), lines.topLeft()), lines.size());
        EXPECT_TRUE(pane->viewport()->rect().contains(shown))
            << "drawn at " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height()
            << " in a pane of " << pane->viewport()->width() << "x" << pane->viewport()->height();
        OrvelloTest::keepScreenshot(*view, QStringLiteral("panorama_no_item_selected_%1").arg(++shots), view->size());
        QCoreApplication::removeTranslator(&language);
    }
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(view.get(), &change);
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

// "Crop Size to Contents" and "Snap To Grid" are one action each: the
// properties pop-up's button and box, the plan's menu and the scene all
// show and drive the same one.
TEST_F(PanoramaViewPanelsTest, CropAndSnapAreReachedFromEveryControlThatShowsThem)
{
    const quint32 stage = addPanorama(QSize(1920, 1080), QStringLiteral("Stage"));
    const quint32 a = addInstance(stage, QPoint(100, 50), QSize(200, 100));
    const quint32 b = addInstance(stage, QPoint(400, 300), QSize(100, 100));
    openTabs({qint32(stage)}, qint32(stage));
    activate();
    openPanoramaProperties();
    PanoramaPropertiesWidget *properties = view->panoramaProperties();

    // The pop-up's button crops the current panorama.
    auto *crop = properties->findChild<QToolButton *>(QStringLiteral("cropSizeButton"));
    ASSERT_NE(crop, nullptr);
    EXPECT_EQ(crop->text(), QStringLiteral("Crop Size to Contents"));
    ASSERT_TRUE(crop->isEnabled()) << "the stage has content";
    QTest::mouseClick(crop, Qt::LeftButton);
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), QStringLiteral("Set Panorama size to contents"));
    EXPECT_EQ(panorama(stage)->getSize(), QSize(400, 350));
    EXPECT_EQ(geometryOf(a), QRect(0, 0, 200, 100));
    EXPECT_EQ(geometryOf(b), QRect(300, 250, 100, 100));
    undoStack().undo();
    EXPECT_EQ(panorama(stage)->getSize(), QSize(1920, 1080));

    // The pop-up's box snaps the plan, and the plan's menu shows it ticked.
    auto *box = properties->findChild<Talvik::ActionCheckBox *>(QStringLiteral("snapToGridEdit"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(scene(stage).snapToGridCells());
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(scene(stage).snapToGridCells());
    Talvik::Popover::closeAll();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return !properties->isVisible(); }));
    const QString snapText = QStringLiteral("Snap To Grid");
    EXPECT_EQ(chooseFromPlanMenu({1000, 800}, snapText), std::optional<bool>(true));

    // Switched off from the plan's menu: the box follows.
    EXPECT_FALSE(scene(stage).snapToGridCells());
    openPanoramaProperties();
    EXPECT_FALSE(box->isChecked());
    Talvik::Popover::closeAll();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return !properties->isVisible(); }));
    EXPECT_EQ(chooseFromPlanMenu({1000, 800}, snapText), std::optional<bool>(false));
    EXPECT_TRUE(scene(stage).snapToGridCells());
    EXPECT_TRUE(box->isChecked());
    PanoramaActions::snapToGrid()->setChecked(false);
    EXPECT_FALSE(scene(stage).snapToGridCells());
}

// "Crop Size to Contents" is also in the plan's own menu and in the tool bar
// (where a narrow window puts it in the overflow); like the other editing
// commands it rests for the read-only levels and without a panorama.
TEST_F(PanoramaViewPanelsTest, CropSizeToContentsIsInThePlansMenuAndTheToolBarsOverflow)
{
    const quint32 stage = addPanorama(QSize(1920, 1080), QStringLiteral("Stage"));
    const quint32 a = addInstance(stage, QPoint(100, 50), QSize(200, 100));
    addInstance(stage, QPoint(400, 300), QSize(100, 100));
    openTabs({qint32(stage)}, qint32(stage));
    activate();
    const QString crop = QStringLiteral("Crop Size to Contents");
    const struct
    {
        const char *where;
        std::function<std::optional<bool>()> choose;
    } places[] = {
        {"plan menu",
         [&] {
             // The menu's entry of a command that is not checkable shows unchecked.
             return chooseFromPlanMenu({1000, 800}, crop).has_value() ? std::optional<bool>(true) : std::nullopt;
         }},
        {"overflow", [&] { return chooseFromOverflow(crop); }}};
    for (const auto &place : places) {
        SCOPED_TRACE(place.where);
        ASSERT_EQ(place.choose(), std::optional<bool>(true));
        ASSERT_EQ(undoStack().count(), 1);
        EXPECT_EQ(undoStack().text(0), QStringLiteral("Set Panorama size to contents"));
        EXPECT_EQ(panorama(stage)->getSize(), QSize(400, 350));
        EXPECT_EQ(geometryOf(a), QRect(0, 0, 200, 100));
        undoStack().undo();
        undoStack().clear();
        EXPECT_EQ(panorama(stage)->getSize(), QSize(1920, 1080));
    }

    // Read only: shown, resting.
    view->setAccessLevel(1);
    EXPECT_EQ(chooseFromOverflow(crop), std::optional<bool>(false));
    view->setAccessLevel(0);
    EXPECT_TRUE(PanoramaActions::cropToContents()->isEnabled());

    // No panorama open.
    view->tabBarModel()->closeTab(0);
    ASSERT_TRUE(tabs().empty());
    EXPECT_EQ(chooseFromOverflow(crop), std::optional<bool>(false));
    EXPECT_EQ(panorama(stage)->getSize(), QSize(1920, 1080));
}

// With every tab closed no plan is shown and nothing can be edited; zoom
// and pan write nothing into the view state.
TEST_F(PanoramaViewPanelsTest, WithEveryTabClosedThePlanMakesWayForTheNewPanoramaButton)
{
    const quint32 stage = addPanorama(QSize(1920, 1080), QStringLiteral("Stage"));
    const quint32 foyer = addPanorama(QSize(800, 600), QStringLiteral("Foyer"));
    const quint32 a = addInstance(stage, QPoint(100, 100), QSize(200, 100));
    openTabs({qint32(stage), qint32(foyer)}, qint32(stage));
    activate();
    PanoramaCanvas *canvas = view->canvas();
    EXPECT_EQ(canvas->planView()->planScene(), &scene(stage));
    EXPECT_TRUE(canvas->placeholder()->isHidden());

    while (view->tabBarModel()->count() > 0)
        view->tabBarModel()->closeTab(0);
    EXPECT_EQ(currentTab(), -1);
    EXPECT_TRUE(tabs().empty());
    EXPECT_EQ(canvas->planView()->planScene(), nullptr);
    EXPECT_FALSE(canvas->planView()->isVisible());
    EXPECT_TRUE(canvas->placeholder()->isVisible());
    QToolButton *newButton = canvas->newPanoramaButton();
    ASSERT_NE(newButton, nullptr);
    EXPECT_TRUE(newButton->isVisible());
    EXPECT_EQ(newButton->defaultAction(), view->newPanoramaAction());
    EXPECT_EQ(view->tabBarModel()->placeholderText, QStringLiteral("No panorama selected"));
    EXPECT_EQ(view->propertyModel()->flags(PanoramaItemPropertyModel::X), 0u);

    // Zoom and pan as the tool bar and the minimap do: nothing is stored.
    QSignalSpy stored(state.get(), &Archive::ObjectTransponder::objectChanged);
    Talvik::PlanTransformController *controller = canvas->transformController();
    controller->zoomInAction()->trigger();
    controller->setCenter(QPointF(300, 200));
    controller->zoomOutAction()->trigger();
    EXPECT_TRUE(stored.isEmpty());
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_EQ(geometryOf(a), QRect(100, 100, 200, 100));

    // The button makes a panorama, which opens as the only tab.
    QTest::mouseClick(newButton, Qt::LeftButton);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return view->newPanoramaWidget()->isVisible(); }));
    QTest::mouseClick(view->newPanoramaWidget()->findChild<QPushButton *>("addPanoramaButton"), Qt::LeftButton);
    ASSERT_EQ(tabs().size(), 1u);
    EXPECT_EQ(canvas->planView()->planScene(), &scene(quint32(currentTab())));
    EXPECT_TRUE(canvas->placeholder()->isHidden());
}

TEST_F(PanoramaViewPanelsTest, ThePanesHaveTheirTitlesAndTheSplittersRememberTheirWidths)
{
    OrvelloTest::SettingsScope settings;
    activate();
    QStringList titles;
    for (const Tamsel::TamselTabTitle *title : view->findChildren<Tamsel::TamselTabTitle *>())
        titles << title->text();
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"Item Properties", "Media Library", "Preview Media", "Project Contents"}));

    QAction *manage = view->managePanoramasAction();
    EXPECT_EQ(manage->text(), QStringLiteral("Manage Panoramas..."));
    EXPECT_EQ(manage->iconText(), QStringLiteral("Manage..."));
    EXPECT_EQ(manage->toolTip(), QStringLiteral("Manage Panoramas   ") +
                                     QKeySequence(Qt::CTRL | Qt::Key_G).toString(QKeySequence::NativeText));
    EXPECT_EQ(view->panoramaPropertiesAction()->toolTip(),
              QStringLiteral("Edit the properties of the current panorama   ") +
                  QKeySequence(Qt::CTRL | Qt::Key_I).toString(QKeySequence::NativeText));
    EXPECT_EQ(view->newPanoramaAction()->iconText(), QStringLiteral("New..."));

    // The columns' widths stored by an earlier run come back; a moved
    // splitter is stored.
    SplitterGeometryManager &splitters = *SplitterGeometryManager::instance();
    QSplitter *left = view->canvas()->splitter();
    QSplitter *right = view->splitter();
    ASSERT_EQ(splitters.size(left), 100);
    ASSERT_EQ(splitters.size(right), 100);
    settings.store().setValue(QStringLiteral("Panorama/LeftSplitterWidth"), 200);
    settings.store().setValue(QStringLiteral("Panorama/RightSplitterWidth"), 300);
    splitters.restoreSizes();
    EXPECT_EQ(splitters.size(left), 200);
    EXPECT_EQ(splitters.size(right), 300);
    EXPECT_EQ(left->sizes().value(0), 200);
    EXPECT_EQ(right->sizes().value(1), 300);
    // Pages of earlier tests left their registrations behind under the same
    // keys, so what is saved is not this page's alone: the width taken is.
    right->setSizes({450, 350});
    QMetaObject::invokeMethod(right, "splitterMoved", Q_ARG(int, 450), Q_ARG(int, 1));
    EXPECT_EQ(splitters.size(right), right->sizes().value(1));
    EXPECT_NE(splitters.size(right), 300);
}

// Zoom in and out go from step to step of the tool bar's zoom box; with no
// panorama open they and Zoom To Fit rest, whatever the level is set to.
TEST_F(PanoramaViewPanelsTest, ZoomInAndOutStepThroughThePresetsAndRestWithoutATab)
{
    const quint32 stage = addPanorama(QSize(1920, 1080), QStringLiteral("Stage"));
    openTabs({qint32(stage)}, qint32(stage));
    activate();
    window->resize(1600, 600);
    auto *toolBar = static_cast<QToolBar *>(view->toolbarWidget());
    toolBar->resize(1600, toolBar->sizeHint().height());
    Talvik::PlanTransformController *controller = view->canvas()->transformController();
    QAction *fit = view->canvas()->planView()->zoomToFitAction();
    auto *zoomIn = qobject_cast<QToolButton *>(toolBar->widgetForAction(controller->zoomInAction()));
    auto *zoomOut = qobject_cast<QToolButton *>(toolBar->widgetForAction(controller->zoomOutAction()));
    auto *zoomFit = qobject_cast<QToolButton *>(toolBar->widgetForAction(fit));
    auto *zoomBox = toolBar->findChild<QComboBox *>(QStringLiteral("zoomComboBox"));
    ASSERT_TRUE(zoomIn && zoomOut && zoomFit && zoomBox);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return zoomBox->isVisible() && zoomIn->isVisible(); }));
    const auto typeLevel = [&](const char *level) {
        zoomBox->lineEdit()->setFocus();
        zoomBox->lineEdit()->selectAll();
        QTest::keyClicks(zoomBox->lineEdit(), QString::fromLatin1(level));
        QTest::keyClick(zoomBox->lineEdit(), Qt::Key_Return);
    };
    EXPECT_EQ(controller->zoomLevel(), 100);
    EXPECT_EQ(zoomBox->lineEdit()->text(), QStringLiteral("100"));

    const struct
    {
        const char *from;
        QToolButton *button;
        double to;
        bool inEnabledAfter;
    } steps[] = {{"100", zoomIn, 125, true},   {"110", zoomIn, 125, true},   {"110", zoomOut, 100, true},
                 {"800", zoomIn, 1600, false}, {"1600", zoomOut, 800, true}, {"12", zoomOut, 10, true},
                 {"1", zoomIn, 10, true},      {"5", zoomOut, 5, true}};
    for (const auto &step : steps) {
        SCOPED_TRACE(std::string(step.from) + (step.button == zoomIn ? " in" : " out"));
        typeLevel(step.from);
        ASSERT_EQ(controller->zoomLevel(), QByteArray(step.from).toDouble());
        QTest::mouseClick(step.button, Qt::LeftButton);
        EXPECT_EQ(controller->zoomLevel(), step.to);
        EXPECT_EQ(zoomBox->lineEdit()->text(), QString::number(step.to));
        EXPECT_EQ(zoomIn->isEnabled(), step.inEnabledAfter);
    }
    // At the top, zoom in does nothing.
    typeLevel("1600");
    controller->zoomIn();
    EXPECT_EQ(controller->zoomLevel(), 1600);
    EXPECT_FALSE(zoomIn->isEnabled());
    typeLevel("100");

    // Every tab closed: nothing to zoom, however the level changes.
    view->tabBarModel()->closeTab(0);
    ASSERT_TRUE(tabs().empty());
    for (const char *level : {"100", "200", "1600", "1"}) {
        SCOPED_TRACE(level);
        typeLevel(level);
        EXPECT_FALSE(zoomIn->isEnabled());
        EXPECT_FALSE(zoomOut->isEnabled());
        EXPECT_FALSE(zoomFit->isEnabled());
    }
    typeLevel("100");

    // A panorama picked from the list opens a tab: the zoom works again.
    emit view->managementWidget()->panoramaSelected(stage);
    ASSERT_EQ(tabs().size(), 1u);
    EXPECT_TRUE(zoomIn->isEnabled());
    EXPECT_TRUE(zoomOut->isEnabled());
    EXPECT_TRUE(zoomFit->isEnabled());
    QTest::mouseClick(zoomIn, Qt::LeftButton);
    EXPECT_EQ(controller->zoomLevel(), 125);

    view->deactivate();
    EXPECT_FALSE(zoomIn->isEnabled());
    EXPECT_FALSE(zoomFit->isEnabled());
}

// The zoom box that the tool bar's overflow menu makes shows the level as
// the tool bar's own box does: a whole percent.
TEST_F(PanoramaViewPanelsTest, TheZoomBoxInTheOverflowShowsTheLevelAsTheToolBarDoes)
{
    const quint32 stage = addPanorama(QSize(1920, 1080), QStringLiteral("Stage"));
    openTabs({qint32(stage)}, qint32(stage));
    activate();
    PanoramaPlanView *plan = view->canvas()->planView();
    Talvik::PlanTransformController *controller = view->canvas()->transformController();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    plan->setFocus();
    QTest::keyClick(plan, Qt::Key_F, Qt::ControlModifier);
    // Fitting makes a level between whole percents, unless the window
    // happens to make a whole one; pinching does too.
    if (controller->zoomLevel() == std::round(controller->zoomLevel()))
        controller->setZoomLevel(20.78125);
    const double level = controller->zoomLevel();
    ASSERT_NE(level, std::round(level));
    const QString shown = QString::number(std::round(level));

    // The tool bar is too narrow for the zoom box: it goes to the overflow.
    QString overflowText;
    bool overflowHadBox = false;
    ASSERT_TRUE(withOverflowMenu([&](QMenu &menu) {
        for (auto *box : menu.findChildren<QComboBox *>(QStringLiteral("zoomComboBox"))) {
            overflowHadBox = true;
            overflowText = box->lineEdit()->text();
        }
    }));
    ASSERT_TRUE(overflowHadBox);
    EXPECT_EQ(overflowText, shown);
    for (auto *box : view->toolbarWidget()->findChildren<QComboBox *>(QStringLiteral("zoomComboBox")))
        EXPECT_EQ(box->lineEdit()->text(), shown);
}

// Escape ends the plan's interaction and clears its selection wherever in
// the page the focus is, but the tab name being edited keeps its own Escape.
TEST_F(PanoramaViewPanelsTest, EscapeAnywhereInThePageClearsThePlansSelection)
{
    const quint32 stage = addPanorama(QSize(1920, 1080), QStringLiteral("Stage"));
    const quint32 a = addInstance(stage, QPoint(100, 100), QSize(400, 300));
    openTabs({qint32(stage)}, qint32(stage));
    activate();
    view->resize(1200, 700);
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    PanoramaPlanView *plan = view->canvas()->planView();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return plan->viewport()->width() > 300; }));
    plan->zoomToFit();
    const auto select = [&] {
        QTest::mouseClick(plan->viewport(), Qt::LeftButton, {}, plan->mapFromScene(QPointF(300, 250)));
        return scene(stage).selection().test(a);
    };
    auto *x = view->propertiesWidget()->findChild<Talvik::DeltaSpinBox *>("xEditSpinBox");
    ASSERT_NE(x, nullptr);
    QWidget *places[] = {plan, x, view->canvas()->projectContents()->treeView(),
                         view->canvas()->projectContents()->searchField(), view->mediaLibrary()->itemView()};
    for (QWidget *place : places) {
        SCOPED_TRACE(place->metaObject()->className());
        ASSERT_TRUE(select());
        place->setFocus();
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return place->hasFocus(); }));
        QTest::keyClick(place, Qt::Key_Escape);
        EXPECT_TRUE(scene(stage).selection().none());
    }

    // Escape while a tab's name is edited ends only the edit.
    ASSERT_TRUE(select());
    Tamsel::TamselTabBar *bar = view->tabBar();
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    ASSERT_TRUE(bar->isEditing());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Foyer"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isEditing());
    EXPECT_EQ(view->tabBarModel()->tabText(0), QStringLiteral("Stage"));
    EXPECT_TRUE(scene(stage).selection().test(a));
}

// The columns' widths are what the user left them at when the window went:
// a new window on the same settings shows them exactly so, and stores them
// again unchanged.
TEST_F(PanoramaViewPanelsTest, TheColumnWidthsComeBackAfterARestart)
{
    OrvelloTest::SettingsScope settings;
    const quint32 stage = addPanorama(QSize(1920, 1080), QStringLiteral("Stage"));
    openTabs({qint32(stage)}, qint32(stage));
    SplitterGeometryManager &splitters = *SplitterGeometryManager::instance();
    const QSize windowSize(1366, 740);
    const auto inPage = [&](const QWidget *widget) {
        return QRect(widget->mapTo(view.get(), QPoint(0, 0)), widget->size());
    };
    // As the application starts: the page is made, the stored widths are
    // restored, then the window is shown.
    const auto start = [&] {
        splitters.restoreSizes();
        ProgressHandler progress;
        view->activate(progress);
        view->resize(windowSize);
        view->show();
        return QTest::qWaitForWindowExposed(view.get()) &&
               OrvelloTest::waitUntil([&] { return view->canvas()->planView()->isVisible(); });
    };
    // The handle dragged by the pointer until the column edge is at x.
    const auto drag = [&](QSplitter *splitter, int x) {
        QSplitterHandle *handle = splitter->handle(1);
        const QPoint grip = handle->mapToGlobal(handle->rect().center());
        const int distance = x - inPage(handle).left();
        const auto send = [handle](QEvent::Type type, const QPoint &global, Qt::MouseButton button,
                                   Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(handle->mapFromGlobal(global)), QPointF(global), button, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
        for (int step = 1; step <= 5; ++step)
            send(QEvent::MouseMove, grip + QPoint(distance * step / 5, 0), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, grip + QPoint(distance, 0), Qt::LeftButton, Qt::NoButton);
    };
    const auto leftColumnEnd = [&] { return inPage(view->canvas()->splitter()->widget(0)).right(); };
    const auto rightColumnStart = [&] { return inPage(view->splitter()->widget(1)).left(); };

    const struct
    {
        int leftEnd;
        int rightStart;
    } sessions[] = {{424, 920}, {300, 1010}, {520, 880}};
    ASSERT_TRUE(start());
    for (const auto &session : sessions) {
        SCOPED_TRACE(session.leftEnd);
        drag(view->canvas()->splitter(), session.leftEnd + 1);
        drag(view->splitter(), session.rightStart - 1);
        const int leftEnd = leftColumnEnd();
        const int rightStart = rightColumnStart();
        ASSERT_NEAR(leftEnd, session.leftEnd, 3);
        ASSERT_NEAR(rightStart, session.rightStart, 3);
        // Quit: the application stores the widths and the page goes.
        splitters.saveSizes();
        const QVariant storedLeft = settings.store().value(QStringLiteral("Panorama/LeftSplitterWidth"));
        const QVariant storedRight = settings.store().value(QStringLiteral("Panorama/RightSplitterWidth"));
        view->deactivate();
        view->toolbarWidget()->setParent(nullptr);
        view.reset();
        settings.restart(SoftwareVersion());

        view = std::make_unique<PanoramaViewWidget>(nullptr);
        ASSERT_TRUE(start());
        EXPECT_EQ(leftColumnEnd(), leftEnd);
        EXPECT_EQ(rightColumnStart(), rightStart);
        splitters.saveSizes();
        EXPECT_EQ(settings.store().value(QStringLiteral("Panorama/LeftSplitterWidth")), storedLeft);
        EXPECT_EQ(settings.store().value(QStringLiteral("Panorama/RightSplitterWidth")), storedRight);
    }
}

// "Snap To Content" and the media library's list or grid are what the user
// last chose, in the next run as well: the page, its tool bar action and its
// library are made anew over the same settings.
TEST_F(PanoramaViewPanelsTest, SnapToContentAndTheLibrarysGridAreKeptForTheNextRun)
{
    OrvelloTest::SettingsScope settings;
    const quint32 stage = addPanorama(QSize(1920, 1080), QStringLiteral("Stage"));
    openTabs({qint32(stage)}, qint32(stage));
    // The library shows its list or grid once it has its media tab.
    MediaClipModel clips(nullptr, std::make_unique<MediaClipModelKivProjectStrategy>([] { return QUuid(); }));
    clips.reset();
    // The program ends and starts again: the windows and the process-wide
    // actions go, and the next run reads the settings from the disk.
    const auto restart = [&] {
        if (window) {
            view->deactivate();
            view->toolbarWidget()->setParent(nullptr);
            window.reset();
        }
        view.reset();
        delete PanoramaActions::snapToContent();
        VersionedSettings::syncAll();
        settings.restart(SoftwareVersion());
        view = std::make_unique<PanoramaViewWidget>(&clips);
        activate();
        // Room for the whole tool bar.
        window->resize(view->toolbarWidget()->sizeHint().width() + 20, 600);
    };
    const auto snapButton = [&] {
        auto *toolBar = static_cast<QToolBar *>(view->toolbarWidget());
        return qobject_cast<QToolButton *>(toolBar->widgetForAction(PanoramaActions::snapToContent()));
    };
    const auto clickViewMode = [&](int segment) {
        auto *picker = view->mediaLibrary()->findChild<Talvik::SegmentedControl *>(QStringLiteral("viewEdit"));
        ASSERT_NE(picker, nullptr);
        const QPoint at(picker->width() * (2 * segment + 1) / 4, picker->height() / 2);
        ASSERT_EQ(picker->indexAt(at), segment);
        QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, at);
    };
    restart();
    ASSERT_NE(snapButton(), nullptr);
    EXPECT_FALSE(snapButton()->isChecked()) << "off in a first run";
    EXPECT_EQ(view->mediaLibrary()->currentViewMode(), 0) << "the list in a first run";

    const struct
    {
        bool snap;
        int viewMode;
    } runs[] = {{true, 1}, {false, 1}, {true, 0}, {false, 0}};
    for (const auto &run : runs) {
        SCOPED_TRACE(testing::Message() << "snap " << run.snap << ", view mode " << run.viewMode);
        if (snapButton()->isChecked() != run.snap)
            QTest::mouseClick(snapButton(), Qt::LeftButton);
        if (view->mediaLibrary()->currentViewMode() != run.viewMode)
            clickViewMode(run.viewMode);
        ASSERT_EQ(scene(stage).snapToContent(), run.snap);
        ASSERT_EQ(view->mediaLibrary()->currentViewMode(), run.viewMode);

        restart();
        ASSERT_NE(snapButton(), nullptr);
        EXPECT_EQ(snapButton()->isChecked(), run.snap);
        EXPECT_EQ(PanoramaActions::snapToContent()->isChecked(), run.snap);
        EXPECT_EQ(scene(stage).snapToContent(), run.snap) << "the plan snaps as the action says";
        EXPECT_EQ(view->mediaLibrary()->currentViewMode(), run.viewMode);
        EXPECT_EQ(view->mediaLibrary()->itemView()->viewMode(),
                  run.viewMode == 1 ? PresetListView::GridMode : PresetListView::ListMode);
    }
    // Later tests get a first run's action again.
    view->deactivate();
    view->toolbarWidget()->setParent(nullptr);
    window.reset();
    view.reset();
    delete PanoramaActions::snapToContent();
    view = std::make_unique<PanoramaViewWidget>(nullptr);
}

// A read-only page starts no drag from its media library, and frees what
// the library handed it for one.
TEST_F(PanoramaViewPanelsTest, AReadOnlyPageFreesTheDataOfALibraryDragItDoesNotStart)
{
    activate();
    view->setAccessLevel(1);
    PresetListView *items = view->mediaLibrary()->itemView();
    QPointer<QMimeData> data = new QMimeData;
    emit items->dragStarted(items, data);
    EXPECT_TRUE(data.isNull());
    view->setAccessLevel(0);
}

} // namespace
