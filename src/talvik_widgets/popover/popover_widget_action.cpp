/*
 * Gives an action buttons that open one shared content widget in a popover. Clicks reach
 * showPopoverFromButton(), while showPopoverForWidget() picks among the buttons already created;
 * both end in showBeside(). A change of the action runs onChanged(), which closes the popover once
 * the action is disabled.
 */
#include "talvik_widgets/popover/popover_widget_action.h"

#include "talvik_widgets/popover/popover.h"
#include "talvik_widgets/tool_buttons/tool_buttons.h"

#include <QToolBar>

#include <algorithm>

namespace Talvik {

PopoverWidgetAction::PopoverWidgetAction(QWidget *content, const QKeySequence &shortcut, QObject *parent)
    : QWidgetAction(parent), m_shortcut(shortcut), m_content(content)
{
    setEnabled(content != nullptr);
    connect(this, &QAction::changed, this, &PopoverWidgetAction::onChanged);
}

PopoverWidgetAction::PopoverWidgetAction(QWidget *content, QObject *parent)
    : PopoverWidgetAction(content, QKeySequence(), parent)
{
}

PopoverWidgetAction::PopoverWidgetAction(QObject *parent) : PopoverWidgetAction(nullptr, QKeySequence(), parent)
{
}

void PopoverWidgetAction::setContentWidget(QWidget *content)
{
    m_content = content;
    setEnabled(content != nullptr);
}

QWidget *PopoverWidgetAction::createWidget(QWidget *parent)
{
    auto *button = new TalvikToolButton(parent);
    button->setDefaultAction(this);
    if (auto *toolBar = qobject_cast<QToolBar *>(parent)) {
        button->setToolButtonStyle(toolBar->toolButtonStyle());
        button->setIconSize(toolBar->iconSize());
    }
    // Set on the button so that the key emits its clicked signal and sender() in the slot is the
    // button.
    if (!m_shortcut.isEmpty())
        button->setShortcut(m_shortcut);
    connect(button, &QToolButton::clicked, this, &PopoverWidgetAction::showPopoverFromButton);
    return button;
}

void PopoverWidgetAction::showPopoverFromButton()
{
    auto *button = qobject_cast<QToolButton *>(sender());
    if (!m_content || !button)
        return;
    showBeside(button);
}

void PopoverWidgetAction::showPopoverForWidget(QWidget *widget)
{
    if (!isEnabled() || !m_content || !widget)
        return;
    const QList<QWidget *> buttons = createdWidgets();
    const auto found = std::find_if(buttons.begin(), buttons.end(),
                                    [widget](QWidget *button) { return widget->isAncestorOf(button); });
    if (found == buttons.end())
        return;
    // show() refuses content that is still visible, so open popovers go first.
    Popover::closeAll();
    showBeside(*found);
}

void PopoverWidgetAction::showBeside(QWidget *button)
{
    // geometry() is relative to the parent, so the parent must be the anchor.
    Popover::show(m_content, button->parentWidget(), button->geometry(), m_edge, true, nullptr);
}

void PopoverWidgetAction::onChanged()
{
    // Without the visibility test, close() would work down the stack without meeting the content
    // and dismiss unrelated popovers.
    if (!isEnabled() && m_content && m_content->isVisible())
        Popover::close(m_content);
}

} // namespace Talvik
