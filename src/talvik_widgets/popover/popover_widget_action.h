#pragma once

#include <QKeySequence>
#include <QPointer>
#include <QWidgetAction>

namespace Talvik {

// A toolbar action whose button opens a content widget in a popover under
// the button. The action is enabled exactly while it has a content widget;
// the content is not owned and may go away at any time, after which the
// buttons open nothing.
class PopoverWidgetAction : public QWidgetAction
{
    Q_OBJECT
public:
    PopoverWidgetAction(QWidget *content, const QKeySequence &shortcut, QObject *parent);
    PopoverWidgetAction(QWidget *content, QObject *parent);
    explicit PopoverWidgetAction(QObject *parent);

    QWidget *contentWidget() const { return m_content; }
    void setContentWidget(QWidget *content);

    // The side of the button at which the popover opens.
    Qt::Edge edge() const { return m_edge; }
    void setEdge(Qt::Edge edge) { m_edge = edge; }

    // Opens the popover of the button that the widget is, or lies inside of,
    // among the buttons this action made; nothing for any other widget.
    void showPopoverForWidget(QWidget *widget);

public slots:
    // Connected to the clicked signal of every button the action makes.
    virtual void showPopoverFromButton();

protected:
    QWidget *createWidget(QWidget *parent) override;

private:
    void onChanged();
    void showBeside(QWidget *button);

    Qt::Edge m_edge = Qt::BottomEdge;
    QKeySequence m_shortcut;
    QPointer<QWidget> m_content;
};

} // namespace Talvik
