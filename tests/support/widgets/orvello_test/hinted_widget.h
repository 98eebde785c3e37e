#pragma once

#include <QSize>
#include <QWidget>

namespace OrvelloTest {

// A widget whose size hints a test sets and changes, standing for content that
// grows or shrinks while a container holds it.
class HintedWidget : public QWidget
{
public:
    HintedWidget(QSize hint, QSize minimum) : m_hint(hint), m_minimum(minimum) {}
    QSize sizeHint() const override { return m_hint; }
    QSize minimumSizeHint() const override { return m_minimum; }
    void setHints(QSize hint, QSize minimum)
    {
        m_hint = hint;
        m_minimum = minimum;
        updateGeometry();
    }

private:
    QSize m_hint;
    QSize m_minimum;
};

} // namespace OrvelloTest
