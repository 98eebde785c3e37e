#include "talvik_widgets/containers/layout_tab_order.h"

#include <QLayout>
#include <QWidget>

#include <unordered_set>

namespace Talvik {

namespace {

void appendLayoutWidgets(const QLayout *layout, std::vector<QWidget *> &widgets)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget())
            widgets.push_back(widget);
        else if (const QLayout *inner = item->layout())
            appendLayoutWidgets(inner, widgets);
    }
}

void appendInReadingOrder(QWidget *widget, std::vector<QWidget *> &result)
{
    if (widget->focusPolicy() != Qt::NoFocus)
        result.push_back(widget);
    std::vector<QWidget *> children;
    if (const QLayout *layout = widget->layout())
        appendLayoutWidgets(layout, children);
    // A list of hundreds of rows is chained again at every change: the
    // children outside the layout are found by a look-up, not a search of
    // the laid-out ones for each child.
    const std::unordered_set<const QWidget *> laidOut(children.begin(), children.end());
    for (QObject *object : widget->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child || child->isWindow() || child->isHidden())
            continue;
        if (!laidOut.count(child))
            children.push_back(child);
    }
    for (QWidget *child : children) {
        if (child->parentWidget() == widget && !child->isWindow())
            appendInReadingOrder(child, result);
    }
}

} // namespace

std::vector<QWidget *> focusWidgetsInLayoutOrder(QWidget *form)
{
    std::vector<QWidget *> result;
    if (form)
        appendInReadingOrder(form, result);
    return result;
}

void chainTabOrderInLayoutOrder(QWidget *form)
{
    if (!form)
        return;
    // The chain is a ring: the walk back ends at the form at the latest.
    QWidget *previous = nullptr;
    for (QWidget *before = form->previousInFocusChain(); before && before != form;
         before = before->previousInFocusChain()) {
        if (!form->isAncestorOf(before) && before->focusPolicy() != Qt::NoFocus) {
            previous = before;
            break;
        }
    }
    for (QWidget *widget : focusWidgetsInLayoutOrder(form)) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

} // namespace Talvik
