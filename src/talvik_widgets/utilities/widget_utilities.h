#pragma once

#include <QColor>
#include <QKeySequence>
#include <QRect>
#include <QString>
#include <Qt>

class QAbstractSpinBox;
class QAction;
class QLayout;
class QWidget;

// Small helpers that widgets and the application style share: screen
// geometry, colours, tool tips, fonts and layouts.

namespace Talvik {

class SpecialValueTextSelector;

// Leaves a rectangle that touches any screen where it is; one that touches
// none (saved on a screen that is gone) moves, keeping its size, to the
// middle of the primary screen.
void fitOnScreens(QRect &rect);

// Shrinks the rectangle to the available geometry of the widget's screen
// (the primary screen for null) and centres it there.
void fitToScreen(QRect &rect, const QWidget *widget);

// The colour a fraction t of the way from first to second. An invalid end
// stands for "nothing": the other colour fades in or out through its alpha.
QColor mixColours(const QColor &first, const QColor &second, double t);

// The tool tip of an action: the text (the action's present tool tip when
// empty), three spaces and the native text of the action's shortcut, or of
// the fallback when the action has none; the text alone without a shortcut.
void setActionToolTip(QAction *action, const QKeySequence &fallback, const QString &text);

// Adds a font file to the application's fonts; a file that cannot be read
// or holds no font is logged.
void loadApplicationFont(const QString &path);

void setPointSize(QWidget *widget, qreal points);

// Sets the alignment of the widget's item in the layout; nothing when the
// widget is not in it.
void setLayoutAlignment(QLayout *layout, QWidget *widget, Qt::Alignment alignment);

// A click into the spin box while it shows its special value text selects
// that text whole, ready to be typed over.
SpecialValueTextSelector *installSpecialValueSelector(QAbstractSpinBox *spinBox);

// The window a question or a dialog of the application is to stand over: the
// topmost modal dialog, else the active window, else (the application is not
// in front, as when another start of the program hands it a file) its first
// visible window. A dialog with no parent may be placed behind the
// application's windows; one with a parent stays over it. Null when no
// window is shown.
QWidget *dialogParent();

// The keys that switch to the next and the previous view tab, the same in
// every view that has tabs. Window managers take Alt+Tab for themselves, so
// these are Ctrl+Tab and Ctrl+Shift+Tab (a Ctrl+Shift+Backtab from the
// keyboard matches the latter).
const QKeySequence &nextTabKeySequence();
const QKeySequence &previousTabKeySequence();

} // namespace Talvik
