/*
 * Helpers that empty layouts, line up forms built in grids and work out the size limits a widget
 * effectively has. The form helpers take column 0 for labels and column 1 for fields, and skip
 * items that span both. The two size functions gather a widget's limits, hints and policy per axis
 * and apply one rule to width and height alike.
 */
#include "talvik_widgets/utilities/layout_utilities.h"

#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QSpacerItem>
#include <QWidget>

#include <algorithm>

namespace Talvik {
namespace {

// Whether the item at (row, column) also fills the other of the first two
// columns.
bool spansFirstTwoColumns(QGridLayout *grid, QLayoutItem *item, int row, int otherColumn)
{
    // The grid returns the same item for each cell it covers, so equal pointers mean a span.
    // Callers rule out a null item first, since two empty cells would compare equal as well.
    return grid->itemAtPosition(row, otherColumn) == item;
}

// A widget's size limits, hints and policy along one axis.
struct AxisSizes
{
    int minimum;
    int maximum;
    int hint;
    int minimumHint;
    QSizePolicy::Policy policy;
};

int smartMinimum(const AxisSizes &axis)
{
    // A minimum set on the widget wins, otherwise the policy decides. With a hint of 80 and a
    // minimum hint of 30, Preferred can shrink and gives 30, Fixed gives 80, and Ignored stays at
    // 0. The maximum caps the result: Fixed with a maximum of 50 gives 50.
    int size = axis.minimum;
    if (axis.minimum <= 0 && axis.policy != QSizePolicy::Ignored) {
        if ((axis.policy & QSizePolicy::ShrinkFlag) || axis.minimumHint >= axis.hint)
            size = axis.minimumHint;
        else
            size = axis.hint;
    }
    return std::max(0, std::min(size, axis.maximum));
}

int smartMaximum(const AxisSizes &axis)
{
    // Only an unset maximum is replaced, and only if the widget may not grow: Fixed with a hint of
    // 80 and a minimum of 100 gives 100, while Preferred stays unlimited.
    if (axis.maximum == QWIDGETSIZE_MAX && !(axis.policy & QSizePolicy::GrowFlag))
        return std::max({axis.hint, axis.minimumHint, axis.minimum});
    return axis.maximum;
}

// Applies a rule for one axis to the widget's width and to its height.
QSize onBothAxes(const QWidget *widget, int (*rule)(const AxisSizes &))
{
    const QSize hint = widget->sizeHint();
    const QSize minimumHint = widget->minimumSizeHint();
    const QSize minimum = widget->minimumSize();
    const QSize maximum = widget->maximumSize();
    const QSizePolicy policy = widget->sizePolicy();
    return {rule({minimum.width(), maximum.width(), hint.width(), minimumHint.width(), policy.horizontalPolicy()}),
            rule({minimum.height(), maximum.height(), hint.height(), minimumHint.height(), policy.verticalPolicy()})};
}

} // namespace

void clearLayout(QLayout *layout)
{
    // Taking an item moves the others up, so index 0 is right until nothing is left.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QLayout *nested = item->layout()) {
            clearLayout(nested);
            // A nested layout is itself the item, so this frees both, and the delete below must be
            // skipped.
            delete nested;
            continue;
        }
        if (QWidget *widget = item->widget()) {
            // The widget lives on until the event loop deletes it; hiding and detaching it takes
            // it out of the window at once.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

void alignFormLabels(QGridLayout *grid)
{
    for (int row = 0; row < grid->rowCount(); ++row) {
        QLayoutItem *item = grid->itemAtPosition(row, 0);
        if (!item || spansFirstTwoColumns(grid, item, row, 1))
            continue;
        if (auto *label = qobject_cast<QLabel *>(item->widget()))
            label->setAlignment(Qt::AlignRight | Qt::AlignCenter);
    }
}

void alignFormFields(QGridLayout *grid)
{
    for (int row = 0; row < grid->rowCount(); ++row) {
        QLayoutItem *item = grid->itemAtPosition(row, 1);
        if (!item || spansFirstTwoColumns(grid, item, row, 0))
            continue;
        const QWidget *widget = item->widget();
        // Preferred counts as fixed here too, as it lacks the expand flag. An aligned item keeps
        // to its hint instead of filling the stretched column; expanding widgets are left to fill
        // it.
        const bool fixedWidth = widget && !(widget->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag);
        if (fixedWidth || item->layout())
            item->setAlignment(Qt::AlignLeft | Qt::AlignCenter);
    }
    grid->setColumnStretch(1, 1);
    // Changing an item's alignment does not notify the grid, so its cached layout is discarded
    // here.
    grid->invalidate();
}

void addStretchRow(QGridLayout *grid)
{
    // rowCount() is one past the last row: with 3 rows and 2 columns the spacer goes to (3, 1),
    // where it takes up spare height below the form. Another call adds another row.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding), grid->rowCount(),
                  std::max(0, grid->columnCount() - 1));
}

int alignFormColumns(const QList<QGridLayout *> &grids, int minimumWidth)
{
    int width = minimumWidth;
    for (QGridLayout *grid : grids) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            QLayoutItem *item = grid->itemAtPosition(row, 0);
            if (!item || spansFirstTwoColumns(grid, item, row, 1))
                continue;
            // Only the first label that does not span is measured in each grid. With a minimum of
            // 60 and first labels of 50 and 85, both grids get 85; an empty list returns the
            // minimum.
            width = std::max(width, item->minimumSize().width());
            break;
        }
    }
    for (QGridLayout *grid : grids)
        grid->setColumnMinimumWidth(0, width);
    return width;
}

void setUniformContentsMargins(QWidget *widget, int margin)
{
    widget->setContentsMargins(margin, margin, margin, margin);
}

void setUniformContentsMargins(QLayout *layout, int margin)
{
    layout->setContentsMargins(margin, margin, margin, margin);
}

void clearContentsMargins(QLayout *layout)
{
    layout->setContentsMargins(0, 0, 0, 0);
}

void setRetainSizeWhenHidden(QWidget *widget)
{
    // This is a copy, so the change takes effect only when it is set back; the layout then keeps
    // the widget's place while it is hidden.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

QSize smartMinimumSize(const QWidget *widget)
{
    return onBothAxes(widget, smartMinimum);
}

QSize smartMaximumSize(const QWidget *widget)
{
    return onBothAxes(widget, smartMaximum);
}

} // namespace Talvik
