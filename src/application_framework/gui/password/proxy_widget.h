#pragma once

#include <QEvent>
#include <QResizeEvent>
#include <QWidget>

namespace Talvik {

// A plain widget standing in for one inner widget that fills it, so that a
// class can add behaviour around a standard widget without deriving from it
// and exposing all of its interface.
template<class Inner>
class ProxyWidget : public QWidget
{
public:
    explicit ProxyWidget(QWidget *parent = nullptr) : QWidget(parent), m_widget(new Inner(this)) {}

    Inner *widget() const { return m_widget; }

    QSize sizeHint() const override { return m_widget->sizeHint(); }
    QSize minimumSizeHint() const override { return m_widget->minimumSizeHint(); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        m_widget->resize(event->size());
        QWidget::resizeEvent(event);
    }

    bool event(QEvent *event) override
    {
        // The inner widget's hints changed: ours are its hints.
        if (event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QWidget::event(event);
    }

private:
    Inner *m_widget;
};

} // namespace Talvik
