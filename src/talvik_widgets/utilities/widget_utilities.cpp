/*
 * Mostly independent functions that change the rectangle, widget, action or layout handed to them
 * and keep no state between calls, apart from two key sequences built on first use. The two screen
 * functions share one centring helper, and failures to load a font go to the log rather than to
 * the caller.
 */
#include "talvik_widgets/utilities/widget_utilities.h"

#include "talvik_widgets/utilities/special_value_text_selector.h"

#include "talvik_core/core/log.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace Talvik {
namespace {

// QRect::center uses the inclusive right and bottom edges, as the saved
// window geometry always has.
void centreOn(QRect &rect, const QRect &area)
{
    rect.moveCenter(area.center());
}

} // namespace

QWidget *dialogParent()
{
    // A modal dialog blocks input to the windows beneath it, so it comes before the active window.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        // Pop-ups, tool tips and splash screens are top-level widgets too; the type test passes
        // them over.
        if (window->isVisible() && (type == Qt::Window || type == Qt::Dialog))
            return window;
    }
    return nullptr;
}

void fitOnScreens(QRect &rect)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        if (rect.intersects(screen->availableGeometry()))
            return;
    }
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        centreOn(rect, primary->availableGeometry());
}

void fitToScreen(QRect &rect, const QWidget *widget)
{
    const QScreen *screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // Each side is cut by itself and before centring: 3000 × 500 on an available 1920 × 1040
    // becomes 1920 × 500.
    if (rect.width() > available.width())
        rect.setWidth(available.width());
    if (rect.height() > available.height())
        rect.setHeight(available.height());
    centreOn(rect, available);
}

QColor mixColours(const QColor &first, const QColor &second, double t)
{
    // At or beyond either end the colour there is returned unchanged, even an invalid one.
    if (first == second || t <= 0)
        return first;
    if (t >= 1)
        return second;
    // With t = 0.25 this gives the second colour at alpha 0.25; the mirrored case below gives the
    // first at 0.75.
    if (!first.isValid()) {
        QColor result = second;
        if (result.isValid())
            result.setAlphaF(float(t));
        return result;
    }
    if (!second.isValid()) {
        QColor result = first;
        result.setAlphaF(float(1 - t));
        return result;
    }
    const auto mix = [t](float a, float b) { return float(a + (b - a) * t); };
    return QColor::fromRgbF(mix(first.redF(), second.redF()), mix(first.greenF(), second.greenF()),
                            mix(first.blueF(), second.blueF()), mix(first.alphaF(), second.alphaF()));
}

void setActionToolTip(QAction *action, const QKeySequence &fallback, const QString &text)
{
    if (!action)
        return;
    QString shortcut;
    if (!action->shortcut().isEmpty())
        shortcut = action->shortcut().toString(QKeySequence::NativeText);
    else if (!fallback.isEmpty())
        shortcut = fallback.toString(QKeySequence::NativeText);
    if (shortcut.isEmpty()) {
        if (!text.isEmpty())
            action->setToolTip(text);
        return;
    }
    // QAction::toolTip falls back on the action's own text when no tool tip was set, so there is
    // still something to put before the shortcut.
    action->setToolTip((text.isEmpty() ? action->toolTip() : text) + QStringLiteral("   ") + shortcut);
}

void loadApplicationFont(const QString &path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        logString(LogLevel::Warning, QStringLiteral("Cannot read the font file %1").arg(path));
        return;
    }
    if (QFontDatabase::addApplicationFontFromData(file.readAll()) < 0)
        logString(LogLevel::Warning, QStringLiteral("The file %1 holds no font that can be used").arg(path));
}

void setPointSize(QWidget *widget, qreal points)
{
    QFont font = widget->font();
    // The size must be above 0; QFont does not accept any other.
    font.setPointSizeF(points);
    widget->setFont(font);
}

void setLayoutAlignment(QLayout *layout, QWidget *widget, Qt::Alignment alignment)
{
    const int index = layout->indexOf(widget);
    if (index < 0)
        return;
    layout->itemAt(index)->setAlignment(alignment);
    // The alignment is stored in the item alone, so the layout has to be told that its cached
    // geometry is out of date.
    layout->invalidate();
}

SpecialValueTextSelector *installSpecialValueSelector(QAbstractSpinBox *spinBox)
{
    // The selector makes the spin box its parent and is deleted with it, so the caller must not
    // delete it as its own.
    return new SpecialValueTextSelector(spinBox);
}

const QKeySequence &nextTabKeySequence()
{
    // Built at the first call and kept, which is what makes returning a reference valid.
    static const QKeySequence sequence(Qt::CTRL | Qt::Key_Tab);
    return sequence;
}

const QKeySequence &previousTabKeySequence()
{
    static const QKeySequence sequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab);
    return sequence;
}

} // namespace Talvik
