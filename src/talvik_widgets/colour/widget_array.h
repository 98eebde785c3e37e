#pragma once

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace Talvik {

// A row (or column, by the layout type) of widgets of one type that grows
// and shrinks by a count, connecting every new widget's signal to the
// receiver's slot. The signatures are in Qt's string form (SIGNAL() and
// SLOT()), as the widget type is not known to the template's users by
// member pointer. An empty array hides itself.
template<class Widget, class Layout>
class WidgetArray : public QWidget
{
public:
    WidgetArray(QWidget *parent, const char *senderSignature, QObject *receiver, const char *slotSignature)
        : QWidget(parent),
          m_layout(new Layout(this)),
          m_senderSignature(senderSignature),
          m_receiver(receiver),
          m_slotSignature(slotSignature)
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
    }

    int count() const { return int(m_widgets.size()); }
    Widget *widget(int index) const { return m_widgets.at(size_t(index)); }
    Layout *layout() const { return m_layout; }

    using QWidget::resize;
    void resize(int count)
    {
        count = std::max(count, 0);
        const int previous = this->count();
        for (int index = previous; index < count; ++index) {
            auto *widget = new Widget(this);
            m_widgets.push_back(widget);
            widgetAdded(widget);
            if (m_senderSignature && m_receiver && m_slotSignature)
                QObject::connect(widget, m_senderSignature, m_receiver, m_slotSignature);
            m_layout->insertWidget(index, widget);
        }
        for (int index = count; index < previous; ++index) {
            Widget *widget = m_widgets.at(size_t(index));
            widgetRemoved(widget);
            delete widget;
        }
        if (count < previous)
            m_widgets.resize(size_t(count));
        if (count == 0 || previous == 0)
            setVisible(count > 0);
    }

protected:
    virtual void widgetAdded(Widget *) {}
    virtual void widgetRemoved(Widget *) {}

private:
    Layout *m_layout;
    std::vector<Widget *> m_widgets;
    const char *m_senderSignature;
    QPointer<QObject> m_receiver;
    const char *m_slotSignature;
};

} // namespace Talvik
