#pragma once

#include <QCheckBox>

class QAction;

namespace Talvik {

// A check box that mirrors and drives a checkable action, so that a setting
// reachable from a menu can also sit in a form. The action is not owned: when
// it goes away the check box is left unbound and still usable.
class ActionCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit ActionCheckBox(QWidget *parent = nullptr);
    ActionCheckBox(QAction *action, QWidget *parent);

    QAction *action() const { return m_action; }
    void setAction(QAction *action);

    bool textFromAction() const { return m_textFromAction; }
    void setTextFromAction(bool fromAction);

protected:
    void nextCheckState() override;
    void actionEvent(QActionEvent *event) override;

private:
    void bind(QAction *action);
    void followAction();

    QAction *m_action = nullptr;
    bool m_textFromAction = false;
};

} // namespace Talvik
