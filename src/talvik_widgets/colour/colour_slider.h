#pragma once

#include <QColor>
#include <QGradientStops>
#include <QWidget>

namespace Talvik {

// A gradient bar for one component of a colour with a marker at the current
// level (0..1). The gradient runs through the component's range with the
// other channels of the base colour held, so the bar previews what moving
// the marker does. A drag reports a level on every press and move, also when
// it did not change, so the owner can treat each event as an edit.
class ColourSlider : public QWidget
{
    Q_OBJECT

public:
    // The values are fixed: the picker keeps them in its tables.
    enum Component {
        Red = 0,
        Green = 1,
        Blue = 2,
        Hue = 3,
        Saturation = 4,
        Intensity = 5,
        Cyan = 6,
        Magenta = 7,
        Yellow = 8,
        Alpha = 9,
        Temperature = 10,
        NoComponent = 11,
    };
    Q_ENUM(Component)

    // The level that shows no marker.
    static constexpr float NoLevel = -1.0f;

    ColourSlider(Component component, Qt::Orientation orientation, QWidget *parent = nullptr);
    explicit ColourSlider(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    Component component() const { return m_component; }
    void setComponent(Component component);

    Qt::Orientation orientation() const { return m_orientation; }

    const QColor &colour() const { return m_colour; }
    void setColour(const QColor &colour);

    // Only a Temperature slider takes its stops from outside; the others
    // build theirs from the base colour.
    void setGradient(const QGradientStops &stops);
    const QGradientStops &gradientStops() const { return m_stops; }
    const QGradientStops &greyStops() const { return m_greyStops; }

    float level() const { return m_level; }
    bool hasLevel() const { return m_level != NoLevel; }
    void setLevel(float level);
    void clearLevel();

    // Moves the level by a number of units of the component (degrees of
    // hue, 1/255 otherwise).
    void step(float units);

    // The pixel along the bar (x, or y from the top) where the marker of a
    // level is drawn.
    int markerPosition(float level) const;

signals:
    void pressed();
    void released();
    void levelChanged(float level);
    void levelChanged(ColourSlider::Component component, float level);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void rebuildGradient();
    void rebuildGreyStops();
    int length() const;
    float unitsPerLevel() const;
    float levelAt(const QPointF &position) const;
    void setLevelFromPosition(const QPointF &position);
    void emitLevel();

    Component m_component;
    float m_level = NoLevel;
    Qt::Orientation m_orientation;
    QColor m_colour;
    QGradientStops m_stops;
    QGradientStops m_greyStops;
};

} // namespace Talvik
