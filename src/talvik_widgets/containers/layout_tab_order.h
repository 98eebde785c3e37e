#pragma once

#include <vector>

class QWidget;

namespace Talvik {

// Qt keeps a window's Tab order as the order in which widgets joined it,
// and moves single widgets on request. A form whose rows are made, reused
// and given new fields as its data changes cannot keep such an order by
// moves made per row: a move forgotten or refused (a widget that takes no
// focus of its own) leaves a stop behind, and Tab jumps back to it. The Tab
// order of such a form is instead derived from its layouts each time they
// change.
//
// The widgets of the form (the widget and everything under it) that take
// the focus, in reading order: each widget before its children, children in
// the order of their layout (a stacked layout's pages in page order, hidden
// pages too, so that a page shown later sits in its place), then children
// outside any layout (a spin box's own line edit), save those put aside
// hidden. Separate windows (popups) are left out.
std::vector<QWidget *> focusWidgetsInLayoutOrder(QWidget *form);

// Puts the form's focus widgets, in that order, into the window's Tab order
// after the last widget before the form that takes the focus, so that Tab
// reaches them where the form stands. The form's widgets must take the
// focus themselves: a widget that hands it to a child of its own as focus
// proxy would stay behind as a stop of its own.
void chainTabOrderInLayoutOrder(QWidget *form);

} // namespace Talvik
