#pragma once

#include <QSlider>

#include <limits>

namespace Talvik {

// A slider that knows an optional default value: it marks the default with
// a line, snaps the handle to it within a few pixels (unless Alt is held),
// returns to it on a double-click on the handle, and can hide its handle
// until the user picks a value.
class TalvikSlider : public QSlider
{
    Q_OBJECT

public:
    static constexpr int NoDefault = std::numeric_limits<int>::min();

    explicit TalvikSlider(QWidget *parent = nullptr);
    explicit TalvikSlider(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Shown only while the pointer is over the handle.
    QString handleToolTip;

    int defaultValue() const { return m_defaultValue; }
    void setDefaultValue(int value);
    void resetToDefault();

    bool isIndeterminate() const { return m_indeterminate; }
    void setIndeterminate(bool indeterminate);
    void setIndeterminate();

    // The pixel along the slider where the default lies, -1 when unknown or
    // outside the range.
    int defaultPosition() const;
    int pixelPosToRangeValue(int pixel, bool snap) const;

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void sliderChange(SliderChange change) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Geometry
    {
        QRect groove;
        QRect handle;
        int sliderMin = 0;
        int sliderMax = 0;
        int span = 0;
        int handleLength = 0;
    };
    Geometry geometry() const;
    int along(const QPoint &point) const;
    int mappedValue(const QPoint &position, Qt::KeyboardModifiers modifiers) const;
    void computeDefaultPosition(const Geometry &g) const;

    int m_defaultValue = NoDefault;
    bool m_indeterminate = false;
    int m_pressedControl = 0;
    int m_clickOffset = 0;
    mutable int m_defaultPosition = -1;
};

} // namespace Talvik
