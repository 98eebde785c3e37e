#pragma once

#include "talvik_core/core/rgb_data.h"

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <memory>
#include <vector>

class QPainter;

namespace Talvik {

class HSPicker;

// Extra marks on the wheel, drawn after the wheel and its marker. The wheel
// does not own its overlays; it repaints whenever one reports a change.
class HSPickerOverlay : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void paint(QPainter &painter, const HSPicker &picker) = 0;

signals:
    void changed();
};

// Marks every colour of a selection of several objects, so that the user sees
// where each of them sits on the wheel while the picker shows no single one.
class MultipleHSOverlay : public HSPickerOverlay
{
    Q_OBJECT
public:
    using HSPickerOverlay::HSPickerOverlay;

    void setColours(std::vector<RGBData> colours);
    void clear();
    const std::vector<RGBData> &colours() const { return m_colours; }

    void paint(QPainter &painter, const HSPicker &picker) override;

private:
    std::vector<RGBData> m_colours;
};

// The hue and saturation disc of the colour picker, always at full value:
// the angle from straight up, clockwise, is the hue and the distance from the
// centre the saturation. The user drags a marker over it.
class HSPicker : public QWidget
{
    Q_OBJECT
public:
    // The wheel as it is drawn: a colour disc and its grey twin for the
    // disabled state, both diameter by diameter and transparent outside.
    struct WheelImages
    {
        QImage colour;
        QImage grey;
    };
    // Diameter is taken as it is (callers pass an even number).
    static WheelImages renderWheel(int diameter);
    // The wheel's colour at a hue and saturation (both 0 to 1) at full value:
    // exactly QColor::fromHsvF(hue, saturation, 1, 1).rgba(), without a QColor.
    static QRgb wheelColour(float hue, float saturation);

    explicit HSPicker(QWidget *parent = nullptr);
    ~HSPicker() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Hue in degrees (360 and above are full circle), saturation 0..255
    // (clamped). Emits nothing.
    virtual void setColour(uint hue, uint saturation);
    void clearColour();

    void addOverlay(HSPickerOverlay *overlay);
    void removeOverlay(HSPickerOverlay *overlay);

    // Widget position of a hue (fraction of a turn) and saturation (0..1).
    QPoint pointFor(float hue, float saturation) const;

    void emitSelection(bool finished);

    // -1 while no marker is shown.
    float hue() const { return m_hue; }
    float saturation() const { return m_saturation; }
    int radius() const { return m_radius; }
    // The cached wheel; null until the first paint.
    const QPixmap *wheelPixmap() const { return m_wheel ? &m_wheel->colour : nullptr; }

signals:
    void colourSelectInProgress(uint hue, uint sat);
    void colourSelectFinished(uint hue, uint sat);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Wheel
    {
        QPixmap colour;
        QPixmap grey;
    };

    void ensureWheel();
    // False when a press landed outside the disc.
    bool pick(QMouseEvent *event, bool press);

    std::unique_ptr<Wheel> m_wheel;
    int m_radius = 0;
    bool m_painting = false;
    bool m_warped = false;
    // Where the cursor was sent back to the rim: the move that arrives there
    // is the echo of the warp. Platforms that cannot warp never send one.
    QPoint m_warpTarget;
    float m_hue = -1.0f;
    float m_saturation = 0.0f;
    std::vector<HSPickerOverlay *> m_overlays;
};

} // namespace Talvik
