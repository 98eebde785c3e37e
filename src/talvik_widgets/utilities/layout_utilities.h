#pragma once

#include <QList>
#include <QSize>

class QGridLayout;
class QLayout;
class QWidget;

// Layout and sizing helpers: clearing a layout, lining up the label and
// field columns of form-like grids, margins, and a widget's minimum and
// maximum size as a layout sees them.

namespace Talvik {

// Empties the layout: nested layouts are cleared and deleted, widgets are
// hidden, taken out of their parent and deleted later.
void clearLayout(QLayout *layout);

// Right-aligns the QLabel of column 0 in every row where it does not also
// fill column 1.
void alignFormLabels(QGridLayout *grid);
// Aligns to the left the fields of column 1 that do not expand (widgets
// without an expanding horizontal policy, and nested layouts), and gives
// column 1 all the stretch.
void alignFormFields(QGridLayout *grid);
// An expanding empty row after the last one.
void addStretchRow(QGridLayout *grid);
// Gives column 0 of every grid the same minimum width, the widest first
// label or the given minimum, so that forms stacked above each other line
// up; returns that width.
int alignFormColumns(const QList<QGridLayout *> &grids, int minimumWidth);

void setUniformContentsMargins(QWidget *widget, int margin);
void setUniformContentsMargins(QLayout *layout, int margin);
void clearContentsMargins(QLayout *layout);
void setRetainSizeWhenHidden(QWidget *widget);

// The size below which a layout will not shrink the widget, and above which
// it will not grow it, per orientation.
QSize smartMinimumSize(const QWidget *widget);
QSize smartMaximumSize(const QWidget *widget);

} // namespace Talvik
