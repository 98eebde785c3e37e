#include "talvik_widgets/containers/layout_tab_order.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>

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

// A list of hundreds of rows of a dozen widgets each is walked again at every
// change of the list: the walk allocates nothing per widget. Each level's
// children are kept in one buffer for the whole walk, after those of the
// levels above it, and the children outside the layout are told from the
// laid-out ones by a search of a sorted copy, which only a widget of many
// laid-out children needs (the list's own rows).
class ReadingOrderWalk
{
public:
    explicit ReadingOrderWalk(std::vector<QWidget *> &result) : m_result(result) {}

    void walk(QWidget *widget)
    {
        if (widget->focusPolicy() != Qt::NoFocus)
            m_result.push_back(widget);
        const QObjectList &objects = widget->children();
        if (objects.isEmpty())
            return;
        const std::size_t first = m_children.size();
        if (const QLayout *layout = widget->layout())
            appendLayoutWidgets(layout, m_children);
        const std::size_t laidOutEnd = m_children.size();
        const bool many = laidOutEnd - first > kLinearSearchLimit;
        if (many) {
            m_sorted.assign(m_children.begin() + std::ptrdiff_t(first), m_children.end());
            std::sort(m_sorted.begin(), m_sorted.end());
        }
        for (QObject *object : objects) {
            if (!object->isWidgetType())
                continue;
            auto *child = static_cast<QWidget *>(object);
            if (child->isWindow() || child->isHidden())
                continue;
            const auto laidOutBegin = m_children.begin() + std::ptrdiff_t(first);
            const bool laidOut = many ? std::binary_search(m_sorted.begin(), m_sorted.end(), child)
                                      : std::find(laidOutBegin, laidOutBegin + std::ptrdiff_t(laidOutEnd - first),
                                                  child) != laidOutBegin + std::ptrdiff_t(laidOutEnd - first);
            if (!laidOut)
                m_children.push_back(child);
        }
        const std::size_t last = m_children.size();
        for (std::size_t i = first; i < last; ++i) {
            QWidget *child = m_children[i];
            if (child->parentWidget() == widget && !child->isWindow())
                walk(child);
        }
        m_children.resize(first);
    }

private:
    static constexpr std::size_t kLinearSearchLimit = 16;

    std::vector<QWidget *> &m_result;
    std::vector<QWidget *> m_children;
    std::vector<QWidget *> m_sorted;
};

} // namespace

std::vector<QWidget *> focusWidgetsInLayoutOrder(QWidget *form)
{
    std::vector<QWidget *> result;
    if (form)
        ReadingOrderWalk(result).walk(form);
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
        // A widget already in its place is left there: a change of the form
        // moves few of them, and every move is a walk of the chain in Qt.
        // A widget with a focus proxy of its own may stand for more than
        // itself in the chain, so Qt places the next one.
        if (previous && (previous->nextInFocusChain() != widget || previous->focusProxy() || widget->focusProxy()))
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

} // namespace Talvik
