#include "talvik_widgets/utilities/focus_watch.h"

#include "orvello_test/wait_until.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using Talvik::FocusWatch;

namespace {

struct Window
{
    Window()
    {
        auto *layout = new QVBoxLayout(&widget);
        layout->addWidget(first);
        layout->addWidget(second);
    }

    bool showActive()
    {
        widget.show();
        QApplication::setActiveWindow(&widget);
        return QTest::qWaitForWindowActive(&widget);
    }

    QWidget widget;
    QLineEdit *first = new QLineEdit;
    QLineEdit *second = new QLineEdit;
};

bool focusOn(QWidget *widget)
{
    widget->setFocus();
    return OrvelloTest::waitUntil([widget] { return widget->hasFocus(); });
}

// A window of its own, as a page popped out of the main window is, with a
// watch that records every move into the page's own list.
class Page : public QWidget
{
public:
    Page(bool *destroying, bool stopFirst) : m_destroying(destroying), m_stopFirst(stopFirst)
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        m_watch.start(this, [this](QWidget *, QWidget *) {
            // Reads the page: a call after its destructor reads a
            // half-destroyed object.
            ++calls;
            if (*m_destroying)
                ++lateCalls;
        });
    }
    ~Page() override
    {
        if (m_stopFirst)
            m_watch.stop();
        *m_destroying = true;
    }

    QLineEdit *edit = new QLineEdit;
    static inline int calls = 0;
    static inline int lateCalls = 0;

private:
    bool *m_destroying;
    bool m_stopFirst;
    FocusWatch m_watch;
};

} // namespace

TEST(FocusWatch, FollowsEachMoveOfTheFocusUntilStopped)
{
    Window window;
    ASSERT_TRUE(window.showActive());
    ASSERT_TRUE(focusOn(window.first));
    std::vector<std::pair<QWidget *, QWidget *>> moves;
    FocusWatch watch;
    EXPECT_FALSE(watch.isWatching());
    watch.start(&window.widget, [&](QWidget *old, QWidget *now) { moves.emplace_back(old, now); });
    EXPECT_TRUE(watch.isWatching());
    ASSERT_TRUE(focusOn(window.second));
    ASSERT_TRUE(focusOn(window.first));
    const std::vector<std::pair<QWidget *, QWidget *>> expected{{window.first, window.second},
                                                                {window.second, window.first}};
    EXPECT_EQ(moves, expected);

    watch.stop();
    EXPECT_FALSE(watch.isWatching());
    ASSERT_TRUE(focusOn(window.second));
    EXPECT_EQ(moves, expected);
}

// QWidget's destructor deactivates the window and takes the focus from its
// children after the page's destructor has run: the page hears nothing of
// that, whether it stops the watch at the top of its destructor or leaves
// that to the member's own end.
TEST(FocusWatch, APageDestroyedAsAnActiveWindowHearsNoMoveAfterItsDestructor)
{
    for (const bool stopFirst : {true, false}) {
        SCOPED_TRACE(stopFirst ? "stopped at the top of the destructor" : "stopped with the members");
        bool destroying = false;
        Page::calls = 0;
        Page::lateCalls = 0;
        auto *page = new Page(&destroying, stopFirst);
        page->show();
        QApplication::setActiveWindow(page);
        ASSERT_TRUE(QTest::qWaitForWindowActive(page));
        ASSERT_TRUE(focusOn(page->edit));
        EXPECT_GT(Page::calls, 0);

        // What the page's base does as it goes, seen from outside: the focus
        // moves then, so a handler still connected would be called.
        int movesAfterTheDestructor = 0;
        const QMetaObject::Connection outside = QObject::connect(
            qApp, &QApplication::focusChanged, qApp, [&] { movesAfterTheDestructor += destroying ? 1 : 0; });
        delete page;
        QObject::disconnect(outside);
        EXPECT_GT(movesAfterTheDestructor, 0);
        EXPECT_EQ(Page::lateCalls, 0);
    }
}
