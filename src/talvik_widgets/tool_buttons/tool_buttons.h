#pragma once

#include <QToolButton>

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

} // namespace Talvik
