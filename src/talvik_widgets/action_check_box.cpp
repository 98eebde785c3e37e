/*
 * Keeps a check box and a QAction in step in both directions. A click toggles the box and triggers
 * the action, while the action's change events come back through actionEvent to followAction,
 * which copies its state onto the box. m_action is the link for both paths, and null makes the
 * widget a plain check box.
 */
#include "talvik_widgets/action_check_box.h"

#include <QAction>
#include <QActionEvent>

namespace Talvik {

ActionCheckBox::ActionCheckBox(QWidget *parent) : QCheckBox(parent)
{
}

ActionCheckBox::ActionCheckBox(QAction *action, QWidget *parent) : QCheckBox(parent)
{
    bind(action);
}

void ActionCheckBox::setAction(QAction *action)
{
    if (action == m_action)
        return;
    if (QAction *previous = m_action) {
        // Cleared first, so the removal event that removeAction sends no longer matches m_action.
        m_action = nullptr;
        removeAction(previous);
    }
    bind(action);
}

void ActionCheckBox::setTextFromAction(bool fromAction)
{
    if (fromAction == m_textFromAction)
        return;
    m_textFromAction = fromAction;
    setText(m_textFromAction && m_action ? m_action->text() : QString());
}

// Adding the action makes the check box receive its change and removal
// events, which keep the two in line from then on.
void ActionCheckBox::bind(QAction *action)
{
    if (!action)
        return;
    action->setCheckable(true);
    m_action = action;
    addAction(action);
    // actionEvent does nothing for the added event, so the first copy of the state is made here.
    followAction();
}

void ActionCheckBox::followAction()
{
    if (!m_action)
        return;
    // Copying the action's state must not emit toggled() as though the user had clicked.
    const bool wereBlocked = blockSignals(true);
    setEnabled(m_action->isEnabled());
    setChecked(m_action->isChecked());
    setVisible(m_action->isVisible());
    if (m_textFromAction)
        setText(m_action->text());
    setToolTip(m_action->toolTip());
    blockSignals(wereBlocked);
}

void ActionCheckBox::nextCheckState()
{
    QCheckBox::nextCheckState();
    if (m_action)
        m_action->activate(QAction::Trigger);
}

void ActionCheckBox::actionEvent(QActionEvent *event)
{
    if (event->action() == m_action) {
        if (event->type() == QEvent::ActionChanged)
            followAction();
        else if (event->type() == QEvent::ActionRemoved)
            m_action = nullptr;
    }
    QCheckBox::actionEvent(event);
}

} // namespace Talvik
