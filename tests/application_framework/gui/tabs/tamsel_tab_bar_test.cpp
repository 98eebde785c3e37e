/*
 * Drives the document tab bar with simulated mouse, wheel, key and menu events and reads the
 * outcome from the model or from the bar's geometry. The fixture puts a bar and a line edit into
 * one window. Tests that use the pointer add their tabs first and then call show, which fixes the
 * bar's width and so decides whether it scrolls. Tab rectangles are positions in the strip, and
 * the scroll offset is subtracted to get a place on the screen. A few tests at the end need no
 * active window and build their widgets alone.
 */
#include "application_framework/gui/tabs/tamsel_tab_bar.h"
#include "application_framework/gui/tabs/tamsel_tab_bar_model.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using Tamsel::TamselTabBar;
using Tamsel::TamselTabBarModel;

namespace {

QStringList texts(const TamselTabBarModel &model)
{
    QStringList result;
    for (int i = 0; i < model.count(); ++i)
        result << model.tabText(i);
    return result;
}

// A bar in a shown window, with a line edit beside it to take the focus.
class TabBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(800, 120);
        bar = new TamselTabBar(&window);
        other = new QLineEdit(&window);
        other->setGeometry(0, 80, 200, 24);
        bar->setModel(&model);
    }

    // The height follows the size hint, so only the width differs between tests. Waiting for the
    // window to become active matters for the editor tests, since keyboard focus depends on it.
    void show(int width)
    {
        bar->setGeometry(0, 0, width, bar->sizeHint().height());
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    int height() const { return bar->sizeHint().height(); }
    // The middle of a tab as it is on screen now.
    QPoint centreOf(int index) const { return {bar->tabRect(index).center().x() - bar->scrollOffset(), height() / 2}; }
    void click(QPoint position, Qt::MouseButton button = Qt::LeftButton)
    {
        // The move comes first so that the bar learns of the pointer's position before the button
        // goes down, as with a real mouse.
        QTest::mouseMove(bar, position);
        QTest::mouseClick(bar, button, Qt::NoModifier, position);
    }
    // One notch is an angle delta of 120. Negative notches scroll towards the end of the strip,
    // positive ones back to its start.
    void wheel(int notches)
    {
        const QPoint position(bar->width() / 2, height() / 2);
        QWheelEvent event(position, bar->mapToGlobal(position), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &event);
    }
    // The texts of the context menu opened at the position, or null when
    // none opened.
    std::unique_ptr<QStringList> contextMenuAt(QPoint position)
    {
        // Both values are shared with the timer's lambda, so they stay alive even if the wait
        // below gives up before the timer fires. A separate flag is needed because a null list
        // also means that no menu was open.
        auto seen = std::make_shared<std::unique_ptr<QStringList>>();
        auto looked = std::make_shared<bool>(false);
        // The timer has to be armed before the event is sent: an open menu may keep sendEvent from
        // returning, and the lambda then runs in the menu's own event loop. There it reads the
        // texts and closes the menu, which lets the call return.
        QTimer::singleShot(50, [seen, looked] {
            *looked = true;
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            *seen = std::make_unique<QStringList>();
            for (QAction *action : menu->actions())
                (*seen)->append(action->text());
            menu->close();
        });
        QTest::mouseMove(bar, position);
        QContextMenuEvent event(QContextMenuEvent::Mouse, position, bar->mapToGlobal(position));
        QApplication::sendEvent(bar, &event);
        // Without a menu the event returns at once, before the look.
        EXPECT_TRUE(QTest::qWaitFor([&] { return *looked; }, 5000));
        // The list has a single owner, so it is moved out of the shared holder instead of copied.
        return std::move(*seen);
    }

    QWidget window;
    TamselTabBarModel model;
    // The bar and the line edit are children of the window, which deletes them; these pointers own
    // nothing.
    TamselTabBar *bar = nullptr;
    QLineEdit *other = nullptr;
};

} // namespace

TEST_F(TabBarTest, WidthsComeFromTheFontAndTheCloseButton)
{
    model.addTab("Main stage");
    model.addTab("i");
    show(600);
    const qreal advance = QFontMetricsF(bar->font()).horizontalAdvance("Main stage");
    // A tab is as wide as its text, but at least 40, plus 28. An advance of 63.4 gives 91.4, cut
    // to 91.
    EXPECT_EQ(bar->tabRect(0), QRect(0, 0, int(std::max<qreal>(40, advance) + 28), height()));
    EXPECT_EQ(bar->tabRect(1).width(), 40 + 28) << "short texts take the minimum width";
    EXPECT_TRUE(bar->tabRect(2).isNull());
    EXPECT_EQ(height(), 2 * bar->fontMetrics().height() + 4);

    model.closable = true;
    // Assigning closable sends no signal, so the widths already measured stay until something
    // measures the tab again. With close buttons the addition is 40 instead of 28, which makes the
    // shortest tab 80 wide.
    model.setTabText(1, "j"); // a text change measures that tab again
    EXPECT_EQ(bar->tabRect(1).width(), 40 + 40);
}

TEST_F(TabBarTest, TwoTabsOverflowAndTheWheelScrollsThirtyPerNotch)
{
    model.addTab("Foyer");
    model.addTab("Winter garden");
    const int total = bar->tabRect(0).width() + bar->tabRect(1).width();
    // The bar is 50 pixels short of the tabs, and the two scroll buttons take another 20 each,
    // hence the maximum scroll of 50 + 40 = 90.
    show(total - 50);
    ASSERT_TRUE(bar->scrollButtonsShown());
    EXPECT_EQ(bar->maximumScroll(), 90);
    EXPECT_EQ(bar->tabRect(0).left(), 20) << "the strip starts after the left button";
    // Selecting the first tab scrolled it in already.
    EXPECT_EQ(bar->scrollOffset(), 0);

    wheel(-1);
    EXPECT_EQ(bar->scrollOffset(), 30);
    // Two notches in one event count as 60, which reaches the maximum of 90 exactly. Further turns
    // are held at 90, and the five notches back from 60 stop at 0 instead of -90.
    wheel(-2);
    EXPECT_EQ(bar->scrollOffset(), 90);
    wheel(-1);
    EXPECT_EQ(bar->scrollOffset(), 90);
    wheel(1);
    EXPECT_EQ(bar->scrollOffset(), 60);
    wheel(5);
    EXPECT_EQ(bar->scrollOffset(), 0);

    // Widening the bar until everything fits takes the buttons away.
    bar->resize(total + 10, height());
    EXPECT_FALSE(bar->scrollButtonsShown());
    EXPECT_EQ(bar->tabRect(0).left(), 0);
    wheel(-1);
    EXPECT_EQ(bar->scrollOffset(), 0);
}

TEST_F(TabBarTest, OneWideTabNeverScrolls)
{
    model.addTab("A panorama name far too long for the narrow strip it is shown in");
    // The text is wider than the bar, yet a single tab gets no scroll buttons, and neither the
    // wheel nor a narrower bar may move it.
    show(120);
    EXPECT_FALSE(bar->scrollButtonsShown());
    wheel(-3);
    bar->resize(100, height());
    EXPECT_EQ(bar->scrollOffset(), 0);
}

TEST_F(TabBarTest, SelectionScrollsTheTabBetweenTheButtons)
{
    for (const char *text : {"Opening", "Interval", "Finale", "Encore", "Foyer loop"})
        model.addTab(text);
    // Wide enough for the first tab and 80 pixels more, of which the two buttons take 40, so the
    // five tabs cannot all be visible.
    show(bar->tabRect(0).width() + 80);
    ASSERT_TRUE(bar->scrollButtonsShown());

    model.setCurrentIndex(3);
    // right() is the last pixel inside the tab. In a bar 300 wide the right button covers 280 to
    // 299, so the tab must end at 279, which is 300 - 21.
    EXPECT_EQ(bar->tabRect(3).right() - bar->scrollOffset(), bar->width() - 21)
        << "the right edge is the last pixel before the right button";
    model.setCurrentIndex(1);
    EXPECT_EQ(bar->tabRect(1).left() - bar->scrollOffset(), 20) << "the left edge meets the end of the left button";

    // The right button brings in the tab beyond the visible part.
    click(QPoint(bar->width() - 10, height() / 2));
    EXPECT_EQ(bar->tabRect(2).right() - bar->scrollOffset(), bar->width() - 21);
    EXPECT_EQ(model.currentIndex(), 1) << "scrolling does not select";
    // x = 10 is the middle of the left button, which covers 0 to 19.
    click(QPoint(10, height() / 2));
    EXPECT_EQ(bar->tabRect(1).left() - bar->scrollOffset(), 20);

    // A click on a tab selects it through the model.
    click(centreOf(2));
    EXPECT_EQ(model.currentIndex(), 2);
    model.setTabEnabled(1, false);
    click(centreOf(1));
    EXPECT_EQ(model.currentIndex(), 2) << "the model refuses a disabled tab";
}

TEST_F(TabBarTest, NextAndPreviousStopAtTheEnds)
{
    model.addTab("a");
    model.addTab("b");
    bar->previousTab();
    EXPECT_EQ(model.currentIndex(), 0);
    bar->nextTab();
    // The second call is already at the last tab and must neither wrap round nor clear the
    // selection.
    bar->nextTab();
    EXPECT_EQ(model.currentIndex(), 1);
    model.setCurrentIndex(-1);
    bar->nextTab();
    EXPECT_EQ(model.currentIndex(), 0) << "with no current tab the first one is next";
}

TEST_F(TabBarTest, DragSwapsPastTheNeighboursMiddleAndStaysUnderThePointer)
{
    model.movable = true;
    for (const char *text : {"Tab 1", "Tab 2", "Tab 3"})
        model.addTab(text);
    show(600);
    const int w0 = bar->tabRect(0).width();
    const int w1 = bar->tabRect(1).width();
    // Tab 1 spans w0 to w0 + w1 - 1. With both widths at 80 that is 80 to 159, with its middle at
    // 119. The dragged tab's right edge rests at 79, so a distance of 40 puts it exactly on the
    // middle, which does not swap yet, and 41 does.
    const int middle = (w0 + w0 + w1 - 1) / 2; // of tab 1, in strip positions
    const QPoint press = centreOf(0);
    // The right edge w0 - 1 + d passes the middle for d > middle - w0 + 1.
    const int threshold = middle - w0 + 1;

    QTest::mouseMove(bar, press);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(bar, press + QPoint(threshold, 0));
    EXPECT_EQ(texts(model), QStringList({"Tab 1", "Tab 2", "Tab 3"})) << "not past the middle yet";
    QTest::mouseMove(bar, press + QPoint(threshold + 1, 0));
    EXPECT_EQ(texts(model), QStringList({"Tab 2", "Tab 1", "Tab 3"}));
    EXPECT_EQ(model.currentIndex(), 1) << "the dragged tab stays current";

    // Still under the pointer: its left edge is where the pointer put it, so
    // it swaps back only once that edge passes the middle of the tab now
    // before it, not at once.
    const int backMiddle = (w1 - 1) / 2;
    // The dragged tab started at 0, so its left edge equals the distance dragged. With widths of
    // 80 the neighbour now spans 0 to 79 with its middle at 39: an edge at 39 keeps the order, and
    // 38 swaps it back.
    QTest::mouseMove(bar, press + QPoint(backMiddle, 0));
    EXPECT_EQ(texts(model), QStringList({"Tab 2", "Tab 1", "Tab 3"}));
    QTest::mouseMove(bar, press + QPoint(backMiddle - 1, 0));
    EXPECT_EQ(texts(model), QStringList({"Tab 1", "Tab 2", "Tab 3"}));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, press + QPoint(backMiddle - 1, 0));
    EXPECT_EQ(model.currentIndex(), 0);
}

TEST_F(TabBarTest, DragLooksUpTabsInTheStripWhileItScrolls)
{
    model.movable = true;
    for (const char *text : {"Tab 1", "Tab 2", "Tab 3"})
        model.addTab(text);
    const int w0 = bar->tabRect(0).width();
    const int w1 = bar->tabRect(1).width();
    // Ten pixels less than the tabs need is enough to bring up the scroll buttons and their inset.
    // The widths above were taken before that, and only the widths are used below.
    show(w0 + w1 + bar->tabRect(2).width() - 10);
    ASSERT_TRUE(bar->scrollButtonsShown());
    ASSERT_EQ(bar->scrollOffset(), 0);
    // The dragged tab's edges are strip positions, and so is the look-up of
    // the tab under them: the scroll buttons' inset must not make the tab
    // under the edge the one before it. A jump that puts the right edge just
    // into the third tab, short of its middle, moves nothing.
    const int w2 = bar->tabRect(2).width();
    const int thirdLeft = w0 + w1;
    const QPoint press = centreOf(0);
    // Turns a wanted strip position of the dragged tab's right edge into a pointer position, given
    // that this edge rests at w0 - 1.
    const auto edgeAt = [&](int position) { return press + QPoint(position - (w0 - 1), 0); };
    QTest::mouseMove(bar, press);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, press);
    // With widths of 80 the edge jumps to 165, inside the third tab, which spans 160 to 239. It
    // has skipped the middle of the second tab, but only the tab under the edge counts.
    QTest::mouseMove(bar, edgeAt(thirdLeft + 5));
    EXPECT_EQ(texts(model), QStringList({"Tab 1", "Tab 2", "Tab 3"}));
    // One pixel past the third tab's middle, 200 with the same widths. The dragged tab then goes
    // straight to the end, past both others in a single move.
    QTest::mouseMove(bar, edgeAt((thirdLeft + thirdLeft + w2 - 1) / 2 + 1));
    EXPECT_EQ(texts(model), QStringList({"Tab 2", "Tab 3", "Tab 1"}));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, edgeAt(thirdLeft + w2 / 2 + 1));
}

TEST(TamselTabBar, PlaceholderIsATabWithoutCloseButton)
{
    TamselTabBarModel model;
    TamselTabBar bar;
    bar.setModel(&model);
    bar.resize(300, bar.sizeHint().height());
    // Paints the bar into an image without showing it. Each call paints afresh, so fields assigned
    // to the model without a signal are seen too.
    const auto render = [&] {
        QImage image(bar.size(), QImage::Format_ARGB32);
        bar.render(&image);
        return image;
    };
    const QImage background = render();
    model.placeholderText = "No panorama selected";
    const QImage placeholder = render();
    EXPECT_NE(placeholder, background);
    model.closable = true;
    EXPECT_EQ(render(), placeholder) << "the pseudo tab has no close button";
    model.addTab("Stage");
    EXPECT_NE(render(), placeholder) << "tabs replace the placeholder";
}

TEST_F(TabBarTest, EndTabsCannotBeDraggedOutwardsNorAnyWithoutMovable)
{
    for (const char *text : {"Tab 1", "Tab 2", "Tab 3"})
        model.addTab(text);
    show(600);
    const QStringList order = texts(model);
    // Ten equal steps let the dragged tab meet its neighbours one after the other, unlike a single
    // jump. The order is compared only after the release.
    const auto drag = [this](int index, int distance) {
        const QPoint press = centreOf(index);
        QTest::mouseMove(bar, press);
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, press);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(bar, press + QPoint(distance * step / 10, 0));
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, press + QPoint(distance, 0));
    };
    drag(0, 200);
    EXPECT_EQ(texts(model), order) << "not movable";
    model.movable = true;
    // The first tab has no neighbour on its left and the last has none on its right, so the order
    // must survive both drags.
    drag(0, -200);
    drag(2, 200);
    EXPECT_EQ(texts(model), order);
    drag(2, -200);
    EXPECT_EQ(texts(model), QStringList({"Tab 3", "Tab 1", "Tab 2"}));
}

TEST_F(TabBarTest, CloseButtonClosesOnlyWhenReleasedOnIt)
{
    model.closable = true;
    model.addTab("Foyer");
    model.addTab("Stage");
    show(600);
    // The position is taken after show, from the tab's right edge inwards, and so belongs to the
    // second tab, which is not the current one.
    const QPoint closeButton(bar->tabRect(1).right() - 13, 16);

    QTest::mouseMove(bar, closeButton);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, closeButton);
    // Twenty pixels further down is off the button, so the release there must cancel the closing.
    QTest::mouseMove(bar, closeButton + QPoint(0, 20));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, closeButton + QPoint(0, 20));
    EXPECT_EQ(model.count(), 2);
    EXPECT_EQ(model.currentIndex(), 0) << "a press on the close button does not select";

    // Leaving and coming back before the release still closes.
    QTest::mouseMove(bar, closeButton);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, closeButton);
    QTest::mouseMove(bar, closeButton + QPoint(0, 20));
    QTest::mouseMove(bar, closeButton);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, closeButton);
    EXPECT_EQ(texts(model), QStringList({"Foyer"}));
}

TEST_F(TabBarTest, MiddleClickAndMenuOnlyWhenClosable)
{
    for (const char *text : {"Foyer", "Stage", "Garden"})
        model.addTab(text);
    show(600);
    click(centreOf(1), Qt::MiddleButton);
    EXPECT_EQ(model.count(), 3);
    // Nothing may open here: without closable tabs the bar offers no menu, and the helper then
    // returns null.
    EXPECT_EQ(contextMenuAt(centreOf(1)), nullptr);

    model.closable = true;
    bar->setModel(nullptr); // measure again with close buttons
    bar->setModel(&model);
    click(centreOf(1), Qt::MiddleButton);
    EXPECT_EQ(texts(model), QStringList({"Foyer", "Garden"}));

    // Fifty pixels beyond the last tab, where the menu has no tab to refer to and so offers only
    // to close all.
    const QPoint empty(bar->tabRect(1).right() + 50, height() / 2);
    auto overEmpty = contextMenuAt(empty);
    ASSERT_NE(overEmpty, nullptr);
    EXPECT_EQ(*overEmpty, QStringList({"Close All"}));
    auto overTab = contextMenuAt(centreOf(1));
    ASSERT_NE(overTab, nullptr);
    EXPECT_EQ(*overTab, QStringList({"Close Other Tabs", "Close All"}));
}

TEST_F(TabBarTest, MenuActionsReachTheModel)
{
    model.closable = true;
    for (const char *text : {"Foyer", "Stage", "Garden"})
        model.addTab(text);
    show(600);
    const QPoint over = centreOf(2);
    // Armed before the event for the same reason as in contextMenuAt. If no menu opens, the lambda
    // does nothing and the check of the texts fails.
    QTimer::singleShot(50, [] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            // The first entry over a tab is the one that closes the other tabs. Triggering it from
            // code leaves the menu open, so it is closed explicitly.
            menu->actions().first()->trigger();
            menu->close();
        }
    });
    QTest::mouseMove(bar, over);
    QContextMenuEvent event(QContextMenuEvent::Mouse, over, bar->mapToGlobal(over));
    QApplication::sendEvent(bar, &event);
    EXPECT_EQ(texts(model), QStringList({"Garden"})) << "the tab the menu was opened over stays";
    bar->closeAll();
    EXPECT_EQ(model.count(), 0);
}

TEST_F(TabBarTest, EditorAppliesOnReturnAndClickElsewhereAndCancelsOnEscape)
{
    model.editable = true;
    for (const char *text : {"Foyer", "Stage", "Garden"})
        model.addTab(text);
    show(600);

    // Returns the open editor, or null after recording a failure. ASSERT macros cannot be used in
    // a lambda that returns a value, so each caller checks the pointer itself.
    const auto startEdit = [this](int index) -> QLineEdit * {
        QTest::mouseMove(bar, centreOf(index));
        QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, centreOf(index));
        // Editors that were closed are deleted later.
        QLineEdit *editor = nullptr;
        // An editor closed earlier may still be a child of the bar until its deletion runs, so
        // only a visible one counts.
        for (QLineEdit *child : bar->findChildren<QLineEdit *>()) {
            if (child->isVisible())
                editor = child;
        }
        if (!editor) {
            ADD_FAILURE() << "no editor";
            return nullptr;
        }
        // The whole name is selected at the start, which is why the text typed by the tests
        // replaces it instead of being added to it.
        EXPECT_EQ(editor->selectedText(), model.tabText(index));
        EXPECT_TRUE(editor->hasFocus());
        return editor;
    };
    const auto type = [](QLineEdit *editor, const QString &text) { QTest::keyClicks(editor, text); };

    QLineEdit *editor = startEdit(1);
    ASSERT_NE(editor, nullptr);
    type(editor, "Main stage");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(bar->isEditing());
    EXPECT_EQ(model.tabText(1), "Stage");
    // The QPointer turns null once the editor is deleted, which happens only when events are
    // processed, so the test waits for it.
    const QPointer<QLineEdit> closed = editor;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !closed; }, 5000)) << "the closed editor goes";

    editor = startEdit(1);
    ASSERT_NE(editor, nullptr);
    type(editor, "Main stage");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(model.tabText(1), "Main stage");
    EXPECT_FALSE(bar->isEditing());

    // A click on another tab applies the edit first, then selects.
    editor = startEdit(0);
    ASSERT_NE(editor, nullptr);
    type(editor, "Lobby");
    click(centreOf(2));
    EXPECT_EQ(texts(model), QStringList({"Lobby", "Main stage", "Garden"}));
    EXPECT_EQ(model.currentIndex(), 2);

    // Moving the focus to another widget applies it too.
    editor = startEdit(2);
    ASSERT_NE(editor, nullptr);
    type(editor, "Roof garden");
    // Here nothing in the bar is clicked, so the loss of focus alone has to apply the edit.
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(model.tabText(2), "Roof garden");
    EXPECT_FALSE(bar->isEditing());

    // A change of the list drops an open edit.
    editor = startEdit(2);
    ASSERT_NE(editor, nullptr);
    type(editor, "Gone");
    // A new tab could shift the index being edited, so the text typed so far is thrown away and
    // the old name stays.
    model.addTab("New");
    EXPECT_FALSE(bar->isEditing());
    EXPECT_EQ(model.tabText(2), "Roof garden");

    model.editable = false;
    // Asking for the editor directly must respect editable just as a double click does.
    bar->editTab(0);
    EXPECT_FALSE(bar->isEditing());
}

namespace {

// A model whose editor starts empty with a hint, as a view does for
// records whose name is made up.
class HintModel : public TamselTabBarModel
{
public:
    // Ignores the index and gives every tab the same hint. The flag is written without a check, so
    // callers must pass a valid pointer.
    QString editText(int, bool *placeholder) const override
    {
        *placeholder = true;
        return QStringLiteral("Name");
    }
};

} // namespace

TEST(TamselTabBar, EditorShowsTheModelsHint)
{
    HintModel model;
    model.editable = true;
    model.addTab("Untitled");
    // Declared after the model and therefore destroyed before it, so the bar does not outlive the
    // model it was given.
    TamselTabBar bar;
    bar.setModel(&model);
    bar.editTab(0);
    auto *editor = bar.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // With the flag set, the model's text must appear only as the hint; if it were real text,
    // pressing Return could make it the tab's name.
    EXPECT_TRUE(editor->text().isEmpty());
    EXPECT_EQ(editor->placeholderText(), "Name");
}

TEST(TamselTabTitle, SizeFollowsTheText)
{
    Tamsel::TamselTabTitle *title = nullptr;
    auto *content = new QWidget;
    // The container becomes the parent of both the content and the title, so the unique_ptr frees
    // all three, and title is valid only as long as it lives.
    std::unique_ptr<QWidget> container(Tamsel::createTabTitleContainer(content, "Properties", nullptr, &title));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->parentWidget(), container.get());
    EXPECT_EQ(content->parentWidget(), container.get());
    const QFontMetricsF metrics(title->font());
    EXPECT_EQ(title->titleWidth(), std::max(int(metrics.horizontalAdvance("Properties")), 40) + 28);
    // The sum is cut to a whole number, not the font height: 15.5 gives 31 + 4 = 35.
    EXPECT_EQ(title->titleHeight(), int(2 * metrics.height() + 4));
    EXPECT_EQ(title->height(), title->titleHeight());
    title->setText("");
    // An empty text falls back to the minimum of 40, plus 28.
    EXPECT_EQ(title->titleWidth(), 68);
}
