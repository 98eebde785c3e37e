#pragma once

#include <QToolButton>

class QAbstractButton;

namespace Talvik {

// A tool button that shows and hides itself with its default action, so that
// hiding an action hides its button also outside a toolbar.
class TalvikToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TalvikToolButton(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;

private:
    void followVisibility(const QAction *action);
};

// A tool button with a menu that draws no menu indicator; the menu still
// opens as usual.
class ToolButtonWithoutMenuArrow : public QToolButton
{
    Q_OBJECT
public:
    explicit ToolButtonWithoutMenuArrow(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Lives as a child of its button and filters it: Return and the keypad's
// Enter press and release it as Space does, so that a tool button drawn as a
// link acts on the key a link acts on. The application style puts one on
// every tool button.
class ReturnKeyPress : public QObject
{
    Q_OBJECT
public:
    // Gives the button its filter, once however often it is called.
    static void install(QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ReturnKeyPress(QAbstractButton *button);
};

} // namespace Talvik
