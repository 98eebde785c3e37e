#pragma once

// Small probes for widget tests: what a widget paints and how often.

#include <QImage>
#include <QObject>

class QEvent;
class QWidget;

namespace OrvelloTest {

// Counts the paint events a widget receives from its construction on.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget);
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The widget painted into an image of its size on a transparent ground.
QImage renderWidget(QWidget &widget);

} // namespace OrvelloTest
