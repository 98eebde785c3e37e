#include "talvik_widgets/containers/layout_tab_order.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using Talvik::chainTabOrderInLayoutOrder;
using Talvik::focusWidgetsInLayoutOrder;

namespace {

// The widgets that Tab visits after the window's first field, up to the
// window's last one.
std::vector<QWidget *> tabChainAfter(QWidget *first, QWidget *last)
{
    std::vector<QWidget *> chain;
    for (QWidget *widget = first->nextInFocusChain(); widget && widget != last; widget = widget->nextInFocusChain())
        if (widget->focusPolicy() != Qt::NoFocus)
            chain.push_back(widget);
    return chain;
}

} // namespace

// Rows made in one order and laid out in another, as a list that reuses and
// moves its rows does, with a few or with many rows (a long list's rows are
// told from its other children differently): the reading order follows the
// layout, a spin box's own line edit comes after it, a child outside the
// layout after the laid-out ones and a hidden one outside it not at all.
// Chained, Tab follows that order, again after a row has moved.
TEST(LayoutTabOrder, TabFollowsTheLayoutWithFewAndWithManyRows)
{
    for (const int rows : {3, 40}) {
        SCOPED_TRACE(rows);
        QWidget window;
        auto *outer = new QVBoxLayout(&window);
        auto *before = new QLineEdit(&window);
        outer->addWidget(before);
        auto *form = new QWidget(&window);
        form->setFocusPolicy(Qt::NoFocus);
        outer->addWidget(form);
        auto *after = new QLineEdit(&window);
        outer->addWidget(after);
        auto *layout = new QVBoxLayout(form);
        std::vector<QWidget *> made;
        for (int i = 0; i < rows; ++i)
            made.push_back(new QLineEdit(form));
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            layout->addWidget(*it);
        auto *spin = new QSpinBox(form);
        layout->addWidget(spin);
        auto *floating = new QLineEdit(form);
        floating->show();
        auto *hidden = new QLineEdit(form);
        hidden->hide();

        std::vector<QWidget *> expected(made.rbegin(), made.rend());
        expected.push_back(spin);
        expected.push_back(spin->findChild<QLineEdit *>());
        expected.push_back(floating);
        EXPECT_EQ(focusWidgetsInLayoutOrder(form), expected);

        chainTabOrderInLayoutOrder(form);
        chainTabOrderInLayoutOrder(form);
        QWidget::setTabOrder(floating, after);
        EXPECT_EQ(tabChainAfter(before, after), expected);

        // The first row moves to the end.
        layout->removeWidget(expected.front());
        layout->insertWidget(rows - 1, expected.front());
        std::rotate(expected.begin(), expected.begin() + 1, expected.begin() + rows);
        ASSERT_EQ(focusWidgetsInLayoutOrder(form), expected);
        chainTabOrderInLayoutOrder(form);
        EXPECT_EQ(tabChainAfter(before, after), expected);
    }
}
